#!/usr/bin/env bash
# The camera mirror's benchmark inside the private test session, on the test cameras; with
# `--device /dev/videoN` the backend's start-up against a real webcam instead.
# Usage: bench/mirror/run.sh <release build dir> [--device /dev/videoN] [--rounds N]
set -euo pipefail
build_dir=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$here/../../scripts/test-session.sh" "$0" "$build_dir" "${@:2}"
fi
"$build_dir/bench/mirror/bench_mirror" "${@:2}"
