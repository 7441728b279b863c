#!/usr/bin/env bash
# The format check outside a git checkout: a copy of a few folders with the
# script passes, and fails naming a file planted out of style.
set -euo pipefail
root=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/scripts"
cp "$root/scripts/check-format.sh" "$tmp/scripts/"
cp "$root/.clang-format" "$tmp/"
cp -r "$root/utilities" "$tmp/"
out=$("$tmp/scripts/check-format.sh") || { echo "exported copy refused: $out"; exit 1; }
printf 'int  f( ){return 1 ;}\n' > "$tmp/utilities/planted.cpp"
if out=$("$tmp/scripts/check-format.sh"); then
  echo "a file out of style passed: $out"; exit 1
fi
case "$out" in *planted.cpp*) ;; *) echo "planted file not named: $out"; exit 1 ;; esac
echo "format check works in an exported tree"
