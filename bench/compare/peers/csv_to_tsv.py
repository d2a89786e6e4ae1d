"""Python's csv module as a peer: the CSV worksheet rewritten as tab-separated text."""
import csv
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as src, \
        open(sys.argv[2], "w", newline="", encoding="utf-8") as dst:
    csv.writer(dst, delimiter="\t").writerows(csv.reader(src))
