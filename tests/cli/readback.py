"""What the command suites share: the independent readers of the written files, the check of a
refused input, and the run of a table of checks with its report."""
import csv
import datetime
import os


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return [row for row in csv.reader(f)]


def read_dbf(path):
    from dbfread import DBF
    table = DBF(path, char_decode_errors="strict")
    rows = [list(table.field_names)]
    for rec in table:
        rows.append([v.isoformat() if isinstance(v, datetime.date) else v for v in rec.values()])
    return rows


def check_refusal(run, tmp, case):
    """An input refused (exit 2) before anything is written, its standard error holding every
    part. case: name, file name, bytes, options, parts; run(args) runs the command."""
    name, file_name, data, options, parts = case
    source = os.path.join(tmp, file_name)
    with open(source, "wb") as f:
        f.write(data)
    out = os.path.join(tmp, "refused.csv")
    r = run([source, out] + options)
    err = r.stderr.decode("utf-8", "replace")
    failures = []
    if r.returncode != 2:
        failures.append(f"exit {r.returncode}, expected 2: {err.strip()}")
    failures += [f"standard error lacks {p!r}: {err.strip()!r}" for p in parts if p not in err]
    if os.path.exists(out):
        failures.append("an output file was written")
    return failures


def report(checks, what):
    """Runs each (name, check) and prints its failures; the exit status of the suite."""
    failed = 0
    for name, check in checks:
        failures = check()
        print(("FAIL " if failures else "ok   ") + name)
        for f in failures:
            print("     " + f)
        failed += bool(failures)
    print(f"{failed} of {len(checks)} {what} failed")
    return 1 if failed else 0
