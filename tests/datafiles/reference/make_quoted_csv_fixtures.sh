#!/bin/sh
# Writes the fixtures of other programs' CSV files into tests/datafiles/fixtures/:
#   quoted_r.csv      R's write.csv (row.names = FALSE, na = "", UTF-8): every label and every
#                     text in double quotes, a quote doubled, a line break as it is inside quotes,
#                     numbers bare, LF line ends;
#   quoted_excel.csv  Excel's "CSV UTF-8" layout, by python's csv module (its dialect "excel"):
#                     the UTF-8 byte-order mark, CR LF line ends, quotes only around a field that
#                     needs them.
# Both hold the same table (DATA below and in make_quoted_csv_fixtures.R); the tests compare what
# they read with that table as written here. The fixtures are committed; the tests only read them.
# Needs: Rscript, /usr/bin/python3.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../fixtures"
mkdir -p "$out"
cd "$out"

Rscript "$here/make_quoted_csv_fixtures.R"
/usr/bin/python3 - <<'PY'
import csv

DATA = [
    ["A1", "A2", "A3", "comment"],
    ["2", "4", "3", "yes, mostly"],
    ["5", "", "6", 'said "no"'],
    ["1", "2", "4", "two\nlines"],
    ["6", "5", "5", "はい"],
]
with open("quoted_excel.csv", "w", encoding="utf-8-sig", newline="") as f:
    csv.writer(f, dialect="excel").writerows(DATA)
PY
