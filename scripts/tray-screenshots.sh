#!/usr/bin/env bash
# Shows Kalvor's tray item in a real XEmbed tray (trayer) inside the private test session and saves
# PNGs: the tray without and with the update cue, the tray menu open, and the island opened from
# the menu with its update strip.
#   scripts/tray-screenshots.sh [output folder] [build folder]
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
out=$(cd "$out" && pwd)
read -r width height < <(xdotool getdisplaygeometry)
xlogo -geometry "${width}x${height}+0+0" -bg '#aab6c8' -fg '#c3ccd8' &
backdrop=$!
# A dark panel at the bottom edge, as many desktops have.
trayer --edge bottom --align right --widthtype pixel --width 160 --height 32 --tint 0x202020 --transparent true \
  --alpha 0 --SetDockType true > /dev/null 2>&1 &
tray=$!
sleep 1

pids=()
cleanup() {
  kill "${pids[@]}" "$tray" "$backdrop" 2>/dev/null || true
  wait "${pids[@]}" "$tray" "$backdrop" 2>/dev/null || true
}
trap cleanup EXIT

# Runs Kalvor in a fresh home; $1: a version the update feed offered earlier (empty: none).
start_kalvor() {
  local scratch
  scratch=$(mktemp -d /tmp/kalvor-tray.XXXXXX)
  mkdir -p "$scratch/.config/Kalvor"
  if [ -n "$1" ]; then
    printf '[General]\nkalvor.updates.availableVersion=%s\n' "$1" > "$scratch/.config/Kalvor/Kalvor.conf"
  fi
  HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share" \
    XDG_CACHE_HOME="$scratch/.cache" QT_QPA_PLATFORM=xcb "$build/src/app/kalvor" > "$scratch/kalvor.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do grep -q "Kalvor launched" "$scratch/kalvor.log" 2>/dev/null && break; sleep 0.05; done
  sleep 1.5
}

shoot_tray() {
  import -window root -crop "200x60+$((width - 200))+$((height - 60))" "$out/$1"
}

start_kalvor ""
shoot_tray tray-plain.png
kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
sleep 0.5

start_kalvor "99.0"
shoot_tray tray-update-cue.png
# The icon sits in the tray's right end; a left click opens the menu.
xdotool mousemove $((width - 16)) $((height - 16)) click 1
sleep 0.8
import -window root -crop "360x320+$((width - 360))+$((height - 320))" "$out/tray-menu.png"
# "Toggle Kalvor" is the first entry.
xdotool key Down Return
sleep 1.5
import -window root -crop "900x360+$(((width - 900) / 2))+0" "$out/island-update-strip.png"
echo "tray-screenshots: saved to $out"
