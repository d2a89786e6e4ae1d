"""Exports a worksheet through the gridsend command to csv, tab and txt and reads each file
back with Python's csv module: every cell must come back as the text that was written in the
worksheet, titles included (texts with commas, quotes, line breaks and non-ASCII letters).

usage: delimited_roundtrip.py GRIDSEND INPUT.csv"""
import csv
import os
import subprocess
import sys
import tempfile


def read(path, delimiter):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, delimiter=delimiter))


def main():
    program, source = sys.argv[1], sys.argv[2]
    expected = read(source, ",")
    width = max(len(row) for row in expected)
    expected = [row + [""] * (width - len(row)) for row in expected]
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for kind, delimiter in (("csv", ","), ("tab", "\t"), ("txt", "\t")):
            out = os.path.join(tmp, "out." + kind)
            run = subprocess.run([program, "export", source, out, "--no-progress",
                                  "--mixed-dates", "yes"], capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{kind}: exit {run.returncode}: {run.stderr}")
                failures += 1
                continue
            got = read(out, delimiter)
            if got != expected:
                failures += 1
                print(f"{kind}: {len(got)} rows read back, {len(expected)} expected")
                for i, (g, e) in enumerate(zip(got, expected)):
                    if g != e:
                        print(f"  row {i}: got {g!r}\n          expected {e!r}")
            else:
                print(f"{kind}: {len(got)} rows, {width} columns read back cell for cell")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
