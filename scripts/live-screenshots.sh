#!/usr/bin/env bash
# The running application's Live tab with a calendar, a player and tasks: starts Kalvor in the
# private test session over a scratch HOME holding a calendar folder (an event in progress with a
# meeting link, the next one starting within five minutes), the calendar consent, a task list
# (overdue, due soon, later) and an MPRIS player playing a track with a cover, opens the island at
# the top centre and saves PNGs of the screen and of its top centre: playing, paused, and with no
# player at all; then the same with the now-playing card alone in the tab, with a change of track
# (its crossfade caught in a burst of shots) and a track without a cover after one with a cover
# (the previous cover shown stale). KALVOR_REDUCE_MOTION=1
# takes the shots under Reduce Motion.
#   scripts/live-screenshots.sh [output folder] [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots-live}
build=${2:-${KALVOR_BUILD_DIR:-build/release}}

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec scripts/test-session.sh "$0" "$out" "$build"
fi

mkdir -p "$out"
scratch=$(mktemp -d /tmp/kalvor-live-screens.XXXXXX)
read -r width height < <(xdotool getdisplaygeometry)
centre=$((width / 2))

# The fixtures.
calendars="$scratch/.local/share/calendars/work"
mkdir -p "$calendars" "$scratch/.config/Kalvor" "$scratch/.local/share/Kalvor"
chmod 700 "$scratch/.config/Kalvor" "$scratch/.local/share/Kalvor"
echo "Work" > "$calendars/displayname"
echo "#5b8def" > "$calendars/color"
now=$(date -u +%s)
at() { date -u -d "@$(($now + $1))" +%Y%m%dT%H%M%SZ; }
iso() { date -u -d "@$(($now + $1))" +%Y-%m-%dT%H:%M:%SZ; }
event() { # file uid summary start end [description]
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kalvor//Screens//EN\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:%s\r\nDTSTART:%s\r\nDTEND:%s\r\nSUMMARY:%s\r\nDESCRIPTION:%s\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "$2" "$(at 0)" "$(at "$4")" "$(at "$5")" "$3" "${6:-}" > "$calendars/$1.ics"
}
event standup standup@kalvor.invalid "Design review" -1200 1500 "Join https://meet.google.com/abc-defg-hij"
event sync sync@kalvor.invalid "Team sync" 240 2040
printf '[General]\nkalvor.calendarAccessGranted=true\n' > "$scratch/.config/Kalvor/Kalvor.conf"
chmod 600 "$scratch/.config/Kalvor/Kalvor.conf"
cat > "$scratch/.local/share/Kalvor/quick-tasks.json" <<JSON
[
 {"id": "6F9619FF-8B86-4011-B42D-00C04FC96401", "title": "Send the invoice", "createdAt": "$(iso -86400)", "dueDate": "$(iso -1800)"},
 {"id": "6F9619FF-8B86-4011-B42D-00C04FC96402", "title": "Review the pull request", "createdAt": "$(iso -3600)", "dueDate": "$(iso 2400)"},
 {"id": "6F9619FF-8B86-4011-B42D-00C04FC96403", "title": "Book the train", "createdAt": "$(iso -3600)", "dueDate": "$(iso 30000)"}
]
JSON
chmod 600 "$scratch/.local/share/Kalvor/quick-tasks.json"

xlogo -geometry "${width}x${height}+0+0" -bg '#aab6c8' -fg '#c3ccd8' &
backdrop=$!
for _ in $(seq 100); do xdotool search --onlyvisible --class xlogo > /dev/null 2>&1 && break; sleep 0.05; done

# A tone with a cover beside it (mpv's MPRIS plugin publishes the cover as the track's art, so
# the card takes its cinema look).
player=""
if command -v mpv > /dev/null && [ -f /usr/lib/mpv-mpris/mpris.so ]; then
  mkdir -p "$scratch/music"
  python3 - "$scratch/music/Kalvor Tone.wav" <<'PY'
import math, struct, sys, wave
out = wave.open(sys.argv[1], "wb")
out.setnchannels(1); out.setsampwidth(2); out.setframerate(22050)
out.writeframes(b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * 440 * i / 22050))) for i in range(22050 * 240)))
out.close()
PY
  convert -size 300x300 gradient:'#e8563a'-'#6a1fb0' "$scratch/music/cover.png"
  mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=pulse --really-quiet --loop-file=inf \
    "$scratch/music/Kalvor Tone.wav" > /dev/null 2>&1 &
  player=$!
fi

export HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share"
export XDG_CACHE_HOME="$scratch/.cache" QT_QPA_PLATFORM=xcb
"$build/src/app/kalvor" > "$scratch/kalvor.log" 2>&1 &
kalvor=$!
cleanup() {
  kill "$kalvor" "$backdrop" $player 2>/dev/null || true
  wait "$kalvor" "$backdrop" $player 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

capture() { import -window root "$scratch/$1.png"; }

for _ in $(seq 200); do grep -aq "Kalvor launched" "$scratch/kalvor.log" && break; sleep 0.05; done
xdotool mousemove "$centre" $((height / 2))
sleep 1
xdotool mousemove_relative -- 0 $((30 - height / 2))
sleep 0.5
xdotool mousemove_relative -- 0 -30
for i in 1 2 3; do capture "live-1-revealing-$i"; done
sleep 2
capture live-2-open
# The pointer over the Now tile.
xdotool mousemove_relative -- -120 130
sleep 1
capture live-3-hover-now
# The player paused, then gone: the card follows at the next refresh, and an island opened again
# with no player shows "Nothing playing".
if [ -n "$player" ]; then
  xdotool mousemove_relative -- 120 -130
  playerctl --player=mpv pause 2>/dev/null || true
  sleep 2
  capture live-4-paused
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
  player=""
  xdotool key Escape
  sleep 1.5
  xdotool key ctrl+alt+shift+super+l
  sleep 3
  capture live-5-nothing-playing
fi

# The card alone in the tab (calendar and tasks switched off): the hero form while the tone
# plays, paused, and with no player.
if command -v mpv > /dev/null && [ -f /usr/lib/mpv-mpris/mpris.so ]; then
  kill "$kalvor" 2>/dev/null || true
  wait "$kalvor" 2>/dev/null || true
  printf '[General]\nkalvor.calendarAccessGranted=true\nkalvor.calendarIntegrationEnabled=false\nkalvor.showUpcomingTasksInLive=false\n' \
    > "$scratch/.config/Kalvor/Kalvor.conf"
  # Three tracks in folders of their own: the first two with covers of their own (the change
  # between them crossfades the ambient art), the third with none (the second's cover stays,
  # shown as another track's: the stale look).
  mkdir -p "$scratch/music/first" "$scratch/music/second" "$scratch/music/third"
  ln "$scratch/music/Kalvor Tone.wav" "$scratch/music/first/First Tone.wav"
  ln "$scratch/music/Kalvor Tone.wav" "$scratch/music/second/Second Tone.wav"
  ln "$scratch/music/Kalvor Tone.wav" "$scratch/music/third/Third Tone.wav"
  cp "$scratch/music/cover.png" "$scratch/music/first/cover.png"
  convert -size 300x300 gradient:'#2fd67a'-'#1a3fb8' "$scratch/music/second/cover.png"
  (cd "$scratch/music" && exec mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=pulse --really-quiet \
    "first/First Tone.wav" "second/Second Tone.wav" "third/Third Tone.wav" > /dev/null 2>&1) &
  player=$!
  : > "$scratch/kalvor.log"
  "$build/src/app/kalvor" > "$scratch/kalvor.log" 2>&1 &
  kalvor=$!
  for _ in $(seq 200); do grep -aq "Kalvor launched" "$scratch/kalvor.log" && break; sleep 0.05; done
  sleep 1.5
  xdotool key ctrl+alt+shift+super+l
  sleep 3
  capture live-6-hero-playing
  # The next track's cover arrives with a refresh: a burst of shots catches its crossfade.
  playerctl --player=mpv next 2>/dev/null || true
  for i in 1 2 3 4 5 6 7 8 9 10; do capture "live-6b-crossfade-$i"; sleep 0.1; done
  sleep 2
  capture live-6c-hero-second
  playerctl --player=mpv next 2>/dev/null || true
  sleep 3
  capture live-6d-hero-stale-cover
  playerctl --player=mpv pause 2>/dev/null || true
  sleep 2
  capture live-7-hero-paused
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
  player=""
  xdotool key Escape
  sleep 1.5
  xdotool key ctrl+alt+shift+super+l
  sleep 3
  capture live-8-hero-nothing-playing
fi

crop_width=800
crop_height=460
crop_x=$((centre - crop_width / 2))
for file in "$scratch"/live-*.png; do
  name=$(basename "$file" .png)
  cp "$file" "$out/$name.png"
  convert "$file" -crop "${crop_width}x${crop_height}+${crop_x}+0" +repage "$out/$name-top.png"
done
cp "$scratch/kalvor.log" "$out/kalvor.log"
echo "live-screenshots: saved in $out"
