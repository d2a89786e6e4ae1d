"""python3-xlwt as a peer: the benchmark worksheet written as an xls workbook, numbers as
numbers and dates with date formats."""
import datetime
import os
import sys

import xlwt

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import typed_rows  # noqa: E402

titles, rows = typed_rows.read(sys.argv[1])
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Sheet1")
date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
stamp_style = xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS")
for c, title in enumerate(titles):
    sheet.write(0, c, title)
for r, row in enumerate(rows, start=1):
    for c, v in enumerate(row):
        if v is None:
            continue
        if isinstance(v, datetime.datetime):
            sheet.write(r, c, v, stamp_style)
        elif isinstance(v, datetime.date):
            sheet.write(r, c, v, date_style)
        else:
            sheet.write(r, c, v)
book.save(sys.argv[2])
