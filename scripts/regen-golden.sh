#!/usr/bin/env bash
# Rewrites the expected RTF files of the topic writer tests (tests/data/rtf/*.rtf)
# from the current code. Read the changed files before committing them: a golden
# file is only worth something if its content was checked by eye.
# Usage: scripts/regen-golden.sh [build folder, default build/dev]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset dev -B "$build" -DQM_BUILD_GUI=OFF >/dev/null
fi
cmake --build "$build" --target test_rtf >/dev/null
QM_REGEN_GOLDEN=1 "$build/bin/test_rtf" --gtest_filter='Fixtures/GoldenTest.*' --gtest_brief=1
git --no-pager diff --stat -- tests/data/rtf/
