#!/usr/bin/env bash
# Fails when a C++ source or header of the tree differs from the style of .clang-format.
# In a git checkout the tracked files are checked; in an exported tree (no git)
# every .cpp and .h under the tree, build folders left out.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format not installed"; exit 1; }
list_sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
  else
    find . \( -path './build*' -o -path './.git' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
  fi
}
files=$(list_sources | tr '\0' '\n')
if [ -z "$files" ]; then
  echo "format: no C++ sources found under $(pwd)"
  exit 1
fi
if ! out=$(printf '%s\n' "$files" | tr '\n' '\0' | xargs -0 -n 40 -P 4 clang-format --dry-run -Werror 2>&1); then
  echo "Files not in the tree's style (run clang-format -i on them):"
  printf '%s\n' "$out" | grep -o '^[^ :"#]*\.\(cpp\|h\):' | tr -d : | sort -u
  exit 1
fi
echo "format: every file in style"
