#!/usr/bin/env bash
# The settings window's benchmark, with Mesa's OpenGL and with Qt Quick's software renderer,
# inside the private test session. Usage: bench/settings/run.sh <release build dir>
set -euo pipefail
build_dir=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$here/../../scripts/test-session.sh" "$0" "$build_dir"
fi
binary="$build_dir/bench/settings/bench_settings"
echo "-- OpenGL renderer (Mesa)"
KALVOR_RENDERER=opengl "$binary"
echo "-- software renderer"
KALVOR_RENDERER=software QT_QUICK_BACKEND=software "$binary" --in-process-only
