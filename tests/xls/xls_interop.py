#!/usr/bin/python3
"""Reads workbooks written by the xls writer back with an independent reader and compares
every cell with what the workbook must hold.

    xls_interop.py --reader xlrd|ssconvert|soffice|sheetjs|big --work DIR --driver PATH
                   --source DIR [--gridsend PATH] [--node-modules DIR]

The workbooks come from xls_export_driver (the engine's own functions) and, with --gridsend,
from the gridsend command exporting fixture.csv. Expected cells, row by row:
{"n": number}, {"s": text}, {"d": "YYYY-MM-DD[ HH:MM:SS]"} (a date cell in our date or
date-time format), or null (no cell).
"""
import argparse
import csv
import datetime
import gzip
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

EPOCH = datetime.datetime(1899, 12, 30)


def parse_expected_date(text):
    fmt = "%Y-%m-%d %H:%M:%S" if " " in text else "%Y-%m-%d"
    return datetime.datetime.strptime(text, fmt)


def serial_of(text):
    """The spreadsheet serial of a date: days since 30 December 1899, one less before
    1 March 1900 (serial 60 is the 29 February 1900 that never was)."""
    t = parse_expected_date(text)
    delta = t - EPOCH
    serial = delta.days + delta.seconds / 86400.0
    return serial - 1 if t < datetime.datetime(1900, 3, 1) else serial


# Each reader gives {(row, col): (kind, value, extra)} with kind n, s or date.

def read_xlrd(path):
    import xlrd
    book = xlrd.open_workbook(path)
    if book.datemode != 0:
        raise AssertionError("datemode %r, expected the 1900 system" % book.datemode)
    sheet = book.sheet_by_index(0)
    cells = {}
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                cells[(r, c)] = ("n", cell.value, None)
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                cells[(r, c)] = ("s", cell.value, None)
            elif cell.ctype == xlrd.XL_CELL_DATE:
                tup = None
                if cell.value >= 61:
                    tup = xlrd.xldate_as_tuple(cell.value, book.datemode)
                cells[(r, c)] = ("date", cell.value, tup)
            elif cell.ctype not in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                cells[(r, c)] = ("other", cell.value, cell.ctype)
    return cells


def read_ssconvert(path, work):
    out = os.path.join(work, os.path.basename(path) + ".csv")
    subprocess.run(["ssconvert", "--export-type=Gnumeric_stf:stf_csv", path, out], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    cells = {}
    with open(out, encoding="utf-8", newline="") as f:
        for r, row in enumerate(csv.reader(f)):
            for c, text in enumerate(row):
                if text != "":
                    cells[(r, c)] = ("text", text, None)
    return cells


def soffice_convert(paths, work):
    profile = "file:///tmp/xl-lo"
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--convert-to", "fods", "--outdir", work] + paths, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


NS = {
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
}


def q(prefix, name):
    return "{%s}%s" % (NS[prefix], name)


def odf_text(cell):
    def inline(el):
        out = el.text or ""
        for child in el:
            if child.tag == q("text", "s"):
                out += " " * int(child.get(q("text", "c"), "1"))
            elif child.tag == q("text", "tab"):
                out += "\t"
            elif child.tag == q("text", "line-break"):
                out += "\n"
            else:
                out += inline(child)
            out += child.tail or ""
        return out
    return "\n".join(inline(p) for p in cell.findall("text:p", NS))


def read_fods(path):
    root = ET.parse(path).getroot()
    table = root.find(".//table:table", NS)
    cells = {}
    r = 0
    for row in table.iter(q("table", "table-row")):
        rows_rep = int(row.get(q("table", "number-rows-repeated"), "1"))
        c = 0
        for cell in row:
            if cell.tag not in (q("table", "table-cell"), q("table", "covered-table-cell")):
                continue
            rep = int(cell.get(q("table", "number-columns-repeated"), "1"))
            kind = cell.get(q("office", "value-type"))
            if kind is not None:
                for k in range(rep):
                    if kind == "float":
                        cells[(r, c + k)] = ("n", float(cell.get(q("office", "value"))), None)
                    elif kind == "string":
                        cells[(r, c + k)] = ("s", odf_text(cell), None)
                    elif kind == "date":
                        cells[(r, c + k)] = ("lodate", cell.get(q("office", "date-value")), None)
                    else:
                        cells[(r, c + k)] = ("other", kind, None)
            c += rep
        r += rows_rep
    return cells


def read_sheetjs(path, node_modules):
    script = r"""
const XLSX = require(process.argv[1] + '/xlsx');
const wb = XLSX.readFile(process.argv[2], {cellNF: true});
const ws = wb.Sheets[wb.SheetNames[0]];
const out = [];
for (const key of Object.keys(ws)) {
  if (key[0] === '!') continue;
  const a = XLSX.utils.decode_cell(key), cell = ws[key];
  out.push([a.r, a.c, cell.t, cell.v, cell.w === undefined ? null : cell.w,
            cell.z === undefined ? null : String(cell.z)]);
}
process.stdout.write(JSON.stringify(out));
"""
    res = subprocess.run(["node", "-e", script, node_modules, path], check=True,
                         capture_output=True)
    cells = {}
    for r, c, t, v, w, z in json.loads(res.stdout):
        if t == "n" and z and "yy" in z:
            cells[(r, c)] = ("date", v, w)
        elif t == "n":
            cells[(r, c)] = ("n", v, None)
        elif t == "s":
            cells[(r, c)] = ("s", v, None)
        else:
            cells[(r, c)] = ("other", v, t)
    return cells


def check_cell(reader, exp, got):
    """None when the cell read matches, else what is wrong."""
    if exp is None:
        return None if got is None else "expected no cell, read %r" % (got,)
    if got is None:
        return "expected %r, read no cell" % (exp,)
    kind, value, extra = got
    if kind == "text":  # ssconvert: the text shown
        if "n" in exp:
            try:
                ok = float(value) == exp["n"]
            except ValueError:
                ok = False
            return None if ok else "expected %r, shown %r" % (exp["n"], value)
        want = exp.get("s")
        if want is None:  # its CSV shows every date as yyyy/mm/dd, with the time when not 0
            want = exp["d"].replace("-", "/")
        return None if value == want else "expected %r, shown %r" % (want, value)
    if "n" in exp:
        return None if kind == "n" and value == exp["n"] else "expected %r, read %r" % (exp, got)
    if "s" in exp:
        return None if kind == "s" and value == exp["s"] else "expected %r, read %r" % (exp, got)
    serial = serial_of(exp["d"])
    if kind == "lodate":  # soffice: its own date text, from its own epoch
        t = EPOCH + datetime.timedelta(seconds=round(serial * 86400))
        want = t.strftime("%Y-%m-%dT%H:%M:%S")
        read = value if "T" in value else value + "T00:00:00"
        return None if read == want else "expected %s (serial %r), read %r" % (want, serial, value)
    if kind != "date":
        return "expected date %r, read %r" % (exp["d"], got)
    if abs(value - serial) > 1e-9:
        return "expected serial %r for %s, read %r" % (serial, exp["d"], value)
    if reader == "sheetjs" and extra != exp["d"]:
        return "expected %s shown, shown %r" % (exp["d"], extra)
    if reader == "xlrd" and extra is not None:
        t = parse_expected_date(exp["d"])
        want = (t.year, t.month, t.day, t.hour, t.minute, t.second)
        if tuple(extra) != want:
            return "expected %r, xldate_as_tuple %r" % (want, extra)
    return None


def compare(reader, name, expected_rows, cells):
    failures = []
    seen = set()
    for r, row in enumerate(expected_rows):
        for c, exp in enumerate(row):
            seen.add((r, c))
            why = check_cell(reader, exp, cells.get((r, c)))
            if why:
                failures.append("%s %s row %d col %d: %s" % (reader, name, r, c, why))
    for key in sorted(set(cells) - seen):
        failures.append("%s %s: unexpected cell at %r: %r" % (reader, name, key, cells[key]))
    return failures


def big_rows(n):
    rows = [[{"s": "N%d" % c} for c in range(10)] + [{"s": "TEXT"}, {"s": "DAY"}]]
    for r in range(n):
        day = (EPOCH + datetime.timedelta(days=36526 + r % 3650)).strftime("%Y-%m-%d")
        rows.append([{"n": r * 1000.0 + c + 0.25} for c in range(10)] +
                    [{"s": "row %d" % r}, {"d": day}])
    return rows


def emoji_texts():
    """Texts of characters beyond U+FFFF (two UTF-16 units each), long enough to go on in
    CONTINUE records: a shift of one unit before each moves the seams of the next across
    every offset around a pair; the last is near the longest a worksheet cell holds (32,767
    bytes of UTF-8)."""
    smile = "\U0001F600"
    texts = ["a" * k + smile * 2100 for k in range(8)]
    texts += [smile * 3 + "x" * k + smile * 4500 + "y" for k in range(3)]
    texts.append(smile * 8191)
    return texts


def emoji_book(gridsend, w):
    """Our xls of the emoji texts, made by the gridsend command, and its expected rows."""
    source, out = w("emoji.csv"), w("emoji.xls")
    texts = emoji_texts()
    with open(source, "w", newline="", encoding="utf-8") as f:
        csv.writer(f).writerows([["T"]] + [[t] for t in texts])
    if os.path.exists(out):
        os.remove(out)
    run([gridsend, "export", source, out, "--no-progress"])
    return out, [[{"s": "T"}]] + [[{"s": t}] for t in texts]


def run(cmd):
    res = subprocess.run(cmd, capture_output=True, text=True)
    if res.returncode != 0:
        raise SystemExit("%s failed (%d): %s%s" % (" ".join(cmd), res.returncode, res.stdout,
                                                   res.stderr))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--reader", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--driver", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--gridsend")
    ap.add_argument("--node-modules")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    w = lambda name: os.path.join(args.work, name)

    fixture = os.path.join(args.source, "fixture.csv")
    with open(os.path.join(args.source, "fixture_expected.json"), encoding="utf-8") as f:
        fixture_expected = json.load(f)
    books = []  # (name, path, expected rows)
    if args.reader == "big":
        run([args.driver, "big", w("big.xls"), w("big.json")])
        books.append(("big", w("big.xls"), big_rows(60000)))
    else:
        run([args.driver, "fixture", fixture_expected["types"], fixture, w("fixture.xls")])
        books.append(("fixture", w("fixture.xls"), fixture_expected["rows"]))
        run([args.driver, "long", w("long.xls"), w("long.json")])
        books.append(("long", w("long.xls"), None))
        for size in (4095, 4096):
            name = "stream%d" % size
            run([args.driver, "stream", str(size), w(name + ".xls"), w(name + ".json")])
            books.append((name, w(name + ".xls"), None))
        if args.gridsend:
            out = w("gridsend.xls")
            if os.path.exists(out):
                os.remove(out)
            run([args.gridsend, "export", fixture, out, "--no-progress"])
            books.append(("gridsend", out, fixture_expected["rows"]))
            books.append(("emoji", *emoji_book(args.gridsend, w)))
    books = [(n, p, e if e is not None else json.load(open(p[:-4] + ".json", encoding="utf-8"))
              ["rows"]) for n, p, e in books]

    if args.reader == "soffice":
        soffice_convert([p for _, p, _ in books], args.work)

    failures = []
    for name, path, expected in books:
        if args.reader in ("xlrd", "big"):
            cells = read_xlrd(path)
        elif args.reader == "ssconvert":
            cells = read_ssconvert(path, args.work)
        elif args.reader == "soffice":
            cells = read_fods(path[:-4] + ".fods")
        elif args.reader == "sheetjs":
            cells = read_sheetjs(path, args.node_modules)
        else:
            raise SystemExit("unknown reader " + args.reader)
        found = compare(args.reader, name, expected, cells)
        print("%s %s: %d cells expected, %d read, %d mismatches" % (
            args.reader, name, sum(e is not None for row in expected for e in row), len(cells),
            len(found)))
        failures += found
    for f in failures[:50]:
        print("FAIL", f[:400])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
