#!/usr/bin/env bash
# CPU per wall second of the running application's Live media integration, each figure beside
# a peer measured in the same run, in the private test session (Xvfb, window manager, D-Bus,
# PulseAudio null sink):
#   1. island closed, mpv playing, beside the same Kalvor before any player ran (target 1.0:
#      nothing listens or polls while the island is closed);
#   2. island open on Live while mpv plays, beside the same with the now-playing integration
#      switched off (target <= 1.5);
#   (each row also counts the frames drawn, read from outside as X Damage: none while closed)
#   3. what the integration adds while open (2's difference), beside a bare program making the
#      same player calls at the same cadence (bench_mpris_poll_floor; target <= 1.5), and beside
#      `playerctl --follow metadata`.
#   4. a track change (the player's signal to the store's new track, less the debounce) beside
#      `playerctl --follow metadata`'s line (target <= 1.0 at the median and p95), and one light
#      refresh beside a bare GetAll of the same player (target <= 1.5), while mpv plays a
#      playlist and the program sends Next (bench_media_track_change).
#   bench/live_media/run.sh <build-dir> [seconds]
# Use a Release build: sanitizers multiply the figures.
set -euo pipefail
build_dir=$(cd "${1:?usage: run.sh <build-dir> [seconds]}" && pwd)
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$root/scripts/test-session.sh" "$0" "$build_dir" "$seconds"
fi

kalvor="$build_dir/src/app/kalvor"
floor="$build_dir/bench/live_media/bench_mpris_poll_floor"
frames="$build_dir/bench/live_media/bench_window_frames"
track_change="$build_dir/bench/live_media/bench_media_track_change"
for program in "$kalvor" "$floor" "$frames" "$track_change"; do
  [ -x "$program" ] || { echo "live_media: missing $program (build kalvor, bench_mpris_poll_floor, bench_window_frames and bench_media_track_change)"; exit 1; }
done
for tool in mpv playerctl xdotool convert; do
  command -v "$tool" > /dev/null || { echo "live_media: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done
[ -f /usr/lib/mpv-mpris/mpris.so ] || { echo "live_media: mpv-mpris is missing"; exit 1; }

scratch=$(mktemp -d /tmp/kalvor-live-media.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

bench_name=live_media
# start, stop, measure, wait_for_launch, hyper_l and make_tone.
. "$here/../support/kalvor-process.sh"
make_tone "$scratch/music"

# Each program gets its own scratch home; Kalvor's preferences say the setup was seen and the
# island opens on Live.
prepare_home() {
  local name=$1 now_playing=$2
  mkdir -p "$scratch/$name/.config/Kalvor"
  printf '[General]\nkalvor.hasCompletedPermissionsOnboarding=true\nkalvor.lastActivePanelTab=Live\nkalvor.nowPlayingIntegrationEnabled=%s\n' \
    "$now_playing" > "$scratch/$name/.config/Kalvor/Kalvor.conf"
}

xdotool mousemove 80 900
# xdotool maps the modifiers it needs on its first chord; let that happen first.
xdotool key ctrl+alt+shift+super+F12

# KALVOR_BENCH_PARTS picks "cpu" (rows 1 to 3) and "tracks" (row 4); both by default.
parts=" ${KALVOR_BENCH_PARTS:-cpu tracks} "
if [[ $parts == *" cpu "* ]]; then

# Kalvor, island closed: before any player, then while mpv plays.
prepare_home on true
start on "$kalvor"; kalvor_pid=$started
wait_for_launch on
sleep "${KALVOR_BENCH_SETTLE_SECONDS:-12}"
closed_idle=$(measure "$kalvor_pid")
start mpv mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=pulse --really-quiet --loop-file=inf \
  "$scratch/music/Kalvor Bench Tone.wav"
mpv_pid=$started
for _ in $(seq 60); do [ "$(playerctl --player=mpv status 2>/dev/null)" = Playing ] && break; sleep 0.25; done
[ "$(playerctl --player=mpv status 2>/dev/null)" = Playing ] || { echo "live_media: mpv does not play"; exit 1; }
sleep 2
closed_playing=$(measure "$kalvor_pid")

# The island open on Live while mpv plays.
hyper_l; sleep 4
open_playing=$(measure "$kalvor_pid")
xwd -root -silent | convert xwd:- "${KALVOR_BENCH_SHOT:-/dev/null}" 2>/dev/null || true
stop "$kalvor_pid"

# The peers while mpv plays: the bare poller and playerctl following the player.
start floor "$floor" org.mpris.MediaPlayer2.mpv; floor_pid=$started
sleep 2
floor_cpu=$(measure "$floor_pid")
stop "$floor_pid"
start playerctl playerctl --player=mpv --follow metadata; playerctl_pid=$started
sleep 2
playerctl_cpu=$(measure "$playerctl_pid")
stop "$playerctl_pid"

# The same island on Live with the now-playing integration switched off.
prepare_home off false
start off "$kalvor"; off_pid=$started
wait_for_launch off
sleep "${KALVOR_BENCH_SETTLE_SECONDS:-12}"
hyper_l; sleep 4
open_off=$(measure "$off_pid")
stop "$off_pid"
stop "$mpv_pid"

awk -v ci="$closed_idle" -v cp="$closed_playing" -v op="$open_playing" -v of="$open_off" -v fl="$floor_cpu" \
    -v pc="$playerctl_cpu" -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  split(ci, a); split(cp, b); split(op, c); split(of, d); split(fl, e); split(pc, f)
  printf "CPU per wall second, %s s each (ms of CPU per s; wake-ups per s; frames drawn per s)\n", a[3] / 1e9
  row("kalvor closed, no player yet", a); row("kalvor closed, mpv playing", b)
  row("kalvor open on Live, mpv playing", c); row("kalvor open on Live, now playing off", d)
  row("bare MPRIS poller (floor)", e); row("playerctl --follow metadata", f)
  print ""
  ratio("closed with a player / closed before it (target 1.0)", b, a)
  ratio("open on Live / same with now playing off (target <= 1.5)", c, d)
  added[1] = c[1] / c[3] - d[1] / d[3]; added[3] = 1
  printf "  %-58s %8.2f ms/s\n", "what the integration adds while open", added[1] * 1e3
  printf "  %-58s %8.2f\n", "  ... / bare poller at the same cadence (target <= 1.5)", (e[1] > 0) ? added[1] / (e[1] / e[3]) : 0
  printf "  %-58s %8.2f\n", "  ... / playerctl --follow", (f[1] > 0) ? added[1] / (f[1] / f[3]) : 0
  printf "  %-58s %8d (target 0)\n", "frames drawn while closed with a player", b[4]
  printf "threads that woke, kalvor closed with a player: %s\n", b[5]
  printf "load average at the end: %s\n", load
}
function row(name, v) {
  printf "  %-40s %9.3f ms/s %8.1f /s %7.1f fps\n", name, v[1] / v[3] * 1e3, v[2] / (v[3] / 1e9), v[4] / (v[3] / 1e9)
}
function ratio(name, x, y) {
  if (y[1] > 0) printf "  %-58s %8.2f\n", name, (x[1] / x[3]) / (y[1] / y[3])
  else printf "  %-58s %+8.3f ms/s\n", name, (x[1] / x[3] - y[1] / y[3]) * 1e3
}'
fi

if [[ $parts == *" tracks "* ]]; then
  # Four tracks of the tone under their own names: mpv gives each its own track id and title.
  for name in "Bench Track One" "Bench Track Two" "Bench Track Three" "Bench Track Four"; do
    cp "$scratch/music/Kalvor Bench Tone.wav" "$scratch/music/$name.wav"
  done
  start playlist mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=pulse --really-quiet --loop-playlist=inf \
    "$scratch/music/Bench Track One.wav" "$scratch/music/Bench Track Two.wav" "$scratch/music/Bench Track Three.wav" \
    "$scratch/music/Bench Track Four.wav"
  playlist_pid=$started
  for _ in $(seq 60); do [ "$(playerctl --player=mpv status 2>/dev/null)" = Playing ] && break; sleep 0.25; done
  [ "$(playerctl --player=mpv status 2>/dev/null)" = Playing ] || { echo "live_media: mpv does not play the playlist"; exit 1; }
  prepare_home tracks true
  echo
  "$track_change" "$kalvor" "$(command -v playerctl)" "$scratch/tracks" "${KALVOR_BENCH_TRACK_CHANGES:-20}"
  stop "$playlist_pid"
fi
