#!/usr/bin/env bash
# Installs a built Release tree into a staging directory (DESTDIR), checks what it installed,
# then builds two host applications against the staged files alone, one that finds Gridsend
# with find_package and one with pkg-config, and runs them and the staged command with only the
# staged libraries. Usage: tests/install/staged_hosts.sh BUILD_TREE WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
fail() { echo "staged install: $*" >&2; exit 1; }

. "$here/../../cmake/tree_settings.sh"
stage="$work/stage"
root="$stage$prefix"

echo "== staged install: DESTDIR=$stage cmake --install (prefix $prefix)"
DESTDIR="$stage" cmake --install "$tree" >"$work/install.log"

# Exactly the files of the list, no fewer and no more.
. "$here/installed_files.sh"
installed_files "$libdir" "$major" "$release" >"$work/expected"
(cd "$root" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from the list"
for lib in gridsend wkgrid tblw gsplatform; do
  soname=$(readelf -d "$root/$libdir/lib$lib.so.$release" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "lib$lib.so.$major" ] || fail "lib$lib.so.$release has the SONAME '$soname'"
done
page="$root/share/man/man1/gridsend.1.gz"
gzip -t "$page" || fail "the manual page is not a gzip file"

# Nothing of the build tree or a system install may serve the programs below.
export LD_LIBRARY_PATH="$root/$libdir"
libraries_are_staged() {  # output of a host
  local paths
  paths=$(sed -n 's/^loaded: //p' "$1")
  [ "$(printf '%s\n' "$paths" | grep -c .)" -eq 4 ] || fail "$1: not four libraries loaded"
  if printf '%s\n' "$paths" | grep -v "^$root/$libdir/"; then
    fail "$1: libraries loaded from outside the staged install (above)"
  fi
}

echo "== staged command"
"$root/bin/gridsend" version | tee "$work/version.txt"
grep -q '^DLL version 1\.00 ' "$work/version.txt" || fail "gridsend version"

# A workbook, through the staged module beside the staged worksheet library.
python3 "$here/tiny_workbook.py" "$work/book.xlsx"
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/book-run" \
  "$root/bin/gridsend" export "$work/book.xlsx" "$work/book.csv" --no-progress
printf 'Item,Amount,Day\r\npears,2.5,2024-01-15\r\nfigs,12,2024-01-16\r\n' | cmp - "$work/book.csv" ||
  fail "the staged command read other cells from a workbook"
grep -qF "file=$(realpath "$root/$libdir")/gridsend/libgswkbook.so.$major [0];  generating link map" \
  "$work"/book-run.* ||
  fail "the staged command did not load the staged workbook module"

# The manual page has an entry for every option the command's --help names, and renders
# without a warning.
"$root/bin/gridsend" --help >"$work/help.txt"
for option in $(grep -oE -- '--[a-z][a-z-]*' "$work/help.txt" | LC_ALL=C sort -u); do
  zcat "$page" | grep -qF -- "${option//-/\\-}" || fail "the manual page lacks $option"
done
warnings=$(zcat "$page" | LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l - 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"

echo "== host with find_package"
cmake -S "$here/find_package" -B "$work/find_package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$root" >"$work/find_package.log" || { cat "$work/find_package.log"; exit 1; }
grep -q "Gridsend $release in $root/$libdir/cmake/Gridsend" "$work/find_package.log" ||
  fail "find_package did not find the staged package: $(grep Gridsend "$work/find_package.log")"
cmake --build "$work/find_package" >/dev/null
for host in host host_cxx; do
  "$work/find_package/$host" "$work/find_package.csv" | tr -d "\r" | tee "$work/$host.out"
  libraries_are_staged "$work/$host.out"
done

echo "== host with pkg-config"
pc_env=(PKG_CONFIG_LIBDIR="$root/$libdir/pkgconfig" PKG_CONFIG_SYSROOT_DIR="$stage"
        PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1)
[ "$(env "${pc_env[@]}" pkg-config --modversion gridsend)" = "$release" ] ||
  fail "pkg-config does not give version $release"
mkdir -p "$work/pkg_config"
env "${pc_env[@]}" make -s -f "$here/pkg_config/Makefile" -C "$work/pkg_config" >/dev/null
"$work/pkg_config/host" "$work/pkg_config.csv" | tr -d "\r" | tee "$work/pkg_config.out"
libraries_are_staged "$work/pkg_config.out"

echo "== the installed example host"
"$here/example_host.sh" "$root" "$work/example" "$stage"

echo "== the names each installed library exports"
"$here/exported_names.sh" "$root" "$libdir" "$work/exported_names"

echo "== each installed header alone"
# With the plain include folder only, as C and as C++, each header compiles by itself.
(cd "$root/include" && find gridsend -name '*.h' | LC_ALL=C sort) >"$work/headers"
while read -r header; do
  printf '#include <%s>\n' "$header" >"$work/alone.c"
  cc -std=c11 -Wall -Wextra -Werror -fsyntax-only -I"$root/include" "$work/alone.c" ||
    fail "$header does not compile alone as C"
  c++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only -I"$root/include" -x c++ "$work/alone.c" ||
    fail "$header does not compile alone as C++"
done <"$work/headers"

# The host's commands name nothing in our build tree, and every include folder is staged.
if grep -qF -- "$tree/" "$work/find_package/build.ninja"; then
  fail "the find_package host was built with paths into $tree"
fi
sed -n 's/^ *INCLUDES = //p' "$work/find_package/build.ninja" | tr ' ' '\n' |
  grep -v -e '^-I' -e '^-isystem$' -e '^$' >"$work/include_dirs" || true
[ -s "$work/include_dirs" ] || fail "the find_package host has no include folder"
if grep -v "^$stage/" "$work/include_dirs"; then
  fail "the find_package host includes from outside the staged install (above)"
fi
echo "staged install: ok"
