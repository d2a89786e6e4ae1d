"""xls workbooks made at test time by the programs that write them (xlwt, LibreOffice,
ssconvert's BIFF8 and BIFF5 writers, SheetJS's BIFF8, BIFF5 and BIFF2 writers), each exported
through the gridsend command to csv and compared cell by cell with what xlrd reads from the
same file: texts (one of 8,216 euro signs across the shared strings' CONTINUE records, one
longer than 16,432 characters, characters outside Latin-1), numbers, booleans, error cells,
formula results, dates and times by their formats, the 1904 date system, hidden sheets and
--sheet. Dates are also exported to xls and read back by xlrd, which shows the sub-seconds the
reader kept.

usage: xls_input.py GRIDSEND"""
import csv
import datetime
import os
import re
import subprocess
import sys
import tempfile

import xlrd
import xlwt

QUIET = open(os.devnull, "w")  # xlrd's remarks on the files it reads

EUROS = "\u20ac" * 8216
LONG = "x" * 17000


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def export(program, source, out, *extra):
    r = run([program, "export", source, out, "--no-progress", "--mixed-dates", "yes", *extra])
    return r.returncode, r.stderr.strip()


def xlwt_book(path, dates_1904=False, formula=True, ascii=False):
    """Every kind of cell xlwt writes, a hidden sheet before the data and one after it. Its
    dates and times lie in columns of their own (C and E), which the exports keep typed."""
    wb = xlwt.Workbook()
    wb.dates_1904 = dates_1904
    hidden = wb.add_sheet("Hidden")
    hidden.write(0, 0, "not the default")
    hidden.visibility = 1
    ws = wb.add_sheet("Data")
    fmt = lambda code: xlwt.easyxf(num_format_str=code)
    rows = [
        ["name", "value", "when", "other", "clock"],
        ["e" * len(EUROS) if ascii else EUROS, 1.5, (datetime.datetime(2024, 2, 29, 23, 59, 58, 750000),
                      fmt("yyyy-mm-dd hh:mm:ss.000")), "#DIV/0!", (0.75, fmt("hh:mm:ss"))],
        [LONG, True, (datetime.date(2024, 1, 31), fmt("yyyy-mm-dd")), None,
         (0.5 + 1 / 86400 / 8, fmt("hh:mm:ss.000"))],
        ["Unicode" if ascii else "\u00dcn\u00efc\u00f6d\u00e9 \u2713 \u65e5\u672c \U0001f600",
         -123456789,
         (datetime.datetime(1999, 12, 31, 12, 0, 0, 1000), fmt("yyyy-mm-dd hh:mm:ss"))],
        ["", 0.1, None, 1.5, None],
        ["rk", 1234567, (datetime.date(1904, 1, 1) if dates_1904 else datetime.date(1900, 1, 1),
                         fmt("yyyy-mm-dd"))],
        ["zero", 0, None, -0.5],
        ["false", False],
    ]
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if isinstance(v, tuple):
                ws.write(r, c, v[0], v[1])
            elif v == "#DIV/0!":
                ws.row(r).set_cell_error(c, 0x07)
            elif v is not None:
                ws.write(r, c, v)
    ws.write(4, 4, 2.5, fmt("[h]:mm:ss"))  # a duration among times
    ws.row(8).set_cell_error(0, 0x2A)  # #N/A
    ws.row(8).set_cell_error(1, 0x00)  # #NULL!
    ws.row(8).set_cell_error(3, 0x0F)  # #VALUE!
    if formula:
        ws.write(9, 0, xlwt.Formula("1+2"))  # no cached result: xlwt writes 0
    third = wb.add_sheet("Third")
    third.write(0, 0, "third")
    third.write(1, 0, 3)
    wb.save(path)


# Three formulas and their cached results (a number, a text, a boolean) and an error, as
# LibreOffice writes them to xls from a flat ODS document that holds the results.
FODS = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Formulas">
<table:table-row>
<table:table-cell table:formula="of:=1+2" office:value-type="float" office:value="3"><text:p>3</text:p></table:table-cell>
<table:table-cell table:formula="of:=&quot;a&quot;&amp;&quot;b&quot;" office:value-type="string" office:string-value="ab"><text:p>ab</text:p></table:table-cell>
<table:table-cell table:formula="of:=1=1" office:value-type="boolean" office:boolean-value="true"><text:p>TRUE</text:p></table:table-cell>
<table:table-cell table:formula="of:=1/0" office:value-type="float" office:value="0"><text:p>#DIV/0!</text:p></table:table-cell>
</table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
"""

SHEETJS = r"""
const XLSX = require('xlsx');
const [out, type] = process.argv.slice(2);
const ws = {'!ref': 'A1:D4',
  A1: {t: 's', v: 'text'}, B1: {t: 's', v: 'number'}, C1: {t: 's', v: 'flag'},
  D1: {t: 's', v: 'date'},
  A2: {t: 's', v: 'caf\u00e9'}, B2: {t: 'n', v: 1.25}, C2: {t: 'b', v: true},
  D2: {t: 'n', v: 45322.5, z: 'yyyy-mm-dd hh:mm:ss'},
  A3: {t: 's', v: 'plain'}, B3: {t: 'n', v: -7}, C3: {t: 'b', v: false},
  D3: {t: 'n', v: 45322, z: 'yyyy-mm-dd'},
  A4: {t: 's', v: 'last'}, B4: {t: 'n', v: 1e-7}, C4: {t: 'e', v: 7}};
const wb = {SheetNames: ['Sheet1'], Sheets: {Sheet1: ws}};
XLSX.writeFile(wb, out, {bookType: type});
"""


def make_books(tmp):
    """The workbooks by name, each with the file xlrd reads for the cells it must hold (its
    own, or the one it was made from where xlrd cannot read it)."""
    books = {}
    path = os.path.join(tmp, "xlwt.xls")
    xlwt_book(path)
    books["xlwt"] = path
    path = os.path.join(tmp, "xlwt1904.xls")
    xlwt_book(path, dates_1904=True)
    books["xlwt 1904"] = path
    # ssconvert's BIFF5 says its byte strings are UTF-16 (code page 1200), which xlrd then
    # fails on and no text outside ASCII survives: it is made from an ASCII workbook without
    # a formula, whose cells xlrd reads from that workbook.
    plain = os.path.join(tmp, "plain.xls")
    xlwt_book(plain, formula=False, ascii=True)
    for kind, exporter, source in (("biff8", "Gnumeric_Excel:excel_biff8", books["xlwt"]),
                                   ("biff5", "Gnumeric_Excel:excel_biff7", plain)):
        out = os.path.join(tmp, "ssconvert-" + kind + ".xls")
        r = run(["ssconvert", "-T", exporter, source, out], timeout=120)
        if not os.path.exists(out):
            print(f"ssconvert made no {kind}: {r.stderr}")
            return None
        books["ssconvert " + kind] = (out, source if kind == "biff5" else out)
    fods = os.path.join(tmp, "formulas.fods")
    with open(fods, "w", encoding="utf-8") as f:
        f.write(FODS)
    env = dict(os.environ, HOME=os.path.join(tmp, "home"))
    for source, name in ((fods, "formulas"), (books["xlwt"], "xlwt")):
        outdir = os.path.join(tmp, "lo-" + name)
        r = run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/lo-profile",
                 "--convert-to", "xls", "--outdir", outdir, source], env=env, timeout=180)
        out = os.path.join(outdir, os.path.splitext(os.path.basename(source))[0] + ".xls")
        if not os.path.exists(out):
            print(f"soffice made no xls of {name}: {r.stderr}")
            return None
        books["soffice " + name] = out
    node_path = os.environ.get("GRIDSEND_NODE_PATH")
    if node_path and os.path.isdir(os.path.join(node_path, "xlsx")):
        script = os.path.join(tmp, "sheetjs.js")
        with open(script, "w") as f:
            f.write(SHEETJS)
        for kind in ("biff8", "biff5", "biff2"):
            out = os.path.join(tmp, "sheetjs-" + kind + ".xls")
            r = run(["node", script, out, kind], env=dict(os.environ, NODE_PATH=node_path),
                    timeout=120)
            if not os.path.exists(out):
                print(f"SheetJS made no {kind}: {r.stderr}")
                return None
            books["sheetjs " + kind] = out
    else:
        print("SheetJS is not installed (GRIDSEND_NODE_PATH): its files are not read")
    return books


def serial_of(text, datemode):
    """A date, time or date-time as gridsend shows it, as the workbook's serial (a time as a
    fraction); None when the text is none of them."""
    epoch = datetime.datetime(1904, 1, 1) if datemode else datetime.datetime(1899, 12, 30)
    for pattern, part in (("%Y-%m-%d %H:%M:%S", "all"), ("%Y-%m-%d %H:%M:%S.%f", "all"),
                          ("%Y-%m-%d", "date"), ("%H:%M:%S", "time"), ("%H:%M:%S.%f", "time")):
        try:
            t = datetime.datetime.strptime(text, pattern)
        except ValueError:
            continue
        if part == "time":
            return (t.hour * 3600 + t.minute * 60 + t.second + t.microsecond / 1e6) / 86400, part
        d = t - epoch
        # The 1900 system counts a 29 February 1900: the days before it are one fewer.
        days = d.days - 1 if not datemode and d.days < 61 else d.days
        return days + (d.seconds + d.microseconds / 1e6) / 86400, part
    return None


def compare_cell(book, sheet, r, c, got):
    """None when the exported text is xlrd's cell, else what differs."""
    kind, value = sheet.cell_type(r, c), sheet.cell_value(r, c)
    if kind in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return None if got == "" else f"an empty cell gave {got[:40]!r}"
    if kind == xlrd.XL_CELL_TEXT:
        if got == value:
            return None
        return f"text of {len(value)} characters gave {len(got)}: {got[:40]!r}"
    if kind == xlrd.XL_CELL_BOOLEAN:
        return None if got == ("TRUE" if value else "FALSE") else f"boolean gave {got!r}"
    if kind == xlrd.XL_CELL_ERROR:
        want = xlrd.error_text_from_code[value]
        return None if got == want else f"error {want} gave {got!r}"
    if kind == xlrd.XL_CELL_NUMBER:
        try:
            return None if float(got) == value else f"number {value!r} gave {got!r}"
        except ValueError:
            return f"number {value!r} gave {got!r}"
    if kind == xlrd.XL_CELL_DATE:
        shown = serial_of(got, book.datemode)
        if shown is None:
            # An elapsed time of a day or more ([h]:mm:ss): its hours, minutes and seconds.
            elapsed = re.fullmatch(r"(\d+):(\d\d):(\d\d(?:\.\d+)?)", got)
            if elapsed:
                h, m, sec = int(elapsed[1]), int(elapsed[2]), float(elapsed[3])
                days = (h * 3600 + m * 60 + sec) / 86400
                return None if abs(days - value) <= 1 / 86400 else f"elapsed {value!r} gave {got!r}"
            return f"date {value!r} gave {got!r}"
        serial, part = shown
        want = value - (value // 1) if part == "time" else value // 1 if part == "date" else value
        # Shown to the second; the value itself is checked through the xls export.
        return None if abs(serial - want) <= 1 / 86400 + 1e-9 else f"date {value!r} gave {got!r}"
    return f"cell type {kind}"


def compare_sheet(program, path, oracle, sheet_option, sheet_name, tmp):
    book = xlrd.open_workbook(logfile=QUIET, filename=oracle)
    sheet = book.sheet_by_name(sheet_name)
    out = os.path.join(tmp, "out.csv")
    extra = ["--sheet", sheet_option] if sheet_option else []
    code, err = export(program, path, out, *extra)
    if code != 0:
        return [f"exit {code}: {err}"]
    with open(out, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))  # the first row gives the titles
    problems = []
    # A last row of empty texts alone (a formula's empty result) is no row of the export.
    if len(rows) > sheet.nrows:
        problems.append(f"{len(rows)} rows, xlrd reads {sheet.nrows}")
    rows += [[]] * (sheet.nrows - len(rows))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            got = rows[r][c] if c < len(rows[r]) else ""
            why = compare_cell(book, sheet, r, c, got)
            if why:
                problems.append(f"{xlrd.cellname(r, c)}: {why}")
    # The dates' values, through our xls writer and xlrd again: nothing rounded away.
    xls_out = os.path.join(tmp, "out.xls")
    code, err = export(program, path, xls_out, *extra)
    if code != 0:
        return problems + [f"to xls: exit {code}: {err}"]
    back = xlrd.open_workbook(logfile=QUIET, filename=xls_out)
    written = back.sheet_by_index(0)
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            if sheet.cell_type(r, c) != xlrd.XL_CELL_DATE:
                continue
            value = sheet.cell_value(r, c)
            if written.cell_type(r, c) not in (xlrd.XL_CELL_DATE, xlrd.XL_CELL_NUMBER):
                problems.append(f"{xlrd.cellname(r, c)} in xls: no number")
                continue
            # Both files in their own date systems: compare the dates themselves.
            ours = written.cell_value(r, c) + (1462 if back.datemode else 0)
            want = value + (1462 if book.datemode else 0)
            shown = serial_of(rows[r][c], book.datemode)
            if shown is None:  # an elapsed time: days, in either date system
                ours, want = written.cell_value(r, c), value
            if shown and shown[1] == "time":  # a time of day alone
                ours, want = ours % 1, want % 1
            if abs(ours - want) > 1e-8:
                problems.append(f"{xlrd.cellname(r, c)} in xls: {want!r} became {ours!r}")
    return problems


def main():
    program = sys.argv[1]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        books = make_books(tmp)
        if books is None:
            return 1
        for name, paths in books.items():
            path, oracle = paths if isinstance(paths, tuple) else (paths, paths)
            book = xlrd.open_workbook(logfile=QUIET, filename=oracle)
            names = book.sheet_names()
            visible = [s for s in names if book.sheet_by_name(s).visibility == 0]
            # By default the first sheet that is shown; every sheet by name; the last by number.
            choices = [(None, visible[0])] + [(s, s) for s in names]
            if len(names) > 1:
                choices.append((str(len(names)), names[-1]))
            for option, sheet_name in choices:
                problems = compare_sheet(program, path, oracle, option, sheet_name, tmp)
                label = f"{name}, sheet {sheet_name!r}" + (f" (--sheet {option})" if option else "")
                for p in problems[:10]:
                    print(f"{label}: {p}")
                if problems:
                    failures += 1
                else:
                    print(f"{label}: every cell as xlrd reads it")
        code, err = export(program, books["xlwt"], os.path.join(tmp, "none.csv"),
                           "--sheet", "nothing")
        if code != 2 or "no worksheet 'nothing'" not in err:
            print(f"--sheet nothing: exit {code}: {err}")
            failures += 1
        # A text past the worksheet's 32,767 bytes (30,000 two-byte characters) is cut, and its
        # column named; --strict refuses it and writes nothing.
        wb = xlwt.Workbook()
        ws = wb.add_sheet("Long")
        for c, title in enumerate(["id", "long"]):
            ws.write(0, c, title)
        ws.write(1, 0, 1)
        ws.write(1, 1, "\u00e9" * 30000)
        long_book = os.path.join(tmp, "long.xls")
        wb.save(long_book)
        note = 'column "long": 1 text cut to 32767 bytes, the longest a worksheet cell holds'
        code, err = export(program, long_book, os.path.join(tmp, "long.csv"))
        if code != 0 or err != f"gridsend: {long_book}: note: " + note:
            print(f"long text: exit {code}: {err}")
            failures += 1
        refused = os.path.join(tmp, "refused.csv")
        code, err = export(program, long_book, refused, "--strict")
        if code != 1 or err != f"gridsend: {long_book}: --strict: " + note or os.path.exists(refused):
            print(f"long text, --strict: exit {code}: {err}")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
