#!/usr/bin/env bash
# Copies the seeds of one fuzz target into a folder: its own corpus/<target>/
# and the files fuzz/seeds.txt names for it (under their path, so equal names
# don't clash). Files already there are kept.
#   fuzz/seed-corpus.sh TARGET FOLDER
set -euo pipefail
cd "$(dirname "$0")/.."
target=$1 folder=$2
mkdir -p "$folder"
[ -d "fuzz/corpus/$target" ] && cp -n fuzz/corpus/"$target"/* "$folder/"
while read -r name pattern; do
  [ "$name" = "$target" ] || continue
  for f in $pattern; do
    [ -f "$f" ] && cp -n "$f" "$folder/${f//\//_}"
  done
done < <(grep -v '^#' fuzz/seeds.txt)
exit 0
