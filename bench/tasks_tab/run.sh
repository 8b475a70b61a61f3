#!/usr/bin/env bash
# Runs the Tasks tab benchmark with the OpenGL renderer (Mesa under Xvfb) and with Qt Quick's
# software renderer.  Usage: bench/tasks_tab/run.sh <build dir>
set -euo pipefail
build_dir=${1:-build/bench}
binary="$build_dir/bench/tasks_tab/bench_tasks_tab"
echo "-- OpenGL renderer (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
"$binary"
echo "-- software renderer (load average: $(cut -d' ' -f1-3 /proc/loadavg))"
QT_QUICK_BACKEND=software "$binary"
