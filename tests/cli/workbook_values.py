"""Values that workbooks hold beyond plain numbers and texts, each in a small workbook made at
test time by a real producer: escaped characters (XlsxWriter), error cells (XlsxWriter,
LibreOffice's ods and xlsx), formulas without a cached value and a number past the largest
double (openpyxl), a text cell with a comment (Gnumeric's ods). For each, the column an
independent reader gives (openpyxl, or LibreOffice's own csv of the workbook) is the column of
our csv export and of our xls export read back by xlrd (error cells as xlrd's error cells), and
the command's notes are exactly the ones expected.

usage: workbook_values.py GRIDSEND"""
import csv
import os
import subprocess
import sys
import tempfile

import openpyxl
import xlrd
import xlsxwriter
from openpyxl.comments import Comment


def run(cmd, **kw):
    return subprocess.run(cmd, capture_output=True, text=True, **kw)


# The producers. Each makes its workbook at path; the column checked is the second (B), the
# first holds plain texts that keep the rows apart.

def xlsxwriter_escapes(path, tmp):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet()
    ws.write_row(0, 0, ["Key", "Text"])
    # Stored a_x000D_ + LF + b, and _x005F_x0041_: escapes to decode once, not twice.
    for r, text in enumerate(["a\r\nb", "_x0041_", "tab\there", "plain"], start=1):
        ws.write_string(r, 0, "k%d" % r)
        ws.write_string(r, 1, text)
    wb.close()


def xlsxwriter_errors(path, tmp):
    wb = xlsxwriter.Workbook(path)
    ws = wb.add_worksheet()
    ws.write_row(0, 0, ["Key", "Err"])
    for r, (formula, cached) in enumerate([("=1/0", "#DIV/0!"), ("=NA()", "#N/A"),
                                           ("=SQRT(-1)", "#NUM!"), ('="x"&1', "x1")], start=1):
        ws.write_string(r, 0, "k%d" % r)
        ws.write_formula(r, 1, formula, None, cached)
    wb.close()


def openpyxl_uncached(path, tmp):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["Key", "Sum"])
    ws.append(["k1", "=1+1"])
    ws.append(["k2", 5])
    ws.append(["k3", "=2+2"])
    wb.save(path)


def openpyxl_formulas_for_soffice(path, tmp):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["Key", "Err"])
    ws.append(["k1", "=1/0"])
    ws.append(["k2", "=NA()"])
    ws.append(["k3", 2])
    wb.save(path)


def soffice(source, kind, tmp):
    """source converted by LibreOffice headless, with a profile of the suite's own."""
    out_dir = os.path.join(tmp, "lo-" + kind)
    profile = "file://" + os.path.join(tmp, "lo-profile")
    r = run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", kind,
             "--outdir", out_dir, source], timeout=180)
    made = os.path.join(out_dir, os.path.splitext(os.path.basename(source))[0] + "." +
                        kind.split(":")[0])
    if not os.path.exists(made):
        raise SystemExit("soffice made no %s of %s: %s" % (kind, source, r.stderr))
    return made


def soffice_ods_errors(path, tmp):
    source = os.path.join(tmp, "formulas.xlsx")
    openpyxl_formulas_for_soffice(source, tmp)
    os.replace(soffice(source, "ods", tmp), path)


def soffice_xlsx_errors(path, tmp):
    ods = os.path.join(tmp, "errors-for-xlsx.ods")
    soffice_ods_errors(ods, tmp)
    os.replace(soffice(ods, "xlsx", tmp), path)


def gnumeric_comment(path, tmp):
    source = os.path.join(tmp, "commented.xlsx")
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["Key", "Text"])
    ws.append(["k1", "with a comment"])
    ws.append(["k2", "without"])
    ws["B2"].comment = Comment("a remark\nover two lines", "someone")
    wb.save(source)
    r = run(["ssconvert", source, path], timeout=120)
    if not os.path.exists(path):
        raise SystemExit("ssconvert made no ods: " + r.stderr)


def openpyxl_largest(path, tmp):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["N"])
    ws.append([1.5])
    ws.append([sys.float_info.max])  # written 1.797693134862316e+308, past the largest double
    wb.save(path)


# The independent readers: column B below the title, as texts.

def by_openpyxl(path, tmp):
    ws = openpyxl.load_workbook(path, data_only=True).active
    return ["" if c.value is None else str(c.value) for c in ws["B"][1:]]


def by_soffice_csv(path, tmp):
    made = soffice(path, "csv:Text - txt - csv (StarCalc):44,34,76,1", tmp)
    with open(made, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return [row[1] if len(row) > 1 else "" for row in rows[1:]]


def ours_csv(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    return [row[1] if len(row) > 1 else "" for row in rows[1:]]


def ours_xls(path):
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    values = []
    for r in range(1, sheet.nrows):
        cell = sheet.cell(r, 1) if sheet.ncols > 1 else None
        if cell is None or cell.ctype == xlrd.XL_CELL_EMPTY:
            values.append("")
        elif cell.ctype == xlrd.XL_CELL_ERROR:
            values.append(xlrd.error_text_from_code[cell.value])
        elif cell.ctype == xlrd.XL_CELL_NUMBER:
            values.append("%g" % cell.value)
        else:
            values.append(cell.value)
    return values


def by_soffice_csv_lf(path, tmp):
    """LibreOffice's csv, which ends every line inside a cell with LF alone."""
    return by_soffice_csv(path, tmp)


# name, producer, extension, reader, the column (what the reader gives; for by_soffice_csv_lf
# what the producer was given, which the reader gives with CR LF as LF), the notes of each
# export exactly.
CASES = [
    ("XlsxWriter: escapes", xlsxwriter_escapes, "xlsx", by_soffice_csv_lf,
     ["a\r\nb", "_x0041_", "tab\there", "plain"], []),
    ("XlsxWriter: error cells", xlsxwriter_errors, "xlsx", by_openpyxl,
     ["#DIV/0!", "#N/A", "#NUM!", "x1"],
     ['note: column "Err": 3 error cells (the first in B2: #DIV/0!)']),
    ("openpyxl: formulas without a cached value", openpyxl_uncached, "xlsx", by_openpyxl,
     ["", "5", ""],
     ['note: column "Sum": 2 formulas without a cached value, left empty (the first in B2)']),
    ("LibreOffice ods: error cells", soffice_ods_errors, "ods", by_soffice_csv,
     ["#DIV/0!", "#N/A", "2"],
     ['note: column "Err": 2 error cells (the first in B2: #DIV/0!)']),
    ("LibreOffice xlsx: error cells", soffice_xlsx_errors, "xlsx", by_openpyxl,
     ["#DIV/0!", "#N/A", "2"],
     ['note: column "Err": 2 error cells (the first in B2: #DIV/0!)']),
    ("Gnumeric ods: a text with a comment", gnumeric_comment, "ods", by_soffice_csv,
     ["with a comment", "without"], []),
]


def export(program, source, out):
    if os.path.exists(out):
        os.remove(out)
    r = run([program, "export", source, out, "--no-progress"])
    return r.returncode, [line for line in r.stderr.splitlines() if line]


def main():
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as tmp:
        for n, (name, make, ext, reader, expected, notes) in enumerate(CASES):
            book = os.path.join(tmp, "case%d.%s" % (n, ext))
            make(book, tmp)
            read = reader(book, tmp)
            seen = [v.replace("\r\n", "\n") for v in expected] \
                if reader is by_soffice_csv_lf else expected
            if read != seen:
                failures.append("%s: the reader gives %r, the case expects %r" %
                                (name, read, seen))
                continue
            for out_type, ours in (("csv", ours_csv), ("xls", ours_xls)):
                out = os.path.join(tmp, "case%d.out.%s" % (n, out_type))
                code, err = export(program, book, out)
                if code != 0:
                    failures.append("%s -> %s: exit %d: %s" % (name, out_type, code, err))
                    continue
                got = ours(out)
                if got != expected:
                    failures.append("%s -> %s: %r, the reader gives %r" %
                                    (name, out_type, got, expected))
                # The loader's notes are the input's: "gridsend: BOOK: note: ...".
                err = [line[len("gridsend: %s: " % book):]
                       if line.startswith("gridsend: %s: " % book) else line for line in err]
                if err != notes:
                    failures.append("%s -> %s: notes %r, expected %r" %
                                    (name, out_type, err, notes))
            print("%s: checked" % name)

        # A number no output can hold refuses the workbook, naming its cell; no target is made.
        book = os.path.join(tmp, "largest.xlsx")
        openpyxl_largest(book, tmp)
        if openpyxl.load_workbook(book).active["A3"].value != float("inf"):
            failures.append("openpyxl no longer reads the largest double's text as inf")
        out = os.path.join(tmp, "largest.csv")
        code, err = export(program, book, out)
        said = "cell A3: 1.797693134862316e+308 is beyond the largest number"
        if code != 2 or len(err) != 1 or not err[0].endswith(said) or os.path.exists(out):
            failures.append("the largest double: exit %d, %r, target made: %s" %
                            (code, err, os.path.exists(out)))

        # A text "#N/A" typed in a CSV file is a text, in xls too.
        source = os.path.join(tmp, "typed.csv")
        with open(source, "w", encoding="utf-8") as f:
            f.write("Key,Err\nk1,#N/A\n")
        out = os.path.join(tmp, "typed.xls")
        code, err = export(program, source, out)
        cell = xlrd.open_workbook(out).sheet_by_index(0).cell(1, 1) if code == 0 else None
        if cell is None or cell.ctype != xlrd.XL_CELL_TEXT or cell.value != "#N/A" or err:
            failures.append("the CSV's text #N/A in xls: %r, %r" % (cell, err))
    for f in failures:
        print("FAIL", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
