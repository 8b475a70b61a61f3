#!/usr/bin/env bash
# Runs the task detail benchmark with the OpenGL renderer (Mesa under Xvfb) and with Qt Quick's
# software renderer.  Usage: bench/task_detail/run.sh <build dir>
set -euo pipefail
build_dir=${1:-build/bench}
binary="$build_dir/bench/task_detail/bench_task_detail"
echo "-- OpenGL renderer (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
"$binary"
echo "-- software renderer (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
QT_QUICK_BACKEND=software "$binary"
