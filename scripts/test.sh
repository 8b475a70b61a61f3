#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test through CTest inside the private test session.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
build_dir=${KALVOR_TEST_BUILD_DIR:-build/test}
# Compiler cache entries keyed on paths relative to the checkout, so any clone reuses them.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKALVOR_SANITIZE=ON -DKALVOR_BUILD_BENCH=OFF -DKALVOR_WERROR=ON > /dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
scripts/test-session.sh ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" "$@"
