#!/usr/bin/env bash
# Builds the command-line program and turns the example units into a help project.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release -DQM_BUILD_GUI=OFF >/dev/null
cmake --build --preset release --target quillmark-cli >/dev/null
out="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-example.XXXXXX")"
set +e
build/release/bin/quillmark-cli --project "$out/Example.hpj" --template examples/
status=$?
set -e
echo
echo "Files written to $out:"
ls -l "$out"
exit $status
