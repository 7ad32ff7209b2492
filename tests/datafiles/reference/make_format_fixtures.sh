#!/bin/sh
# Writes the fixtures of the other programs' file formats into tests/datafiles/fixtures/,
# with the programs researchers keep their data in: R haven (SPSS .sav/.zsav, Stata .dta, SAS
# .xpt/.sas7bdat), R openxlsx and python openpyxl (.xlsx), python odfpy (.ods), and a small
# program on ReadStat's writer (SPSS .por, which haven does not write). The fixtures are
# committed; the tests only read them. Needs: Rscript with haven and openxlsx, /usr/bin/python3
# with openpyxl and odf, a C compiler and libreadstat-dev.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../fixtures"
mkdir -p "$out"
cd "$out"

Rscript "$here/make_format_fixtures.R"
/usr/bin/python3 "$here/make_format_fixtures.py"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cc -O1 -o "$tmp/write_por" "$here/write_por.c" -lreadstat
"$tmp/write_por" survey_ascii.por

# Damaged files: each format's file cut in half, and a text file under a statistics name.
for f in survey.sav survey.dta survey.xlsx survey.ods survey_ascii.xpt survey_ascii.sas7bdat; do
  size=$(stat -c %s "$f")
  head -c $((size / 2)) "$f" > "truncated_${f}"
done
printf 'q1,q2\r\n1,2\r\n' > not_spss.sav
