#!/usr/bin/env bash
# Makes the Win32 package of a built MinGW tree (cpack -G ZIP), checks its contents, builds a
# Windows host from the package's headers and import libraries alone and runs it under Wine
# beside the package's DLLs.
# Usage: tests/install/win32_zip.sh BUILD_TREE WORK_DIR WINEPREFIX
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$1" && pwd)
work=$2
wineprefix=$(realpath -m "$3")  # Wine takes only an absolute prefix
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
fail() { echo "win32 package: $*" >&2; exit 1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$tree/CMakeCache.txt")
release=${version%.*}
name=gridsend-$release-win32

echo "== cpack -G ZIP"
rm -f "$tree/$name.zip"
(cd "$tree" && cpack -G ZIP >cpack-zip.log 2>&1) || { cat "$tree/cpack-zip.log"; exit 1; }
echo "$tree/$name.zip"

unzip -Z1 "$tree/$name.zip" | grep -v '/$' | sed "s|^$name/||" | LC_ALL=C sort >"$work/contents"
{
  cat <<'EOF'
bin/TBLW32.dll
bin/gridsend.dll
bin/gridsend.exe
bin/wkgrid32.dll
include/gridsend/engine/tblw.h
include/gridsend/engine/tblw_codes.h
include/gridsend/export/gridsend.h
include/gridsend/gridsend.h
include/gridsend/outside/abi.h
include/gridsend/outside/cell_record.h
include/gridsend/platform/api.h
include/gridsend/wkgrid/wkgrid.h
lib/libTBLW32.dll.a
lib/libgridsend.dll.a
lib/libwkgrid32.dll.a
share/doc/gridsend/README.md
EOF
  # The licence, when the source tree has one.
  for licence in LICENSE COPYING; do
    if [ -f "$(dirname "$0")/../../$licence" ]; then echo "share/doc/gridsend/$licence"; fi
  done
} | LC_ALL=C sort >"$work/expected"
diff -u "$work/expected" "$work/contents" || fail "the package's files differ from the list"

unzip -q "$tree/$name.zip" -d "$work"
package="$work/$name"
# Each DLL and the program need nothing beyond Windows' own DLLs and each other.
own='^(kernel32|user32|version|msvcrt|advapi32|gdi32|shell32|ole32|ws2_32)\.dll$|^api-ms-win-'
ours='^(gridsend|wkgrid32|TBLW32)\.dll$'
for f in "$package"/bin/*.dll "$package"/bin/*.exe; do
  if i686-w64-mingw32-objdump -p "$f" | sed -n 's/^\tDLL Name: //p' | grep -viE "$own|$ours"; then
    fail "$(basename "$f") needs the DLLs above, which the package lacks"
  fi
done

echo "== Windows host from the package"
i686-w64-mingw32-gcc -std=c11 -Wall -Wextra -Werror -O2 \
  -I"$package/include" -o "$package/bin/win32_host.exe" \
  "$here/win32_host.c" -L"$package/lib" -lgridsend -lwkgrid32 -lTBLW32
sh "$here/../win32/wine_prefix.sh" "$wineprefix"
(cd "$package/bin" && WINEPREFIX="$wineprefix" WINEDEBUG=-all wine win32_host.exe out.csv) |
  tr -d '\r' | tee "$work/host.out"
grep -q '^version: DLL version 1\.00 ' "$work/host.out" || fail "the host's version line"
echo "win32 package: ok"
