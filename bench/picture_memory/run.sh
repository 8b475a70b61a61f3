#!/usr/bin/env bash
# Resident memory with pictures on the clipboard, on the real kalvor executable, beside CopyQ (the
# peer) watching the same copies in the same session, and beside the bytes of the pictures
# themselves: both start on scratch homes, 64 distinct screenshot-sized PNGs (1920 x 1080, about
# 1.6 MB each) are copied one after another, Kalvor's Clipboard tab is opened and walked across
# every card (so every picture's content has been read back), and each program's resident size
# is read after it settles, before and after.
#   bench/picture_memory/run.sh <build dir> [pictures, default 64]
# Run it in the test session (scripts/bench.sh picture_memory does).
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=$(cd "${1:-build/bench}" && pwd)
count=${2:-64}
if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec scripts/test-session.sh "$0" "$build_dir" "$count"
fi
scratch=$(mktemp -d /tmp/kalvor-bench-pictures.XXXXXX)
kalvor="" copyq_server=""
cleanup() {
  [ -n "$kalvor" ] && kill "$kalvor" 2> /dev/null || true
  [ -n "$copyq_server" ] && { HOME="$scratch/copyq" copyq exit > /dev/null 2>&1 || kill "$copyq_server" 2> /dev/null || true; }
  wait 2> /dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
rss() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

mkdir -p "$scratch/pictures" "$scratch/kalvor/.config/Kalvor" "$scratch/kalvor/.local/share/Kalvor" "$scratch/copyq"
convert -seed 7 -size 640x360 plasma:fractal -scale 1920x1080 "$scratch/base.png"
picture_bytes=0
for i in $(seq "$count"); do
  convert "$scratch/base.png" -fill white -pointsize 60 -annotate "+$((40 + i * 7))+$((80 + i * 9))" "Screenshot $i" \
    -define png:compression-level=1 "$scratch/pictures/$i.png"
  picture_bytes=$((picture_bytes + $(stat -c %s "$scratch/pictures/$i.png")))
done

env HOME="$scratch/kalvor" XDG_CONFIG_HOME="$scratch/kalvor/.config" XDG_DATA_HOME="$scratch/kalvor/.local/share" \
  XDG_CACHE_HOME="$scratch/kalvor/.cache" QT_QPA_PLATFORM=xcb "$build_dir/src/app/kalvor" > "$scratch/kalvor.log" 2>&1 &
kalvor=$!
peer=0
if command -v copyq > /dev/null; then
  HOME="$scratch/copyq" XDG_CONFIG_HOME="$scratch/copyq/.config" XDG_DATA_HOME="$scratch/copyq/.local/share" \
    XDG_CACHE_HOME="$scratch/copyq/.cache" copyq > /dev/null 2>&1 &
  copyq_server=$!
  for _ in $(seq 200); do HOME="$scratch/copyq" copyq size > /dev/null 2>&1 && break; sleep 0.1; done
  HOME="$scratch/copyq" copyq config maxitems $((count + 10)) > /dev/null 2>&1 && peer=1
fi
for _ in $(seq 300); do grep -aq "Kalvor launched" "$scratch/kalvor.log" && break; sleep 0.1; done
sleep 5
kalvor_before=$(rss "$kalvor")
[ "$peer" = 1 ] && copyq_before=$(rss "$copyq_server")

for i in $(seq "$count"); do
  xclip -selection clipboard -t image/png -i "$scratch/pictures/$i.png"
  sleep 0.8
done
sleep 2
# Every card once, from the newest to the oldest, then the island closed again.
xdotool key --clearmodifiers ctrl+alt+shift+super+c
sleep 1.5
for _ in $(seq "$count"); do xdotool key Right; sleep 0.15; done
sleep 2
xdotool key Escape
sleep 1
xdotool key Escape
sleep 6
kalvor_after=$(rss "$kalvor")
kalvor_growth=$((kalvor_after - kalvor_before))
copied_kib=$((picture_bytes / 1024))

echo "picture_memory: load average $(cut -d' ' -f1-3 /proc/loadavg), $count pictures, $(mib "$copied_kib") MiB of PNG copied"
printf '  kalvor: resident %s MiB at rest, %s MiB after the pictures (+%s MiB)\n' \
  "$(mib "$kalvor_before")" "$(mib "$kalvor_after")" "$(mib "$kalvor_growth")"
printf '   growth / bytes copied: %s\n' "$(awk -v a="$kalvor_growth" -v b="$copied_kib" 'BEGIN { printf "%.2f", a / b }')"
if [ "$peer" = 1 ]; then
  copyq_after=$(rss "$copyq_server")
  copyq_growth=$((copyq_after - copyq_before))
  stored=$(HOME="$scratch/copyq" copyq size 2> /dev/null || echo "?")
  printf '  CopyQ (peer, %s items): resident %s MiB at rest, %s MiB after the pictures (+%s MiB)\n' \
    "$stored" "$(mib "$copyq_before")" "$(mib "$copyq_after")" "$(mib "$copyq_growth")"
  printf '   kalvor growth / CopyQ growth: %s\n' "$(awk -v a="$kalvor_growth" -v b="$copyq_growth" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')"
fi
