#!/usr/bin/env bash
# Runs the shell benchmark in the private test session, then bench/startup under the same tray
# host (trayer) that its peer's tray icon docks in.
#   bench/shell/run.sh <build dir> [clicks per row] [package MiB]
set -euo pipefail
build_dir=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$here/../../scripts/test-session.sh" "$0" "$build_dir" "${2:-200}" "${3:-100}"
fi
"$build_dir/bench/shell/bench_shell" "${2:-200}" "${3:-100}"
echo "-- start-up with the tray (bench/startup/run.sh)"
exec "$here/../startup/run.sh" "$build_dir"
