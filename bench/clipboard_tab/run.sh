#!/usr/bin/env bash
# Runs the Clipboard tab benchmark with the OpenGL renderer (Mesa under Xvfb) and with Qt Quick's
# software renderer, inside the test session.  Usage: bench/clipboard_tab/run.sh <build dir>
set -euo pipefail
build_dir=${1:-build/bench}
binary="$build_dir/bench/clipboard_tab/bench_clipboard_tab"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "-- OpenGL renderer"
"$binary"
echo "-- software renderer"
QT_QUICK_BACKEND=software "$binary"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
