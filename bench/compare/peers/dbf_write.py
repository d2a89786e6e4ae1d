"""python3-dbf as a peer: the benchmark worksheet written as a dBase III table (numbers N,
dates D, the date-time column and the texts C)."""
import datetime
import os
import sys

import dbf

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import typed_rows  # noqa: E402

titles, rows = typed_rows.read(sys.argv[1])
rows = list(rows)
specs = []
for i, title in enumerate(titles):
    sample = next((r[i] for r in rows if r[i] is not None), "")
    name = title[:10].upper()
    if isinstance(sample, float):
        specs.append(f"{name} N(19,4)")
    elif isinstance(sample, datetime.datetime):
        specs.append(f"{name} C(19)")
    elif isinstance(sample, datetime.date):
        specs.append(f"{name} D")
    else:
        width = max((len(r[i]) for r in rows if isinstance(r[i], str)), default=1)
        specs.append(f"{name} C({max(1, min(width, 254))})")
table = dbf.Table(sys.argv[2], "; ".join(specs), dbf_type="db3", codepage="cp850")
table.open(dbf.READ_WRITE)
for r in rows:
    table.append(tuple(str(v) if isinstance(v, datetime.datetime) else v for v in r))
table.close()
