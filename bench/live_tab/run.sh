#!/usr/bin/env bash
# The Live tab's costs, each beside a floor measured in the same run:
#   1. the tasks card's evaluation with 10 000 open tasks in a real store beside the same keys and a
#      plain std::stable_sort (target <= 1.5).
#   bench/live_tab/run.sh <build-dir>
# Use a Release build: sanitizers multiply the figures.
set -euo pipefail
build_dir=$(cd "${1:?usage: run.sh <build-dir>}" && pwd)
program="$build_dir/bench/live_tab/bench_live_tab_tasks_card"
[ -x "$program" ] || { echo "live_tab: missing $program (build bench_live_tab_tasks_card)"; exit 1; }
QT_QPA_PLATFORM=offscreen "$program"
