#!/usr/bin/env bash
# Mirror's manual check on a machine with a webcam (docs/camera-mirror.md), on your own desktop.
# It runs each step it can check by itself and prints PASS or FAIL; the steps that need someone in
# front of the camera are printed as LOOK, with what to do and what to see.
#   scripts/mirror-check.sh [/dev/videoN] [build dir]
# Kalvor runs with a scratch home, so your own tasks, clips and settings are not touched; quit any
# Kalvor you have running first (two would both grab the same keys).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
device=${1:-/dev/video0}
build_dir=${2:-${KALVOR_BUILD_DIR:-build/release}}
failures=0
pass() { echo "PASS  $1"; }
fail() {
  echo "FAIL  $1"
  failures=$((failures + 1))
}
look() { echo "LOOK  $1"; }

if [ -z "${DISPLAY:-}" ]; then
  echo "mirror-check: needs your desktop session (DISPLAY is not set)"
  exit 2
fi
missing=()
command -v v4l2-ctl > /dev/null || missing+=(v4l-utils)
command -v fuser > /dev/null || missing+=(psmisc)
command -v xdotool > /dev/null || missing+=(xdotool)
if [ ${#missing[@]} -gt 0 ]; then
  echo "mirror-check: installing ${missing[*]}"
  as_root=()
  [ "$(id -u)" = 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" > /dev/null || {
    echo "mirror-check: could not install ${missing[*]}"
    exit 2
  }
fi

# 1. The system lists the camera.
if v4l2-ctl --list-devices 2> /dev/null | grep -qF "$device"; then
  pass "v4l2-ctl --list-devices lists $device"
else
  fail "v4l2-ctl --list-devices does not list $device"
fi
[ "$(id -u)" = 0 ] && echo "note  running as root: file modes are ignored, so step 6 below cannot show its card"

# 2. Mirror shows the camera, and 5. leaving it releases the camera.
if [ ! -x "$build_dir/src/app/kalvor" ]; then
  echo "mirror-check: building Kalvor in $build_dir"
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVOR_BUILD_TESTS=OFF > /dev/null \
    && cmake --build "$build_dir" --parallel "$(nproc)" --target kalvor > /dev/null || {
    echo "mirror-check: the build failed (scripts/install-deps.sh installs what it needs)"
    exit 2
  }
fi
scratch=$(mktemp -d /tmp/kalvor-mirror-check.XXXXXX)
state="$scratch/.local/share/Kalvor/regression-state.json"
HOME="$scratch" XDG_CONFIG_HOME="$scratch/.config" XDG_DATA_HOME="$scratch/.local/share" \
  XDG_CACHE_HOME="$scratch/.cache" KALVOR_REGRESSION_CONTROL=1 \
  "$build_dir/src/app/kalvor" > "$scratch/kalvor.log" 2>&1 &
kalvor=$!
finish() {
  kill "$kalvor" 2> /dev/null && wait "$kalvor" 2> /dev/null
  rm -rf "$scratch"
}
trap finish EXIT
for _ in $(seq 300); do grep -aq "Kalvor launched" "$scratch/kalvor.log" && break; sleep 0.1; done
sleep 2 # the global keys are taken a moment after launch
content() { grep -o '"contentMode": *"[^"]*"' "$state" 2> /dev/null | sed 's/.*: *"//; s/"$//'; }
holders() { fuser "$device" 2> /dev/null | tr -s ' ' | sed 's/^ //'; }
hyper() { xdotool key --clearmodifiers "ctrl+alt+shift+super+$1"; }

hyper m
for _ in $(seq 50); do [ "$(content)" = mirror ] && break; sleep 0.1; done
if [ "$(content)" = mirror ]; then pass "Hyper+M shows Mirror"; else fail "Hyper+M did not show Mirror"; fi
opened=""
for _ in $(seq 50); do
  case " $(holders) " in *" $kalvor "*) opened=yes && break ;; esac
  sleep 0.1
done
if [ -n "$opened" ]; then
  pass "Kalvor has $device open while Mirror shows"
else
  fail "Kalvor did not open $device within 5 s (log: $(grep -a 'camera mirror' "$scratch/kalvor.log" | tail -1))"
fi
look "the overlay gave way to the picture within about a second"
look "raise your right hand: it shows on the right of the picture, as in a mirror"
look "the chip (bottom left) names the camera; its row says Built-in for a laptop's own camera and External for a USB webcam"
look "with two cameras the chip opens the list; choosing the other camera switches the picture without the overlay coming back"
{ read -r -p "      press Return when done " _ < /dev/tty; } 2> /dev/null || true

hyper l
released=""
for _ in $(seq 10); do
  if [ -z "$(holders)" ]; then released=yes && break; fi
  sleep 0.1
done
if [ -n "$released" ]; then
  pass "leaving Mirror releases $device within a second (fuser names no process)"
else
  fail "after leaving Mirror $device is still held by: $(holders)"
fi
look "the camera light is off"

look "6. as a normal user: sudo chmod 000 $device, show Mirror (Hyper+M): \"No camera found\" with \"Permission denied\"; then restore the mode"
look "7. unplug the camera while the picture shows, then show Mirror again: another camera is chosen, or \"No camera found\""
if [ -x "$build_dir/bench/mirror/bench_mirror" ]; then
  echo "mirror-check: the benchmark's webcam mode"
  bench/mirror/run.sh "$build_dir" --device "$device" | grep -a -E "open to|stall|ratio|load average"
else
  look "8. the benchmark's webcam mode: a Release build with benchmarks, then bench/mirror/run.sh <build> --device $device"
fi
echo "mirror-check: $failures step(s) failed"
exit $((failures > 0))
