#!/usr/bin/env bash
# Runs the frame-time benchmark with the OpenGL renderer (Mesa under Xvfb) and with Qt Quick's
# software renderer.  Usage: bench/frame_time/run.sh <build dir>
set -euo pipefail
build_dir=${1:-build/bench}
binary="$build_dir/bench/frame_time/bench_frame_time"
echo "-- OpenGL renderer"
"$binary"
echo "-- software renderer"
QT_QUICK_BACKEND=software "$binary"
