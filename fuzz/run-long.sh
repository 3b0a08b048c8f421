#!/usr/bin/env bash
# A longer fuzzing campaign: RUNS executions of each target (all of them, or
# those named), each over a corpus kept between campaigns in
# build/fuzz/long/<target>/ (seeded from the repository), so that every run
# goes on from what the last one found. Prints per target the executions,
# the wall and CPU seconds and both rates. An input that breaks a rule is
# kept in build/fuzz/crashes/ and the script fails.
#   fuzz/run-long.sh 1000000                   # a million executions each
#   fuzz/run-long.sh 200000 site_writer pictures
#   FUZZ_MAX_LEN=65536 fuzz/run-long.sh 100000 topic_reader   # larger inputs
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
runs=${1:?usage: fuzz/run-long.sh RUNS [TARGET...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(unit_reader token_scanner ini_store whole_scan topic_reader project_merge modern_scan
  site_writer html_help pictures)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

crashes=$root/build/fuzz/crashes
mkdir -p "$crashes"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()
printf '%-14s %12s %9s %9s %10s %10s\n' target executions wall_s cpu_s exec/s exec/cpu_s
for t in "${targets[@]}"; do
  corpus=$root/build/fuzz/long/$t
  fuzz/seed-corpus.sh "$t" "$corpus"
  start=$(date +%s.%N)
  if /usr/bin/time -f '%U %S' -o "$log.time" "$root/build/fuzz/bin/fuzz_$t" "$corpus" -runs="$runs" \
       -max_len="${FUZZ_MAX_LEN:-4096}" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$crashes/$t-" >"$log" 2>&1; then
    end=$(date +%s.%N)
    executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    read -r user system <"$log.time"
    awk -v t="$t" -v n="$executed" -v w="$(echo "$end - $start" | bc)" -v c="$(echo "$user + $system" | bc)" \
      'BEGIN { printf "%-14s %12d %9.1f %9.1f %10.0f %10.0f\n", t, n, w, c, n / w, n / (c > 0 ? c : 1) }'
  else
    tail -n 30 "$log"
    echo "fuzz_$t FAILED; the input is in $crashes/"
    failed+=("$t")
  fi
  rm -f "$log.time"
done
if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}"
  exit 1
fi
