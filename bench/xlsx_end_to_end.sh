#!/usr/bin/env bash
# The .xlsx import end to end, against R's readxl (C++, RapidXML) and openpyxl in read-only mode
# reading the same workbook, in the same run (the machine is shared and its speed varies):
#
# 1. The reference survey (bench/likert_csv) of 100,000 observations of 20 answers, saved as a
#    workbook by `alphacalc-cli xlsx` (libxlsxwriter). `alphacalc-cli csv WORKBOOK /dev/null`
#    (the import, then the CSV export), `readxl::read_excel` of the sheet (Rscript) and openpyxl's
#    read-only iteration over every value of the sheet, taken in turns ROUNDS times: the median
#    wall times and their ratios, each program's start included. Targets: the import at least 3
#    times as fast as readxl (ratio at most 0.333), and faster than openpyxl.
# 2. Peak memory: the workbook's import against the CSV import of the same data (which holds the
#    worksheet and nothing else) and the shared strings of the workbook. Each peak is also taken
#    above the same program's peak on a file of its format with one observation: the program's
#    own part (code and libraries paged in, buffers), which does not grow with the data. Target:
#    what the workbook's data adds at most what the CSV file's adds plus the shared strings' XML,
#    since the sheet's XML is streamed; both raw peaks are shown beside it.
#
# Usage: bench/xlsx_end_to_end.sh [BUILD_DIR]   (default: build-bench); ROUNDS=N (default 5)
set -euo pipefail

build=${1:-build-bench}
rounds=${ROUNDS:-5}
cli=$build/src/cli/alphacalc-cli
generator=$build/bench/likert_csv
for program in "$cli" "$generator"; do
  [ -x "$program" ] || { echo "xlsx_end_to_end: no $program (build the benchmarks first)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "xlsx_end_to_end: GNU time (/usr/bin/time) is missing" >&2; exit 1; }
python=/usr/bin/python3
"$python" -c 'import openpyxl' 2> /dev/null || { echo "xlsx_end_to_end: python3-openpyxl is missing" >&2; exit 1; }
rscript=/usr/bin/Rscript
"$rscript" --vanilla -e 'library(readxl)' 2> /dev/null || { echo "xlsx_end_to_end: r-cran-readxl is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs a command under GNU time, its output thrown away; sets wall (seconds) and peak (KiB).
measure() {
  local log=$work/time.log
  if ! LC_ALL=C /usr/bin/time -f '%e %M' -o "$log" "$@" > /dev/null; then
    echo "xlsx_end_to_end: failed: $*" >&2
    cat "$log" >&2
    exit 1
  fi
  read -r wall peak < <(tail -n 1 "$log")
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk "BEGIN { print ($1) ? \"met\" : \"MISSED\" }"; }
mib() { calc '%.1f' "$1 / 1024"; }

echo "xlsx_end_to_end: load at start: $(uptime | sed 's/.*load average: //')"

csv=$work/survey.csv
xlsx=$work/survey.xlsx
"$generator" 100000 20 "$csv"
"$cli" xlsx "$csv" "$xlsx"
echo "workbook: $(stat -c %s "$xlsx") bytes (100,000 x 20, from $(stat -c %s "$csv") bytes of CSV)"

openpyxl_read=("$python" -c '
import sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
cells = 0
for row in book.worksheets[0].iter_rows(values_only=True):
    cells += len(row)
assert cells == 100001 * 20, cells
' "$xlsx")
readxl_read=("$rscript" --vanilla -e '
sheet <- readxl::read_excel(commandArgs(trailingOnly = TRUE)[1])
stopifnot(nrow(sheet) == 100000, ncol(sheet) == 20)
' "$xlsx")

"$generator" 1 20 "$work/one.csv"
"$cli" xlsx "$work/one.csv" "$work/one.xlsx"

# The peaks of each round too; a peak is taken as the least over the rounds (what another
# program's load adds to it is never below).
ours=() theirs=() readxl=() peaks=() csv_peaks=() csv_own_peaks=() xlsx_own_peaks=()
for ((round = 1; round <= rounds; round++)); do
  measure "$cli" csv "$xlsx" /dev/null
  ours+=("$wall") peaks+=("$peak")
  measure "${readxl_read[@]}"
  readxl+=("$wall")
  measure "${openpyxl_read[@]}"
  theirs+=("$wall")
  measure "$cli" csv "$csv" /dev/null
  csv_peaks+=("$peak")
  measure "$cli" csv "$work/one.csv" /dev/null
  csv_own_peaks+=("$peak")
  measure "$cli" csv "$work/one.xlsx" /dev/null
  xlsx_own_peaks+=("$peak")
done
ours_median=$(median "${ours[@]}")
theirs_median=$(median "${theirs[@]}")
readxl_median=$(median "${readxl[@]}")
ratio=$(calc '%.3f' "$ours_median / $theirs_median")
readxl_ratio=$(calc '%.3f' "$ours_median / $readxl_median")
echo "xlsx import (alphacalc-cli csv WORKBOOK /dev/null): median $ours_median s over $rounds rounds"
echo "readxl::read_excel (Rscript):                        median $readxl_median s"
echo "openpyxl read-only, every value:                     median $theirs_median s"
echo "ratio to readxl $readxl_ratio: target (at most 1/3) $(verdict "$readxl_ratio * 3 <= 1.0")"
echo "ratio to openpyxl $ratio: target (below 1.0) $(verdict "$ratio < 1.0")"

# 2. Peak memory (taken in the rounds above) against the CSV import of the same data, each also
# above its format's file of one observation.
least() { printf '%s\n' "$@" | sort -g | head -n 1; }
xlsx_peak=$(least "${peaks[@]}")
csv_peak=$(least "${csv_peaks[@]}")
csv_own=$(least "${csv_own_peaks[@]}")
xlsx_own=$(least "${xlsx_own_peaks[@]}")
shared=$(/usr/bin/python3 -c 'import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).getinfo("xl/sharedStrings.xml").file_size)' "$xlsx" 2> /dev/null || echo 0)
echo "peak: workbook $(mib "$xlsx_peak") MiB, the same data as CSV $(mib "$csv_peak") MiB, shared strings $(calc '%.2f' "$shared / 1048576") MiB"
echo "the program's own part (a file of one observation): workbook $(mib "$xlsx_own") MiB, CSV $(mib "$csv_own") MiB"
echo "added by the data: workbook $(mib $((xlsx_peak - xlsx_own))) MiB, CSV (the worksheet) $(mib $((csv_peak - csv_own))) MiB"
echo "the workbook's data at most the worksheet plus the shared strings: $(verdict "$xlsx_peak - $xlsx_own <= $csv_peak - $csv_own + $shared / 1024")"
echo "raw peaks, the workbook's at most the CSV import's plus the shared strings: $(verdict "$xlsx_peak <= $csv_peak + $shared / 1024")"
