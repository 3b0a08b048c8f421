#!/usr/bin/env bash
# Rewrites the expected outputs of the topic writers from the current code:
# the classic golden files (tests/data/rtf/*.rtf), the Delphi 12 ones
# (tests/data/modern/*.rtf and *.txt) and the digest of the classic topic
# files of the generated units, the examples and the quirks unit
# (tests/data/rtf/classic-digest.txt). Read the changed files before
# committing them: a golden file is only worth something if its content was
# checked by eye, and a digest only if the change of bytes is meant.
# Usage: scripts/regen-golden.sh [build folder, default build/dev]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset dev -B "$build" -DQM_BUILD_GUI=OFF >/dev/null
fi
cmake --build "$build" --target test_rtf >/dev/null
QM_REGEN_GOLDEN=1 "$build/bin/test_rtf" --gtest_brief=1 \
  --gtest_filter='Fixtures/GoldenTest.*:Fixtures/ModernGoldenTest.*:DifferentialTest.TopicFilesMatchTheirDigest'
git --no-pager diff --stat -- tests/data/rtf/ tests/data/modern/
git status --short -- tests/data/rtf/ tests/data/modern/
