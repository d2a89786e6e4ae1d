#!/bin/sh
# Checks that two builds of the gridsend command write the same bytes: every output type, under
# four locales, for the benchmark worksheet at a few sizes (below and past the size from which
# the engine hands records to a thread of its own, and past the spool's memory for dBase) and
# for examples/sales.csv. The exit status, the messages and the file must all agree.
#
#   bench/same_output.sh REFERENCE_GRIDSEND NEW_GRIDSEND [ROWS...]
#
# ROWS defaults to "100 300 70000 400000". Exits 1 at the end when any case differed.
set -u
if [ $# -lt 2 ]; then
  echo "usage: $0 REFERENCE_GRIDSEND NEW_GRIDSEND [ROWS...]" >&2
  exit 2
fi
ref=$1
new=$2
shift 2
rows=${*:-"100 300 70000 400000"}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/gridsend-same.XXXXXX")
trap 'rm -rf "$work"' EXIT

inputs="$here/../examples/sales.csv"
for n in $rows; do
  python3 "$here/compare/make_sheet.py" "$n" "$work/sheet_$n.csv" || exit 2
  inputs="$inputs $work/sheet_$n.csv"
done

failed=0
cases=0
for input in $inputs; do
  for loc in C en_US.UTF-8 de_DE.UTF-8 sv_SE.UTF-8; do
    for type in csv tab txt xls db db2 db3 wks wq1 wrk; do
      cases=$((cases + 1))
      for side in ref new; do
        eval "prog=\$$side"
        # Each side writes "out" in a folder of its own, so that messages naming the output
        # name the same file.
        mkdir -p "$work/$side"
        (cd "$work/$side" && LC_ALL=$loc "$prog" export "$input" out --type "$type" \
          --no-progress --mixed-dates yes >"$work/$side.stdout" 2>"$work/$side.stderr" </dev/null)
        echo $? >"$work/$side.status"
        if [ -e "$work/$side/out" ]; then mv "$work/$side/out" "$work/$side.out"; else : >"$work/$side.out"; fi
      done
      for part in status stdout stderr out; do
        if ! cmp -s "$work/ref.$part" "$work/new.$part"; then
          echo "DIFFERS: $(basename "$input") $type $loc ($part)"
          failed=1
        fi
      done
      rm -f "$work/ref.out" "$work/new.out"
    done
  done
done
if [ $failed -ne 0 ]; then
  echo "some of $cases cases differ"
  exit 1
fi
echo "all $cases cases the same"
