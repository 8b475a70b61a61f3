#!/usr/bin/env bash
# Runs the clipboard history benchmark (stand-in rows, then the real kalvor executable); CopyQ
# (Debian package "copyq", listed in scripts/install-deps.sh) is the peer and is installed here
# when missing. Needs an X display (scripts/bench.sh runs it in the private test session).
#   bench/clipboard_history/run.sh <build dir> [sizes, e.g. 1000,10000,50000]
set -euo pipefail
build_dir=${1:-build/bench}
sizes=${2:-1000,10000,50000}
if ! command -v copyq > /dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "clipboard_history: installing the CopyQ peer (Debian package copyq)"
  if ! { $SUDO apt-get install -y -qq --no-install-recommends copyq > /dev/null 2>&1 \
         || { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends copyq > /dev/null; }; }; then
    echo "clipboard_history: CopyQ could not be installed; measuring without the peer"
  fi
fi
exec "$build_dir/bench/clipboard_history/bench_clipboard_history" --sizes "$sizes" --copyq "$(command -v copyq || true)"
