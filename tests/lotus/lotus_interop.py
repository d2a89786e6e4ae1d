#!/usr/bin/python3
"""Reads the fixture written as .wks, .wrk and .wq1 back with independent readers and compares
every cell with what the fixture means.

  lotus_interop.py --driver DRIVER WORKDIR            the engine's writers through a test driver
  lotus_interop.py --gridsend GRIDSEND CSV WORKDIR    the gridsend command on fixture.csv

Readers: gnumeric (ssconvert, its Lotus importer) for .wks and .wrk; LibreOffice headless (its
1-2-3 filter for .wks, libwps for .wrk and .wq1); SheetJS for all three. Numbers are compared exactly,
dates as serials (days from 30 December 1899). libwps drops the time of day, so .wq1 dates are
compared as whole days there, and its numbers to single precision (it builds the mantissa in a
float; SheetJS checks .wq1 numbers exactly). SheetJS decodes Lotus text as Windows-1252 and .wq1 text as UTF-8,
and LibreOffice's 1-2-3 filter reads code page 437 where .wks is written in 850, so non-ASCII
texts are compared only where the reader decodes the file's own code page.
"""
import datetime
import gzip
import json
import math
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

NODE_MODULES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build",
                            "node", "node_modules")

ASCII, ANY = "ascii", "any"  # which readers a text is compared with


class Text:
    def __init__(self, value, reach=ASCII):
        self.value, self.reach = value, reach


class Serial:
    def __init__(self, value):
        self.value = value


def expected(ext):
    """(row, column) -> Text, Serial, float, or None for 'a cell the reader may misdecode'."""
    cut = 254 if ext == "wq1" else 239
    dos = "? Å ñ" if ext == "wq1" else "ø Å ñ"  # code page 437 has no ø
    grid = {
        (0, 0): Text("Amount"), (0, 1): Text("Note"), (0, 2): Text("Day"), (0, 3): Text("Stamp"),
        (1, 0): 123456789012345.0, (1, 1): Text("hello, world"), (1, 2): Serial(1),
        (1, 3): Serial(36585.5),
        (2, 0): -0.123456789012345, (2, 1): Text('say "hi"'), (2, 2): Serial(61),
        (2, 3): Serial(36525 + 86399 / 86400),
        (3, 0): 1e15, (3, 1): Text("Grüße à la française", ANY), (3, 2): Serial(36585),
        (3, 3): Serial(61.25),
        (4, 0): 1.5e-7, (4, 1): Text("L" * cut), (4, 2): Serial(2958465),
        (5, 0): 2451545.0, (5, 3): Serial(45473 + 18.5 / 24),
        (6, 0): Text("n/a"), (6, 1): Text(dos, ANY), (6, 2): Text("1899-12-31"),
        # A label keeps a leading prefix character of its text; a time of day alone is a T1
        # cell where the format has a time format, else the text HH:MM:SS.
        (7, 0): -42.0, (7, 1): Text("'quoted ^up"),
        (7, 3): Text("18:00:00") if ext == "wks" else Serial(0.75),
        (8, 0): 0.0,
    }
    return grid


def run(cmd, **kw):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=300, **kw)
    if r.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (cmd[0], r.returncode, r.stderr[-2000:]))
    return r


# Each reader returns {(row, col): ("n", float) | ("s", str)}.

def read_gnumeric(path, workdir):
    out = os.path.join(workdir, os.path.basename(path) + ".gnumeric")
    run(["ssconvert", "-I", "Gnumeric_lotus:lotus", path, out])
    root = ET.fromstring(gzip.open(out).read())
    ns = {"gnm": "http://www.gnumeric.org/v10.dtd"}
    cells = {}
    for c in root.iterfind(".//gnm:Cell", ns):
        key = (int(c.get("Row")), int(c.get("Col")))
        vt = c.get("ValueType")
        if vt == "40":
            cells[key] = ("n", float(c.text))
        elif vt == "60":
            cells[key] = ("s", c.text or "")
        else:
            cells[key] = ("?", vt)
    return cells


ODF = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
       "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
       "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0"}


def odf_text(p):
    parts = [p.text or ""]
    for child in p:
        if child.tag == "{%s}s" % ODF["text"]:
            parts.append(" " * int(child.get("{%s}c" % ODF["text"], "1")))
        else:
            parts.append(odf_text(child))
        parts.append(child.tail or "")
    return "".join(parts)


def odf_serial(cell):
    a = lambda n: cell.get("{%s}%s" % (ODF["office"], n))
    t = a("value-type")
    if t in ("float", "percentage", "currency"):
        return float(a("value"))
    if t == "date":
        v = a("date-value")
        d = datetime.datetime.fromisoformat(v)
        delta = d - datetime.datetime(1899, 12, 30)
        return delta.days + delta.seconds / 86400 + delta.microseconds / 86400e6
    if t == "time":  # PT18H30M00S
        v = a("time-value")[2:]
        h, rest = v.split("H")
        m, rest = rest.split("M")
        s = rest.rstrip("S")
        return (int(h) * 3600 + int(m) * 60 + float(s)) / 86400
    return None


def read_soffice(path, workdir, infilter):
    outdir = os.path.join(workdir, "soffice-" + os.path.basename(path))
    profile = "file://" + os.path.join(workdir, "lo-profile")
    cmd = ["soffice", "-env:UserInstallation=" + profile, "--headless"]
    if infilter:
        cmd.append("--infilter=" + infilter)
    run(cmd + ["--convert-to", "fods", "--outdir", outdir, path])
    base = os.path.splitext(os.path.basename(path))[0]
    root = ET.parse(os.path.join(outdir, base + ".fods")).getroot()
    table = root.find(".//table:table", ODF)
    cells = {}
    r = 0
    for row in table.iterfind("table:table-row", ODF):
        rrep = int(row.get("{%s}number-rows-repeated" % ODF["table"], "1"))
        c = 0
        for cell in row:
            crep = int(cell.get("{%s}number-columns-repeated" % ODF["table"], "1"))
            t = cell.get("{%s}value-type" % ODF["office"])
            if t == "string":
                text = "\n".join(odf_text(p) for p in cell.iterfind("text:p", ODF))
                cells[(r, c)] = ("s", text)
            elif t is not None:
                cells[(r, c)] = ("n", odf_serial(cell))
            c += crep
        r += rrep
    return cells


def read_sheetjs(path, workdir):
    script = ("const X=require(process.argv[1]);const wb=X.readFile(process.argv[2]);"
              "const ws=wb.Sheets[wb.SheetNames[0]];const o={};"
              "for(const k of Object.keys(ws)){if(k[0]=='!')continue;"
              "const a=X.utils.decode_cell(k);o[a.r+','+a.c]=[ws[k].t,ws[k].v];}"
              "o['!ref']=ws['!ref'];console.log(JSON.stringify(o));")
    r = run(["node", "-e", script, os.path.join(NODE_MODULES, "xlsx"), path])
    data = json.loads(r.stdout)
    cells = {}
    for k, (t, v) in ((k, v) for k, v in data.items() if k != "!ref"):
        row, col = map(int, k.split(","))
        cells[(row, col)] = ("n", float(v)) if t == "n" else ("s", v)
    return cells, data["!ref"]


def compare(name, got, grid, *, non_ascii, date_tolerance, whole_days=False,
            leap_corrected=False, number_rel_tol=0.0):
    """whole_days: the reader drops the time of day (truncating or rounding to the nearest
    day). leap_corrected: the reader turns serials into real dates, so a serial below 60 (before
    the nonexistent 29 February 1900) reads one day later when counted from 30 December 1899.
    number_rel_tol: the reader does not keep a double's full precision."""
    problems = []
    for key, want in grid.items():
        have = got.get(key)
        where = "%s %s" % (name, key)
        if isinstance(want, Text):
            if want.reach == ANY and not non_ascii:
                continue
            if have != ("s", want.value):
                problems.append("%s: want text %r, got %r" % (where, want.value, have))
        elif isinstance(want, Serial):
            w = want.value + (1 if leap_corrected and 1 <= want.value < 60 else 0)
            # A time of day alone has no day to drop.
            accepted = [math.floor(w), math.floor(w + 0.5)] if whole_days and w >= 1 else [w]
            ok = have is not None and have[0] == "n" and any(
                abs(have[1] - a) <= date_tolerance for a in accepted)
            if not ok:
                problems.append("%s: want serial %r, got %r" % (where, accepted, have))
        else:
            ok = have is not None and have[0] == "n" and (
                have[1] == want or abs(have[1] - want) <= number_rel_tol * abs(want))
            if not ok:
                problems.append("%s: want number %r, got %r" % (where, want, have))
    for key in got:
        if key not in grid:
            problems.append("%s %s: unexpected cell %r" % (name, key, got[key]))
    return problems


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--driver":
        mode, workdir = "driver", args[2]
    elif len(args) == 4 and args[0] == "--gridsend":
        mode, workdir = "gridsend", args[3]
    else:
        print(__doc__)
        return 2
    os.makedirs(workdir, exist_ok=True)
    files = {ext: os.path.join(workdir, "fixture." + ext) for ext in ("wks", "wrk", "wq1")}
    if mode == "driver":
        run([args[1], workdir])
    else:
        for path in files.values():
            run([args[1], "export", args[2], path, "--no-progress"])
    # Dates through the command pass through the worksheet library's day numbers, whose last
    # bits the writer rounds away (to the millisecond): exact either way.
    tol = 0.0

    problems = []
    for ext, path in files.items():
        grid = expected(ext)
        if ext in ("wks", "wrk"):
            problems += compare("gnumeric " + ext, read_gnumeric(path, workdir), grid,
                                non_ascii=True, date_tolerance=tol)
        if ext == "wks":
            problems += compare("soffice-lotus wks", read_soffice(path, workdir, "Lotus"), grid,
                                non_ascii=False, date_tolerance=tol)
        if ext == "wrk":
            # LibreOffice's 1-2-3 filter refuses Symphony files; libwps reads them, in code
            # page 437.
            problems += compare("soffice-libwps wrk", read_soffice(path, workdir, None), grid,
                                non_ascii=False, date_tolerance=tol, whole_days=True,
                                leap_corrected=True, number_rel_tol=1e-7)
        if ext == "wq1":
            # libwps builds a double's mantissa in single precision and drops the time of day.
            problems += compare("soffice-libwps wq1", read_soffice(path, workdir, None), grid,
                                non_ascii=True, date_tolerance=tol, whole_days=True,
                                leap_corrected=True, number_rel_tol=1e-7)
        cells, ref = read_sheetjs(path, workdir)
        problems += compare("sheetjs " + ext, cells, grid, non_ascii=False, date_tolerance=tol)
        if ref != "A1:D9":
            problems.append("sheetjs %s: range %s, want A1:D9" % (ext, ref))
    for p in problems:
        print(p)
    print("%d problem(s)" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
