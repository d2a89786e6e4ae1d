#!/usr/bin/python3
"""Reads the files of names alone that names_only_driver writes (every output format, record
limit 0) with independent readers: each must open the file, find the three names and no
record.

    names_only_interop.py DRIVER WORKDIR NODE_MODULES
"""
import csv
import json
import os
import subprocess
import sys

NAMES = ["Name", "Amount", "When"]


def run(cmd):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=300)
    if r.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (cmd[0], r.returncode, r.stderr[-2000:]))
    return r.stdout


def rows_of_csv(text):
    return [row for row in csv.reader(text.splitlines()) if row]


def read_ssconvert(path, work, attempts=1):
    out = os.path.join(work, os.path.basename(path) + ".ssconvert.csv")
    for attempt in range(attempts):
        try:
            run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", path, out])
            break
        except RuntimeError:
            if attempt + 1 == attempts:
                raise
    with open(out, encoding="utf-8") as f:
        return rows_of_csv(f.read())


def read_sheetjs(path, node_modules):
    script = ("const X=require(process.argv[1]);"
              "const wb=X.readFile(process.argv[2],{codepage:850});"
              "const ws=wb.Sheets[wb.SheetNames[0]];"
              "console.log(JSON.stringify(X.utils.sheet_to_json(ws,{header:1,defval:null})));")
    return json.loads(run(["node", "-e", script, os.path.join(node_modules, "xlsx"), path]))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    driver, work, node_modules = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    run([driver, work])
    f = lambda ext: os.path.join(work, "names." + ext)
    upper = [n.upper() for n in NAMES]
    checks = []  # (reader, what it read, what it should read)

    with open(f("csv"), newline="", encoding="utf-8") as h:
        checks.append(("python csv", list(csv.reader(h)), [NAMES]))

    import xlrd
    sheet = xlrd.open_workbook(f("xls")).sheet_by_index(0)
    checks.append(("xlrd", [sheet.row_values(r) for r in range(sheet.nrows)], [NAMES]))

    from dbfread import DBF
    table = DBF(f("dbf"))
    checks.append(("dbfread", [list(table.field_names)] + [list(r.values()) for r in table],
                   [upper]))
    import dbf
    t = dbf.Table(f("dbf"))
    t.open(dbf.READ_ONLY)
    checks.append(("python3-dbf", [[n.upper() for n in t.field_names]] + [list(r) for r in t],
                   [upper]))
    t.close()

    for ext in ("xls", "wks", "wrk"):
        checks.append(("ssconvert " + ext, read_ssconvert(f(ext), work), [NAMES]))
    # gnumeric's Paradox importer names each column with its type and size ("Name,A,1"), and
    # fails at random on some opens (a pxlib pointer bug on its stream path): a few attempts.
    paradox = [[n.split(",")[0] for n in row]
               for row in read_ssconvert(f("db"), work, attempts=8)]
    checks.append(("ssconvert db", paradox, [NAMES]))
    for ext in ("xls", "wks", "wrk", "wq1"):
        checks.append(("sheetjs " + ext, read_sheetjs(f(ext), node_modules), [NAMES]))
    checks.append(("sheetjs db2", read_sheetjs(f("db2"), node_modules), [upper]))

    problems = ["%s: read %r, want %r" % (reader, got, want)
                for reader, got, want in checks if got != want]
    for p in problems:
        print(p)
    print("%d reader(s), %d problem(s)" % (len(checks), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
