#!/usr/bin/env python3
"""The sitting of the record loop in lanes: gridsend against DuckDB and against a build of
gridsend from before (round four), whole processes, alternating round after round.

    bench/compare/lanes_sitting.py --ref OLD_GRIDSEND --new NEW_GRIDSEND --bin DIR
                                   [--rows 1000000,10000000] [--rounds 9] [--cpus 0,1]

DIR holds duckdb_copy and spawn_median (compare.py builds both into build/bench-compare/bin).
Each round runs, for each worksheet size, DuckDB once to warm it and once timed (csv, tab),
then the new and the old gridsend (csv, tab, db3, db). Reported: medians of the times and of
the per-round ratios, the peak memory, and the start-up of a 10-row export of both builds
(spawn_median, 300 spawns, alternating). The goals are the round's (bench/README.md); a machine
that others use meanwhile gives figures that say little about them.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from compare import LIBDUCKDB, machine  # noqa: E402

FORMATS = ["csv", "tab", "db3", "db"]
# A Paradox table of the benchmark worksheet's 134-byte records holds at most 1,966,050.
PARADOX_ROWS = 1966050


def run(argv, cpus):
    """Wall seconds and peak resident MB of one whole process."""
    start = time.perf_counter()
    with tempfile.TemporaryFile() as errors:
        proc = subprocess.Popen(cpus + argv, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
        errors.seek(0)
        err = errors.read().decode(errors="replace")
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"failed: {' '.join(argv)}: {err.strip()}")
    return seconds, usage.ru_maxrss / 1024.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--ref", required=True)
    ap.add_argument("--new", required=True)
    ap.add_argument("--bin", required=True)
    ap.add_argument("--rows", default="1000000,10000000")
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--cpus")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "gridsend-lanes"))
    args = ap.parse_args()
    cpus = ["taskset", "-c", args.cpus] if args.cpus else []
    os.makedirs(args.work, exist_ok=True)
    duck = os.path.join(args.bin, "duckdb_copy")
    lines = [f"Measured {time.strftime('%Y-%m-%d %H:%M')} on {machine()}"
             + (f", every run bound to CPUs {args.cpus}" if args.cpus else "")
             + f"; {args.rounds} alternating rounds, medians; whole processes.", "",
             "| format | rows | new s | round four s | DuckDB s | new / DuckDB | "
             "new / round four | new peak MB | DuckDB peak MB |",
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|"]
    typed = []
    for rows in (int(r) for r in args.rows.split(",")):
        sheet = os.path.join(args.work, f"sheet_{rows}.csv")
        if not os.path.exists(sheet):
            subprocess.run([sys.executable, os.path.join(HERE, "make_sheet.py"), str(rows), sheet],
                           check=True)
        times = {}
        formats = [f for f in FORMATS if f != "db" or rows <= PARADOX_ROWS]
        for _ in range(args.rounds):
            for fmt in formats:
                out = os.path.join(args.work, f"out.{fmt}")
                if fmt in ("csv", "tab"):
                    duck_out = os.path.join(args.work, f"duck.{fmt}")
                    run([duck, LIBDUCKDB, sheet, duck_out, fmt], cpus)  # warmed once
                    times.setdefault((fmt, "duck"), []).append(
                        run([duck, LIBDUCKDB, sheet, duck_out, fmt], cpus))
                for side, prog in (("new", args.new), ("ref", args.ref)):
                    if os.path.exists(out):
                        os.remove(out)
                    times.setdefault((fmt, side), []).append(
                        run([prog, "export", sheet, out, "--type", fmt, "--no-progress"], cpus))
        for fmt in formats:
            new = times[(fmt, "new")]
            ref = times[(fmt, "ref")]
            peer = times.get((fmt, "duck"))
            med = lambda xs: statistics.median(x[0] for x in xs)  # noqa: E731
            vs_ref = statistics.median(n[0] / r[0] for n, r in zip(new, ref))
            if peer:
                vs_duck = f"{statistics.median(n[0] / d[0] for n, d in zip(new, peer)):.2f}"
                duck_s = f"{med(peer):.3f}"
                duck_mb = f"{statistics.median(d[1] for d in peer):.0f}"
            else:
                vs_duck = duck_s = duck_mb = ""
            lines.append(f"| {fmt} | {rows:,} | {med(new):.3f} | {med(ref):.3f} | {duck_s} | "
                         f"{vs_duck} | {vs_ref:.2f} | "
                         f"{statistics.median(n[1] for n in new):.0f} | {duck_mb} |")
        # The typed formats against the new build's own csv, round by round.
        csv = times[("csv", "new")]
        for fmt in (f for f in formats if f in ("db3", "db")):
            ratio = statistics.median(t[0] / c[0] for t, c in zip(times[(fmt, "new")], csv))
            typed.append(f"{fmt} / csv at {rows:,} rows: {ratio:.2f}")
    if typed:
        lines += ["", "New build, typed formats against its own csv (medians of per-round "
                  "ratios): " + "; ".join(typed) + "."]
    # Start-up: the first 10 rows to csv, both builds in turn.
    small = os.path.join(args.work, "sheet_10.csv")
    subprocess.run([sys.executable, os.path.join(HERE, "make_sheet.py"), "10", small], check=True)
    spawner = os.path.join(args.bin, "spawn_median")
    medians = {"new": [], "ref": []}
    for _ in range(3):
        for side, prog in (("new", args.new), ("ref", args.ref)):
            out = os.path.join(args.work, "start.csv")
            done = subprocess.run(cpus + [spawner, "300", out, "--", prog, "export", small, out,
                                          "--no-progress"], capture_output=True, text=True,
                                  check=True)
            medians[side].append(float(done.stdout.split()[0]))
    new_ms = statistics.median(medians["new"])
    ref_ms = statistics.median(medians["ref"])
    lines += ["", f"Start-up, 10 rows to csv (spawn_median, 300 spawns, 3 alternating turns): "
              f"{new_ms:.2f} ms against round four's {ref_ms:.2f} ms ({new_ms / ref_ms:.2f}x)."]
    print("\n".join(lines))


if __name__ == "__main__":
    main()
