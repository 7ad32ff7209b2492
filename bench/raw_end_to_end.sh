#!/usr/bin/env bash
# alphacalc-cli end to end on a questionnaire of 1,000,000 observations of 20 answers, measured
# against a yardstick in the same run, since the machine is shared and its speed varies:
#
# 1. The reference survey (bench/likert_csv: CSV, CR LF, answers 1 to 5 from a common factor and
#    noise, fixed seed). `alphacalc-cli raw` (import, 80-bit statistics, the whole report) and
#    numpy's loadtxt + cov on the same file (double precision, no report), taken in turns ROUNDS
#    times: the median wall times, their ratio and both peak resident sizes. Targets: ratio at
#    most 1.0, peak at most 400 MiB. The report's SHA-256 is compared with the report the program
#    has always written for this file.
# 2. The data listing of the same file (`alphacalc-cli list`): bytes written per second of the
#    whole command, import included. Target: at least 200 MB/s.
# 3. Ten times the survey (10,000,000 × 20, 410 MB): `raw` once, its time per million
#    observations against the median of step 1 (linear: near 1.0) and its peak. Target: at most
#    4 GB. RAW_BENCH_LARGE=0 leaves it out.
# 4. The raw-data text format (space-separated, a comment block, labels, some "3.5"), 1,000,000
#    × 20: `raw`, beside `csv` (the same import, then the CSV export) and `cat` of the file.
#
# Usage: bench/raw_end_to_end.sh [BUILD_DIR]   (default: build-bench)
#        ROUNDS=N (default 5), RAW_BENCH_LARGE=0|1 (default 1)
set -euo pipefail

build=${1:-build-bench}
rounds=${ROUNDS:-5}
cli=$build/src/cli/alphacalc-cli
generator=$build/bench/likert_csv
for program in "$cli" "$generator"; do
  [ -x "$program" ] || { echo "raw_end_to_end: no $program (build the benchmarks first)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "raw_end_to_end: GNU time (/usr/bin/time) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The SHA-256 of the report of the reference survey, as the program wrote it before any of its
# speed work: every later version must write the same bytes.
reference_report=892a4168c3ebafe44e1327042928b4cf949f547fd662c910cb7a141a96f76f51

# Runs a command under GNU time, its output thrown away; sets wall (seconds) and peak (KiB).
measure() {
  local log=$work/time.log
  if ! LC_ALL=C /usr/bin/time -f '%e %M' -o "$log" "$@" > /dev/null; then
    echo "raw_end_to_end: failed: $*" >&2
    cat "$log" >&2
    exit 1
  fi
  read -r wall peak < <(tail -n 1 "$log")
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
calc() { awk "BEGIN { printf \"$1\", $2 }"; }
verdict() { awk "BEGIN { print ($1) ? \"met\" : \"MISSED\" }"; }
mib() { calc '%.0f' "$1 / 1024"; }

echo "raw_end_to_end: load at start: $(uptime | sed 's/.*load average: //')"

# 1. raw against numpy.
csv=$work/survey.csv
"$generator" 1000000 20 "$csv"
echo "reference survey: $(stat -c %s "$csv") bytes, $(wc -l < "$csv") lines"

python=
for candidate in python3 /usr/bin/python3; do
  if command -v "$candidate" > /dev/null && "$candidate" -c 'import numpy' 2> /dev/null; then
    python=$candidate
    break
  fi
done
# This machine's OPENBLAS_CORETYPE and OPENBLAS_L2_SIZE slow a current numpy down; the yardstick
# runs without them, and nothing else changes.
numpy_cov=(env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$python" -c '
import sys, numpy
x = numpy.loadtxt(sys.argv[1], delimiter=",", skiprows=1)
c = numpy.cov(x, rowvar=False)
')

raw_walls=() raw_peaks=() numpy_walls=() numpy_peaks=()
for ((round = 1; round <= rounds; round++)); do
  measure "$cli" raw "$csv" "$work/report.txt"
  raw_walls+=("$wall") raw_peaks+=("$peak")
  if [ -n "$python" ]; then
    measure "${numpy_cov[@]}" "$csv"
    numpy_walls+=("$wall") numpy_peaks+=("$peak")
  fi
done
raw_wall=$(median "${raw_walls[@]}")
raw_peak=$(median "${raw_peaks[@]}")
echo "alphacalc-cli raw     walls ${raw_walls[*]} s; median $raw_wall s, peak $(mib "$raw_peak") MiB"
if [ -n "$python" ]; then
  numpy_wall=$(median "${numpy_walls[@]}")
  numpy_peak=$(median "${numpy_peaks[@]}")
  ratio=$(calc '%.2f' "$raw_wall / $numpy_wall")
  echo "numpy loadtxt + cov   walls ${numpy_walls[*]} s; median $numpy_wall s, peak $(mib "$numpy_peak") MiB ($python)"
  echo "ratio raw / numpy: $ratio (target at most 1.0: $(verdict "$ratio <= 1.0"))"
else
  echo "numpy: not found (scripts/install-deps bench installs it); no ratio"
fi
echo "raw peak: $(mib "$raw_peak") MiB (target at most 400 MiB: $(verdict "$raw_peak <= 400 * 1024"))"
report_sha=$(sha256sum "$work/report.txt" | cut -d' ' -f1)
echo "report: $(stat -c %s "$work/report.txt") bytes, sha256 $report_sha ($([ "$report_sha" = "$reference_report" ] && echo "as always" || echo "CHANGED"))"

# 2. The listing.
measure "$cli" list "$csv" "$work/listing.txt"
listing_bytes=$(stat -c %s "$work/listing.txt")
rate=$(calc '%.0f' "$listing_bytes / 1e6 / $wall")
echo "alphacalc-cli list    $listing_bytes bytes in $wall s: $rate MB/s (target at least 200: $(verdict "$rate >= 200")), peak $(mib "$peak") MiB"
rm -f "$work/listing.txt"

# 3. Ten times the data.
if [ "${RAW_BENCH_LARGE:-1}" != 0 ]; then
  large=$work/survey10.csv
  "$generator" 10000000 20 "$large"
  measure "$cli" raw "$large" "$work/report10.txt"
  per_million=$(calc '%.3f' "$wall / 10")
  echo "alphacalc-cli raw 10M $(stat -c %s "$large") bytes in $wall s: $per_million s per million against $raw_wall (x$(calc '%.2f' "$per_million / $raw_wall")), peak $(mib "$peak") MiB (target at most 4 GB: $(verdict "$peak <= 4e9 / 1024"))"
  rm -f "$large" "$work/report10.txt"
fi

# 4. The raw-data text format: the answers 1 to 5, and now and then 3.5, from a fixed seed.
data=$work/survey.txt
awk 'BEGIN {
  srand(20240601); n = 20; m = 1000000;
  printf "/* a questionnaire of %d items\r\n*/\r\n%d\r\n", n, n;
  for (k = 1; k <= n; k++) printf "item %d\r\n", k;
  for (j = 1; j <= m; j++) {
    line = j;
    for (k = 1; k <= n; k++) { r = int(rand() * 101); line = line " " (r == 100 ? "3.5" : 1 + r % 5); }
    printf "%s\r\n", line;
  }
  printf "-1\r\n";
}' > "$data"
echo "text survey: $(stat -c %s "$data") bytes, $(wc -l < "$data") lines"
measure "$cli" raw "$data" "$work/report.txt"
echo "alphacalc-cli raw (text)         $wall s, peak $(mib "$peak") MiB"
measure "$cli" csv "$data" "$work/export.csv"
echo "alphacalc-cli csv (same import)  $wall s, peak $(mib "$peak") MiB"
measure cat "$data"
echo "cat (reading the file)           $wall s"
echo "raw_end_to_end: load at end: $(uptime | sed 's/.*load average: //')"
