#!/usr/bin/env bash
# Runs every fuzz target for longer, side by side, on a growing corpus of its own under
# build/fuzz-corpus/. Findings land in build/fuzz-findings/.
# Usage: fuzz/run_long.sh [seconds per target, default 1800]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-1800}
build="$root/build/fuzz"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  >/dev/null
cmake --build "$build" -j "${GS_FUZZ_JOBS:-4}"
findings="$root/build/fuzz-findings"
mkdir -p "$findings"
# Every target of the smoke run, side by side.
targets="parse format loader export xlsx ods xls"
pids=()
for t in $targets; do
  corpus="$root/build/fuzz-corpus/$t"
  mkdir -p "$corpus"
  cp -n "$root/fuzz/corpus/$t/"* "$corpus/"
  (cd "$findings" && "$build/fuzz_$t" -max_total_time="$seconds" -max_len=4096 \
     -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$t-" \
     "$corpus" >"$findings/$t.log" 2>&1) &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
for t in $targets; do
  echo "== fuzz_$t"
  grep -E "stat::number_of_executed_units|Done|ERROR|SUMMARY" "$findings/$t.log" || true
done
exit $status
