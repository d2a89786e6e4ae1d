"""The benchmark worksheet's rows with their cells typed as the worksheet types them, for the
Python peers that write typed files (dBase III, xls)."""
import csv
import datetime


def cell(text):
    if text == "":
        return None
    try:
        return float(text)
    except ValueError:
        pass
    if len(text) == 10 and text[4] == "-" and text[7] == "-":
        try:
            return datetime.date.fromisoformat(text)
        except ValueError:
            return text
    if len(text) == 19 and text[10] == " ":
        try:
            return datetime.datetime.fromisoformat(text)
        except ValueError:
            return text
    return text


def read(path):
    """The titles, then a generator of typed rows."""
    src = open(path, newline="", encoding="utf-8")
    reader = csv.reader(src)
    titles = next(reader)
    return titles, ([cell(t) for t in row] for row in reader)
