#!/usr/bin/env bash
# Fails when a C++ source or header of the tree differs from the style of .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format not installed"; exit 1; }
if ! out=$(git ls-files -z '*.cpp' '*.h' | xargs -0 -n 40 -P 4 clang-format --dry-run -Werror 2>&1); then
  echo "Files not in the tree's style (run clang-format -i on them):"
  printf '%s\n' "$out" | grep -o '^[^ :"#]*\.\(cpp\|h\):' | tr -d : | sort -u
  exit 1
fi
echo "format: every file in style"
