#!/usr/bin/env bash
# Makes the three Debian packages of a built tree configured for /usr, as Debian splits its own
# libraries:
#   libgridsend1     the shared libraries and the workbook module (<libdir>/gridsend/)
#   libgridsend-dev  the headers, the development links, the CMake package, gridsend.pc
#   gridsend         the command, its manual page, its bash completion, the README
# Each one from `cmake --install --component` (stripped), with its copyright (the licence) and
# changelog, dependencies from dpkg-shlibdeps, md5sums; libgridsend1 with its shlibs file and
# the ldconfig trigger (no maintainer scripts, so `dpkg -r` leaves nothing behind).
# Usage: make_packages.sh BUILD_TREE OUT_DIR   (prints the paths of the packages made)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)
tree=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
fail() { echo "debian packages: $*" >&2; exit 1; }

. "$here/../tree_settings.sh"
[ "$prefix" = /usr ] || fail "$tree is not configured for /usr"
maintainer=$(cache GRIDSEND_MAINTAINER)
arch=$(dpkg --print-architecture)
lib_package=libgridsend$major
changelog_version=$(sed -n '1s/^gridsend (\([^)]*\)).*/\1/p' "$here/changelog")
[ "$changelog_version" = "$release" ] ||
  fail "cmake/debian/changelog is at $changelog_version, the project at $release"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# stage PACKAGE COMPONENT...: the component's files below $work/PACKAGE, with the package's
# documentation.
stage() {
  local package=$1; shift
  local root="$work/$package"
  local component
  for component in "$@"; do
    DESTDIR="$root" cmake --install "$tree" --component "$component" --strip >/dev/null
  done
  local doc="$root/usr/share/doc/$package"
  mkdir -p "$doc" "$root/DEBIAN"
  gzip -9 -n -c "$here/changelog" >"$doc/changelog.gz"
  {
    echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
    echo "Upstream-Name: gridsend"
    echo
    echo "Files: *"
    sed -n 's/^Copyright (c) /Copyright: /p' "$source_root/LICENSE" | head -n 1
    echo "License: Expat"
    # The licence's text, each line indented and an empty line as " ."
    sed -e '1,/^Copyright/d' -e '/./,$!d' "$source_root/LICENSE" | sed -e 's/^$/./' -e 's/^/ /'
  } >"$doc/copyright"
  # Directories 0755, files 0644, programs 0755, whatever the umask.
  find "$root" -type d -exec chmod 0755 {} +
  find "$root" -type f -exec chmod 0644 {} +
  if [ -d "$root/usr/bin" ]; then chmod 0755 "$root"/usr/bin/*; fi
}

# depends PACKAGE: the Depends that dpkg-shlibdeps finds for the package's ELF files, its own
# libraries taken from libgridsend1's shlibs file.
depends() {
  local package=$1
  local root="$work/$package"
  local elves=()
  local f
  while IFS= read -r -d '' f; do
    if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then elves+=("$f"); fi
  done < <(find "$root/usr" -type f -print0)
  [ ${#elves[@]} -gt 0 ] || return 0
  mkdir -p "$work/shlibdeps-$package/debian"
  printf 'Source: gridsend\n\nPackage: %s\nArchitecture: any\n' "$package" \
    >"$work/shlibdeps-$package/debian/control"
  (cd "$work/shlibdeps-$package" &&
     dpkg-shlibdeps -O -x"$package" -S"$work/$lib_package" -l"$work/$lib_package/usr/$libdir" \
       "${elves[@]}" 2>"$work/shlibdeps-$package.log") |
    sed -n 's/^shlibs:Depends=//p' ||
    { cat "$work/shlibdeps-$package.log" >&2; fail "dpkg-shlibdeps failed for $package"; }
}

# control PACKAGE SECTION DEPENDS SUMMARY DESCRIPTION-LINES...
control() {
  local package=$1 section=$2 depends=$3 summary=$4; shift 4
  local root="$work/$package"
  local size
  size=$(du -k -s --exclude=DEBIAN "$root" | cut -f1)
  {
    echo "Package: $package"
    echo "Source: gridsend"
    echo "Version: $release"
    echo "Architecture: $arch"
    echo "Maintainer: $maintainer"
    echo "Installed-Size: $size"
    [ -z "$depends" ] || echo "Depends: $depends"
    echo "Section: $section"
    echo "Priority: optional"
    echo "Description: $summary"
    local line
    for line in "$@"; do echo " $line"; done
  } >"$root/DEBIAN/control"
  (cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) \
    >"$root/DEBIAN/md5sums"
  dpkg-deb --root-owner-group -Zxz --build "$root" "$out/${package}_${release}_${arch}.deb" \
    >/dev/null
  echo "$out/${package}_${release}_${arch}.deb"
}

about=("Gridsend writes a rectangular range of a worksheet to a file in another"
       "program's format: csv, tab, txt, xls, Paradox (db), dBase II and III (db2,"
       "db3), wks, wq1 and wrk.")

rm -f "$out"/*_"$release"_"$arch".deb
stage "$lib_package" libraries
# The SONAMEs the package gives, for the packages built on it.
for lib in gridsend wkgrid tblw gsplatform; do
  [ -e "$work/$lib_package/usr/$libdir/lib$lib.so.$major" ] || fail "no lib$lib.so.$major"
  echo "lib$lib $major $lib_package (>= $release)"
done >"$work/$lib_package/DEBIAN/shlibs"
# The libraries' cache is brought up to date by the ldconfig trigger, not by scripts.
echo "activate-noawait ldconfig" >"$work/$lib_package/DEBIAN/triggers"
chmod 0644 "$work/$lib_package/DEBIAN/shlibs" "$work/$lib_package/DEBIAN/triggers"
control "$lib_package" libs "$(depends "$lib_package")" \
  "worksheet export plug-in - shared libraries" \
  "${about[@]}" \
  "." \
  "This package holds the plug-in (libgridsend), the worksheet library" \
  "(libwkgrid), which also loads CSV, tab-separated, xlsx, ods and xls files," \
  "the export engine (libtblw) and the platform services (libgsplatform)."

stage libgridsend-dev development
control libgridsend-dev libdevel "$lib_package (= $release)" \
  "worksheet export plug-in - development files" \
  "${about[@]}" \
  "." \
  "This package holds the C headers, the development links, the CMake package" \
  "(find_package(Gridsend)), the pkg-config file gridsend.pc and an example" \
  "host."

stage gridsend command
control gridsend utils "$(depends gridsend)" \
  "export worksheets to csv, xls, dBase, Paradox and Lotus files" \
  "${about[@]}" \
  "." \
  "This package holds the gridsend command, which exports a CSV, tab-separated" \
  "or workbook worksheet to any of the formats."
