"""The benchmark worksheet: ROWS data rows of 10 columns under a row of titles. Four numeric
columns (integers, money, fractions, large counts, a few negative), three text columns (names,
notes of which some hold a comma and are quoted, codes), two date columns and one date-time
column. The same seed always makes the same file, and a smaller file is the first rows of a
larger one.

    make_sheet.py ROWS OUTPUT.csv
"""
import datetime
import random
import sys

TITLES = ["id", "amount", "ratio", "units", "name", "note", "code", "start", "finish", "stamp"]
FIRST = ["Anna", "Bertil", "Chloé", "David", "Eva", "Frans", "Greta", "Hugo", "Ines", "Jonas"]
LAST = ["Andersson", "Berg", "Carlsson", "Dahl", "Ek", "Falk", "Gran", "Holm", "Ivarsson", "Jung"]
WORDS = ["red", "green", "blue", "late", "early", "paid", "open", "closed", "north", "south"]
BASE = datetime.date(1990, 1, 1)
STAMP = datetime.datetime(2000, 1, 1)


def rows(count, seed=1):
    rnd = random.Random(seed)
    for i in range(1, count + 1):
        amount = rnd.randint(-500000, 5000000) / 100
        ratio = rnd.random()
        units = rnd.randint(0, 10**9)
        name = f"{rnd.choice(FIRST)} {rnd.choice(LAST)}"
        words = " ".join(rnd.choice(WORDS) for _ in range(rnd.randint(1, 6)))
        # One note in eight holds a comma, so it is written quoted.
        note = f'"{words}, {rnd.choice(WORDS)}"' if rnd.random() < 0.125 else words
        code = f"K{rnd.randint(0, 99999):05d}-{rnd.choice('ABCDEFGH')}"
        start = BASE + datetime.timedelta(days=rnd.randint(0, 12000))
        finish = start + datetime.timedelta(days=rnd.randint(0, 900))
        stamp = STAMP + datetime.timedelta(seconds=rnd.randint(0, 800000000))
        yield (f"{i},{amount:.2f},{ratio:.6f},{units},{name},{note},{code},"
               f"{start.isoformat()},{finish.isoformat()},{stamp:%Y-%m-%d %H:%M:%S}\n")


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(",".join(TITLES) + "\n")
        out.writelines(rows(count))


if __name__ == "__main__":
    main()
