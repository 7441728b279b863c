#!/usr/bin/env bash
# Installs what is missing, builds tessivar and starts it.
#   scripts/start.sh            starts tessivar
#   scripts/start.sh tessivar035  starts the earlier build
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVAR_TESTS=OFF >/dev/null
cmake --build build --target "${1:-tessivar}"
exec "./build/app/${1:-tessivar}"
