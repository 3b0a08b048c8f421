#!/usr/bin/env bash
# The site's cost as a user meets it: quillmark-cli scanning a project of
# generated units (one process), against quillmark-cli compiling that project
# into the HTML site (another), first into a missing folder and then again
# over the site it wrote. Lowest wall time and its CPU time (user + system)
# of several rounds, the runs taken by turns so that a slow spell of the
# shared machine hits all alike. Everything lives in one folder under TMPDIR.
#
# Usage: bench/site-cli.sh [build folder, default build/bench] [units, default 300] [rounds, default 7]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"
units="${2:-300}"
rounds="${3:-7}"

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset bench -B "$build" >/dev/null
fi
cmake --build "$build" --target quillmark-cli bench_make_unit >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/units"
# Three classes of thirteen members per unit, each unit and class its own name
# so that topic ids differ from unit to unit.
"$build/bin/bench_make_unit" 39 "$work/GenBench.pas"
for ((i = 0; i < units; i++)); do
  sed -e "s/TGenControl/TGen${i}_GenControl/g" -e "s/^unit GenBench;/unit GenBench$i;/" \
    "$work/GenBench.pas" >"$work/units/GenBench$i.pas"
done
cli=("$build/bin/quillmark-cli" --quiet --standard-dir data --project "$work/help/Help.hpj")

# Prints "wall_ms cpu_ms" of one run of the command.
measure() {
  local out
  out=$( { /usr/bin/env TIMEFORMAT='%R %U %S' bash -c 'time "$@" >/dev/null 2>&1' _ "$@"; } 2>&1 | tail -1)
  awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }' <<<"$out"
}

best() {  # keeps the lowest wall time and the CPU time of that run
  local name=$1 wall=$2 cpu=$3
  if [ -z "${low[$name]:-}" ] || [ "$wall" -lt "${low[$name]%% *}" ]; then low[$name]="$wall $cpu"; fi
}

declare -A low
for ((r = 0; r < rounds; r++)); do
  read -r w c < <(measure "${cli[@]}" "$work/units")
  best scan "$w" "$c"
  rm -rf "$work/site"
  read -r w c < <(measure "${cli[@]}" --append --html "$work/site")
  best compile "$w" "$c"
  read -r w c < <(measure "${cli[@]}" --append --html "$work/site")
  best again "$w" "$c"
done

rtf=$(cat "$work"/help/*.rtf | wc -c)
files=$(find "$work/site" -type f | wc -l)
printf "%d units, %d bytes of RTF, %d site files; lowest wall ms of %d rounds (CPU ms of that run)\n" \
  "$units" "$rtf" "$files" "$rounds"
printf "%-40s %8s %8s\n" "run" "wall" "cpu"
printf "%-40s %8s %8s\n" "scan of the units" ${low[scan]}
printf "%-40s %8s %8s\n" "compile into a missing folder" ${low[compile]}
printf "%-40s %8s %8s\n" "compile again over that site" ${low[again]}
