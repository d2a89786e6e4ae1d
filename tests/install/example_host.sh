#!/usr/bin/env bash
# Builds the installed example host (share/doc/gridsend/examples) against the installed files
# of PREFIX alone, once with find_package and once with pkg-config, and runs it: a CSV written
# as xls, and a type the plug-in refuses, whose message comes back as text.
# Usage: tests/install/example_host.sh PREFIX WORK_DIR [SYSROOT]
#   SYSROOT: the DESTDIR of a staged install (PREFIX then lies in it), for pkg-config.
set -euo pipefail
prefix=$1
work=$2
sysroot=${3:-}
fail() { echo "example host: $*" >&2; exit 1; }
examples="$prefix/share/doc/gridsend/examples"
[ -f "$examples/export_file.c" ] || fail "no example host in $examples"
libdir=$(dirname "$(find "$prefix" -name gridsend.pc -path '*pkgconfig*' | head -n 1)")
[ -d "$libdir" ] || fail "no gridsend.pc under $prefix"
rm -rf "$work" && mkdir -p "$work"
printf 'Item,Amount\npears,2.5\nfigs,12\n' >"$work/in.csv"

check() {  # the program built
  "$1" "$work/in.csv" "$work/out.xls" xls >"$work/run.out" || fail "$1 did not write the xls"
  grep -qx "written: $work/out.xls (2 columns, 2 rows)" "$work/run.out" || fail "$1: $(cat "$work/run.out")"
  [ "$(head -c 8 "$work/out.xls" | od -An -tx1 | tr -d ' ')" = d0cf11e0a1b11ae1 ] ||
    fail "$1 wrote no compound file"
  local status=0
  "$1" "$work/in.csv" "$work/out.foo" foo 2>"$work/run.err" || status=$?
  [ "$status" = 1 ] || fail "$1 gave $status for an unknown type"
  [ "$(cat "$work/run.err")" = "export_file: $work/out.foo: Unsupported file format" ] ||
    fail "$1: $(cat "$work/run.err")"
  rm -f "$work/out.xls"
}

cmake -S "$examples" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror" >"$work/cmake.log" || { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/cmake" >/dev/null
check "$work/cmake/export_file"

pc_env=(PKG_CONFIG_LIBDIR="$libdir" PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1)
[ -z "$sysroot" ] || pc_env+=(PKG_CONFIG_SYSROOT_DIR="$sysroot")
# shellcheck disable=SC2046
cc -std=c11 -Wall -Wextra -Werror -o "$work/export_file" "$examples/export_file.c" \
  $(env "${pc_env[@]}" pkg-config --cflags --libs gridsend)
check "$work/export_file"
echo "example host: ok"
