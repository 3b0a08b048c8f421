#!/usr/bin/env bash
# Instructions (callgrind) of one whole scan per megabyte of unit, in the
# classic mode (Delphi 5) and in the Delphi 12 mode, on the generated
# component unit of 3,000 members (about 1 MB) and on a
# generated unit in today's style (both modes; the older ones misread it, but
# their cost per MB of the same text is the yardstick). The target: the
# Delphi 12 mode no slower per MB than the classic mode by more than 20 %.
#
# Usage: bench/count-delphi12.sh [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
command -v valgrind >/dev/null || { echo "valgrind is not installed (apt-get install valgrind)" >&2; exit 1; }
[ -f "$build/CMakeCache.txt" ] || cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target bench_scan_once bench_make_unit >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/bench_make_unit" 3000 "$work/GenBench.pas"
"$build/bin/bench_make_unit" --modern 140 "$work/Acme.Today.pas"

count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='*ScanFile*' "$@" 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }'
}
per_mb() { awk -v i="$1" -v b="$2" 'BEGIN { printf "%.1f", i / b * 1048576 / 1e6 }'; }

classic_bytes=$(stat -c %s "$work/GenBench.pas")
modern_bytes=$(stat -c %s "$work/Acme.Today.pas")
classic=$(count "$build/bin/bench_scan_once" "$work/GenBench.pas")
same=$(count "$build/bin/bench_scan_once" --delphi12 "$work/GenBench.pas")
today=$(count "$build/bin/bench_scan_once" --delphi12 "$work/Acme.Today.pas")
today5=$(count "$build/bin/bench_scan_once" "$work/Acme.Today.pas")

printf "%-34s %10s %14s %16s %8s\n" run bytes instructions "million per MB" "ratio"
base=$(per_mb "$classic" "$classic_bytes")
printf "%-34s %10s %14s %16s %8s\n" "Delphi 5, component unit" "$classic_bytes" "$classic" "$base" "1.00"
for row in "Delphi 12, component unit:$classic_bytes:$same" "Delphi 5, today's unit:$modern_bytes:$today5" \
           "Delphi 12, today's unit:$modern_bytes:$today"; do
  IFS=: read -r name bytes count <<<"$row"
  mb=$(per_mb "$count" "$bytes")
  printf "%-34s %10s %14s %16s %8s\n" "$name" "$bytes" "$count" "$mb" "$(awk -v a="$mb" -v b="$base" 'BEGIN { printf "%.2f", a / b }')"
done
