#!/usr/bin/env bash
# Makes the three Debian packages of a built Release tree configured for /usr (the target
# debian_packages), checks them with lintian (no error, no warning) and checks their contents
# and control fields, installs them (dpkg -i, as root), runs the installed command, finds its
# manual page and builds the installed example host against the installed files alone, then
# removes them with dpkg -r and checks that nothing of them is left (no files, no state rc).
# Usage: tests/install/debian_package.sh BUILD_TREE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$1" && pwd)
fail() { echo "debian package: $*" >&2; exit 1; }

. "$here/../../cmake/tree_settings.sh"
[ "$prefix" = /usr ] || fail "$tree is not configured for /usr"
arch=$(dpkg --print-architecture)
[ "$(id -u)" = 0 ] || fail "dpkg -i needs root"
packages=("libgridsend$major" libgridsend-dev gridsend)

echo "== the packages"
cmake --build "$tree" --target debian_packages >"$tree/debian-packages.log" 2>&1 ||
  { cat "$tree/debian-packages.log"; exit 1; }
debs=()
for p in "${packages[@]}"; do
  debs+=("$tree/debian/${p}_${release}_${arch}.deb")
  [ -f "${debs[-1]}" ] || fail "no ${debs[-1]}"
done
printf '%s\n' "${debs[@]}"

echo "== lintian"
work_lintian="$tree/lintian.log"
# Informational tags are allowed; an error or a warning fails, as does lintian failing to run.
if ! lintian --fail-on error,warning --tag-display-limit 0 "${debs[@]}" >"$work_lintian" 2>&1
then
  cat "$work_lintian"
  fail "lintian"
fi
grep -E '^[A-Z]: ' "$work_lintian" || true

# Together the packages hold the files of `cmake --install` below /usr (the licence being in
# each package's copyright), and each its own changelog and copyright.
. "$here/installed_files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  installed_files "$libdir" "$major" "$release" | grep -v '^share/doc/gridsend/LICENSE$'
  for p in "${packages[@]}"; do
    echo "share/doc/$p/changelog.gz"
    echo "share/doc/$p/copyright"
  done
} | LC_ALL=C sort >"$work/expected"
for deb in "${debs[@]}"; do dpkg-deb -c "$deb"; done | awk '$1 !~ /^d/ {print $6}' |
  sed 's|^\./usr/||' | LC_ALL=C sort >"$work/contents"
diff -u "$work/expected" "$work/contents" || fail "the packages' files differ from the list"
# Each file in its package: the libraries, the development files, the command.
for i in 0 1 2; do dpkg-deb -c "${debs[$i]}" >"$work/contents.$i"; done
grep -q "usr/$libdir/gridsend/libgswkbook.so.$major\$" "$work/contents.0" ||
  fail "the workbook module is not in ${packages[0]}"
grep -q "usr/$libdir/libgridsend.so -> " "$work/contents.1" ||
  fail "the development links are not in libgridsend-dev"
grep -q './usr/bin/gridsend$' "$work/contents.2" || fail "the command is not in gridsend"

depends() { dpkg-deb -f "$1" Depends; }
for p in libc6 libstdc++6 libzip4 libexpat1; do
  [[ "$(depends "${debs[0]}")" == *"$p "* ]] || fail "${packages[0]}'s Depends lacks $p"
done
[ "$(depends "${debs[1]}")" = "${packages[0]} (= $release)" ] ||
  fail "libgridsend-dev depends on '$(depends "${debs[1]}")'"
[[ "$(depends "${debs[2]}")" == *"${packages[0]} (>= $release)"* ]] ||
  fail "gridsend depends on '$(depends "${debs[2]}")'"
for lib in gridsend wkgrid tblw gsplatform; do
  dpkg-deb -I "${debs[0]}" shlibs | grep -qx "lib$lib $major ${packages[0]} (>= $release)" ||
    fail "no shlibs entry for lib$lib.so.$major"
done
[ "$(dpkg-deb -I "${debs[0]}" triggers)" = "activate-noawait ldconfig" ] ||
  fail "${packages[0]} does not activate the ldconfig trigger"
for deb in "${debs[@]}"; do
  for script in preinst postinst prerm postrm; do
    if dpkg-deb -I "$deb" "$script" >/dev/null 2>&1; then fail "$deb has a $script"; fi
  done
done

echo "== dpkg -i"
for p in "${packages[@]}"; do
  if dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null | grep -q '^[^u]'; then
    fail "$p is installed already (or left in state rc); dpkg -P it first"
  fi
done
trap 'dpkg -P "${packages[@]}" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# A machine whose dpkg leaves out manual pages and documents (path-exclude in
# /etc/dpkg/dpkg.cfg.d, as slim images have) still gets ours, so that the checks below check
# the packages and not the machine.
dpkg -i --path-include='/usr/share/man/man1/gridsend.1*' \
  --path-include='/usr/share/doc/gridsend/*' "${debs[@]}" >/dev/null
/usr/bin/gridsend version | tee "$work/version"
grep -q '^DLL version 1\.00 ' "$work/version" || fail "the installed gridsend version"
[ "$(/usr/bin/gridsend --version | head -n 1)" = "gridsend $release" ] ||
  fail "the installed gridsend --version"
# A workbook, through the module installed in the libraries' private folder.
python3 "$here/tiny_workbook.py" "$work/book.xlsx"
/usr/bin/gridsend export "$work/book.xlsx" "$work/book.csv" --no-progress
printf 'Item,Amount,Day\r\npears,2.5,2024-01-15\r\nfigs,12,2024-01-16\r\n' | cmp - "$work/book.csv" ||
  fail "the installed gridsend read other cells from a workbook"
page=$(man -w gridsend)
[ "$page" = /usr/share/man/man1/gridsend.1.gz ] || fail "man -w gridsend gives '$page'"
echo "man -w gridsend: $page"
"$here/example_host.sh" /usr "$work/example" || fail "the installed example host"
"$here/exported_names.sh" /usr "$libdir" "$work/exported_names" || fail "the installed exports"

echo "== dpkg -r"
dpkg -r "${packages[@]}" >/dev/null
for p in "${packages[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [ -z "$state" ] || [[ "$state" == un* ]] || fail "dpkg -r left $p in state '$state'"
done
for f in /usr/bin/gridsend "/usr/$libdir/libgridsend.so.$major" "/usr/$libdir/gridsend" \
         /usr/include/gridsend /usr/share/doc/gridsend "/usr/$libdir/cmake/Gridsend"; do
  [ ! -e "$f" ] || fail "dpkg -r left $f behind"
done
echo "debian package: ok"
