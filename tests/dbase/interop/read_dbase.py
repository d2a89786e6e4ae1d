#!/usr/bin/python3
"""Reads a dBase III file with one independent reader and compares it cell for cell with the
fixture's expected table.

    read_dbase.py READER FILE.dbf EXPECTED.json      READER: dbfread | dbf | ssconvert | soffice

Each reader's own habits are undone before the comparison, and only those: python3-dbf lower-
cases names and pads texts; gnumeric reads a blank number as 0 and a blank date as blanks;
soffice appends the type to each name (",N,16,9") and writes dates as MM/DD/YYYY.
"""
import csv
import datetime
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile


def iso(d):
    return None if d is None else d.isoformat()


def read_dbfread(path):
    from dbfread import DBF
    table = DBF(path, char_decode_errors="strict")
    rows = []
    for rec in table:
        rows.append([iso(v) if isinstance(v, datetime.date) else v for v in rec.values()])
    return list(table.field_names), rows


def read_dbf(path):
    import dbf
    table = dbf.Table(path)
    table.open(dbf.READ_ONLY)
    try:
        names = [n.upper() for n in table.field_names]
        rows = []
        for rec in table:
            row = []
            for n in table.field_names:
                v = rec[n]
                if isinstance(v, str):
                    v = v.rstrip(" ")
                elif isinstance(v, (datetime.date, dbf.Date)):
                    v = iso(v) if v else None
                row.append(v)
            rows.append(row)
        return names, rows
    finally:
        table.close()


def parse_number(s):
    try:
        return float(s)
    except ValueError:
        return s


def read_ssconvert(path):
    with tempfile.TemporaryDirectory(prefix="gs_dbase_ss_") as tmp:
        out = os.path.join(tmp, "out.csv")
        subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", path, out],
                       check=True, capture_output=True)
        with open(out, newline="", encoding="utf-8") as f:
            table = list(csv.reader(f))
    names, rows = table[0], []
    for r in table[1:]:
        row = []
        for s in r:
            if s.strip() == "":
                row.append(None)
            elif len(s) == 10 and s[4] == "/" and s[7] == "/":
                row.append(s.replace("/", "-"))
            else:
                row.append(parse_number(s))
        rows.append(row)
    return names, rows


def read_soffice(path):
    with tempfile.TemporaryDirectory(prefix="gs_dbase_lo_") as tmp:
        # The dBase filter opens the file's folder as a database: give it a folder of its own.
        src = os.path.join(tmp, "in")
        os.mkdir(src)
        shutil.copy(path, os.path.join(src, "table.dbf"))
        subprocess.run(["soffice", "-env:UserInstallation=file://" + os.path.join(tmp, "profile"),
                        "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false",
                        "--outdir", tmp, os.path.join(src, "table.dbf")],
                       check=True, capture_output=True, timeout=300)
        with open(os.path.join(tmp, "table.csv"), newline="", encoding="utf-8") as f:
            table = list(csv.reader(f))
    names, rows = [n.split(",")[0] for n in table[0]], []
    for r in table[1:]:
        row = []
        for s in r:
            if s == "":
                row.append(None)
            elif len(s) == 10 and s[2] == "/" and s[5] == "/":
                row.append(f"{s[6:10]}-{s[0:2]}-{s[3:5]}")
            else:
                row.append(parse_number(s))
        rows.append(row)
    return names, rows


READERS = {"dbfread": read_dbfread, "dbf": read_dbf, "ssconvert": read_ssconvert,
           "soffice": read_soffice}


def same(reader, kind, want, got):
    if kind == "C":
        return (want or "") == (got or "")
    if want is None:
        # gnumeric shows a blank number as 0.
        return got is None or (reader == "ssconvert" and kind == "N" and got == 0)
    if kind == "N":
        if not isinstance(got, (int, float)):
            return False
        if reader in ("dbfread", "dbf"):
            return float(got) == float(want)  # the field's text parsed: exact
        return math.isclose(float(got), float(want), rel_tol=1e-15, abs_tol=0.0)
    return want == got


def main():
    reader, path, expected_path = sys.argv[1:4]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)
    names, rows = READERS[reader](path)
    problems = []
    if names != expected["names"]:
        problems.append(f"names: expected {expected['names']}, read {names}")
    if len(rows) != len(expected["rows"]):
        problems.append(f"rows: expected {len(expected['rows'])}, read {len(rows)}")
    for r, (want_row, got_row) in enumerate(zip(expected["rows"], rows), start=1):
        if len(got_row) != len(want_row):
            problems.append(f"row {r}: expected {len(want_row)} cells, read {len(got_row)}")
            continue
        for c, (want, got) in enumerate(zip(want_row, got_row)):
            if not same(reader, expected["types"][c], want, got):
                problems.append(f"row {r}, column {expected['names'][c]}: "
                                f"expected {want!r}, read {got!r}")
    if problems:
        print(f"{reader} read {path} differently from the fixture:")
        for p in problems:
            print("  " + p)
        return 1
    print(f"{reader}: {len(rows)} rows x {len(names)} columns as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
