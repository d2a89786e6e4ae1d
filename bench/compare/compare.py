#!/usr/bin/python3
"""Side-by-side speed and memory of the gridsend command, the floor and the peers installed here.

Makes the benchmark worksheet (make_sheet.py: 100,000 rows x 10 columns, and the first 65,535,
8,191 and 2,047 rows of it for the formats that hold no more), builds the gridsend command and
the floor (bench/floor) in a build folder of its own, then runs every program several times in
one sitting, round after round, so that a slow moment of the machine touches all of them alike.
Each run is a whole process (loading the worksheet included), timed by the wall clock, with its
peak memory from /usr/bin/time. Prints a table of medians, cells per second, the ratio of each
peer to gridsend and of gridsend to the floor, the goals met or missed, and the memory of the
scale runs (1,000,000 rows exported whole and as a one-cell range), and gridsend against
DuckDB (csv, tab) and ogr2ogr (dBase) on the large worksheets (1,000,000 rows unless
--large-rows names others).

    bench/compare/compare.py [--build DIR] [--work DIR] [--quick] [--no-peers] [--no-scale]
                             [--large-rows N,N...] [--no-workbooks | --only-workbooks] [--readme]
                             [--only-large] [--cpus LIST]

The workbook part: the 100,000-row worksheet as xlsx and ods and its first 65,535 rows as xls
(made by LibreOffice from the CSV), exported by gridsend to dBase III and to Paradox, against LibreOffice converting the same
workbooks to dBase and ssconvert converting them to Paradox (it writes no dBase), with the
peak memory of each gridsend run against that of the CSV export of the same worksheet.

Start-up: the first 10 rows exported to csv and db3 and `gridsend version`, each spawned 300
times in a row by spawn_median.c, beside /bin/true. --cpus LIST binds every timed run to those
CPUs (taskset -c), as for a two-core sitting.

--readme writes the tables into bench/README.md between its compare (and workbooks) markers; a
sitting with --cpus between its compare-bound markers. Not part of CI.
"""
import argparse
import datetime
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
PEERS = os.path.join(HERE, "peers")
PYTHON = "/usr/bin/python3"
NODE_MODULES = os.path.join(ROOT, "build", "node", "node_modules")
# The npm packages the peers load: SheetJS, and DuckDB's shared library (the package ships
# libduckdb.so without a header; peers/duckdb_copy.c declares what it calls).
NPM_PACKAGES = {"xlsx": "xlsx@0.18.5",
                "@duckdb/node-bindings-linux-x64": "@duckdb/node-bindings-linux-x64@1.5.6-r.1"}
LIBDUCKDB = os.path.join(NODE_MODULES, "@duckdb", "node-bindings-linux-x64", "libduckdb.so")
COLUMNS = 10
# A prefix that binds every timed run to some CPUs (--cpus): taskset -c LIST.
CPUS = []
# Start-up: a 10-row worksheet, spawned this many times by spawn_median.c (medians in ms).
STARTUP_ROWS, STARTUP_RUNS, STARTUP_GOAL_MS = 10, 300, 2.0

# Rows of each worksheet: the full one, and the formats' own limits (data rows under the row of
# titles): xls and dBase II 65,535; Symphony and Quattro Pro 8,191; 1-2-3 release 1A 2,047.
FULL, XLS_ROWS, LOTUS_ROWS, WKS_ROWS, SCALE_ROWS = 100_000, 65_535, 8_191, 2_047, 1_000_000

# Debian packages of the programs the comparison runs.
PACKAGES = {
    "/usr/bin/time": "time",
    "ssconvert": "gnumeric",
    "soffice": "libreoffice-calc-nogui",
    "node": "nodejs",
    "python3-dbf": "python3-dbf",
    "python3-xlwt": "python3-xlwt",
    "ogr2ogr": "gdal-bin",
    "cc": "gcc",
}


def have(tool):
    if tool.startswith("python3-"):
        module = tool[len("python3-"):]
        return subprocess.run([PYTHON, "-c", f"import {module}"],
                              capture_output=True).returncode == 0
    return shutil.which(tool) is not None


def install_missing():
    missing = [pkg for tool, pkg in PACKAGES.items() if not have(tool)]
    if missing:
        print("installing:", " ".join(missing), flush=True)
        prefix = [] if os.geteuid() == 0 else ["sudo"]
        subprocess.run(prefix + ["apt-get", "install", "-y"] + missing, check=False)
    npm = [spec for name, spec in NPM_PACKAGES.items()
           if not os.path.isdir(os.path.join(NODE_MODULES, name))]
    if npm and shutil.which("npm"):
        print("installing from npm:", " ".join(npm), flush=True)
        os.makedirs(os.path.dirname(NODE_MODULES), exist_ok=True)
        # Saved in the folder's package.json, so a later install keeps the earlier packages.
        subprocess.run(["npm", "install", "--save-exact", "--prefix",
                        os.path.dirname(NODE_MODULES)] + npm, check=False)


def build(build_dir):
    subprocess.run(["cmake", "-S", ROOT, "-B", build_dir, "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DGRIDSEND_BENCH=ON",
                    "-DGRIDSEND_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "-j4", "--target", "gridsend_cli",
                    "bench_floor"], check=True, stdout=subprocess.DEVNULL)
    bin_dir = os.path.join(build_dir, "bin")
    duckdb = os.path.join(bin_dir, "duckdb_copy")
    source = os.path.join(PEERS, "duckdb_copy.c")
    if shutil.which("cc") and (not os.path.exists(duckdb) or
                               os.path.getmtime(duckdb) < os.path.getmtime(source)):
        subprocess.run(["cc", "-O2", "-Wall", "-Wextra", "-o", duckdb, source, "-ldl"],
                       check=False)
    spawner = os.path.join(bin_dir, "spawn_median")
    spawner_source = os.path.join(HERE, "spawn_median.c")
    if shutil.which("cc") and (not os.path.exists(spawner) or
                               os.path.getmtime(spawner) < os.path.getmtime(spawner_source)):
        subprocess.run(["cc", "-O2", "-Wall", "-Wextra", "-o", spawner, spawner_source],
                       check=True)
    return bin_dir


def make_sheets(work, rows_list):
    paths = {}
    for rows in rows_list:
        path = os.path.join(work, f"sheet_{rows}.csv")
        if not os.path.exists(path):
            subprocess.run([PYTHON, os.path.join(HERE, "make_sheet.py"), str(rows), path],
                           check=True)
        paths[rows] = path
    return paths


class Job:
    """One program on one worksheet, run `runs` times."""

    def __init__(self, fmt, rows, program, argv, output, runs, kind, cells=None):
        self.fmt, self.rows, self.program = fmt, rows, program
        self.argv, self.output, self.runs, self.kind = argv, output, runs, kind
        self.cells = cells if cells is not None else rows * COLUMNS
        self.times, self.peaks, self.failure = [], [], None

    def run_once(self, work):
        if self.failure:
            return
        if os.path.exists(self.output):
            os.remove(self.output)
        stats = os.path.join(work, "time.txt")
        start = time.perf_counter()
        done = subprocess.run(CPUS + ["/usr/bin/time", "-f", "%M", "-o", stats] + self.argv,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL, cwd=work)
        elapsed = time.perf_counter() - start
        if done.returncode != 0 or not os.path.exists(self.output):
            tail = done.stderr.decode(errors="replace").strip().splitlines()[-1:]
            self.failure = f"exit {done.returncode}: {' '.join(tail)}"
            return
        with open(stats) as f:
            peak_kb = int(f.read().strip().splitlines()[-1])
        self.times.append(elapsed)
        self.peaks.append(peak_kb / 1024)

    @property
    def median(self):
        return statistics.median(self.times) if self.times else None

    @property
    def peak(self):
        return max(self.peaks) if self.peaks else None


def gridsend_jobs(bin_dir, work, sheets, runs):
    g = os.path.join(bin_dir, "gridsend")
    jobs = []
    for fmt, rows in [("csv", FULL), ("tab", FULL), ("txt", FULL), ("db", FULL), ("db3", FULL),
                      ("db2", XLS_ROWS), ("xls", XLS_ROWS), ("wq1", LOTUS_ROWS),
                      ("wrk", LOTUS_ROWS), ("wks", WKS_ROWS)]:
        out = os.path.join(work, f"gridsend_{rows}.{fmt}")
        jobs.append(Job(fmt, rows, "gridsend", [g, "export", sheets[rows], out, "--type", fmt,
                                                "--no-progress"], out, runs, "gridsend"))
    return jobs


def floor_jobs(bin_dir, work, sheets, runs):
    f = os.path.join(bin_dir, "bench_floor")
    jobs = []
    for rows in sorted(sheets, reverse=True):
        out = os.path.join(work, f"floor_{rows}.tsv")
        jobs.append(Job("floor", rows, "floor", [f, sheets[rows], out], out, runs, "floor"))
    return jobs


# ogr2ogr writes a plain .dbf (no .shp beside it: the CSV has no geometry) with the CSV's
# columns typed (numbers, dates) and each text column as wide as its longest text, as dBase
# III export does; a date-time has no dBase type, so it goes as text, whole.
OGR2OGR = ["ogr2ogr", "-f", "ESRI Shapefile", "-oo", "AUTODETECT_TYPE=YES", "-lco", "RESIZE=YES",
           "-mapFieldType", "DateTime=String"]


def have_duckdb(bin_dir):
    return os.path.exists(LIBDUCKDB) and os.path.exists(os.path.join(bin_dir, "duckdb_copy"))


def duckdb_job(bin_dir, work, fmt, rows, sheet, runs, kind):
    """COPY (SELECT * FROM read_csv(IN)) TO OUT with a comma or a tab as the delimiter."""
    out = os.path.join(work, f"duck_{rows}.{fmt}")
    return Job(fmt, rows, "DuckDB", [os.path.join(bin_dir, "duckdb_copy"), LIBDUCKDB, sheet,
                                     out, fmt], out, runs, kind)


def ogr2ogr_job(work, rows, sheet, runs, kind):
    out = os.path.join(work, f"ogr_{rows}.dbf")
    return Job("db3", rows, "ogr2ogr", OGR2OGR + [out, sheet], out, runs, kind)


def peer_jobs(bin_dir, work, sheets, fast, slow):
    lo_dir = os.path.join(work, "lo")
    os.makedirs(lo_dir, exist_ok=True)
    lo = ["soffice", f"-env:UserInstallation=file://{work}/lo-profile", "--headless",
          "--infilter=CSV:44,34,76,1", "--convert-to"]
    sj = ["node", os.path.join(PEERS, "sheetjs_convert.js"), NODE_MODULES]
    jobs = [
        Job("tab", FULL, "Python csv", [PYTHON, os.path.join(PEERS, "csv_to_tsv.py"),
                                        sheets[FULL], "py.tsv"], os.path.join(work, "py.tsv"),
            fast, "peer"),
        Job("csv", FULL, "SheetJS", sj + [sheets[FULL], "sj.csv", "csv"],
            os.path.join(work, "sj.csv"), fast, "peer"),
        Job("xls", XLS_ROWS, "SheetJS", sj + [sheets[XLS_ROWS], "sj.xls", "biff8"],
            os.path.join(work, "sj.xls"), fast, "peer"),
        Job("xls", XLS_ROWS, "python3-xlwt", [PYTHON, os.path.join(PEERS, "xlwt_write.py"),
                                              sheets[XLS_ROWS], "xw.xls"],
            os.path.join(work, "xw.xls"), slow, "peer"),
        Job("csv", FULL, "ssconvert", ["ssconvert", "-T", "Gnumeric_stf:stf_csv", sheets[FULL],
                                       "ss.csv"], os.path.join(work, "ss.csv"), slow, "peer"),
        Job("xls", XLS_ROWS, "ssconvert", ["ssconvert", "-T", "Gnumeric_Excel:excel_biff8",
                                           sheets[XLS_ROWS], "ss.xls"],
            os.path.join(work, "ss.xls"), slow, "peer"),
        Job("db", FULL, "ssconvert", ["ssconvert", "-T", "Gnumeric_paradox:paradox",
                                      sheets[FULL], "ss.db"], os.path.join(work, "ss.db"),
            slow, "peer"),
        Job("xls", XLS_ROWS, "LibreOffice", lo + ["xls", "--outdir", lo_dir, sheets[XLS_ROWS]],
            os.path.join(lo_dir, f"sheet_{XLS_ROWS}.xls"), slow, "peer"),
        Job("db3", FULL, "LibreOffice", lo + ["dbf", "--outdir", lo_dir, sheets[FULL]],
            os.path.join(lo_dir, f"sheet_{FULL}.dbf"), slow, "peer"),
        Job("db3", FULL, "python3-dbf", [PYTHON, os.path.join(PEERS, "dbf_write.py"),
                                         sheets[FULL], "pd.dbf"], os.path.join(work, "pd.dbf"),
            slow, "peer"),
        ogr2ogr_job(work, FULL, sheets[FULL], slow, "peer"),
    ]
    if have_duckdb(bin_dir):
        jobs += [duckdb_job(bin_dir, work, fmt, FULL, sheets[FULL], fast, "peer")
                 for fmt in ("csv", "tab")]
    # A peer that is not installed is left out, not counted as failed.
    needs = {"ssconvert": "ssconvert", "LibreOffice": "soffice", "SheetJS": "node",
             "python3-dbf": "python3-dbf", "python3-xlwt": "python3-xlwt", "ogr2ogr": "ogr2ogr"}
    return [j for j in jobs if j.program not in needs or have(needs[j.program])]


# The large worksheets: gridsend to csv, tab and db3, each run followed by its peers' runs on
# the same worksheet (DuckDB for csv and tab, ogr2ogr for db3).
LARGE_FORMATS = ("csv", "tab", "db3", "db")
# ogr2ogr takes over a minute from 6,000,000 rows on; its goal is set at 1,000,000.
OGR2OGR_MOST_ROWS = 1_000_000
# dBase and Paradox within this much of the csv export of the same large worksheet.
TABLE_VS_CSV = 1.3


def large_jobs(bin_dir, work, sheets, rows_list, runs, no_peers):
    g = os.path.join(bin_dir, "gridsend")
    jobs = []
    for rows in rows_list:
        for fmt in LARGE_FORMATS:
            out = os.path.join(work, f"large_{rows}.{fmt}")
            jobs.append(Job(fmt, rows, "gridsend", [g, "export", sheets[rows], out, "--type", fmt,
                                                    "--no-progress"], out, runs, "large"))
            if no_peers:
                continue
            if fmt in ("csv", "tab") and have_duckdb(bin_dir):
                jobs.append(duckdb_job(bin_dir, work, fmt, rows, sheets[rows], runs, "large peer"))
            if fmt == "db3" and have("ogr2ogr") and rows <= OGR2OGR_MOST_ROWS:
                jobs.append(ogr2ogr_job(work, rows, sheets[rows], runs, "large peer"))
    return jobs


def large_report(jobs, goals):
    lines = ["| format | rows | program | median s | cells/s | peak MB | vs gridsend | "
             "peak vs gridsend |", "|---|---:|---|---:|---:|---:|---:|---:|"]
    grid = [j for j in jobs if j.kind == "large"]
    csv_of = {g.rows: g for g in grid if g.fmt == "csv"}
    for g in grid:
        csv = csv_of.get(g.rows)
        if g.fmt in ("db3", "db") and csv and csv.median and g.median:
            goals.append((f"gridsend {g.fmt} at {g.rows:,} rows within {TABLE_VS_CSV}x of its csv",
                          g.median <= TABLE_VS_CSV * csv.median,
                          f"{g.median / csv.median:.2f}x"))
        lines.append(f"| {g.fmt} | {g.rows:,} | gridsend {g.failure or ''}| "
                     f"{fmt_time(g.median)} | {fmt_rate(g.cells, g.median)} | "
                     f"{fmt_time(g.peak)} | 1 | 1 |")
        for p in jobs:
            if p.kind != "large peer" or p.fmt != g.fmt or p.rows != g.rows:
                continue
            vs = (p.median / g.median) if p.median and g.median else None
            mem = (p.peak / g.peak) if p.peak and g.peak else None
            lines.append(f"| {p.fmt} | {p.rows:,} | {p.program} {p.failure or ''}| "
                         f"{fmt_time(p.median)} | {fmt_rate(p.cells, p.median)} | "
                         f"{fmt_time(p.peak)} | {'-' if vs is None else f'{vs:.2f}'} | "
                         f"{'-' if mem is None else f'{mem:.2f}'} |")
            need = PEER_GOALS.get(p.program, 1)
            if p.program == "DuckDB" and p.fmt == "csv" and p.rows >= 10_000_000 and mem:
                goals.append((f"DuckDB's peak memory at {p.rows:,} rows above gridsend's",
                              mem > 1, f"{mem:.2f}x"))
            if vs is not None:
                goals.append((f"{p.program} {p.fmt} at {p.rows:,} rows at least {need}x slower "
                              "than gridsend", vs >= need, f"{vs:.2f}x"))
            elif p.median is not None and g.failure:
                goals.append((f"{p.program} {p.fmt} at {p.rows:,} rows at least {need}x slower "
                              "than gridsend", False, f"gridsend {g.failure}"))
    return lines


def scale_jobs(bin_dir, work, sheets, runs):
    g = os.path.join(bin_dir, "gridsend")
    jobs = []
    for rows in (FULL, SCALE_ROWS):
        for fmt in ("csv", "db3"):
            for whole in (True, False):
                out = os.path.join(work, f"scale_{rows}_{'all' if whole else 'a1'}.{fmt}")
                argv = [g, "export", sheets[rows], out, "--type", fmt, "--no-progress"]
                if not whole:
                    argv += ["--range", "A1:A1"]
                jobs.append(Job(fmt, rows, "gridsend" if whole else "gridsend A1:A1", argv,
                                out, runs, "scale", cells=rows * COLUMNS if whole else 1))
    f = os.path.join(bin_dir, "bench_floor")
    out = os.path.join(work, f"scale_floor_{SCALE_ROWS}.tsv")
    jobs.append(Job("floor", SCALE_ROWS, "floor", [f, sheets[SCALE_ROWS], out], out, runs,
                    "scale"))
    return jobs


def sitting(jobs, work):
    rounds = max(j.runs for j in jobs)
    for r in range(rounds):
        for j in jobs:
            if r < j.runs:
                j.run_once(work)
        print(f"round {r + 1} of {rounds} done", file=sys.stderr, flush=True)


def fmt_time(t):
    return "-" if t is None else (f"{t:.3f}" if t < 10 else f"{t:.1f}")


def fmt_rate(cells, t):
    if t is None or t == 0:
        return "-"
    rate = cells / t
    return f"{rate / 1e6:.2f} M" if rate >= 1e6 else f"{rate / 1e3:.0f} k"


def machine():
    cpu = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            cpu = next(line.split(":", 1)[1].strip() for line in f if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    mem = ""
    try:
        with open("/proc/meminfo") as f:
            kb = int(next(line.split()[1] for line in f if line.startswith("MemTotal")))
            mem = f", {kb / 1024 / 1024:.0f} GiB memory"
    except (OSError, StopIteration):
        pass
    bound = f", every run bound to CPUs {CPUS[-1]} (taskset)" if CPUS else ""
    return (f"{os.cpu_count()} CPUs ({cpu}){mem}, {platform.system()} {platform.release()}"
            f"{bound}")


# Speed goals: how many times slower than gridsend each peer must be at least.
PEER_GOALS = {"ssconvert": 25, "LibreOffice": 25, "python3-dbf": 25, "python3-xlwt": 7,
              "SheetJS": 7, "Python csv": 1, "DuckDB": 1.25, "ogr2ogr": 8}


def report(grid, floors, peers, scale, large):
    lines = []
    floor_by_rows = {j.rows: j for j in floors}
    grid_by_fmt = {j.fmt: j for j in grid}
    if grid or floors:
        lines.append("| format | rows | program | median s | cells/s | peak MB | vs gridsend | "
                     "gridsend / floor |")
        lines.append("|---|---:|---|---:|---:|---:|---:|---:|")
    goals = []
    for g in grid:
        fl = floor_by_rows.get(g.rows)
        ratio = (g.median / fl.median) if g.median and fl and fl.median else None
        status = g.failure or ""
        lines.append(f"| {g.fmt} | {g.rows:,} | gridsend {status}| {fmt_time(g.median)} | "
                     f"{fmt_rate(g.cells, g.median)} | {fmt_time(g.peak)} | 1 | "
                     f"{'-' if ratio is None else f'{ratio:.2f}'} |")
        if ratio is not None:
            goals.append((f"gridsend {g.fmt} within 2x of the floor", ratio <= 2.0,
                          f"{ratio:.2f}x"))
        for p in peers:
            if p.fmt != g.fmt:
                continue
            vs = (p.median / g.median) if p.median and g.median else None
            lines.append(f"| {p.fmt} | {p.rows:,} | {p.program} {p.failure or ''}| "
                         f"{fmt_time(p.median)} | {fmt_rate(p.cells, p.median)} | "
                         f"{fmt_time(p.peak)} | {'-' if vs is None else f'{vs:.1f}'} | |")
            if vs is not None:
                need = PEER_GOALS.get(p.program, 1)
                goals.append((f"{p.program} {p.fmt} at least {need}x slower than gridsend",
                              vs >= need, f"{vs:.1f}x"))
    for fl in floors:
        lines.append(f"| floor (tsv) | {fl.rows:,} | floor {fl.failure or ''}| "
                     f"{fmt_time(fl.median)} | {fmt_rate(fl.cells, fl.median)} | "
                     f"{fmt_time(fl.peak)} | | 1 |")
    if scale:
        lines.append("")
        lines.append("Memory in the number of rows (whole worksheet vs a one-cell range of the "
                     "same worksheet, which loads it just the same):")
        lines.append("")
        lines.append("| format | rows | whole: median s | whole: peak MB | A1:A1: median s | "
                     "A1:A1: peak MB | whole / A1:A1 peak |")
        lines.append("|---|---:|---:|---:|---:|---:|---:|")
        by_key = {(j.fmt, j.rows, j.program): j for j in scale}
        for rows in (FULL, SCALE_ROWS):
            for fmt in ("csv", "db3"):
                w = by_key.get((fmt, rows, "gridsend"))
                a = by_key.get((fmt, rows, "gridsend A1:A1"))
                if not w or not a:
                    continue
                mem = (w.peak / a.peak) if w.peak and a.peak else None
                lines.append(f"| {fmt} | {rows:,} | {fmt_time(w.median)} | {fmt_time(w.peak)} | "
                             f"{fmt_time(a.median)} | {fmt_time(a.peak)} | "
                             f"{'-' if mem is None else f'{mem:.2f}'} |")
                if rows == SCALE_ROWS and mem is not None:
                    goals.append((f"{fmt} at {rows:,} rows: peak within 1.2x of a one-cell range",
                                  mem <= 1.2, f"{mem:.2f}x"))
        fl = by_key.get(("floor", SCALE_ROWS, "floor"))
        for fmt in ("csv", "db3"):
            w = by_key.get((fmt, SCALE_ROWS, "gridsend"))
            if fl and fl.median and w and w.median:
                ratio = w.median / fl.median
                goals.append((f"gridsend {fmt} at {SCALE_ROWS:,} rows within 2x of the floor",
                              ratio <= 2.0, f"{ratio:.2f}x (floor {fmt_time(fl.median)} s)"))
    if large:
        rows = sorted({j.rows for j in large})
        lines.append("")
        lines.append(f"The large worksheets ({', '.join(f'{r:,}' for r in rows)} rows x "
                     f"{COLUMNS} columns), each gridsend run followed by its peers' runs on the "
                     "same worksheet (DuckDB's COPY from read_csv for csv and tab, ogr2ogr to a "
                     "dBase file for db3):")
        lines.append("")
        lines += large_report(large, goals)
    failed = [j for j in grid + floors + peers + scale + large if j.failure]
    lines.append("")
    lines.append("Goals:")
    lines.append("")
    for text, ok, value in goals:
        lines.append(f"- {'met' if ok else 'MISSED'}: {text} ({value})")
    for j in failed:
        lines.append(f"- FAILED RUN: {j.program} {j.fmt} {j.rows:,} rows: {j.failure}")
    return lines


def make_workbooks(work, csv_path, xls_csv_path):
    """sheet_100000.xlsx and .ods and sheet_65535.xls (an xls sheet holds at most 65,536 rows:
    the titles and the first XLS_ROWS of the same worksheet), made once by LibreOffice from the
    CSVs; by kind, (path, rows)."""
    books = {}
    for kind, source, rows in (("xlsx", csv_path, FULL), ("ods", csv_path, FULL),
                               ("xls", xls_csv_path, XLS_ROWS)):
        base = os.path.splitext(os.path.basename(source))[0]
        path = os.path.join(work, "books", f"{base}.{kind}")
        if not os.path.exists(path):
            subprocess.run(["soffice", f"-env:UserInstallation=file://{work}/lo-profile",
                            "--headless", "--infilter=CSV:44,34,76,1", "--convert-to", kind,
                            "--outdir", os.path.join(work, "books"), source],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        books[kind] = (path, rows)
    return books


def workbook_jobs(bin_dir, work, csv_paths, books, fast, slow):
    """csv_paths: the CSV of each row count the books hold, for the CSV export beside them."""
    g = os.path.join(bin_dir, "gridsend")
    lo_dir = os.path.join(work, "lo-books")
    jobs = []
    for fmt, ext in (("db3", "dbf"), ("db", "db")):
        for rows, csv_path in csv_paths.items():
            out = os.path.join(work, f"wb_csv_{rows}.{ext}")
            jobs.append(Job(fmt, rows, "gridsend from csv",
                            [g, "export", csv_path, out, "--type", fmt, "--no-progress"], out,
                            fast, f"csv {rows}"))
        for kind, (book, rows) in books.items():
            base = os.path.splitext(os.path.basename(book))[0]
            out = os.path.join(work, f"wb_{kind}.{ext}")
            jobs.append(Job(fmt, rows, f"gridsend from {kind}",
                            [g, "export", book, out, "--type", fmt, "--no-progress"], out, fast,
                            "gridsend " + kind))
            if fmt == "db3" and have("soffice"):
                os.makedirs(os.path.join(lo_dir, kind), exist_ok=True)
                jobs.append(Job(fmt, rows, f"LibreOffice from {kind}",
                                ["soffice", f"-env:UserInstallation=file://{work}/lo-profile",
                                 "--headless", "--convert-to", "dbf", "--outdir",
                                 os.path.join(lo_dir, kind), book],
                                os.path.join(lo_dir, kind, f"{base}.dbf"), slow, "peer " + kind))
            if fmt == "db" and have("ssconvert"):
                out = os.path.join(work, f"ss_{kind}.db")
                jobs.append(Job(fmt, rows, f"ssconvert from {kind}",
                                ["ssconvert", "-T", "Gnumeric_paradox:paradox", book, out], out,
                                slow, "peer " + kind))
    return jobs


# Workbook goals: each peer this many times slower than gridsend on the same workbook; the
# peak memory of a workbook export at most this many times that of the CSV export.
WORKBOOK_PEER_GOAL, WORKBOOK_MEMORY_GOAL = 20, 2.0


def workbook_report(jobs):
    lines = ["| format | input | program | median s | cells/s | peak MB | vs gridsend | "
             "peak vs csv input |", "|---|---|---|---:|---:|---:|---:|---:|"]
    goals = []
    for fmt in ("db3", "db"):
        csv_jobs = {j.rows: j for j in jobs if j.fmt == fmt and j.kind.startswith("csv ")}
        for rows, csv_job in sorted(csv_jobs.items(), reverse=True):
            lines.append(f"| {fmt} | csv ({rows:,} rows) | gridsend {csv_job.failure or ''}| "
                         f"{fmt_time(csv_job.median)} | "
                         f"{fmt_rate(csv_job.cells, csv_job.median)} | "
                         f"{fmt_time(csv_job.peak)} | | 1 |")
        xlsx = next((j for j in jobs if j.fmt == fmt and j.kind == "gridsend xlsx"), None)
        for kind in ("xlsx", "ods", "xls"):
            g = next((j for j in jobs if j.fmt == fmt and j.kind == "gridsend " + kind), None)
            if g is None:
                continue
            csv_job = csv_jobs.get(g.rows)
            mem = g.peak / csv_job.peak if g.peak and csv_job and csv_job.peak else None
            lines.append(f"| {fmt} | {kind} | gridsend {g.failure or ''}| {fmt_time(g.median)} | "
                         f"{fmt_rate(g.cells, g.median)} | {fmt_time(g.peak)} | 1 | "
                         f"{'-' if mem is None else f'{mem:.2f}'} |")
            if mem is not None:
                goals.append((f"gridsend {kind} -> {fmt}: peak at most {WORKBOOK_MEMORY_GOAL}x "
                              "the CSV export's", mem <= WORKBOOK_MEMORY_GOAL, f"{mem:.2f}x"))
            if kind == "xls" and xlsx is not None and g.median and xlsx.median:
                # Cells a second: the xls workbook holds fewer rows than the xlsx one.
                rate, xlsx_rate = g.cells / g.median, xlsx.cells / xlsx.median
                goals.append((f"gridsend xls -> {fmt}: at least the cells a second of xlsx",
                              rate >= xlsx_rate, f"{rate / xlsx_rate:.2f}x"))
            for p in jobs:
                if p.fmt != fmt or p.kind != "peer " + kind:
                    continue
                vs = p.median / g.median if p.median and g.median else None
                lines.append(f"| {fmt} | {kind} | {p.program.split(' from ')[0]} "
                             f"{p.failure or ''}| {fmt_time(p.median)} | "
                             f"{fmt_rate(p.cells, p.median)} | {fmt_time(p.peak)} | "
                             f"{'-' if vs is None else f'{vs:.1f}'} | |")
                if vs is not None:
                    goals.append((f"{p.program} -> {fmt} at least {WORKBOOK_PEER_GOAL}x slower "
                                  "than gridsend", vs >= WORKBOOK_PEER_GOAL, f"{vs:.1f}x"))
    lines += ["", "Goals:", ""]
    lines += [f"- {'met' if ok else 'MISSED'}: {text} ({value})" for text, ok, value in goals]
    lines += [f"- FAILED RUN: {j.program} {j.fmt}: {j.failure}" for j in jobs if j.failure]
    return lines


def write_readme(text, marker="compare"):
    path = os.path.join(ROOT, "bench", "README.md")
    begin, end = f"<!-- {marker}:begin -->", f"<!-- {marker}:end -->"
    with open(path, encoding="utf-8") as f:
        readme = f.read()
    if begin not in readme or end not in readme:
        sys.exit(f"{path} has no {begin} ... {end} section")
    head, rest = readme.split(begin, 1)
    _, tail = rest.split(end, 1)
    with open(path, "w", encoding="utf-8") as f:
        f.write(head + begin + "\n" + text + "\n" + end + tail)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "bench-compare"))
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "gridsend-compare"))
    ap.add_argument("--quick", action="store_true", help="one run of everything")
    ap.add_argument("--no-peers", action="store_true")
    ap.add_argument("--no-scale", action="store_true")
    ap.add_argument("--large-rows", default=str(SCALE_ROWS),
                    help="rows of the worksheets gridsend, DuckDB and ogr2ogr run on side by "
                         "side, comma-separated (e.g. 1000000,6000000,10000000)")
    ap.add_argument("--no-install", action="store_true")
    ap.add_argument("--no-workbooks", action="store_true")
    ap.add_argument("--only-workbooks", action="store_true")
    ap.add_argument("--readme", action="store_true")
    ap.add_argument("--only-large", action="store_true",
                    help="only the large worksheets beside DuckDB and ogr2ogr, and start-up")
    ap.add_argument("--cpus", help="run every timed program on these CPUs only (taskset -c), "
                                   "e.g. 0,1 for a two-core sitting")
    args = ap.parse_args()

    if not args.no_install:
        install_missing()
    bin_dir = build(os.path.abspath(args.build))
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    fast, slow = (1, 1) if args.quick else (5, 3)
    if args.cpus:
        CPUS.extend(["taskset", "-c", args.cpus])
    if args.only_workbooks:
        run_workbooks(bin_dir, work, fast, slow, args.readme)
        return
    large_rows = [] if args.no_scale else [int(r) for r in args.large_rows.split(",") if r]
    rows = [FULL, XLS_ROWS, LOTUS_ROWS, WKS_ROWS] + ([] if args.no_scale else [SCALE_ROWS])
    sheets = make_sheets(work, rows + [r for r in large_rows if r not in rows] + [STARTUP_ROWS])

    grid = [] if args.only_large else gridsend_jobs(bin_dir, work, sheets, fast)
    floors = [] if args.only_large else floor_jobs(
        bin_dir, work, {r: sheets[r] for r in rows if r != SCALE_ROWS}, fast)
    peers = [] if args.no_peers or args.only_large else peer_jobs(bin_dir, work, sheets, fast,
                                                                  slow)
    # Alternate: each format's gridsend run right after a run of the floor on the same
    # worksheet (so a ratio compares runs made moments apart), then the format's peers.
    floor_of = {f.rows: f for f in floors}
    jobs = []
    for g in grid:
        if g.rows in floor_of:
            jobs.append(floor_of[g.rows])
        jobs.append(g)
        jobs.extend(p for p in peers if p.fmt == g.fmt)
    jobs.extend(f for f in floors if f not in jobs)
    if jobs:
        sitting(jobs, work)
    scale = [] if args.no_scale or args.only_large else scale_jobs(bin_dir, work, sheets,
                                                                   1 if args.quick else 3)
    if scale:
        sitting(scale, work)
    large = large_jobs(bin_dir, work, sheets, large_rows, 1 if args.quick else 3, args.no_peers)
    if large:
        sitting(large, work)

    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    runs = "1 run each" if args.quick else f"medians of {fast} runs (gridsend, Python csv, " \
                                           f"SheetJS; the floor once before each gridsend run on " \
                                           f"its worksheet) and {slow} (the others)"
    text = "\n".join([f"Measured {stamp} on {machine()}; {runs}; whole processes, loading the "
                      "worksheet included. \"vs gridsend\" is the peer's time over gridsend's "
                      "for the same file.", ""] + report(grid, floors, peers, scale, large) +
                     ["", "Start-up (each run spawned %d times in a row by spawn_median.c):" %
                      STARTUP_RUNS, ""] + startup_report(bin_dir, work, sheets))
    print(text)
    with open(os.path.join(work, "compare.md"), "w", encoding="utf-8") as f:
        f.write(text + "\n")
    if args.readme:
        # A sitting bound to some CPUs has a section of its own.
        write_readme(text, "compare-bound" if CPUS else "compare")
    if not args.no_workbooks:
        run_workbooks(bin_dir, work, fast, slow, args.readme)


def startup_report(bin_dir, work, sheets):
    """Start-up: the 10-row worksheet exported to a new file, `gridsend version`, and spawning
    /bin/true (what any process costs here), each spawned STARTUP_RUNS times in a row."""
    g = os.path.join(bin_dir, "gridsend")
    spawner = os.path.join(bin_dir, "spawn_median")
    runs = [("`gridsend export` 10 rows to csv", os.path.join(work, "start.csv"),
             [g, "export", sheets[STARTUP_ROWS], os.path.join(work, "start.csv"), "--no-progress"]),
            ("`gridsend export` 10 rows to db3", os.path.join(work, "start.dbf"),
             [g, "export", sheets[STARTUP_ROWS], os.path.join(work, "start.dbf"), "--type", "db3",
              "--no-progress"]),
            ("`gridsend version`", "-", [g, "version"]),
            ("/bin/true (spawning a process)", "-", ["/bin/true"])]
    lines = ["| run | median ms | fastest ms |", "|---|---:|---:|"]
    goals = []
    for label, output, argv in runs:
        done = subprocess.run(CPUS + [spawner, str(STARTUP_RUNS), output, "--"] + argv,
                              capture_output=True, text=True, cwd=work)
        if done.returncode != 0:
            lines.append(f"| {label} | failed | |")
            continue
        median, fastest = (float(v) for v in done.stdout.split())
        lines.append(f"| {label} | {median:.2f} | {fastest:.2f} |")
        if "10 rows" in label:
            goals.append(f"- {'met' if median <= STARTUP_GOAL_MS else 'MISSED'}: {label} at "
                         f"most {STARTUP_GOAL_MS:g} ms ({median:.2f} ms)")
    return lines + ["", "Goals:", ""] + goals


def run_workbooks(bin_dir, work, fast, slow, readme):
    csv_paths = make_sheets(work, [FULL, XLS_ROWS])
    books = make_workbooks(work, csv_paths[FULL], csv_paths[XLS_ROWS])
    jobs = workbook_jobs(bin_dir, work, csv_paths, books, fast, slow)
    sitting(jobs, work)
    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    text = "\n".join([f"Measured {stamp} on {machine()}; medians of {fast} runs (gridsend) and "
                      f"{slow} (the peers); whole processes. The workbooks hold the "
                      f"{FULL:,}-row worksheet (xls: its first {XLS_ROWS:,} rows, as many as "
                      "an xls sheet holds), made by LibreOffice from its CSV.", ""] +
                     workbook_report(jobs))
    print(text)
    if readme:
        write_readme(text, "workbooks")


if __name__ == "__main__":
    main()
