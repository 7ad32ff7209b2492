#!/usr/bin/env bash
# alphacalc-cli raw on a raw-data text file of 1,000,000 observations of 20 questionnaire answers,
# end to end (import, calculation, report): the wall time and the peak resident size, from GNU
# time. Targets: under 10 seconds and under 1.5 GB.
#
# The program has no second, plain way to run this command, so beside it stand two runs of the
# same binary on the same file that show where the time goes: `alphacalc-cli csv` (the same text
# import, then the CSV export instead of the calculation) and `cat` of the file (reading its bytes
# and nothing more).
#
# Usage: bench/raw_end_to_end.sh [BUILD_DIR]   (default: build-bench)
set -euo pipefail

build=${1:-build-bench}
cli=$build/src/cli/alphacalc-cli
[ -x "$cli" ] || { echo "raw_end_to_end: no $cli (build the benchmarks first)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "raw_end_to_end: GNU time (/usr/bin/time) is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/survey.txt

# The answers 1 to 5, and now and then 3.5, from a fixed seed.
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
echo "raw_end_to_end: $(wc -l < "$data") lines, $(stat -c %s "$data") bytes; load: $(uptime)"

# Runs the command under GNU time; prints its wall time and peak resident size.
measure() {
  local name=$1; shift
  local log=$work/time.log
  if ! LC_ALL=C /usr/bin/time -v -o "$log" "$@" > /dev/null; then
    echo "raw_end_to_end: $name failed" >&2
    cat "$log" >&2
    exit 1
  fi
  local wall peak
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$log")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
  printf '%-28s %10s wall  %8.1f MB peak\n' "$name" "$wall" "$(awk -v k="$peak" 'BEGIN { print k / 1000 }')"
  last_wall=$wall
  last_peak=$peak
}

seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }' <<< "$1"; }

measure "alphacalc-cli raw" "$cli" raw "$data" "$work/report.txt"
raw_seconds=$(seconds "$last_wall")
raw_peak_kb=$last_peak
measure "alphacalc-cli csv (same import)" "$cli" csv "$data" "$work/export.csv"
measure "cat (reading the file)" cat "$data"

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v < t) ? "met" : "MISSED" }'; }
echo "raw end to end: ${raw_seconds} s (target under 10 s: $(verdict "$raw_seconds" 10)), peak $((raw_peak_kb / 1000)) MB (target under 1500 MB: $(verdict "$raw_peak_kb" 1500000))"
