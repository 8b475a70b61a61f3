#!/usr/bin/env bash
# Runs the island's key benchmark in the private test session (Xvfb, openbox, D-Bus).
#   bench/panel_keys/run.sh <build dir> [presses per row] [which parts, default 12345]
set -euo pipefail
build_dir=$(cd "${1:-build/release}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$here/../../scripts/test-session.sh" "$0" "$build_dir" "${@:2}"
fi
exec "$build_dir/bench/panel_keys/bench_panel_keys" "${@:2}"
