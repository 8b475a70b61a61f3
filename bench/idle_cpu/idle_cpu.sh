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

# Every program gets its own scratch home so nothing touches the user's files (`start`), and
# `snapshot` reads each thread's CPU time and timeslices.
bench_name=idle_cpu
. "$here/../support/kalvor-process.sh"

# What the threads of a process used between two snapshots: "cpu_ns timeslices ended" and then
# one line per thread that woke. A thread that ended meanwhile is counted as ended, not measured;
# one that started counts from zero.
delta() {
  awk 'NR == FNR { cpu[$1] = $3; n[$1] = $4; next }
       { c = $3 - ($1 in cpu ? cpu[$1] : 0); k = $4 - ($1 in n ? n[$1] : 0); seen[$1] = 1
         total_c += c; total_k += k; if (k > 0) woke = woke sprintf("%s:%d ", $2, k) }
       END { for (t in cpu) if (!(t in seen)) ended++
             printf "%.0f %.0f %d %s\n", total_c, total_k, ended, woke }' "$1" "$2"
}

xdotool mousemove 80 900
start kalvor "$kalvor"; kalvor_pid=$started
start monitor "$monitor"; monitor_pid=$started
start peer "$peer"; peer_pid=$started
# Start-up work is not idle work: the highlighting engine warms 4 s after launch, and its own
# timers run until its quiet collection a few seconds later. (Thread names are cut at 15
# characters by the kernel: "ClipboardHighli".)
sleep "${KALVOR_IDLE_SETTLE_SECONDS:-15}"

for pid in "$kalvor_pid" "$monitor_pid" "$peer_pid"; do
  kill -0 "$pid" 2>/dev/null || { echo "idle_cpu: a program exited early (pid $pid)"; tail -n 20 "$scratch"/*.log; exit 1; }
done

snapshot "$kalvor_pid" > "$scratch/k0"; snapshot "$monitor_pid" > "$scratch/m0"; snapshot "$peer_pid" > "$scratch/p0"
t0=$(date +%s%N)
sleep "$seconds"
snapshot "$kalvor_pid" > "$scratch/k1"; snapshot "$monitor_pid" > "$scratch/m1"; snapshot "$peer_pid" > "$scratch/p1"
t1=$(date +%s%N)
read -r k ks kended kwoke < <(delta "$scratch/k0" "$scratch/k1")
read -r m ms _ _ < <(delta "$scratch/m0" "$scratch/m1")
read -r p ps _ _ < <(delta "$scratch/p0" "$scratch/p1")
hs=$(grep -o 'ClipboardHighli[a-z]*:[0-9]*' <<< "$kwoke" | cut -d: -f2 || true)

awk -v k="$k" -v m="$m" -v p="$p" -v w=$((t1 - t0)) \
    -v ks="$ks" -v ms="$ms" -v ps="$ps" -v hs="${hs:-0}" -v kended="$kended" -v kwoke="${kwoke:-none}" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  s = w / 1e9
  printf "idle CPU seconds per wall second over %.1f s, pointer away from the island\n", s
  printf "  %-28s %10s %14s %14s\n", "", "CPU s/s", "wake-ups/s", "vs peer"
  printf "  %-28s %10.6f %14.1f %14s\n", "empty Qt GUI program (peer)", p / w, ps / s, "1"
  row("kalvor", k, ks); row("hover monitor alone", m, ms)
  printf "  %-28s %10s %14.2f\n", "  its highlighting thread", "", hs / s
  printf "kalvor threads that woke (name:times): %s; threads that ended meanwhile: %d\n", kwoke, kended
  printf "load average at the end: %s\n", load
  printf "target: kalvor at the peer (ratio 1.0) and 0 wake-ups/s of its own: kalvor - peer = %+.1f wake-ups/s\n", (ks - ps) / s
}
function row(name, cpu, n) {
  ratio = (p > 0) ? sprintf("%.2f x", cpu / p) : sprintf("+%.3f ms/s", (cpu - p) / w * 1000)
  printf "  %-28s %10.6f %14.1f %14s\n", name, cpu / w, n / s, ratio
}'
