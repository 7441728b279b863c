#!/usr/bin/env bash
# Builds the benchmarks optimised and runs every one of them. The benchmarks
# of the real window (bench_drag, bench_model3d) need a display: without one
# they run on a virtual display (xvfb-run), or are skipped, with a note,
# where there is no xvfb-run. A benchmark program that fails does not stop
# the others; the script then ends with a failure naming it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSIVAR_BENCH=ON -DTESSIVAR_TESTS=OFF >/dev/null
cmake --build build-bench

needs_display() {
  case "$(basename "$1")" in
    bench_drag | bench_model3d) return 0 ;;
    *) return 1 ;;
  esac
}

failed=()
for b in build-bench/bench/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  run=("$b")
  if needs_display "$b" && [ -z "${DISPLAY:-}" ]; then
    if ! command -v xvfb-run >/dev/null; then
      echo "$(basename "$b"): skipped: no display and no xvfb-run" >&2
      continue
    fi
    # The screen of the window runs of the test suite; the real X front,
    # whatever platform the environment names.
    run=(env QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1600x1000x24" "$b")
  fi
  "${run[@]}" "$@" || failed+=("$(basename "$b")")
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
