#!/usr/bin/env bash
# Builds the reader fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for N seconds (default 60), each
# from the fixtures of its files as its seed corpus: the pattern readers, the
# readers with a block path held to their record-by-record reading
# (exact_<reader>: any difference between the two is a failure), and the
# readers of the file commands (profile files, raw multidetector files,
# buffer files, the settings file and the recent-files list). Any crash, hang
# (a run longer than 10 s), leak or sanitizer report stops the script with its
# artifact in build-fuzz/artifacts/. The script fails when a fuzzer fails
# (found a fault or ended with any other error) or when a READER names no
# target. FUZZ_JOBS (default: the processors) is both the build's job count
# and how many fuzzers run at once; each run's output is in build-fuzz/logs/.
#   scripts/fuzz.sh [SECONDS] [READER ...]     e.g. FUZZ_JOBS=3 scripts/fuzz.sh 60 dmc prf
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-$(nproc)}
scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTESSIVAR_FUZZ=ON -DTESSIVAR_TESTS=ON >/dev/null
cmake --build build-fuzz --target fuzzers -j "$jobs"
readers=("$@")
if [ ${#readers[@]} -eq 0 ]; then
  readers=($(cd build-fuzz/tests && ls patterns/fuzz_* profiles/fuzz_* | sed 's|.*/fuzz_||'))
fi
unknown=()
for r in "${readers[@]}"; do
  [ -x "build-fuzz/tests/patterns/fuzz_$r" ] || [ -x "build-fuzz/tests/profiles/fuzz_$r" ] ||
    unknown+=("$r")
done
if [ ${#unknown[@]} -gt 0 ] || [ ${#readers[@]} -eq 0 ]; then
  echo "no fuzz target for: ${unknown[*]:-any reader}; the targets are:" >&2
  (cd build-fuzz/tests && ls patterns/fuzz_* profiles/fuzz_* | sed 's|.*/fuzz_||' | tr '\n' ' ') >&2
  echo >&2
  exit 1
fi

# The fixtures a reader's corpus starts from.
seeds() {
  case $1 in
    prf) echo tests/fixtures/prf ;;
    raw) echo tests/fixtures/raw ;;
    settings) echo tests/fixtures/settings ;;
    recent) echo tests/fixtures/recent ;;
    buffer) echo tests/fixtures/buffer ;;
    background) echo tests/fixtures/patterns tests/fixtures/files ;;
    *) echo tests/fixtures/patterns tests/fixtures/exact ;;
  esac
}

mkdir -p build-fuzz/artifacts build-fuzz/logs
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Each run leaves its fuzzer's exit status in build-fuzz/logs/READER.status:
# 0 when the time ran out with nothing found.
run() {
  local r=$1 exe corpus log rc=0
  exe=$(ls build-fuzz/tests/*/fuzz_"$r")
  corpus=build-fuzz/corpus/$r
  log=build-fuzz/logs/$r.log
  mkdir -p "$corpus"
  for d in $(seeds "$r"); do cp -n "$d"/* "$corpus"/ 2>/dev/null || true; done
  "$exe" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix=build-fuzz/artifacts/"$r"- -print_final_stats=1 >"$log" 2>&1 || rc=$?
  echo "$rc" >build-fuzz/logs/"$r".status
  local runs
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  echo "== fuzz_$r: ${runs:-?} runs in ${seconds}s ($(( ${runs:-0} / seconds )) a second)"
  grep -E "^(==[0-9]+==|SUMMARY|.*ERROR)" "$log" || true
}

for r in "${readers[@]}"; do
  rm -f build-fuzz/logs/"$r".status
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "$r" &
done
wait
failed=0
for r in "${readers[@]}"; do
  status=$(cat build-fuzz/logs/"$r".status 2>/dev/null || echo "none")
  if [ "$status" != 0 ]; then
    echo "fuzz_$r failed (exit status $status; its output: build-fuzz/logs/$r.log)"
    failed=1
  fi
  if ls build-fuzz/artifacts/"$r"-* >/dev/null 2>&1; then
    echo "fuzz_$r found a failure: $(ls build-fuzz/artifacts/"$r"-*)"
    failed=1
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "no crash, hang or sanitizer report"
