#!/usr/bin/env bash
# The Live tab's costs, each beside a floor measured in the same run, in the private test session:
#   1. the opening on Live with all three sections beside the designed reveal timeline (target
#      <= 1.1), the GUI thread's CPU in calendar refreshes during one opening beside one unchanged
#      refresh (target <= 2.0), and the "Now" tile's outline beside one rectangle's opacity
#      animated at the display's rate in the same window (frame p99 <= 1.15, CPU <= 1.3), under
#      the software and the OpenGL renderer (bench_live_tab_view);
#   2. the tasks card's evaluation with 10 000 open tasks in a real store beside the same keys and a
#      plain std::stable_sort (bench_live_tab_tasks_card; target <= 1.5);
#   3. idle: CPU per wall second of the real kalvor with the island closed after a Live session
#      (opened on Live, then closed), beside a kalvor that never opened Live (target 1.0: the Live
#      clock, the outline and the reveal leave nothing running); frames drawn while closed.
#   bench/live_tab/run.sh <build-dir> [seconds]
# Use a Release build: sanitizers multiply the figures.
set -euo pipefail
build_dir=$(cd "${1:?usage: run.sh <build-dir> [seconds]}" && pwd)
seconds=${2:-15}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$root/scripts/test-session.sh" "$0" "$build_dir" "$seconds"
fi

kalvor="$build_dir/src/app/kalvor"
program="$build_dir/bench/live_tab/bench_live_tab_tasks_card"
view="$build_dir/bench/live_tab/bench_live_tab_view"
frames="$build_dir/bench/live_media/bench_window_frames"
for binary in "$kalvor" "$program" "$view" "$frames"; do
  [ -x "$binary" ] || { echo "live_tab: missing $binary (build kalvor, bench_live_tab_tasks_card, bench_live_tab_view and bench_window_frames)"; exit 1; }
done
command -v xdotool > /dev/null || { echo "live_tab: xdotool is missing (scripts/install-deps.sh)"; exit 1; }

# Software first: what kalvor picks on a machine without a GPU render node (this one).
for renderer in ${KALVOR_BENCH_RENDERERS:-software opengl}; do
  if [ "$renderer" = software ]; then backend=software; else backend=; fi
  QT_QUICK_BACKEND=$backend "$view" "${KALVOR_BENCH_OUTLINE_SECONDS:-6}"
  echo
done

echo "== the tasks card"
QT_QPA_PLATFORM=offscreen "$program"
echo

scratch=$(mktemp -d /tmp/kalvor-live-tab.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Each program gets its own scratch home; Kalvor's preferences say the setup was seen and the
# island opens on Live.
prepare_home() {
  local name=$1 now_playing=$2 calendar=$3 tasks=$4
  mkdir -p "$scratch/$name/.config/Kalvor"
  printf '[General]\nkalvor.hasCompletedPermissionsOnboarding=true\nkalvor.lastActivePanelTab=Live\nkalvor.nowPlayingIntegrationEnabled=%s\nkalvor.calendarIntegrationEnabled=%s\nkalvor.showUpcomingTasksInLive=%s\n' \
    "$now_playing" "$calendar" "$tasks" > "$scratch/$name/.config/Kalvor/Kalvor.conf"
}
bench_name=live_tab
# start, stop, measure, wait_for_launch and hyper_l.
. "$here/../support/kalvor-process.sh"

xdotool mousemove 80 900
# xdotool maps the modifiers it needs on its first chord; let that happen first.
xdotool key ctrl+alt+shift+super+F12

# A kalvor that shows Live for a while and closes, then one that never opens.
prepare_home session true true true
start session "$kalvor"; session_pid=$started
wait_for_launch session
sleep "${KALVOR_BENCH_SETTLE_SECONDS:-8}"
hyper_l; sleep 5
xdotool key Escape; sleep 3
after_live=$(measure "$session_pid")
stop "$session_pid"

prepare_home never true true true
start never "$kalvor"; never_pid=$started
wait_for_launch never
sleep "${KALVOR_BENCH_SETTLE_SECONDS:-8}"
never_opened=$(measure "$never_pid")
stop "$never_pid"

echo "== idle after a Live session, $seconds s per row (ms of CPU per s; wake-ups per s; frames drawn)"
awk -v a="$after_live" -v n="$never_opened" 'BEGIN {
  split(a, x); split(n, y)
  printf "  closed after Live   %8.3f ms/s %7.1f /s %5d frames\n", x[1] / x[3] * 1e3, x[2] / (x[3] / 1e9), x[4]
  printf "  never opened        %8.3f ms/s %7.1f /s %5d frames\n", y[1] / y[3] * 1e3, y[2] / (y[3] / 1e9), y[4]
  if (y[1] > 0) printf "  after Live / never opened = %.2f (target 1.0)\n", (x[1] / x[3]) / (y[1] / y[3])
  else printf "  after Live - never opened = %+.3f ms/s (target 0)\n", (x[1] / x[3] - y[1] / y[3]) * 1e3
  printf "  threads that woke after Live: %s\n", x[5]
}'
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
