#!/usr/bin/env bash
# Runs the frame-time benchmark with the OpenGL renderer (Mesa under Xvfb) and with Qt Quick's
# software renderer, each followed by the two card strip rows: the Clipboard tab's strip of 10 000
# generated clips scrolled at a steady speed beside a plain ListView (bench/clipboard_tab
# --strip-only), and its strip of 12 cards of every kind with their real pictures beside plain
# rounded rectangles (bench_card_strip).
# Usage: bench/frame_time/run.sh <build dir>
set -euo pipefail
build_dir=${1:-build/bench}
binary="$build_dir/bench/frame_time/bench_frame_time"
strip="$build_dir/bench/clipboard_tab/bench_clipboard_tab"
cards="$build_dir/bench/frame_time/bench_card_strip"
echo "-- OpenGL renderer"
"$binary"
"$strip" --strip-only
"$cards"
echo "-- software renderer"
QT_QUICK_BACKEND=software "$binary"
QT_QUICK_BACKEND=software "$strip" --strip-only
QT_QUICK_BACKEND=software "$cards"
