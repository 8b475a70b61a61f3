#!/usr/bin/env bash
# Runs the card thumbnail benchmark in the test session: scripts/test-session.sh bench/card_thumbnails/run.sh [build dir]
# The fixture folder is made once (about 2 GB of photos, PDFs and videos) and kept between runs in
# $KALVOR_BENCH_CACHE (default /tmp/kalvor-bench-card-thumbnails); extra arguments pass to the program.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build/bench}
shift || true
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build_dir/bench/card_thumbnails/bench_card_thumbnails" \
  --folder "${KALVOR_BENCH_CACHE:-/tmp/kalvor-bench-card-thumbnails}" "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
