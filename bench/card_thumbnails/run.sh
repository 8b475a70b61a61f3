#!/usr/bin/env bash
# Runs the card thumbnail benchmark in the test session: scripts/test-session.sh bench/card_thumbnails/run.sh [build dir]
# The fixture folder is made once (about 250 MB of photos, PDFs and videos) and kept between runs in
# $KALVOR_BENCH_CACHE (default /tmp/kalvor-bench-card-thumbnails); extra arguments pass to the program.
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build/bench}
shift || true
folder=${KALVOR_BENCH_CACHE:-/tmp/kalvor-bench-card-thumbnails}
# The folder is made by a process of its own, so the measuring process starts fresh (its resident
# size owes nothing to the fixtures it drew).
QT_QPA_PLATFORM=offscreen "$build_dir/bench/card_thumbnails/bench_card_thumbnails" --folder "$folder" --make-only "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$build_dir/bench/card_thumbnails/bench_card_thumbnails" \
  --folder "$folder" "$@"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
