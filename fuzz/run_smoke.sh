#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for a fixed number of executions from its
# seed corpus (a copy, so the corpus in the tree stays as committed). Exits non-zero on any
# finding. Usage: fuzz/run_smoke.sh [runs per target, default 20000]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-20000}
build="${GS_FUZZ_BUILD:-$root/build/fuzz}"
cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  >/dev/null
cmake --build "$build" -j "${GS_FUZZ_JOBS:-2}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for t in parse format loader export xlsx ods xls; do
  mkdir -p "$work/$t"
  cp "$root/fuzz/corpus/$t/"* "$work/$t/"
  echo "== fuzz_$t: $runs runs"
  (cd "$work" && "$build/fuzz_$t" -runs="$runs" -max_len=4096 -rss_limit_mb=2048 \
     -artifact_prefix="$work/$t-" "$work/$t" 2>"$work/$t.log") || {
    tail -40 "$work/$t.log"
    cp "$work/$t-"* "$root/build/" 2>/dev/null || true
    exit 1
  }
  grep -E "^Done" "$work/$t.log" || true
done
