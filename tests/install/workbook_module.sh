#!/usr/bin/env bash
# The workbook module of a built tree: the libraries and the command need none of the workbook
# libraries (libzip, expat), a run that reads a CSV file loads none of them, a workbook
# is read through the module found beside the worksheet library (also in a moved copy of the
# programs, and whatever LD_LIBRARY_PATH says), and a module that is missing or cannot be
# loaded is refused in one line with exit 2.
# Usage: tests/install/workbook_module.sh BIN_DIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=$(cd "$1" && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
fail() { echo "workbook module: $*" >&2; exit 1; }
module=$(cd "$bin" && ls libgswkbook.so.* | head -n 1)
[ -n "$module" ] || fail "no workbook module in $bin"
workbook_libraries='lib(zip|expat)\.so'

echo "== what each file needs"
for file in libwkgrid.so libgridsend.so libtblw.so libgsplatform.so gridsend; do
  needed=$(readelf -d "$bin/$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [ -n "$needed" ] || fail "$file: no NEEDED entries read"
  if grep -E "^$workbook_libraries" <<<"$needed"; then fail "$file needs the above"; fi
done
needed=$(readelf -d "$bin/$module" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib in libzip libexpat; do
  grep -q "^$lib\.so" <<<"$needed" || fail "$module does not need $lib"
done
# The worksheet library's own functions come with each call (a table), never as its exports.
if grep -q '^libwkgrid\.so' <<<"$needed"; then fail "$module links libwkgrid"; fi

printf 'id,name\n' >"$work/ten.csv"
for i in 1 2 3 4 5 6 7 8 9 10; do printf '%s,row %s\n' "$i" "$i" >>"$work/ten.csv"; done
python3 "$here/tiny_workbook.py" "$work/book.xlsx"
printf 'Item,Amount,Day\r\npears,2.5,2024-01-15\r\nfigs,12,2024-01-16\r\n' >"$work/book.expected"

# loaded LOG: the files the dynamic loader opened in a run traced into LOG.
loaded() { sed -n 's/.*file=\([^ ]*\) .*\[0\];  generating link map/\1/p' "$1" | sort -u; }

echo "== a CSV file loads no workbook library"
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/csv" "$bin/gridsend" export "$work/ten.csv" \
  "$work/ten.out.csv" --no-progress
cmp -s "$work/ten.csv" <(tr -d '\r' <"$work/ten.out.csv") || fail "the CSV export changed its cells"
loaded "$work"/csv.* >"$work/csv.loaded"
grep -q 'libwkgrid' "$work/csv.loaded" || fail "the trace of the CSV run shows no libwkgrid"
if grep -E "$workbook_libraries|libgswkbook" "$work/csv.loaded"; then
  fail "the CSV run loaded the above"
fi

echo "== a workbook is read through the module beside the library"
LD_DEBUG=files LD_DEBUG_OUTPUT="$work/xlsx" "$bin/gridsend" export "$work/book.xlsx" \
  "$work/book.csv" --no-progress
cmp "$work/book.expected" "$work/book.csv" || fail "the workbook's cells differ"
loaded "$work"/xlsx.* >"$work/xlsx.loaded"
grep -qx "$bin/$module" "$work/xlsx.loaded" || fail "the workbook run did not load $bin/$module"
grep -q 'libzip' "$work/xlsx.loaded" || fail "the workbook run did not load libzip"

# A copy of the programs in a directory of its own (the build tree's RUNPATH starts with
# $ORIGIN), with or without a module of its own; LD_LIBRARY_PATH names a directory that holds
# a module alone, which must never serve the copy.
mkdir -p "$work/decoy"
cp "$bin/$module" "$work/decoy/"
copy() {  # DIR: the command and the libraries, no module
  mkdir -p "$1"
  cp "$bin/gridsend" "$1/"
  cp -P "$bin"/lib{gridsend,wkgrid,tblw,gsplatform}.so* "$1/"
}

echo "== a moved copy reads workbooks through its own module"
copy "$work/moved"
cp "$bin/$module" "$work/moved/"
LD_LIBRARY_PATH="$work/decoy" LD_DEBUG=files LD_DEBUG_OUTPUT="$work/moved-run" \
  "$work/moved/gridsend" export "$work/book.xlsx" "$work/moved.csv" --no-progress
cmp "$work/book.expected" "$work/moved.csv" || fail "the moved copy read other cells"
loaded "$work"/moved-run.* >"$work/moved.loaded"
grep -qx "$work/moved/$module" "$work/moved.loaded" || fail "the moved copy loaded another module"

# refused NAME MODULE_SETUP EXPECTED_REASON: the copy without a usable module refuses the
# workbook with exit 2, in one line naming the module's file and the loader's reason.
refused() {
  local dir="$work/$1"
  copy "$dir"
  eval "$2"
  set +e
  LD_LIBRARY_PATH="$work/decoy" "$dir/gridsend" export "$work/book.xlsx" "$dir/out.csv" \
    --no-progress 2>"$dir/stderr"
  local status=$?
  set -e
  [ "$status" -eq 2 ] || fail "$1: exit status $status, not 2 ($(cat "$dir/stderr"))"
  [ "$(wc -l <"$dir/stderr")" -eq 1 ] || fail "$1: not one line: $(cat "$dir/stderr")"
  grep -qF "book.xlsx: the workbook reader cannot be loaded: $dir/$module: $3" "$dir/stderr" ||
    fail "$1: $(cat "$dir/stderr")"
  [ ! -e "$dir/out.csv" ] || fail "$1: an output file was written"
  echo "$1: $(cat "$dir/stderr")"
}
echo "== a module that cannot serve is refused"
refused missing ':' 'cannot open shared object file: No such file or directory'
refused empty ': >"$dir/$module"' 'file too short'
refused no_entry 'cp "$bin/libtblw.so" "$dir/$module"' 'undefined symbol: WkWorkbookRead_'
echo "workbook module: ok"
