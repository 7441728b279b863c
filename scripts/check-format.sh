#!/usr/bin/env bash
# Fails when a C++ source or header of the tree differs from the style of .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format not installed"; exit 1; }
bad=$(git ls-files '*.cpp' '*.h' | while read -r f; do
  [ -f "$f" ] || continue
  clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
if [ -n "$bad" ]; then
  echo "Files not in the tree's style (run clang-format -i on them):"
  echo "$bad"
  exit 1
fi
echo "format: every file in style"
