#!/usr/bin/env bash
# Runs the start-up benchmark in the private test session under a tray host (trayer, an XEmbed
# tray), where Kalvor's tray item and its peer's tray icon both dock.
#   bench/startup/run.sh <build dir> [runs]
set -euo pipefail
build_dir=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$here/../../scripts/test-session.sh" "$0" "$build_dir" "${2:-15}"
fi
tray_pid=""
if command -v trayer > /dev/null 2>&1; then
  trayer --edge bottom --align right --widthtype pixel --width 160 --height 32 > /dev/null 2>&1 &
  tray_pid=$!
  # The tray host takes the tray selection as its window appears.
  for _ in $(seq 100); do
    xdotool search --class trayer > /dev/null 2>&1 && break
    sleep 0.05
  done
  sleep 0.5
  export KALVOR_BENCH_TRAY_HOST=trayer
else
  echo "startup: trayer is not installed; measuring without a tray host"
fi
status=0
"$build_dir/bench/startup/bench_startup" "${2:-15}" || status=$?
[ -n "$tray_pid" ] && kill "$tray_pid" 2> /dev/null || true
exit $status
