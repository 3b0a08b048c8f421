#!/usr/bin/env bash
# What --report adds to a run of quillmark-cli, on the coverage report's worst
# case: a unit of about 800 KB whose classes have ten undocumented methods
# each, so the report lists every method. Counts the instructions of the
# whole process under callgrind (they repeat exactly) and takes the lowest
# wall time of several runs, each without and with --report.
#
# Usage: bench/report-cost.sh [build folder, default build/bench] [unit bytes, default 800000]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
bytes="${2:-800000}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset bench -B "$build" >/dev/null
fi
cmake --build "$build" --target quillmark-cli bench_make_unit >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unit="$work/GenBare.pas"
"$build/bin/bench_make_unit" --undocumented "$bytes" "$unit"
cli=("$build/bin/quillmark-cli" --project "$work/help/Bare.hpj" --no-save --quiet --standard-dir data)

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }'
}

# One run's wall time in ms.
wall() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

# The lowest wall time of seven runs each, the two taken by turns so that a
# slow spell of the shared machine hits both alike.
plainMs=""
reportMs=""
timed() {
  for _ in 1 2 3 4 5 6 7; do
    local a b
    a=$(wall "${cli[@]}" "$unit")
    b=$(wall "${cli[@]}" --report "$work/gaps.tsv" "$unit")
    if [ -z "$plainMs" ] || [ "$a" -lt "$plainMs" ]; then plainMs=$a; fi
    if [ -z "$reportMs" ] || [ "$b" -lt "$reportMs" ]; then reportMs=$b; fi
  done
}

rows=$(("$build/bin/quillmark-cli" --project "$work/help/Bare.hpj" --no-save --standard-dir data \
  --report "$work/gaps.tsv" "$unit" >/dev/null || true) && wc -l <"$work/gaps.tsv")
plain=$(instructions "${cli[@]}" "$unit")
report=$(instructions "${cli[@]}" --report "$work/gaps.tsv" "$unit")
timed

printf "unit: %s bytes, report rows: %s\n" "$(stat -c %s "$unit")" "$((rows - 1))"
printf "%-16s %16s %10s\n" "" instructions "wall ms"
printf "%-16s %16s %10s\n" "scan" "$plain" "$plainMs"
printf "%-16s %16s %10s\n" "scan --report" "$report" "$reportMs"
awk -v a="$report" -v b="$plain" 'BEGIN { printf "--report adds %.2f%% instructions\n", 100 * (a - b) / b }'
