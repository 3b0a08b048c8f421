#!/usr/bin/env bash
# Builds the command-line program and turns the example units into a help
# project, then compiles that into an HTML help site and, with chmcmd, a CHM.
# The release build is configured as "Building by hand" configures it (with the
# window when Qt is there); only the command line is built here.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "Building the command-line program (a minute or more on a busy machine)..."
cmake --preset release >/dev/null
# The build's own progress lines: on a loaded machine this takes minutes.
cmake --build --preset release --target quillmark-cli
echo
out="$(mktemp -d "${TMPDIR:-/tmp}/quillmark-example.XXXXXX")"
set +e
build/release/bin/quillmark-cli --project "$out/Example.hpj" --template examples/ --html "$out/site" --chm
status=$?
set -e
echo
echo "Files written to $out:"
ls -l "$out"
echo
echo "Open the help in a browser: $out/site/index.html"
[ -f "$out/site/Example.chm" ] && echo "The compiled HTML Help file: $out/site/Example.chm"
exit $status
