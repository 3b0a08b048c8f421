#!/usr/bin/env bash
# Counts the instructions (valgrind's callgrind) of one whole scan and of one
# pass of the token scanner over generated units of growing size. Unlike
# times on a shared machine, these counts repeat exactly, so the ratios of the
# targets (scan against tokeniser, time when the members double) read cleanly.
# Also splits the 3,000-member scan into its main parts.
#
# Usage: bench/count-instructions.sh [build folder, default build/bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/bench}"

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed (apt-get install valgrind)" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset bench -B "$build" >/dev/null
fi
cmake --build "$build" --target bench_scan_once bench_make_unit >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions spent inside the function Pattern during the command.
count() {
  local pattern="$1"
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect="$pattern" "$@" 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }'
}

printf "%-8s %10s %14s %14s %10s %12s\n" members bytes "tokenise" "scan" "scan/tok" "vs half"
previous=""
declare -A scans
for members in 10 100 1000 1500 3000 6000; do
  unit="$work/Gen$members.pas"
  "$build/bin/bench_make_unit" "$members" "$unit"
  tok=$(count '*TokeniseOnce*' "$build/bin/bench_scan_once" --tokenise "$unit")
  scan=$(count '*ScanFile*' "$build/bin/bench_scan_once" "$unit")
  scans[$members]=$scan
  half=$((members / 2))
  doubling="-"
  if [ -n "${scans[$half]:-}" ]; then
    doubling=$(awk -v a="$scan" -v b="${scans[$half]}" 'BEGIN { printf "%.2f", a / b }')
  fi
  printf "%-8s %10s %14s %14s %10s %12s\n" "$members" "$(stat -c %s "$unit")" "$tok" "$scan" \
    "$(awk -v a="$scan" -v b="$tok" 'BEGIN { printf "%.1f", a / b }')" "$doubling"
done

echo
echo "Plain (restart-from-zero) lookups, for comparison:"
for members in 100 1000; do
  unit="$work/Gen$members.pas"
  scan=$(count '*ScanFile*' "$build/bin/bench_scan_once" --reference "$unit")
  printf "  %-6s members: %14s instructions (%.1fx the indexed scan)\n" "$members" "$scan" \
    "$(awk -v a="$scan" -v b="${scans[$members]}" 'BEGIN { print a / b }')"
done

echo
echo "Parts of the 3,000-member scan (instructions, each with what it calls):"
valgrind --tool=callgrind --callgrind-out-file="$work/scan.out" \
  --toggle-collect='*ScanFile*' \
  "$build/bin/bench_scan_once" "$work/Gen3000.pas" >/dev/null 2>&1
callgrind_annotate --inclusive=yes "$work/scan.out" 2>/dev/null >"$work/parts.txt"
part() {
  awk -v pattern="$2" 'index($0, pattern) { gsub(/,/, "", $1); print $1; exit }' "$work/parts.txt" |
    xargs -I{} printf "  %-48s %12s\n" "$1" {}
}
part "whole scan (the unit read, then ScanUnit)" "ScanFile"
part "class description lookups (index pass included)" "TDescriptionFinder::ClassDescription"
part "  of which the index pass" "TDeclarationIndex::TDeclarationIndex"
part "member description lookups" "TDescriptionFinder::MemberDescription(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, qm::TPasTokenKindSet const&)"
part "standard member list lookups" "TStandardList::Lookup"
part "reading the unit file (ReadFileBytes)" "qm::ReadFileBytes"
part "comment stripping (TParser::PrepareText)" "TParser::PrepareText"
part "extracting classes (TParser::ExtractClasses)" "TParser::ExtractClasses"
part "lines joined with CR LF (JoinLinesCrlf)" "JoinLinesCrlf"
