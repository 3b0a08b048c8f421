#!/usr/bin/env bash
# Builds the benchmarks (bench preset), runs the whole-scan benchmarks and
# prints what the performance targets are about:
#   - whole scan of a ~1 MB unit (3,000 members) against the tokeniser alone,
#   - time when the members double (1,500 -> 3,000, 2,500 -> 5,000, 3,000 -> 6,000),
#   - the plain (restart-from-zero) lookups against the indexed ones,
#   - peak memory of one scan of the 1 MB unit (getrusage and /usr/bin/time -v),
#   - write system calls of the command line on that unit (strace -c), when strace is there.
# Times are the lowest CPU time of 7 repetitions: on a shared machine the wall
# time also counts waiting for a core, and the slower repetitions mostly
# measure the neighbours. The RTF files go to TMPDIR (/dev/shm when there is
# one), so that the file system's own work does not blur the figures either.
#
# Usage: bench/run-bench.sh [build folder, default build/bench] [extra benchmark arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
shift || true

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset bench -B "$build" >/dev/null
fi
cmake --build "$build" --target bench_scan bench_scan_once bench_make_unit quillmark-cli >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo

if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ]; then export TMPDIR=/dev/shm; fi
"$build/bin/bench_scan" --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
  --benchmark_format=json "$@" 2>/dev/null >"$work/bench.json"

# name -> lowest CPU time in ms (the JSON has one field per line)
awk -F'"' '
  /"name":/ { name = $4 }
  /"aggregate_name":/ { aggregate = $4 }
  /"cpu_time":/ { split($3, v, /[:,]/); cpu = v[2] + 0 }
  /"time_unit":/ {
    unit = $4
    if (aggregate == "min") {
      sub(/_min$/, "", name)
      if (unit == "us") cpu /= 1000; else if (unit == "ns") cpu /= 1000000; else if (unit == "s") cpu *= 1000
      printf "%s %.3f\n", name, cpu
    }
  }' "$work/bench.json" >"$work/times.txt"

t() { awk -v n="$1" '$1 == n { print $2 }' "$work/times.txt"; }
ratio() {
  local a b
  a="$(t "$1")"; b="$(t "$2")"
  if [ -n "$a" ] && [ -n "$b" ]; then awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }'; else echo "-"; fi
}

echo "Lowest CPU time of 7 repetitions (ms):"
printf "  %-8s %12s %12s %12s %12s %14s %14s\n" members "unit bytes" tokenise "scan index" "scan plain" "index/tokenise" "plain/index"
for m in 10 100 1000 1500 2500 3000 5000 6000; do
  printf "  %-8s %12s %12s %12s %12s %14s %14s\n" "$m" "$("$build/bin/bench_make_unit" "$m" "$work/G$m.pas" && stat -c %s "$work/G$m.pas")" \
    "$(t BM_Tokenise/$m)" "$(t BM_WholeScan/indexed/$m)" "$(t BM_WholeScan/reference/$m)" \
    "$(ratio BM_WholeScan/indexed/$m BM_Tokenise/$m)" "$(ratio BM_WholeScan/reference/$m BM_WholeScan/indexed/$m)"
done
echo
echo "Doubling the members (indexed whole scan, time ratio):"
for pair in "1500 3000" "2500 5000" "3000 6000"; do
  set -- $pair
  echo "  $1 -> $2: $(ratio BM_WholeScan/indexed/$2 BM_WholeScan/indexed/$1)"
done
echo
echo "Parts of the 3,000-member scan (ms): read+join $(t BM_ReadAndJoin/3000), parser $(t BM_ParseUnit/3000), index pass $(t BM_IndexBuild/3000)"
echo "examples/ShapeKit.pas (ms): tokenise $(t BM_ExampleTokenise), scan indexed $(t BM_ExampleScan/indexed), scan plain $(t BM_ExampleScan/reference)"
echo

# The 5-times target once more, with the two benchmarks run by turns in
# several rounds: a noisy neighbour then slows both of a round alike, and the
# lowest of all rounds is the least disturbed figure of each.
echo "Whole scan against the tokeniser, 3,000 members, 5 rounds by turns (lowest CPU time of 7 repetitions, ms):"
for round in 1 2 3 4 5; do
  "$build/bin/bench_scan" --benchmark_filter='^BM_(WholeScan/indexed|Tokenise)/3000$' --benchmark_repetitions=7 \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
    awk -F'"' -v round="$round" '
      /"name":/ { name = $4 }
      /"aggregate_name":/ { aggregate = $4 }
      /"cpu_time":/ { split($3, v, /[:,]/); cpu = v[2] + 0 }
      /"time_unit":/ { if (aggregate == "min") { if (name ~ /WholeScan/) scan = cpu; else tok = cpu } }
      # The counters come after the time unit in each record.
      /"user_ms":/ { split($3, v, /[:,]/); if (aggregate == "min") scanUser = v[2] + 0 }
      /"system_ms":/ { split($3, v, /[:,]/); if (aggregate == "min") scanSys = v[2] + 0 }
      END { printf "%d %.3f %.3f %.3f %.3f\n", round, scan, tok, scanUser, scanSys }'
done >"$work/rounds.txt"
awk '{ printf "  round %d: scan %.3f (user %.3f, system %.3f), tokenise %.3f, scan/tokenise %.2f\n", $1, $2, $4, $5, $3, $2 / $3 }
     NR == 1 || $2 < scan { scan = $2 } NR == 1 || $3 < tok { tok = $3 }
     NR == 1 || $4 < user { user = $4 } NR == 1 || $5 < sys { sys = $5 }
     END { printf "  lowest: scan %.3f, tokenise %.3f, scan/tokenise %.2f; user time alone %.3f (%.2f times the tokeniser), system time %.3f\n",
                  scan, tok, scan / tok, user, user / tok, sys }' "$work/rounds.txt"
echo

unit="$work/G3000.pas"
echo "One scan of the $(stat -c %s "$unit")-byte unit, peak memory:"
for search in "" "--reference"; do
  line="$("$build/bin/bench_scan_once" $search "$unit")"
  peak="$( { /usr/bin/time -v "$build/bin/bench_scan_once" $search "$unit" >/dev/null; } 2>&1 | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')"
  echo "  $line time_v_max_rss_kb=$peak"
done
mkdir -p "$work/out"
cli_peak="$( { /usr/bin/time -v "$build/bin/quillmark-cli" --project "$work/out/Help.hpj" --quiet --no-save "$unit" >/dev/null; } 2>&1 | awk -F: '/Maximum resident/ {gsub(/ /, "", $2); print $2}')"
echo "  quillmark-cli: max_rss_kb=$cli_peak"
echo

if command -v strace >/dev/null; then
  echo "write system calls of quillmark-cli on that unit (strace -c -e trace=write):"
  strace -f -c -e trace=write "$build/bin/quillmark-cli" --project "$work/out/Help.hpj" --quiet --no-save "$unit" \
    2>&1 >/dev/null | awk '/write|calls/'
  echo "  RTF file: $(stat -c %s "$work/out/G3000.rtf") bytes"
else
  echo "strace is not installed: no system call count (apt-get install strace)"
fi
