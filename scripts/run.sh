#!/usr/bin/env bash
# Installs what is missing, builds Kalvor and runs it. With no display (a headless machine) it
# runs inside the private test session (Xvfb + openbox), so it can still be started and seen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${KALVOR_BUILD_DIR:-build/release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVOR_BUILD_TESTS=OFF > /dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target kalvor
if [ -z "${DISPLAY:-}" ]; then
  echo "run: no display; starting Kalvor in a private X session (Xvfb + openbox)"
  exec scripts/test-session.sh "$build_dir/src/app/kalvor" "$@"
fi
exec "$build_dir/src/app/kalvor" "$@"
