#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test through CTest inside the private test session.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
build_dir=${KALVOR_TEST_BUILD_DIR:-build/test}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVOR_SANITIZE=ON -DKALVOR_BUILD_BENCH=OFF -DKALVOR_WERROR=ON > /dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
scripts/test-session.sh ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
