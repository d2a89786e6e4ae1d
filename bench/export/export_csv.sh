#!/usr/bin/env bash
# Export speed and memory of the whole command: makes a worksheet of ROWS x 10 cells (numbers,
# texts, dates, dates with times), exports it to csv, and reports cells per second and the
# peak memory. A second run over the same worksheet writes one row only: its peak memory is
# what loading the worksheet costs, so the difference is what the export itself holds, which
# must not grow with the rows.
#
# usage: bench/export/export_csv.sh [GRIDSEND] [ROWS]   (default build/wk/bin/gridsend, 100000)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
gridsend=${1:-$root/build/wk/bin/gridsend}
rows=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/sheet.csv" "$rows" <<'PY'
import sys
path, rows = sys.argv[1], int(sys.argv[2])
with open(path, "w", encoding="utf-8", newline="") as f:
    f.write("id,amount,ratio,name,city,note,ordered,shipped,count,code\n")
    for i in range(rows):
        f.write(f"{i},{i * 1.25:.2f},{(i % 997) / 997:.6f},Name {i},Köln,"
                f"\"text, with comma {i % 100}\",2024-{i % 12 + 1:02d}-{i % 28 + 1:02d},"
                f"2023-{i % 12 + 1:02d}-{i % 28 + 1:02d} {i % 24:02d}:{i % 60:02d}:00,"
                f"{i % 1000},C{i:07d}\n")
PY

measure() {  # label, gridsend arguments...
  local label=$1; shift
  local log="$work/time.log"
  /usr/bin/time -v "$gridsend" "$@" 2>"$log" >/dev/null
  local seconds peak
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, p, ":"); s = 0;
            for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s}' "$log")
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
  echo "$label $seconds $peak"
}

cells=$((rows * 10))
read -r _ all_s all_kb < <(measure all export "$work/sheet.csv" "$work/out.csv" --no-progress)
read -r _ one_s one_kb < <(measure one export "$work/sheet.csv" "$work/one.csv" --no-progress \
                              --range A1:J1)
input_bytes=$(stat -c %s "$work/sheet.csv")
output_bytes=$(stat -c %s "$work/out.csv")

awk -v rows="$rows" -v cells="$cells" -v s="$all_s" -v kb="$all_kb" -v s1="$one_s" \
    -v kb1="$one_kb" -v ib="$input_bytes" -v ob="$output_bytes" 'BEGIN {
  printf "worksheet     %d rows x 10 columns = %d cells, %.1f MB of csv\n", rows, cells, ib / 1e6
  printf "export all    %.2f s, %.0f cells/s, peak %.1f MB, %.1f MB written\n",
         s, (s > 0 ? cells / s : 0), kb / 1024, ob / 1e6
  printf "export 1 row  %.2f s (loading and typing), peak %.1f MB\n", s1, kb1 / 1024
  printf "export held   %.1f MB beyond the loaded worksheet (%.1f bytes per cell in all)\n",
         (kb - kb1) / 1024, kb * 1024 / cells
}'
