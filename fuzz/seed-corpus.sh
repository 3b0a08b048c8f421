#!/usr/bin/env bash
# Copies the seeds of one fuzz target into a folder: its own corpus/<target>/
# and the files fuzz/seeds.txt names for it (under their path, so equal names
# don't clash). Files already there are kept.
#   fuzz/seed-corpus.sh TARGET FOLDER
set -euo pipefail
# The folder as the caller named it, before moving to the repository.
target=$1 folder=$(realpath -m "$2")
cd "$(dirname "$0")/.."
mkdir -p "$folder"
[ -d "fuzz/corpus/$target" ] && cp -n fuzz/corpus/"$target"/* "$folder/"
while read -r name pattern; do
  [ "$name" = "$target" ] || continue
  for f in $pattern; do
    [ -f "$f" ] && cp -n "$f" "$folder/${f//\//_}"
  done
done < <(grep -v '^#' fuzz/seeds.txt)
exit 0
