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
#   3. the island closed while the track plays: frames drawn (target 0) and CPU per second;
#   4. the frames drawn open (p50 and p99 of each frame's time from its animation step to its
#      swap, which kalvor writes with KALVOR_FRAME_TRACE) beside the 16.7 ms budget (p50 <= 0.5,
#      p99 <= 1.0) and beside the plain island (p99 <= 1.25), under the software renderer and the
#      OpenGL one (Mesa under Xvfb); KALVOR_BENCH_RENDERERS picks them.
#   5. the hero's frames during a palette crossfade (from each track change to 1.5 s after it,
#      the new cover of other colours fading in) beside the budget (p99 <= 1.0), both renderers;
#      KALVOR_BENCH_CROSSFADE_ONLY=1 runs this row alone.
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

if [ -z "${KALVOR_BENCH_CROSSFADE_ONLY:-}" ]; then
  echo "== cover palette"
  QT_QPA_PLATFORM=offscreen "$palette"
  echo
fi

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

# The island's frames while measured open, from the lines kalvor writes with KALVOR_FRAME_TRACE
# (each frame's time from its animation step to its buffer swap): "count p50 p99" in ms.
frame_values() { # name lines-before [last line]
  tail -n +"$(($2 + 1))" "$scratch/$1.log" | head -n "$(( ${3:-999999999} - $2 ))" | awk '$1 == "frame-trace" { print $2 }'
}
frame_stats() { # name lines-before
  frame_values "$1" "$2" | percentiles
}
percentiles() { # values on stdin
  sort -n | awk '{ v[NR] = $1 } END {
      if (NR == 0) { print "0 0 0"; exit }
      r50 = 0.5 * (NR - 1) + 1; r99 = 0.99 * (NR - 1) + 1
      l = int(r50); h = (l < NR ? l + 1 : l); p50 = v[l] + (v[h] - v[l]) * (r50 - l)
      l = int(r99); h = (l < NR ? l + 1 : l); p99 = v[l] + (v[h] - v[l]) * (r99 - l)
      printf "%d %.3f %.3f\n", NR, p50, p99 }'
}

# One kalvor per form and switch: launched, settled, measured closed (playing only), then open.
run_form() { # name now-playing calendar tasks renderer
  prepare_home "$1" "$2" "$3" "$4"
  start "$1" env KALVOR_RENDERER="$5" KALVOR_FRAME_TRACE=1 "$kalvor"; local pid=$started
  wait_for_launch "$1"
  sleep "${KALVOR_BENCH_SETTLE_SECONDS:-8}"
  if [ "$2" = true ]; then closed=$(measure "$pid"); else closed="0 0 1 0 none"; fi
  hyper_l; sleep 4
  local before; before=$(wc -l < "$scratch/$1.log")
  opened=$(measure "$pid")
  opened="$opened $(frame_stats "$1" "$before")"
  xwd -root -silent | convert xwd:- "${KALVOR_BENCH_SHOTS:-/tmp}/media-card-$1.png" 2>/dev/null || true
  stop "$pid"
  echo "$closed|$opened"
}
# Software first: what kalvor picks on a machine without a GPU render node (this one).
forms_renderers=${KALVOR_BENCH_RENDERERS:-software opengl}
[ -n "${KALVOR_BENCH_CROSSFADE_ONLY:-}" ] && forms_renderers=""
for renderer in $forms_renderers; do
  results=()
  for form in "hero false false" "duo true false" "compact true true"; do
    set -- $form
    results+=("$1|$(run_form "$1-on-$renderer" true "$2" "$3" "$renderer")|$(run_form "$1-off-$renderer" false "$2" "$3" "$renderer")")
  done

  echo "== the card in the running kalvor, $renderer renderer, $seconds s per row (ms of CPU per s; frames drawn per s;"
  echo "   frame times from the animation step to the swap, p50 / p99 beside the 16.7 ms budget)"
  for line in "${results[@]}"; do
    IFS='|' read -r name closed_on open_on closed_off open_off <<< "$line"
    awk -v name="$name" -v cp="$closed_on" -v op="$open_on" -v of="$open_off" 'BEGIN {
      split(cp, b); split(op, c); split(of, d)
      printf "  %-8s open, playing   %9.3f ms/s %6.1f fps\n", name, c[1] / c[3] * 1e3, c[4] / (c[3] / 1e9)
      printf "  %-8s open, off       %9.3f ms/s %6.1f fps\n", name, d[1] / d[3] * 1e3, d[4] / (d[3] / 1e9)
      printf "  %-8s closed, playing %9.3f ms/s %6d frames (target 0)\n", name, b[1] / b[3] * 1e3, b[4]
      if (d[1] > 0) printf "  %-8s open playing / open off = %.2f (target <= 1.5)\n", name, (c[1] / c[3]) / (d[1] / d[3])
      if (c[6] > 0) printf "  %-8s frames playing: %d, p50 %.2f ms = %.3f x budget (target <= 0.5), p99 %.2f ms = %.3f x budget (target <= 1.0)\n", name, c[6], c[7], c[7] / 16.667, c[8], c[8] / 16.667
      if (d[6] > 0) printf "  %-8s frames off: %d, p50 %.2f ms, p99 %.2f ms; p99 playing / off = %.2f (target <= 1.25)\n", name, d[6], d[7], d[8], c[8] / d[8]
      else printf "  %-8s frames off: none drawn while measured (the plain island is still)\n", name
    }'
  done
done
stop "$mpv_pid"

# A palette crossfade: the hero open while mpv moves between two tracks in folders of their own,
# each with a cover of other colours, so every change fades the cinema to a new palette. Frames
# from each Next to 1.5 s after it (the track's read, the new cover's decode and the 0.6 s fade).
convert -size 640x640 gradient:'rgb(30,190,90)-rgb(240,210,40)' "$scratch/music/other-cover.png"
mkdir -p "$scratch/music/a" "$scratch/music/b"
cp "$scratch/music/Kalvor Bench Tone.wav" "$scratch/music/a/Bench Track A.wav"
cp "$scratch/music/cover.png" "$scratch/music/a/cover.png"
cp "$scratch/music/Kalvor Bench Tone.wav" "$scratch/music/b/Bench Track B.wav"
cp "$scratch/music/other-cover.png" "$scratch/music/b/cover.png"
start playlist mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=pulse --really-quiet --loop-playlist=inf \
  "$scratch/music/a/Bench Track A.wav" "$scratch/music/b/Bench Track B.wav"
playlist_pid=$started
for _ in $(seq 60); do [ "$(playerctl --player=mpv status 2>/dev/null)" = Playing ] && break; sleep 0.25; done
echo
echo "== a palette crossfade in the hero: frames from each of ${KALVOR_BENCH_CROSSFADES:-8} track changes to 1.5 s after it"
for renderer in ${KALVOR_BENCH_RENDERERS:-software opengl}; do
  name="crossfade-$renderer"
  prepare_home "$name" true false false
  start "$name" env KALVOR_RENDERER="$renderer" KALVOR_FRAME_TRACE=1 "$kalvor"; pid=$started
  wait_for_launch "$name"
  sleep "${KALVOR_BENCH_SETTLE_SECONDS:-8}"
  hyper_l; sleep 4
  : > "$scratch/crossfade-frames"
  for _ in $(seq "${KALVOR_BENCH_CROSSFADES:-8}"); do
    before=$(wc -l < "$scratch/$name.log")
    playerctl --player=mpv next
    sleep 1.5
    frame_values "$name" "$before" "$(wc -l < "$scratch/$name.log")" >> "$scratch/crossfade-frames"
    sleep 1
  done
  xwd -root -silent | convert xwd:- "${KALVOR_BENCH_SHOTS:-/tmp}/media-card-$name.png" 2>/dev/null || true
  stop "$pid"
  percentiles < "$scratch/crossfade-frames" | awk -v r="$renderer" '{
    printf "  %-8s %d frames, p50 %.2f ms = %.3f x budget, p99 %.2f ms = %.3f x budget (target <= 1.0)\n", r, $1, $2, $2 / 16.667, $3, $3 / 16.667 }'
done
stop "$playlist_pid"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
