"""Every value the command changes, it names: small fixtures through `gridsend export`, one row
per kind of change, each read back by the independent reader of its format (dbfread, xlrd,
Python's csv module, ssconvert for wks). The value comes back as written or as the documented
change, standard error holds exactly the notes expected, and with --strict a change is refused
(exit 1) with the target byte for byte as it was, while an export that changes nothing passes.

usage: changes_named.py GRIDSEND"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from readback import check_refusal, read_csv, read_dbf, report

LONG = "x" * 40000


def read_xls(path):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    return [[None if sheet.cell(r, c).ctype == xlrd.XL_CELL_EMPTY else sheet.cell(r, c).value
             for c in range(sheet.ncols)] for r in range(sheet.nrows)]


def read_wks(path):
    out = path + ".csv"
    subprocess.run(["ssconvert", "-I", "Gnumeric_lotus:lotus", "--export-type=Gnumeric_stf:stf_csv",
                    path, out], check=True, capture_output=True)
    return read_csv(out)


READERS = {"csv": read_csv, "xls": read_xls, "dbf": read_dbf, "wks": read_wks}

# name, input file name ("-": standard input), its bytes, options, output kind, rows read back,
# the exact notes on standard error, and what a --strict refusal says ("" when nothing changes
# and --strict passes).
def big_mixed(rows):
    """A range large enough to be read on several threads: dates among the numbers of one
    column in every stretch of it, the first of them after the first number."""
    lines, cells, dates = ["when,n"], [["WHEN", "N"]], 0
    for r in range(1, rows + 1):
        if r % 7 == 0:
            day = r % 28 + 1
            lines.append(f"2024-01-{day:02d},{r}")
            cells.append([2460310 + day, r])
            dates += 1
        else:
            lines.append(f"{r % 1000},{r}")
            cells.append([r % 1000, r])
    note = (f'note: column "when": {dates} dates written as day numbers, since the column also '
            'holds numbers; --text when keeps them as shown')
    return ("dates among numbers in a large range", "in.csv", ("\n".join(lines) + "\n").encode(),
            [], "dbf", cells, [note], 'column "when": ')


BIG_MIXED = big_mixed(300000)

CASES = [
    ("dBase numbers no width holds are rounded", "in.csv",
     b"metric,value\npopulation,83200000000\nratio,0.00012345678\n", [], "dbf",
     [["METRIC", "VALUE"], ["population", 83200000000], ["ratio", 0.0001235]],
     ['note: column "value": 1 number rounded to 7 decimals (dBase III holds 19 digits)'],
     "a number rounded to 7 decimals"),
    ("the same numbers in xls are exact", "in.csv",
     b"metric,value\npopulation,83200000000\nratio,0.00012345678\n", [], "xls",
     [["metric", "value"], ["population", 83200000000.0], ["ratio", 0.00012345678]], [], ""),
    ("dBase numbers a width holds are exact", "in.csv",
     b"value\n12345678901\n0.1234567\n-3.5\n", [], "dbf",
     [["VALUE"], [12345678901], [0.1234567], [-3.5]], [], ""),
    ("dBase field names spelled in ASCII, shortened and renamed", "in.csv",
     "Name,temperature_min,temperature_max,\u010capek,\u0141\u00f3d\u017a\nx,1,2,3,4\n".encode(),
     [], "dbf",
     [["NAME", "TEMPERATUR", "TEMPERAT_1", "CAPEK", "LODZ"], ["x", 1, 2, 3, 4]],
     ["note: field names: temperature_min as TEMPERATUR, temperature_max as TEMPERAT_1, "
      "\u010capek as CAPEK, \u0141\u00f3d\u017a as LODZ"], "field names: temperature_min"),
    ("titles a format cannot hold", "in.csv", "Name,\u0421\u0443\u043c\u043c\u0430\nx,1\n".encode(),
     [], "wks", [["Name", "?????"], ["x", "1"]],
     ["note: 5 characters of the titles replaced by '?'"], "5 characters of the titles"),
    ("--na empties unquoted fields only", "in.csv", b'code,n\nNA,1\n"NA",2\n', ["--na", "NA"],
     "xls", [["code", "n"], [None, 1.0], ["NA", 2.0]], [], ""),
    ("a text cut at the worksheet's limit names its column", "in.csv",
     ("id,t\n1," + LONG + "\n").encode(), [], "csv", [["id", "t"], ["1", LONG[:32767]]],
     ['note: column "t": 1 text cut to 32767 bytes, the longest a worksheet cell holds'],
     'column "t": 1 text cut to 32767 bytes'),
    ("input that ends inside a row", "-", b"a,b,c\n1,2,3\n4,5", [], "csv",
     [["a", "b", "c"], ["1", "2", "3"], ["4", "5", ""]],
     ["note: the input ends inside a row at line 3: it may be cut short"],
     "the input ends inside a row at line 3"),
    ("rows with fewer or more fields than the titles", "in.csv",
     b"a,b,c\n1,2\n1,2,3,4\n5,6\n\n7,8,9\n", [], "csv",
     [["a", "b", "c", ""], ["1", "2", "", ""], ["1", "2", "3", "4"], ["5", "6", "", ""],
      ["", "", "", ""], ["7", "8", "9", ""]],
     ["note: 2 rows have fewer fields than the titles, first at line 2",
      "note: 1 row has more fields than the titles, at line 3"],
     "2 rows have fewer fields than the titles"),
    ("a quoted field keeps its line ends as written", "in.csv",
     b'a,b\n"Once upon \r\na time",1\n"lone\rCR",2\n', [], "xls",
     [["a", "b"], ["Once upon \r\na time", 1.0], ["lone\rCR", 2.0]], [], ""),
    ("the same line ends in csv", "in.csv", b'a,b\r\n"Once upon \r\na time",1\r\n"lone\rCR",2\r\n',
     [], "csv", [["a", "b"], ["Once upon \r\na time", "1"], ["lone\rCR", "2"]], [], ""),
    ("a field that goes on after its closing quote", "in.csv", b'a,b\n1,2\n"x"y,3\n', [], "csv",
     [["a", "b"], ["1", "2"], ['"x"y', "3"]],
     ["note: 1 field goes on after its closing quote and is kept as written, quotes included, "
      "at line 3"], "1 field goes on after its closing quote"),
    ("a tab-separated quotation", "in.tsv", b'a\tb\n"Hello," she said\t1\n', [], "xls",
     [["a", "b"], ['"Hello," she said', 1.0]],
     ["note: 1 field goes on after its closing quote and is kept as written, quotes included, "
      "at line 2"], "closing quote"),
    ("dates in a column that also holds numbers", "in.csv", b"when,n\n2024-01-15,1\n5,2\n", [],
     "dbf", [["WHEN", "N"], [2460325, 1], [5, 2]],
     ['note: column "when": 1 date written as its day number, since the column also holds '
      'numbers; --text when keeps them as shown'], 'column "when": 1 date'),
    ("--text keeps those dates as shown", "in.csv", b"when,n\n2024-01-15,1\n5,2\n",
     ["--text", "when"], "xls", [["when", "n"], ["2024-01-15", 1.0], ["5", 2.0]], [], ""),
    BIG_MIXED,
]

REFUSALS = [
    # name, file name, bytes, options, what standard error says
    ("UTF-16 without a byte order mark", "in.csv", "name,qty\nab,1\n".encode("utf-16-le"), [],
     ["this looks like UTF-16 without a byte order mark; --encoding utf-16le reads it"]),
    ("UTF-16BE without a byte order mark", "in.csv", "name,qty\nab,1\n".encode("utf-16-be"), [],
     ["--encoding utf-16be reads it"]),
]

OLD_TARGET = b"the target as it was before the export\n"


def run(program, args, data, stdin):
    env = dict(os.environ, LC_ALL="C")  # the names and notes are the same under every locale
    return subprocess.run([program, "export", "--no-progress", "--mixed-dates", "yes"] + args,
                          input=data if stdin else None, capture_output=True, env=env)


def notes_of(stderr, files=None):
    """The notes, each without its "gridsend: FILE: " (FILE one of files when given)."""
    notes = []
    for line in stderr.splitlines():
        m = re.match(r"gridsend: (.*?): (note: .*)$", line)
        if m and (files is None or m[1] in files):
            notes.append(m[2])
    return notes


def check_case(program, tmp, case):
    name, file_name, data, options, kind, rows, notes, refusal = case
    failures = []
    stdin = file_name == "-"
    source = "-" if stdin else os.path.join(tmp, file_name)
    if not stdin:
        with open(source, "wb") as f:
            f.write(data)
    out = os.path.join(tmp, "out." + kind)
    if os.path.exists(out):
        os.remove(out)
    r = run(program, [source, out] + options, data, stdin)
    err = r.stderr.decode("utf-8", "replace")
    if r.returncode != 0:
        return [f"exit {r.returncode}: {err.strip()}"]
    got = READERS[kind](out)
    if got != rows:
        failures.append(f"read back {got!r:.300}, expected {rows!r:.300}")
    files = {"standard input" if stdin else source, out}
    if notes_of(err, files) != notes:
        failures.append(f"notes {notes_of(err)!r}, expected {notes!r}")

    # --strict: a change is refused with the target untouched; no change passes.
    with open(out, "wb") as f:
        f.write(OLD_TARGET)
    r = run(program, [source, out, "--strict"] + options, data, stdin)
    err = r.stderr.decode("utf-8", "replace")
    with open(out, "rb") as f:
        after = f.read()
    if refusal:
        if r.returncode != 1:
            failures.append(f"--strict: exit {r.returncode}, expected 1: {err.strip()}")
        if after != OLD_TARGET:
            failures.append("--strict: the target was changed")
        if refusal not in err or notes_of(err):
            failures.append(f"--strict: standard error {err.strip()!r} lacks {refusal!r}")
    elif r.returncode != 0 or READERS[kind](out) != rows:
        failures.append(f"--strict: exit {r.returncode} where nothing changes: {err.strip()}")
    return failures


def main():
    program = sys.argv[1]
    cases = [c for c in CASES if c[4] != "wks" or shutil.which("ssconvert")]
    with tempfile.TemporaryDirectory() as tmp:
        checks = [(c[0], lambda c=c: check_case(program, tmp, c)) for c in cases]
        checks += [(c[0], lambda c=c: check_refusal(lambda a: run(program, a, None, False), tmp, c))
                   for c in REFUSALS]
        return report(checks, "cases")


if __name__ == "__main__":
    sys.exit(main())
