#!/usr/bin/env bash
# Builds the release build and runs the benchmarks (or the ones named) in the private session.
#   scripts/bench.sh            every benchmark
#   scripts/bench.sh startup    only bench/startup
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${KALVOR_BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVOR_BUILD_TESTS=OFF -DKALVOR_BUILD_BENCH=ON > /dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  # Folders without a CMakeLists.txt (bench/support) hold shared helpers, not benchmarks.
  for dir in bench/*/; do [ -f "$dir/CMakeLists.txt" ] && names+=("$(basename "$dir")"); done
fi
for name in "${names[@]}"; do
  echo "== $name"
  if [ -x "bench/$name/run.sh" ]; then
    scripts/test-session.sh "bench/$name/run.sh" "$build_dir"
  else
    scripts/test-session.sh "$build_dir/bench/$name/bench_$name"
  fi
done
