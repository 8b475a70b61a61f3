#!/usr/bin/env bash
# Idle CPU cost of Kalvor against an empty Qt GUI program, measured in the same run.
#   bench/idle_cpu/idle_cpu.sh <build-dir> [seconds]
# Runs inside the private test session (Xvfb, window manager, D-Bus, PulseAudio); starts the
# `kalvor` binary, the hover monitor on its own and the empty peer side by side, parks the
# pointer far from the island, lets them settle, then reads how much CPU time each used during
# `seconds` (default 60) of wall time. Use a Release build: sanitizers multiply the figures.
set -euo pipefail
build_dir=$(cd "${1:?usage: idle_cpu.sh <build-dir> [seconds]}" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$root/scripts/test-session.sh" "$0" "$build_dir" "$seconds"
fi

kalvor="$build_dir/src/app/kalvor"
monitor="$build_dir/bench/idle_cpu/idle_hover_monitor"
peer="$build_dir/bench/idle_cpu/idle_qt_peer"
for program in "$kalvor" "$monitor" "$peer"; do
  [ -x "$program" ] || { echo "idle_cpu: missing $program (build the kalvor, idle_hover_monitor and idle_qt_peer targets)"; exit 1; }
done

scratch=$(mktemp -d /tmp/kalvor-idle.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Every program gets its own scratch home so nothing touches the user's files.
start() {
  local name=$1; shift
  mkdir -p "$scratch/$name"
  HOME="$scratch/$name" XDG_CONFIG_HOME="$scratch/$name/.config" XDG_DATA_HOME="$scratch/$name/.local/share" \
    XDG_CACHE_HOME="$scratch/$name/.cache" QT_QPA_PLATFORM=xcb "$@" > "$scratch/$name.log" 2>&1 &
  pids+=($!)
  started=$!
}

# CPU time of a process in nanoseconds and the number of times it was scheduled, summed over its
# threads (schedstat: time on the CPU, waits, timeslices).
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {printf "%.0f\n", sum}'; }
slices() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $3} END {printf "%.0f\n", sum}'; }
# Timeslices of one named thread of a process (0 when it has none).
thread_slices() {
  local total=0 task
  for task in /proc/"$1"/task/*; do
    [ "$(cat "$task/comm" 2>/dev/null)" = "$2" ] || continue
    total=$((total + $(awk '{print $3}' "$task/schedstat")))
  done
  echo "$total"
}

xdotool mousemove 80 900
start kalvor "$kalvor"; kalvor_pid=$started
start monitor "$monitor"; monitor_pid=$started
start peer "$peer"; peer_pid=$started
# Start-up work is not idle work: the highlighting engine warms 4 s after launch, and its own
# timers run until its quiet collection a few seconds later.
sleep "${KALVOR_IDLE_SETTLE_SECONDS:-15}"

for pid in "$kalvor_pid" "$monitor_pid" "$peer_pid"; do
  kill -0 "$pid" 2>/dev/null || { echo "idle_cpu: a program exited early (pid $pid)"; tail -n 20 "$scratch"/*.log; exit 1; }
done

k0=$(cpu_ns "$kalvor_pid"); m0=$(cpu_ns "$monitor_pid"); p0=$(cpu_ns "$peer_pid")
ks0=$(slices "$kalvor_pid"); ms0=$(slices "$monitor_pid"); ps0=$(slices "$peer_pid"); t0=$(date +%s%N)
hs0=$(thread_slices "$kalvor_pid" ClipboardHighlight)
sleep "$seconds"
k1=$(cpu_ns "$kalvor_pid"); m1=$(cpu_ns "$monitor_pid"); p1=$(cpu_ns "$peer_pid")
ks1=$(slices "$kalvor_pid"); ms1=$(slices "$monitor_pid"); ps1=$(slices "$peer_pid"); t1=$(date +%s%N)
hs1=$(thread_slices "$kalvor_pid" ClipboardHighlight)

awk -v k=$((k1 - k0)) -v m=$((m1 - m0)) -v p=$((p1 - p0)) -v w=$((t1 - t0)) \
    -v ks=$((ks1 - ks0)) -v ms=$((ms1 - ms0)) -v ps=$((ps1 - ps0)) -v hs=$((hs1 - hs0)) \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  s = w / 1e9
  printf "idle CPU seconds per wall second over %.1f s, pointer away from the island\n", s
  printf "  %-28s %10s %14s %14s\n", "", "CPU s/s", "wake-ups/s", "vs peer"
  printf "  %-28s %10.6f %14.1f %14s\n", "empty Qt GUI program (peer)", p / w, ps / s, "1"
  row("kalvor", k, ks); row("hover monitor alone", m, ms)
  printf "  %-28s %10s %14.2f\n", "  its highlighting thread", "", hs / s
  printf "load average at the end: %s\n", load
  printf "target: kalvor at the peer (ratio 1.0) and 0 wake-ups/s of its own: kalvor - peer = %+.1f wake-ups/s\n", (ks - ps) / s
}
function row(name, cpu, n) {
  ratio = (p > 0) ? sprintf("%.2f x", cpu / p) : sprintf("+%.3f ms/s", (cpu - p) / w * 1000)
  printf "  %-28s %10.6f %14.1f %14s\n", name, cpu / w, n / s, ratio
}'
