#!/usr/bin/env bash
# The now-playing card's costs, in the private test session (Xvfb, window manager, D-Bus,
# PulseAudio null sink), each figure beside a peer or limit measured in the same run:
#   1. the cover palette beside a bare decode and downscale of the same bytes
#      (bench_media_card_palette: cold <= 1.1, same bytes again <= 0.01, one track change asked
#      by three places <= 1.2);
#   2. the real kalvor open on Live while mpv plays a track with a cover, the card in each form
#      (alone: the hero; beside the calendar: duo; with calendar and tasks: compact): CPU per wall
#      second and frames drawn per second (read from outside as X Damage), beside the same island
#      with the now-playing integration off (target <= 1.5);
#   3. the island closed while the track plays: frames drawn (target 0) and CPU per second.
#   bench/media_card/run.sh <build-dir> [seconds]
# Use a Release build: sanitizers multiply the figures.
set -euo pipefail
build_dir=$(cd "${1:?usage: run.sh <build-dir> [seconds]}" && pwd)
seconds=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$root/scripts/test-session.sh" "$0" "$build_dir" "$seconds"
fi

kalvor="$build_dir/src/app/kalvor"
palette="$build_dir/bench/media_card/bench_media_card_palette"
frames="$build_dir/bench/live_media/bench_window_frames"
for program in "$kalvor" "$palette" "$frames"; do
  [ -x "$program" ] || { echo "media_card: missing $program (build kalvor, bench_media_card_palette and bench_window_frames)"; exit 1; }
done
for tool in mpv playerctl xdotool convert; do
  command -v "$tool" > /dev/null || { echo "media_card: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done
[ -f /usr/lib/mpv-mpris/mpris.so ] || { echo "media_card: mpv-mpris is missing"; exit 1; }

echo "== cover palette"
QT_QPA_PLATFORM=offscreen "$palette"
echo

scratch=$(mktemp -d /tmp/kalvor-media-card.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

bench_name=media_card
# start, stop, measure, wait_for_launch, hyper_l and make_tone.
. "$here/../support/kalvor-process.sh"
make_tone "$scratch/music"

# Each program gets its own scratch home; Kalvor's preferences say the setup was seen and the
# island opens on Live.
prepare_home() {
  local name=$1 now_playing=$2 calendar=$3 tasks=$4
  mkdir -p "$scratch/$name/.config/Kalvor"
  printf '[General]\nkalvor.hasCompletedPermissionsOnboarding=true\nkalvor.lastActivePanelTab=Live\nkalvor.nowPlayingIntegrationEnabled=%s\nkalvor.calendarIntegrationEnabled=%s\nkalvor.showUpcomingTasksInLive=%s\n' \
    "$now_playing" "$calendar" "$tasks" > "$scratch/$name/.config/Kalvor/Kalvor.conf"
}

xdotool mousemove 80 900
# xdotool maps the modifiers it needs on its first chord; let that happen first.
xdotool key ctrl+alt+shift+super+F12

start mpv mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=pulse --really-quiet --loop-file=inf \
  "$scratch/music/Kalvor Bench Tone.wav"
mpv_pid=$started
for _ in $(seq 60); do [ "$(playerctl --player=mpv status 2>/dev/null)" = Playing ] && break; sleep 0.25; done
[ "$(playerctl --player=mpv status 2>/dev/null)" = Playing ] || { echo "media_card: mpv does not play"; exit 1; }

# One kalvor per form and switch: launched, settled, measured closed (playing only), then open.
run_form() { # name now-playing calendar tasks
  prepare_home "$1" "$2" "$3" "$4"
  start "$1" "$kalvor"; local pid=$started
  wait_for_launch "$1"
  sleep "${KALVOR_BENCH_SETTLE_SECONDS:-8}"
  if [ "$2" = true ]; then closed=$(measure "$pid"); else closed="0 0 1 0 none"; fi
  hyper_l; sleep 4
  opened=$(measure "$pid")
  xwd -root -silent | convert xwd:- "${KALVOR_BENCH_SHOTS:-/tmp}/media-card-$1.png" 2>/dev/null || true
  stop "$pid"
  echo "$closed|$opened"
}
results=()
for form in "hero false false" "duo true false" "compact true true"; do
  set -- $form
  results+=("$1|$(run_form "$1-on" true "$2" "$3")|$(run_form "$1-off" false "$2" "$3")")
done
stop "$mpv_pid"

echo "== the card in the running kalvor, $seconds s per row (ms of CPU per s; frames drawn per s)"
for line in "${results[@]}"; do
  IFS='|' read -r name closed_on open_on closed_off open_off <<< "$line"
  awk -v name="$name" -v cp="$closed_on" -v op="$open_on" -v of="$open_off" 'BEGIN {
    split(cp, b); split(op, c); split(of, d)
    printf "  %-8s open, playing   %9.3f ms/s %6.1f fps\n", name, c[1] / c[3] * 1e3, c[4] / (c[3] / 1e9)
    printf "  %-8s open, off       %9.3f ms/s %6.1f fps\n", name, d[1] / d[3] * 1e3, d[4] / (d[3] / 1e9)
    printf "  %-8s closed, playing %9.3f ms/s %6d frames (target 0)\n", name, b[1] / b[3] * 1e3, b[4]
    if (d[1] > 0) printf "  %-8s open playing / open off = %.2f (target <= 1.5)\n", name, (c[1] / c[3]) / (d[1] / d[3])
  }'
done
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
