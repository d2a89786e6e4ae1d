#!/usr/bin/env bash
# Makes the Debian package of a built Release tree configured for /usr (cpack -G DEB), checks
# its contents and control fields, installs it (dpkg -i, as root), runs the installed command
# and finds its manual page, and removes (and purges) the package again, also when a check
# fails.
# Usage: tests/install/debian_package.sh BUILD_TREE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$1" && pwd)
fail() { echo "debian package: $*" >&2; exit 1; }

cache() { sed -n "s/^$1:[A-Z]*=//p" "$tree/CMakeCache.txt"; }
[ "$(cache CMAKE_INSTALL_PREFIX)" = /usr ] || fail "$tree is not configured for /usr"
libdir=$(cache CMAKE_INSTALL_LIBDIR)
version=$(cache CMAKE_PROJECT_VERSION)
release=${version%.*}
major=${version%%.*}
[ "$(id -u)" = 0 ] || fail "dpkg -i needs root"

echo "== cpack -G DEB"
rm -f "$tree"/gridsend_*.deb
(cd "$tree" && cpack -G DEB >cpack-deb.log 2>&1) || { cat "$tree/cpack-deb.log"; exit 1; }
deb=$(ls "$tree"/gridsend_"$release"_*.deb)
echo "$deb"

# The files are those of `cmake --install`, below /usr.
. "$here/installed_files.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
installed_files "$libdir" "$major" "$release" >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | LC_ALL=C sort \
  >"$work/contents"
diff -u "$work/expected" "$work/contents" || fail "the package's files differ from the list"
# Dependencies found by dpkg-shlibdeps, and the SONAMEs the package provides.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The workbook libraries are needed by the workbook module alone, which the package holds.
for p in libc6 libstdc++6 libzip4 libexpat1; do
  [[ "$depends" == *"$p "* ]] || fail "Depends lacks $p"
done
dpkg-deb -I "$deb" shlibs | grep -q "^libgridsend $major gridsend" ||
  fail "the package declares no shlibs entry for libgridsend.so.$major"

echo "== dpkg -i"
if dpkg-query -W -f='${Status}' gridsend 2>/dev/null | grep -q 'install ok installed'; then
  fail "a gridsend package is installed already; remove it first (dpkg -r gridsend)"
fi
trap 'dpkg -P gridsend >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# A machine whose dpkg leaves out manual pages (path-exclude in /etc/dpkg/dpkg.cfg.d, as slim
# images have) still gets this one, so that man -w checks the package and not the machine.
dpkg -i --path-include='/usr/share/man/man1/gridsend.1*' "$deb" >/dev/null
/usr/bin/gridsend version | tee "$work/version"
grep -q '^DLL version 1\.00 ' "$work/version" || fail "the installed gridsend version"
# A workbook, through the module installed beside the worksheet library.
python3 "$here/tiny_workbook.py" "$work/book.xlsx"
/usr/bin/gridsend export "$work/book.xlsx" "$work/book.csv" --no-progress
printf 'Item,Amount,Day\r\npears,2.5,2024-01-15\r\nfigs,12,2024-01-16\r\n' | cmp - "$work/book.csv" ||
  fail "the installed gridsend read other cells from a workbook"
page=$(man -w gridsend)
[ "$page" = /usr/share/man/man1/gridsend.1.gz ] || fail "man -w gridsend gives '$page'"
echo "man -w gridsend: $page"

echo "== dpkg -r"
dpkg -r gridsend >/dev/null
[ ! -e /usr/bin/gridsend ] && [ ! -e "/usr/$libdir/libgridsend.so.$major" ] ||
  fail "dpkg -r left files behind"
dpkg -P gridsend >/dev/null
echo "debian package: ok"
