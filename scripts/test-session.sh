#!/usr/bin/env bash
# Runs a command inside a private desktop session made for tests: its own D-Bus session bus
# (dbus-run-session), an X server (Xvfb) with an EWMH window manager (openbox) and a PulseAudio
# server with a null sink. Everything it starts is stopped when the command ends.
#   scripts/test-session.sh ctest --output-on-failure
set -euo pipefail

if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec dbus-run-session -- env KALVOR_IN_TEST_SESSION=1 "$0" "$@"
fi

session_dir=$(mktemp -d /tmp/kalvor-session.XXXXXX)
chmod 700 "$session_dir"
export XDG_RUNTIME_DIR="$session_dir/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$session_dir"
}
trap cleanup EXIT

# X server on the first free display number.
exec 3> "$session_dir/display"
Xvfb -displayfd 3 -screen 0 "${KALVOR_SESSION_SCREEN:-1920x1080x24}" -nolisten tcp +extension XInputExtension \
  > "$session_dir/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$session_dir/display" ] && break; sleep 0.05; done
display_number=$(head -n1 "$session_dir/display" | tr -d '[:space:]')
[ -n "$display_number" ] || { echo "test-session: Xvfb did not start"; cat "$session_dir/xvfb.log"; exit 1; }
export DISPLAY=":$display_number"

openbox --sm-disable > "$session_dir/openbox.log" 2>&1 &
pids+=($!)

# PulseAudio with a null sink as the default output.
pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
  --load="module-native-protocol-unix" \
  --load="module-null-sink sink_name=kalvor_null sink_properties=device.description=Kalvor-Null-Output" \
  --load="module-always-sink" > "$session_dir/pulse.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do pactl info > /dev/null 2>&1 && break; sleep 0.05; done
pactl set-default-sink kalvor_null > /dev/null 2>&1 || true

# Wait until the window manager owns the screen.
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

set +e
"$@"
status=$?
set -e
exit $status
