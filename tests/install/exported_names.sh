#!/usr/bin/env bash
# Each installed library exports the functions its installed headers declare and nothing else
# (nm -D --defined-only against the declarations a C compiler finds in the headers). The
# platform library also exports the services the other libraries share with it
# (platform_services.txt), which no installed header declares; that list must name only what
# it exports, so it can only shrink.
# Usage: tests/install/exported_names.sh PREFIX LIBDIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
libdir=$2
work=$3
fail() { echo "exported names: $*" >&2; exit 1; }
mkdir -p "$work"
include=$(cd "$prefix/include" && pwd)

# Every function the installed headers declare, by name.
(cd "$include" && find gridsend -name '*.h' | LC_ALL=C sort | sed 's/.*/#include <&>/') \
  >"$work/all_headers.c"
cc -std=c11 -I"$include" -aux-info "$work/declared.aux" -fsyntax-only "$work/all_headers.c"
grep -F "/* $include/" "$work/declared.aux" |
  sed -E 's/^[^*]*\*\/ *//; s/ *\(.*//; s/.*[ *]//' | LC_ALL=C sort -u >"$work/declared"
[ -s "$work/declared" ] || fail "no declaration found in $include"
sed -e '/^#/d' -e '/^$/d' "$here/platform_services.txt" | LC_ALL=C sort -u >"$work/services"

for lib in gridsend wkgrid tblw gsplatform; do
  file=$(ls "$prefix/$libdir/lib$lib.so."*.*.* | head -n 1)
  nm -D --defined-only "$file" | awk '{print $3}' | sed 's/@.*//' | LC_ALL=C sort -u \
    >"$work/$lib.exported"
  allowed="$work/declared"
  if [ "$lib" = gsplatform ]; then
    LC_ALL=C sort -u "$work/declared" "$work/services" >"$work/gsplatform.allowed"
    allowed="$work/gsplatform.allowed"
    stale=$(LC_ALL=C comm -23 "$work/services" "$work/gsplatform.exported")
    [ -z "$stale" ] || fail "platform_services.txt names what libgsplatform does not export: $stale"
  fi
  extra=$(LC_ALL=C comm -23 "$work/$lib.exported" "$allowed")
  [ -z "$extra" ] || fail "lib$lib exports names no installed header declares: $(echo $extra)"
  declared=$(LC_ALL=C comm -12 "$work/$lib.exported" "$work/declared" | wc -l)
  echo "lib$lib: $(wc -l <"$work/$lib.exported") names, $declared of them declared"
done
echo "exported names: ok"
