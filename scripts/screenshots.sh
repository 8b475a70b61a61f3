#!/usr/bin/env bash
# Starts Kalvor in the private test session (Xvfb + openbox), moves the pointer with xdotool and
# saves PNGs of the screen: the island closed, opened and closed again by Alt double-taps, the
# teaser as the pointer approaches, a burst while it grows out of the top centre, open, the tabs,
# and closed again by a click outside. Each PNG also has a "-top" crop of the screen's top centre. The pills (added task, reminder) and the keyed tabs are shot by the session key test
# (tests/app/tst_session_panelkeys with KALVOR_SESSION_SHOTS naming a folder).
#   scripts/screenshots.sh [output folder] [build folder]
# The build folder defaults to $KALVOR_BUILD_DIR or build/release (built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots}
build=${2:-${KALVOR_BUILD_DIR:-build/release}}

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  if [ ! -x "$build/src/app/kalvor" ]; then
    scripts/install-deps.sh
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVOR_BUILD_TESTS=OFF > /dev/null
    cmake --build "$build" --parallel "$(nproc)" --target kalvor
  fi
  exec scripts/test-session.sh "$0" "$out" "$build"
fi

mkdir -p "$out"
scratch=$(mktemp -d /tmp/kalvor-screens.XXXXXX)
read -r width height < <(xdotool getdisplaygeometry)
centre=$((width / 2))

# A light window fills the screen behind the island, so the dark island stands out and every area
# the island leaves is redrawn by the window below it, as on a desktop.
xlogo -geometry "${width}x${height}+0+0" -bg '#aab6c8' -fg '#c3ccd8' &
backdrop=$!
for _ in $(seq 100); do xdotool search --onlyvisible --class xlogo > /dev/null 2>&1 && break; sleep 0.05; done

export HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share"
export XDG_CACHE_HOME="$scratch/.cache" QT_QPA_PLATFORM=xcb
"$build/src/app/kalvor" > "$scratch/kalvor.log" 2>&1 &
kalvor=$!
cleanup() {
  kill "$kalvor" "$backdrop" 2>/dev/null || true
  wait "$kalvor" "$backdrop" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

capture() { # name: the screen as the X server composes it (xwd would also show what lies outside
  # shaped windows)
  import -window root "$scratch/$1.png"
}

for _ in $(seq 200); do grep -aq "Kalvor launched" "$scratch/kalvor.log" && break; sleep 0.05; done
xdotool mousemove "$centre" $((height / 2))
sleep 1
capture 1-closed

# The session's first keys: Alt, Alt opens the island with its command strip (the first press comes
# from a keyboard the server had not used yet, which it announces as a new mapping), and Alt, Alt
# closes it again.
alt_double_tap() { xdotool keydown alt sleep 0.08 keyup alt sleep 0.1 keydown alt sleep 0.08 keyup alt; }
alt_double_tap
sleep 1
capture 1-alt-double-tap
sleep 0.4
alt_double_tap
sleep 1
capture 1-alt-double-tap-closed

# Near the top centre the teaser announces the island. Relative moves go through the input device
# like a real mouse (an absolute move is a warp, which motion listeners never hear of).
xdotool mousemove_relative -- 0 $((30 - height / 2))
sleep 0.8
capture 2-teaser

# Rest the pointer at the top centre: after the hover dwell the island grows out of the edge.
xdotool mousemove_relative -- 0 -30
for i in 1 2 3 4 5 6; do
  capture "3-growing-$i"
done
sleep 1
capture 4-open

# A player starts while the island is open: the header's Live status follows the track at the
# next refresh (mpv with its MPRIS plugin, playing a generated tone into the session's null sink).
if command -v mpv > /dev/null && [ -f /usr/lib/mpv-mpris/mpris.so ]; then
  mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=pulse --really-quiet \
    --force-media-title="Kalvor Tone" --loop=inf "av://lavfi:sine=frequency=440" > /dev/null 2>&1 &
  player=$!
  sleep 2.5
  capture 4-open-playing
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true

  # The Live tab's now-playing card: a generated track with a cover beside it (mpv-mpris
  # publishes the cover as the track's art), the island switched to Live with the Hyper+L key.
  if command -v python3 > /dev/null; then
  mkdir -p "$scratch/music"
  python3 - "$scratch/music/Kalvor Tone.wav" <<'PY'
import math, struct, sys, wave
out = wave.open(sys.argv[1], "wb")
out.setnchannels(1); out.setsampwidth(2); out.setframerate(22050)
out.writeframes(b"".join(struct.pack("<h", int(6000 * math.sin(2 * math.pi * 440 * i / 22050))) for i in range(22050 * 90)))
out.close()
PY
  convert -size 300x300 gradient:'#e8563a'-'#6a1fb0' "$scratch/music/cover.png"
  mpv --no-config --script=/usr/lib/mpv-mpris/mpris.so --no-video --ao=pulse --really-quiet \
    "$scratch/music/Kalvor Tone.wav" > /dev/null 2>&1 &
  player=$!
  xdotool key ctrl+alt+shift+super+l
  sleep 3
  capture 4-open-live-card
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
  fi
fi

# The Clipboard tab: a text, a code snippet, a video file, a PDF file and a picture are copied,
# then the tab is opened with its global chord (Hyper+C); the cards of the two files show the
# video's first frame and the PDF's first page. Then the picture's preview, zoomed by a double
# click, and the video's preview, playing.
clips="$scratch/clips"
mkdir -p "$clips"
convert -size 480x320 gradient:'#3a7bd5'-'#f4d03f' -fill '#ffffff' -draw 'circle 340,110 380,150' "$clips/photo.png"
# A one-page PDF written by hand (Poppler rebuilds the missing cross-reference table).
printf '%s\n' '%PDF-1.4' '1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj' \
  '2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj' \
  '3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >> endobj' \
  '4 0 obj << >> stream' '0.16 0.33 0.62 rg 0 640 595 202 re f' '0 0 0 rg BT /F1 40 Tf 56 560 Td (Quarterly report) Tj ET' \
  '0.55 g 56 520 480 10 re f 56 496 420 10 re f 56 472 460 10 re f 56 448 300 10 re f' 'endstream endobj' \
  '5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj' 'trailer << /Root 1 0 R /Size 6 >>' '%%EOF' \
  > "$clips/Quarterly report.pdf"
gst-launch-1.0 -q videotestsrc num-buffers=300 ! video/x-raw,width=320,height=180,framerate=30/1 ! vp8enc ! webmmux \
  ! filesink location="$clips/clip.webm" > /dev/null 2>&1 || true
copy() { # type: stdin becomes the clipboard's content
  xclip -selection clipboard -t "$1"
  sleep 0.8
}
printf 'Meeting moved to Thursday 3pm, room 4B' | copy text/plain
printf 'def area(r):\n    return 3.14159 * r * r  # circle\n\nprint(area(2))\n' | copy text/plain
printf 'file://%s\n' "$clips/clip.webm" | copy text/uri-list
printf 'file://%s\n' "$clips/Quarterly%20report.pdf" | copy text/uri-list
copy image/png < "$clips/photo.png"
xdotool key ctrl+alt+shift+super+c
sleep 5
capture 6-clipboard
# The picture leads the strip: its preview, then zoomed in.
xdotool mousemove $((centre - 180)) 230 click --repeat 2 --delay 80 1
sleep 3
capture 7-clipboard-preview
xdotool mousemove "$centre" 215 click --repeat 2 --delay 80 1
sleep 2
capture 8-clipboard-preview-zoomed
xdotool key Escape
sleep 0.5
# The video's preview plays it, with its bar (the video is the third card).
xdotool mousemove $((centre - 180 + 2 * ${KALVOR_CARD_PITCH:-196})) 230 click --repeat 2 --delay 80 1
sleep 3
capture 9-clipboard-preview-video
xdotool key Escape
sleep 0.5
# The Tasks tab and back: both tabs are kept, so the Clipboard tab comes back as it was made, its
# strip at the first card again.
xdotool key ctrl+alt+shift+super+t
sleep 1.5
capture 10-tasks
xdotool key ctrl+alt+shift+super+c
sleep 1.5
capture 11-clipboard-again

# Leave: a shortcut opened the island, so it is pinned open and stays when the pointer leaves; a
# click outside closes it (it shrinks back and the window is unmapped).
xdotool mousemove_relative -- 0 $((height / 2))
sleep 0.5
xdotool click 1
sleep 1.5
capture 5-closed-again

crop_width=800
crop_height=460
crop_x=$((centre - crop_width / 2))
for file in "$scratch"/[0-9]*.png; do
  name=$(basename "$file" .png)
  cp "$file" "$out/$name.png"
  convert "$file" -crop "${crop_width}x${crop_height}+${crop_x}+0" +repage "$out/$name-top.png"
done
cp "$scratch/kalvor.log" "$out/kalvor.log"
echo "screenshots: saved in $out"
