#!/usr/bin/env bash
# Times quillmark-cli (RTF topic file) and PasDoc (HTML pages) on the same
# units in one run: generated units of growing size and the example units.
# Each tool runs each unit RUNS times (default 3); the best wall time counts,
# process start included. PasDoc is another documentation tool, used here only
# as a yardstick: install it with apt-get install pasdoc.
#
# Usage: bench/compare-peer.sh [build folder, default build/bench] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
runs="${2:-3}"

if ! command -v pasdoc >/dev/null; then
  echo "PasDoc is not installed (apt-get install pasdoc)" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset bench -B "$build" >/dev/null
fi
cmake --build "$build" --target quillmark-cli bench_make_unit >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/units" "$work/rtf" "$work/html"

units=()
for members in 10 100 1000 3000 5000; do
  "$build/bin/bench_make_unit" "$members" "$work/units/Gen$members.pas"
  units+=("$work/units/Gen$members.pas")
done
for example in examples/*.pas; do units+=("$example"); done

# Best wall time in ms of RUNS runs of the command.
best_ms() {
  local best="" start end ms
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    end=$(date +%s%N)
    ms=$(( (end - start) / 1000000 ))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

echo "PasDoc: $(pasdoc --version 2>&1 | head -1)"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
printf "%-16s %10s %14s %12s %16s\n" unit bytes "quillmark ms" "pasdoc ms" "pasdoc/quillmark"
total_q=0
total_p=0
for unit in "${units[@]}"; do
  q=$(best_ms "$build/bin/quillmark-cli" --project "$work/rtf/Help.hpj" --quiet --no-save "$unit")
  p=$(best_ms pasdoc --format html --output "$work/html" --verbosity 0 "$unit")
  total_q=$((total_q + q))
  total_p=$((total_p + p))
  ratio=$(awk -v p="$p" -v q="$q" 'BEGIN { if (q > 0) printf "%.1f", p / q; else print "-" }')
  printf "%-16s %10s %14s %12s %16s\n" "$(basename "$unit")" "$(stat -c %s "$unit")" "$q" "$p" "$ratio"
done
printf "%-16s %10s %14s %12s %16s\n" all "" "$total_q" "$total_p" \
  "$(awk -v p="$total_p" -v q="$total_q" 'BEGIN { if (q > 0) printf "%.1f", p / q; else print "-" }')"
