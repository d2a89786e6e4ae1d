"""Number cells of workbooks shown by their own number formats, through the gridsend command.

One table of items (a column each: plain numbers in full digits, sub-seconds, one-part
formats, a date-only cell among date-times, elapsed times, serial 60 of the 1900 system, the
1904 system's serial 0), written by openpyxl and XlsxWriter, and converted from openpyxl's
workbook by LibreOffice (its own ods and xlsx) and ssconvert. Each workbook is exported to
csv and to xls: the csv holds the text a spreadsheet shows for every cell, the same text
LibreOffice's own csv export gives (cell contents as shown) wherever the two agree on what a
format shows; the xls, read back by xlrd, holds the value openpyxl reads from the workbook.
Then the leap-day note, and --strict refusing it with the target untouched.

usage: workbook_values.py GRIDSEND"""
import csv
import datetime
import os
import subprocess
import sys
import tempfile

import openpyxl
import xlrd
import xlsxwriter

BEFORE_MIDNIGHT = (86400 - 1.25) / 86400  # 23:59:58.750

# Per column: its title, its format code, and its cells as (value, the text shown, the value
# in xls: the same number unless a text is given).
ITEMS = [
    ("numbers", "General", [(1000000, "1000000"), (0.00001, "0.00001"),
                            (123456789012345, "123456789012345"), (1e21, "1e+21"),
                            (1.5e-07, "1.5e-07"), (0.123456789012345, "0.123456789012345"),
                            (-2.5, "-2.5")]),
    ("subseconds", "hh:mm:ss.000", [(BEFORE_MIDNIGHT, "23:59:58.750"), (0.5, "12:00:00.000")]),
    ("year", "yyyy", [(45351, "2024"), (36526, "2000")]),
    ("month", "mmmm", [(45351, "February"), (45352, "March")]),
    ("weekday", "dddd", [(45351, "Thursday"), (45352, "Friday")]),
    ("day", "d", [(45351, "29"), (45352, "1")]),
    ("hour", "hh", [(0.75, "18"), (BEFORE_MIDNIGHT, "23")]),
    ("second", "ss", [(0.5 + 5.25 / 86400, "05")]),
    # A date-only cell among date-times: its date shown, its time kept in the xls.
    ("stamp", ["yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd"],
     [(45351.25, "2024-02-29 06:00:00"), (45351.5, "2024-02-29")]),
    ("elapsed", "[h]:mm:ss", [(1.5, "36:00:00"), (100.75, "2418:00:00"), (0.25, "6:00:00")]),
    ("leap", "yyyy-mm-dd", [(59, "1900-02-28", "1900-02-28"), (60, "1900-02-29", "1900-02-29"),
                            (61, "1900-03-01", "1900-03-01")]),
]
TITLES = [title for title, _, _ in ITEMS]
LEAP = TITLES.index("leap")
# LibreOffice's calendar has no 29 February 1900 and counts the days before March 1900 from
# another day: what it writes of that column is its own, no test of the serials.
# Where spreadsheets disagree with the rule that numbers show as a CSV file shows them
# (LibreOffice writes 1E+021 and 0.0000001), the rule holds.
OWN_RULE = {(0, 3), (0, 4), (0, 5)}


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


def code_of(item, row):
    codes = item[1]
    return codes[row] if isinstance(codes, list) else codes


def by_openpyxl(path, epoch1904=False):
    wb = openpyxl.Workbook()
    if epoch1904:
        wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "values"
    items = ITEMS if not epoch1904 else EPOCH_1904
    for c, item in enumerate(items, 1):
        ws.cell(row=1, column=c, value=item[0])
        for r, cell in enumerate(item[2]):
            target = ws.cell(row=r + 2, column=c, value=cell[0])
            target.number_format = code_of(item, r)
    wb.save(path)


def by_xlsxwriter(path, epoch1904=False):
    wb = xlsxwriter.Workbook(path, {"date_1904": epoch1904})
    ws = wb.add_worksheet("values")
    formats = {}
    items = ITEMS if not epoch1904 else EPOCH_1904
    for c, item in enumerate(items):
        ws.write_string(0, c, item[0])
        for r, cell in enumerate(item[2]):
            code = code_of(item, r)
            if code not in formats:
                formats[code] = wb.add_format({"num_format": code})
            ws.write_number(r + 1, c, cell[0], formats[code])
    wb.close()


# The 1904 system: serial 0 is 1 January 1904.
EPOCH_1904 = [("day", "yyyy-mm-dd", [(0, "1904-01-01", 1462.0), (1.5, "1904-01-02", 1463.5)])]


def converted(tool, source, kind, tmp, env):
    """source converted by LibreOffice or ssconvert; None when the program made nothing."""
    out = os.path.join(tmp, tool, os.path.splitext(os.path.basename(source))[0] + "." + kind)
    os.makedirs(os.path.dirname(out), exist_ok=True)
    if tool == "soffice":
        run(["soffice", "--headless", "--convert-to", kind, "--outdir", os.path.dirname(out),
             source], env=env, timeout=180)
    else:
        run(["ssconvert", source, out], timeout=120)
    return out if os.path.exists(out) else None


def shown_by_libreoffice(book, tmp, env):
    """LibreOffice's own csv of the workbook, its cells as shown, as rows."""
    outdir = os.path.join(tmp, "shown", os.path.basename(book).replace(".", "_"))
    # 44,34,76,1: comma, double quote, UTF-8, from line 1; the ninth token: contents as shown.
    run(["soffice", "--headless", "--convert-to",
         "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", "--outdir", outdir,
         book], env=env, timeout=180)
    path = os.path.join(outdir, os.path.splitext(os.path.basename(book))[0] + ".csv")
    if not os.path.exists(path):
        return None
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f))


def serial_of(value):
    """What openpyxl reads, as the serial of the 1900 system an xls holds."""
    base = datetime.datetime(1899, 12, 30)
    if isinstance(value, datetime.datetime):
        return (value - base).total_seconds() / 86400
    if isinstance(value, datetime.time):
        return (value.hour * 3600 + value.minute * 60 + value.second
                + value.microsecond / 1e6) / 86400
    if isinstance(value, datetime.timedelta):
        return value.total_seconds() / 86400
    return value


def export(program, book, out, *extra):
    r = run([program, "export", book, out, "--no-progress", "--mixed-dates", "yes", *extra])
    return r.returncode, r.stderr.strip()


def check_book(program, name, book, items, tmp, env, failures):
    csv_out = os.path.join(tmp, name + ".csv")
    xls_out = os.path.join(tmp, name + ".xls")
    for out in (csv_out, xls_out):
        code, err = export(program, book, out)
        if code != 0:
            failures.append(f"{name} -> {out}: exit {code}: {err}")
            return
    with open(csv_out, newline="", encoding="utf-8") as f:
        ours = list(csv.reader(f))
    sheet = xlrd.open_workbook(xls_out).sheet_by_index(0)
    lo = shown_by_libreoffice(book, tmp, env) if name.startswith("soffice") else None
    if name.startswith("soffice") and lo is None:
        failures.append(f"{name}: LibreOffice made no csv of it")
        return
    opened = None
    if book.endswith(".xlsx"):
        opened = openpyxl.load_workbook(book, data_only=True).worksheets[0]
    for c, item in enumerate(items):
        for r, cell in enumerate(item[2]):
            where = f"{name}: {item[0]} row {r + 2}"
            got = ours[r + 1][c] if r + 1 < len(ours) and c < len(ours[r + 1]) else None
            if c == LEAP and name.startswith("soffice"):
                continue
            want = cell[1]
            if got != want:
                failures.append(f"{where}: csv {got!r}, {want!r} expected")
            if lo is not None and (c, r) not in OWN_RULE and lo[r + 1][c] != got:
                failures.append(f"{where}: csv {got!r}, LibreOffice shows {lo[r + 1][c]!r}")
            value = sheet.cell_value(r + 1, c)
            if len(cell) > 2:
                if value != cell[2]:
                    failures.append(f"{where}: xls {value!r}, {cell[2]!r} expected")
            else:
                if not isinstance(value, float) or abs(value - cell[0]) > 1e-9 * max(1, abs(cell[0])):
                    failures.append(f"{where}: xls {value!r}, {cell[0]!r} expected")
                if opened is not None and c != LEAP:
                    theirs = serial_of(opened.cell(row=r + 2, column=c + 1).value)
                    if abs(theirs - value) > 1e-6:
                        failures.append(f"{where}: xls {value!r}, openpyxl reads {theirs!r}")


def check_leap_note(program, book, tmp, failures):
    """The leap day is named in a note of its column; --strict refuses it, the target kept."""
    target = os.path.join(tmp, "strict.csv")
    r = run([program, "export", book, target, "--no-progress"])
    note = ('note: column "leap": 1 date 1900-02-29 kept as text (serial 60 of the 1900 date '
            'system, a day no calendar has), first in cell K3')
    if r.returncode != 0 or f"gridsend: {book}: {note}" not in r.stderr.splitlines():
        failures.append(f"the leap-day note: exit {r.returncode}, {r.stderr!r}")
    with open(target, "w") as f:
        f.write("kept\n")
    r = run([program, "export", book, target, "--no-progress", "--strict"])
    refusal = f'gridsend: {book}: --strict: column "leap": ' + note.split(": ", 2)[2]
    if r.returncode != 1 or refusal not in r.stderr.splitlines():
        failures.append(f"--strict: exit {r.returncode}, {r.stderr!r}")
    with open(target) as f:
        if f.read() != "kept\n":
            failures.append("--strict changed the target")
    # A range without the column has nothing to say, nor to refuse.
    r = run([program, "export", book, target, "--no-progress", "--strict", "--range", "A1:J7"])
    if r.returncode != 0 or "note:" in r.stderr:
        failures.append(f"--strict on A1:J7: exit {r.returncode}, {r.stderr!r}")


def main():
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        env = dict(os.environ, HOME=os.path.join(tmp, "home"))
        books = {}
        for epoch1904, items in ((False, ITEMS), (True, EPOCH_1904)):
            tag = "1904" if epoch1904 else "1900"
            for producer, make in (("openpyxl", by_openpyxl), ("xlsxwriter", by_xlsxwriter)):
                path = os.path.join(tmp, f"{producer}_{tag}.xlsx")
                make(path, epoch1904)
                books[f"{producer}_{tag}.xlsx"] = (path, items)
            source = books[f"openpyxl_{tag}.xlsx"][0]
            for tool, kind in (("soffice", "ods"), ("soffice", "xlsx"), ("ssconvert", "xlsx")):
                path = converted(tool, source, kind, tmp, env)
                if path is None:
                    failures.append(f"{tool} made no {kind} of {source}")
                    continue
                books[f"{tool}_{tag}.{kind}"] = (path, items)
        for name, (path, items) in books.items():
            check_book(program, name, path, items, tmp, env, failures)
        check_leap_note(program, books["openpyxl_1900.xlsx"][0], tmp, failures)
    for f in failures:
        print(f)
    print(f"{len(books)} workbooks, {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
