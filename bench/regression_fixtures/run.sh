#!/usr/bin/env bash
# Runs the regression fixtures benchmark in the private test session (Xvfb, openbox, D-Bus) on the
# real kalvor of the given build; kalvor is started by the benchmark with the channel on.
#   bench/regression_fixtures/run.sh <build dir>
set -euo pipefail
build_dir=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ "${KALVOR_IN_TEST_SESSION:-}" != "1" ]; then
  exec "$here/../../scripts/test-session.sh" "$0" "$build_dir" "${@:2}"
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$build_dir/bench/regression_fixtures/bench_regression_fixtures" "${@:2}"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
