#!/usr/bin/env bash
# Builds the pattern-reader fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for N seconds (default 60), each
# from the reader fixtures as its seed corpus. Any crash, hang (a run longer
# than 10 s), leak or sanitizer report stops the script with its artifact in
# build-fuzz/artifacts/.
#   scripts/fuzz.sh [SECONDS] [READER ...]     e.g. scripts/fuzz.sh 60 dmc gsas
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSIVAR_FUZZ=ON -DTESSIVAR_TESTS=ON >/dev/null
cmake --build build-fuzz --target fuzzers -j "$(nproc)"
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  readers=($(cd build-fuzz/tests/patterns && ls fuzz_* | sed 's/^fuzz_//'))
fi
mkdir -p build-fuzz/artifacts
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for r in "${readers[@]}"; do
  corpus=build-fuzz/corpus/$r
  mkdir -p "$corpus"
  cp -n tests/fixtures/patterns/* "$corpus"/ 2>/dev/null || true
  echo "== fuzz_$r for ${seconds}s"
  build-fuzz/tests/patterns/fuzz_$r "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix=build-fuzz/artifacts/"$r"- -print_final_stats=1 2>&1 | \
    grep -E "^(#[0-9]+ +DONE|Done|stat::number_of_executed_units|==[0-9]+==|SUMMARY|.*ERROR)" || true
  if ls build-fuzz/artifacts/"$r"-* >/dev/null 2>&1; then
    echo "fuzz_$r found a failure: $(ls build-fuzz/artifacts/"$r"-*)"
    exit 1
  fi
done
echo "no crash, hang or sanitizer report"
