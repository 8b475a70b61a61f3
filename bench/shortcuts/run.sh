#!/usr/bin/env bash
# Runs the shortcut benchmark in the private test session (Xvfb, openbox, D-Bus); its peers sxhkd
# and xcape come from scripts/install-deps.sh.
#   bench/shortcuts/run.sh <build dir> [presses per row]
set -euo pipefail
build_dir=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$here/../../scripts/test-session.sh" "$0" "$build_dir" "${@:2}"
fi
exec "$build_dir/bench/shortcuts/bench_shortcuts" "${@:2}"
