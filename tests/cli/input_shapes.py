"""The input files users really have, exported through the gridsend command and read back by
independent readers (xls by xlrd, dBase by dbfread, csv by Python's csv module): the value the
user wrote comes back, or the documented limit with its note on standard error, or a clear
refusal. One small fixture per input shape.

usage: input_shapes.py GRIDSEND"""
import datetime
import os
import subprocess
import sys
import tempfile
import threading

from readback import check_refusal, read_csv, read_dbf, report

LONG_300 = "L" * 299 + "\u00e9"          # 301 bytes in UTF-8, 300 characters
LONG_40000 = "x" * 40000


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_DATE:
                value = xlrd.xldate_as_datetime(cell.value, book.datemode)
                row.append(value.isoformat(sep=" ") if value.time() != datetime.time(0)
                           else value.date().isoformat())
            elif cell.ctype == xlrd.XL_CELL_EMPTY:
                row.append(None)
            else:
                row.append(cell.value)
        rows.append(row)
    return rows


READERS = {"csv": read_csv, "xls": read_xls, "dbf": read_dbf}

# name, input file name, its bytes, options, {output type: rows read back}, stderr parts
CASES = [
    ("cp1252 with --encoding", "in.csv", b"name,qty\nK\xe4se,1\n", ["--encoding", "cp1252"],
     {"csv": [["name", "qty"], ["K\u00e4se", "1"]],
      "xls": [["name", "qty"], ["K\u00e4se", 1.0]],
      "dbf": [["NAME", "QTY"], ["K\u00e4se", 1]]}, []),
    ("latin1 with --encoding", "in.csv", b"name\nL\xf8kke\n", ["--encoding", "latin1"],
     {"csv": [["name"], ["L\u00f8kke"]]}, []),
    ("UTF-16LE with a byte order mark", "in.csv",
     "\ufeffname,qty\nK\u00e4se,1\n".encode("utf-16-le"), [],
     {"xls": [["name", "qty"], ["K\u00e4se", 1.0]], "dbf": [["NAME", "QTY"], ["K\u00e4se", 1]]},
     []),
    ("UTF-16BE with a byte order mark", "in.csv",
     "\ufeffname,qty\nK\u00e4se,1\n".encode("utf-16-be"), [],
     {"csv": [["name", "qty"], ["K\u00e4se", "1"]]}, []),
    ("semicolons with decimal commas", "in.csv", "name;price\nBrot;1.234,5\nK\u00e4se;2,25\n".encode(),
     [], {"xls": [["name", "price"], ["Brot", 1234.5], ["K\u00e4se", 2.25]],
          "dbf": [["NAME", "PRICE"], ["Brot", 1234.5], ["K\u00e4se", 2.25]]},
     ["decimal comma"]),
    ("IDs with leading zeros and 16 to 19 digits", "in.csv",
     b"id,n\n01234,1\n9007199254740993,2\n007,3\n1234567890123456789,4\n", [],
     {"xls": [["id", "n"], ["01234", 1.0], ["9007199254740993", 2.0], ["007", 3.0],
              ["1234567890123456789", 4.0]],
      "dbf": [["ID", "N"], ["01234", 1], ["9007199254740993", 2], ["007", 3],
              ["1234567890123456789", 4]]}, []),
    ("a column with NA, asked", "in.csv", b"x\n1\nNA\n3\n", ["--na", "NA"],
     {"xls": [["x"], [1.0], [None], [3.0]], "dbf": [["X"], [1], [None], [3]]}, []),
    ("a column with NA, not asked", "in.csv", b"x\n1\nNA\n3\n", [],
     {"xls": [["x"], ["1"], ["NA"], ["3"]]}, []),
    ("a column kept as text", "in.csv", b"zip,n\n1010,1\n2000,2\n", ["--text", "zip"],
     {"xls": [["zip", "n"], ["1010", 1.0], ["2000", 2.0]]}, []),
    ("ISO date-times with T", "in.csv", b"when\n2024-01-02T08:30:00\n2024-01-03T17:45\n", [],
     {"xls": [["when"], ["2024-01-02 08:30:00"], ["2024-01-03 17:45:00"]]}, []),
    ("ISO date-times with a zone stay text", "in.csv", b"when\n2024-01-02T08:30:00+01:00\n", [],
     {"xls": [["when"], ["2024-01-02T08:30:00+01:00"]]}, []),
    ("ISO date-times with a zone, --utc", "in.csv",
     b"when\n2024-01-02T08:30:00+01:00\n2024-01-02T23:30:00Z\n", ["--utc"],
     {"xls": [["when"], ["2024-01-02 07:30:00"], ["2024-01-02 23:30:00"]]}, []),
    ("US dates with --date-format", "in.csv", b"d\n12/31/2024\n01/02/2025\n",
     ["--date-format", "%m/%d/%Y"],
     {"xls": [["d"], ["2024-12-31"], ["2025-01-02"]], "dbf": [["D"], ["2024-12-31"], ["2025-01-02"]]},
     []),
    ("German date-times with --date-format", "in.csv", b"d\n24.12.2026 18:30\n",
     ["--date-format", "%d.%m.%Y %H:%M"], {"xls": [["d"], ["2026-12-24 18:30:00"]]}, []),
    ("a 300-byte text", "in.csv", ("t\n" + LONG_300 + "\n").encode(), [],
     {"csv": [["t"], [LONG_300]], "xls": [["t"], [LONG_300]]}, []),
    ("a 300-byte text in dBase", "in.csv", ("t\n" + LONG_300 + "\n").encode(), [],
     {"dbf": [["T"], [LONG_300[:254]]]}, ['column "t": 1 text cut to 254']),
    ("a 40,000-byte text", "in.csv", ("t\n" + LONG_40000 + "\n").encode(), [],
     {"csv": [["t"], [LONG_40000[:32767]]], "xls": [["t"], [LONG_40000[:32767]]]},
     ["1 text cut to 32767 bytes"]),
    ("titles only", "in.csv", b"a,b\n", [],
     {"csv": [["a", "b"]], "xls": [["a", "b"]], "dbf": [["A", "B"]]}, []),
]

REFUSALS = [
    # name, file name, bytes, options, stderr parts
    ("cp1252 without --encoding", "in.csv", b"name\nok\nK\xe4se\n", [], ["line 3", "--encoding"]),
    ("invalid UTF-16", "in.csv", b"\xff\xfea\x00\x00\xd8\n\x00", [], ["--encoding"]),
    ("an unknown encoding", "in.csv", b"a\n1\n", ["--encoding", "no-such-code"], ["no-such-code"]),
    ("an unknown type", "in.csv", b"a\n1\n", ["--type", "foo"], ["csv tab txt xls db db2 db3"]),
]


def run(program, args, stdin=None):
    return subprocess.run([program, "export", "--no-progress", "--mixed-dates", "yes"] + args,
                          stdin=stdin, capture_output=True)


def check_case(program, tmp, case):
    name, file_name, data, options, outputs, notes = case
    failures = []
    source = os.path.join(tmp, file_name)
    with open(source, "wb") as f:
        f.write(data)
    for kind, expected in outputs.items():
        out = os.path.join(tmp, "out." + kind)
        if os.path.exists(out):
            os.remove(out)
        r = run(program, [source, out] + options)
        err = r.stderr.decode("utf-8", "replace")
        if r.returncode != 0:
            failures.append(f"{kind}: exit {r.returncode}: {err.strip()}")
            continue
        got = READERS[kind](out)
        if got != expected:
            failures.append(f"{kind}: read back {got!r:.400}, expected {expected!r:.400}")
        for part in notes:
            if part not in err:
                failures.append(f"{kind}: standard error lacks {part!r}: {err.strip()!r}")
    return failures


def check_streams(program, tmp):
    """A FIFO of 10 MB and standard input are each read once, whole."""
    failures = []
    rows = ["id,name"] + [f"{i},name {i}" for i in range(400000)]
    data = ("\n".join(rows) + "\n").encode()
    fifo = os.path.join(tmp, "fifo.csv")
    os.mkfifo(fifo)

    def feed():
        with open(fifo, "wb") as f:
            f.write(data)

    writer = threading.Thread(target=feed)
    writer.start()
    out = os.path.join(tmp, "fifo-out.csv")
    r = run(program, [fifo, out])
    writer.join()
    if r.returncode != 0:
        failures.append(f"FIFO: exit {r.returncode}: {r.stderr.decode(errors='replace')}")
    elif read_csv(out) != [row.split(",") for row in rows]:
        failures.append("FIFO: the file read back differs from the input")
    source = os.path.join(tmp, "stdin.csv")
    with open(source, "wb") as f:
        f.write(b"name,qty\nK\xc3\xa4se,1\n")
    out = os.path.join(tmp, "stdin-out.dbf")
    with open(source, "rb") as stdin:
        r = run(program, ["-", out], stdin=stdin)
    if r.returncode != 0:
        failures.append(f"standard input: exit {r.returncode}: {r.stderr.decode(errors='replace')}")
    elif read_dbf(out) != [["NAME", "QTY"], ["K\u00e4se", 1]]:
        failures.append(f"standard input: read back {read_dbf(out)!r}")
    return failures


def main():
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        checks = [(c[0], lambda c=c: check_case(program, tmp, c)) for c in CASES]
        checks += [(c[0], lambda c=c: check_refusal(lambda a: run(program, a), tmp, c))
                   for c in REFUSALS]
        checks.append(("a FIFO and standard input", lambda: check_streams(program, tmp)))
        return report(checks, "shapes")


if __name__ == "__main__":
    sys.exit(main())
