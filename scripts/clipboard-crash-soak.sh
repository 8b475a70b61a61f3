#!/usr/bin/env bash
# The long run of the clipboard history's crash-consistency test: thousands of SIGKILLs at random
# moments, new seeds each run (bench/clipboard_history/crash_soak.cpp). Prints counts and trials
# per second; exits non-zero when a trial failed.
#   scripts/clipboard-crash-soak.sh [trials (2000)] [first seed]
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${KALVOR_BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVOR_BUILD_TESTS=OFF -DKALVOR_BUILD_BENCH=ON > /dev/null
cmake --build "$build_dir" --parallel "${KALVOR_BUILD_JOBS:-$(nproc)}" --target clipboard_crash_soak clipboard_crash_worker
exec "$build_dir/bench/clipboard_history/clipboard_crash_soak" "$build_dir/bench/clipboard_history/clipboard_crash_worker" "$@"
