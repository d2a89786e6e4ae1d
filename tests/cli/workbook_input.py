"""Workbooks made by independent programs from one typed CSV (LibreOffice to xlsx and ods,
ssconvert to xlsx and xls) and by our own xls writer, each exported through the gridsend
command to all ten types. A workbook whose cells carry the CSV's types gives the same files
as the CSV export, byte for byte; where a program stores a cell otherwise (ssconvert shows a
date-time under a date format, our xls writer a date-time at midnight), the CSV with exactly
that difference gives the same files.

usage: workbook_input.py GRIDSEND FIXTURE.csv"""
import csv
import os
import shutil
import subprocess
import sys
import tempfile

TYPES = ["csv", "tab", "txt", "xls", "db", "db2", "db3", "wks", "wq1", "wrk"]


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def export(program, source, out, *extra):
    r = run([program, "export", source, out, "--no-progress", "--mixed-dates", "yes", *extra])
    return r.returncode, r.stderr.strip()


def make_fixtures(program, fixture, tmp):
    """The workbooks, by name: two soffice calls (one per format), two ssconvert calls, ours."""
    books = {}
    src = os.path.join(tmp, "typed.csv")
    shutil.copy(fixture, src)
    env = dict(os.environ, HOME=os.path.join(tmp, "home"))
    for kind in ("xlsx", "ods"):
        # 44,34: comma and double quote; 76: UTF-8; 1: the first line.
        r = run(["soffice", "--headless", "--infilter=CSV:44,34,76,1", "--convert-to", kind,
                 "--outdir", os.path.join(tmp, "lo"), src], env=env, timeout=180)
        path = os.path.join(tmp, "lo", "typed." + kind)
        if not os.path.exists(path):
            print(f"soffice made no {kind}: {r.stderr}")
            return None
        books["soffice." + kind] = path
    # ssconvert guesses the separator of a plain CSV from its dates; every field quoted
    # leaves it nothing to guess.
    with open(fixture, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    quoted = os.path.join(tmp, "quoted.csv")
    with open(quoted, "w", newline="", encoding="utf-8") as f:
        csv.writer(f, quoting=csv.QUOTE_ALL).writerows(rows)
    for kind in ("xlsx", "xls"):
        path = os.path.join(tmp, "ssconvert." + kind)
        r = run(["ssconvert", quoted, path], timeout=120)
        if not os.path.exists(path):
            print(f"ssconvert made no {kind}: {r.stderr}")
            return None
        books["ssconvert." + kind] = path
    ours = os.path.join(tmp, "ours.xls")
    code, err = export(program, src, ours)
    if code != 0:
        print(f"our xls writer: exit {code}: {err}")
        return None
    books["ours.xls"] = ours
    return books


def read_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


# What a program stores otherwise than the CSV types it: column -> how the CSV's field
# becomes the one that types alike.
DATE_ONLY = {4: lambda v: v[:10]}   # a date-time under a date-only format
# Our xls writer stores a date-time at midnight under a date-only format, which shows the date.
MIDNIGHT = {4: lambda v: v[:10] if v.endswith(" 00:00:00") else v}
# ssconvert stores the date-times under a date-only format. The worksheet keeps the whole
# value and shows the date: the types that store shown dates (delimited, dBase, Paradox) get
# the date alone, those that store the number (xls and the Lotus family) keep the time.
VALUE_TYPES = {"xls", "wks", "wq1", "wrk"}
# Which CSV each book's export of a type must equal: by name, type -> "plain", "dated" or
# "midnight".
SHOWN_DATES = lambda t: "plain" if t in VALUE_TYPES else "dated"
EXPECTED = {"ssconvert.xlsx": SHOWN_DATES, "ssconvert.xls": SHOWN_DATES,
            "ours.xls": lambda t: "midnight"}


def exports_of(program, source, tmp, tag):
    """The CSV export of source to every type, by type; None when one fails."""
    files = {}
    for t in TYPES:
        out = os.path.join(tmp, tag + ".expected." + t)
        code, err = export(program, source, out, "--type", t)
        if code != 0:
            print(f"the CSV export to {t}: exit {code}: {err}")
            return None
        with open(out, "rb") as f:
            files[t] = f.read()
    return files


def adjusted(fixture, differences, path):
    """The fixture with a program's own differences applied, as the CSV that types alike."""
    rows = read_csv(fixture)
    rows = [row if i == 0 else [differences.get(c, lambda v: v)(v) for c, v in enumerate(row)]
            for i, row in enumerate(rows)]
    with open(path, "w", newline="", encoding="utf-8") as f:
        csv.writer(f, lineterminator="\n").writerows(rows)
    return path


def main():
    program, fixture = sys.argv[1], sys.argv[2]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        books = make_fixtures(program, fixture, tmp)
        if books is None:
            return 1
        plain = exports_of(program, fixture, tmp, "plain")
        expected = {"plain": plain}
        for tag, differences in (("dated", DATE_ONLY), ("midnight", MIDNIGHT)):
            expected[tag] = exports_of(
                program, adjusted(fixture, differences, os.path.join(tmp, tag + ".csv")), tmp, tag)
        if any(files is None for files in expected.values()):
            return 1
        for name, book in books.items():
            which = EXPECTED.get(name, lambda t: "plain")
            same = 0
            for t in TYPES:
                out = os.path.join(tmp, name + ".out." + t)
                code, err = export(program, book, out, "--type", t)
                if code != 0:
                    print(f"{name} -> {t}: exit {code}: {err}")
                    failures += 1
                    continue
                with open(out, "rb") as f:
                    got = f.read()
                if got != expected[which(t)][t]:
                    print(f"{name} -> {t}: not the file the CSV gives")
                    failures += 1
                else:
                    same += 1
            print(f"{name}: {same} of {len(TYPES)} exports the same as the CSV's, byte for byte")
        # The worksheet by name and by number, and ones the workbook does not have.
        ods = books["soffice.ods"]
        for sheet, code_wanted in (("typed", 0), ("1", 0), ("2", 2), ("nothing", 2)):
            code, err = export(program, ods, os.path.join(tmp, "sheet.csv"), "--sheet", sheet)
            if code != code_wanted:
                print(f"--sheet {sheet}: exit {code}, {code_wanted} expected: {err}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
