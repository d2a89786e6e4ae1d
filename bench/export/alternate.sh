#!/usr/bin/env bash
# Whole-process export times of several types, and of two builds, taken in turns: every round
# runs each case once, so a load on the machine that comes and goes touches all cases alike.
# Prints each case's median and fastest wall-clock time and its median over the first case's.
#
# usage: bench/export/alternate.sh ROUNDS INPUT TYPES GRIDSEND [GRIDSEND...]
#   e.g. bench/export/alternate.sh 7 sheet.csv "csv db3 db" build/ref/bin/gridsend build/x/bin/gridsend
# TASKSET="taskset -c 0,1" runs every case on those processors only.
set -euo pipefail
rounds=$1 input=$2 types=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=()
for prog in "$@"; do
  for type in $types; do cases+=("$prog|$type"); done
done
for ((r = 0; r < rounds; r++)); do
  for c in "${cases[@]}"; do
    prog=${c%|*} type=${c#*|}
    rm -f "$work/out"
    a=$(date +%s.%N)
    ${TASKSET:-} "$prog" export "$input" "$work/out" --type "$type" --no-progress \
      --mixed-dates yes >/dev/null 2>&1 </dev/null || true
    b=$(date +%s.%N)
    echo "$c $(echo "$b - $a" | bc)" >>"$work/times"
  done
done
first=${cases[0]}
awk -v first="$first" '{ t[$1] = t[$1] " " $2; if (!($1 in seen)) { seen[$1] = 1; names[++n] = $1 } }
  function median(list,   v, k, i, j, x) {
    k = split(list, v, " ")
    for (i = 2; i <= k; i++) { x = v[i]; for (j = i - 1; j >= 1 && v[j] > x; j--) v[j + 1] = v[j]; v[j + 1] = x }
    lo = v[1]
    return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
  }
  END {
    base = median(t[first])
    for (i = 1; i <= n; i++) {
      m = median(t[names[i]])
      printf "%-60s median %.3f s  fastest %.3f s  %.2fx\n", names[i], m, lo, m / base
    }
  }' "$work/times"
