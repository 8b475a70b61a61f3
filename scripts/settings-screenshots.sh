#!/usr/bin/env bash
# Takes screenshots of the settings in the running kalvor, in both styles: the window on every
# sidebar section, the island's settings on every section, a hovered island row, a picker's menu
# open in each style and the shortcut-conflict card (a seeded settings file gives Mirror and
# Clipboard the same key). Two runs of one build give the same pictures, so a run before a change
# and one after can be compared pixel by pixel:
#   scripts/test-session.sh scripts/settings-screenshots.sh <build folder> <output folder>
#   compare -metric AE before/x.png after/x.png null:
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
out=${2:-screenshots/settings}
mkdir -p "$out"
rm -f "$out"/*.png
scratch=$(mktemp -d /tmp/kalvor-settings-shots.XXXXXX)
mkdir -p "$scratch/.config/Kalvor" "$scratch/.local/share/Kalvor"
chmod 700 "$scratch/.config/Kalvor" "$scratch/.local/share/Kalvor"
# SETTINGS_SHOTS_CONF replaces the seeded line (empty: the defaults, no conflict).
printf '[General]\n%s\n' "${SETTINGS_SHOTS_CONF-kalvor.mirrorShortcutKey=C}" > "$scratch/.config/Kalvor/Kalvor.conf"
chmod 600 "$scratch/.config/Kalvor/Kalvor.conf"
read -r width height < <(xdotool getdisplaygeometry)
centre=$((width / 2))
xsetroot -solid '#8090a0' 2>/dev/null || true

export HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share"
export XDG_CACHE_HOME="$scratch/.cache" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$build/src/app/kalvor" --settings > "$out/kalvor.log" 2>&1 &
kalvor=$!
for _ in $(seq 400); do grep -aq "Kalvor launched" "$out/kalvor.log" && break; sleep 0.05; done
window=""
for _ in $(seq 200); do
  window=$(xdotool search --onlyvisible --name '^Settings$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "no settings window"; kill "$kalvor"; exit 1; }
sleep 2

# The pointer rests on the desktop between shots, away from every window.
rest() { xdotool mousemove 5 $((height - 5)); sleep 1.2; }
windowShot() { rest; import -window "$window" "$out/window-$1.png"; }
sections=(General Live Clipboard Tasks Shortcuts Permissions About)

# The window: 560 × 380 split view at 18, 18; sidebar rows 38 high, 4 apart, 12 in.
# (xwininfo's absolute corner: xdotool's counts the frame twice under openbox.)
X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')
Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')
for i in "${!sections[@]}"; do
  xdotool mousemove $((X + 18 + 12 + 60)) $((Y + 18 + 12 + i * 42 + 19)) click 1
  sleep 0.8
  windowShot "$i-${sections[$i]}"
done
# The Clipboard pane's delete-key picker with its menu open (a window of its own: a root grab).
xdotool mousemove $((X + 18 + 12 + 60)) $((Y + 18 + 12 + 2 * 42 + 19)) click 1
rest
xdotool mousemove $((X + 510)) $((Y + 177)) click 1
sleep 1.5
import -window root "$out/window-picker-menu.png"
xdotool key Escape
sleep 0.5
wmctrl -c Settings
sleep 1

# The island's settings: Hyper+G, then each section from the island's sidebar (rows 32 apart
# from 97 points down, 210 left of the centre). Between shots the pointer rests on the sidebar
# below its rows, inside the island so that it stays open.
xdotool key --clearmodifiers ctrl+alt+shift+super+g
sleep 2.5
islandShot() { import -window root -crop 900x520+$((centre - 450))+0 "$out/island-$1.png"; }
section() {
  xdotool mousemove $((centre - 210)) $((97 + $1 * 32)) click 1
  sleep 0.8
  xdotool mousemove $((centre - 210)) $((97 + 7 * 32 + 10))
  sleep 1.2
}
islandShot "open"
for i in "${!sections[@]}"; do
  section "$i"
  islandShot "$i-${sections[$i]}"
done
# A hovered row: the first row of the Tasks pane.
section 3
xdotool mousemove $((centre + 50)) 150
sleep 1.2
islandShot "hover"
# The Clipboard pane's delete-key picker with its menu open.
section 2
xdotool mousemove $((centre + 208)) 202 click 1
sleep 1.5
import -window root "$out/island-picker-menu.png"
xdotool key Escape
sleep 0.5
echo "done" > "$out/done"
kill -TERM "$kalvor"
wait "$kalvor"
rm -rf "$scratch"
