#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, ASan + UBSan) and runs each
# one for a short, bounded time over a copy of its corpus, so the runs add no
# files to the repository. Inputs are at most 4096 bytes (FUZZ_MAX_LEN): small
# inputs run many times faster and find most faults. Fails when a target
# crashes, hangs on one input or breaks one of its rules; the input that did
# it is kept in build/fuzz/crashes/. Longer campaigns: fuzz/run-long.sh.
#   FUZZ_SECONDS=600 scripts/fuzz-smoke.sh    # longer runs
#   FUZZ_TARGETS="project_merge" scripts/fuzz-smoke.sh   # some targets only
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${FUZZ_SECONDS:-30}
read -r -a targets <<<"${FUZZ_TARGETS:-unit_reader token_scanner ini_store whole_scan topic_reader project_merge modern_scan site_writer html_help pictures}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
crashes=$root/build/fuzz/crashes
mkdir -p "$crashes"
failed=()
for t in "${targets[@]}"; do
  fuzz/seed-corpus.sh "$t" "$work/$t"
  echo "=== fuzz_$t (${seconds} s)"
  if (cd "$work" && "$root/build/fuzz/bin/fuzz_$t" "$work/$t" -max_total_time="$seconds" -timeout=25 \
        -max_len="${FUZZ_MAX_LEN:-4096}" -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/$t-" >"$work/$t.log" 2>&1); then
    grep -E "^stat::(number_of_executed_units|average_exec_per_sec)" "$work/$t.log" || true
  else
    tail -n 30 "$work/$t.log"
    echo "fuzz_$t FAILED; the input is in $crashes/"
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing found problems in: ${failed[*]}"
  exit 1
fi
echo "fuzzing: all targets clean"
