#!/usr/bin/env bash
# Renders the island's root view in every scripted state (collapsed, teaser, growing, open on each
# tab, settings, mirror, command strip and guide tip, update strip, help sheet, dismissing, both
# pills, on screens with and without a notch, the Tasks filters, an empty search, the delete
# question, the task composer and the task detail, and Mirror over scripted cameras: the connect,
# access-off and no-camera cards, warming up, a start that failed, running with a still picture,
# and the camera list open with two and five cameras, one row under the pointer), with and
# without Reduce Motion, to PNG files.
# State "gallery" (part of a run that names no state) renders the clipboard card gallery: fixture
# clips made at run time (text, Swift code, a link, a pasted picture, an image file, a PDF, a
# video, a ZIP and an unknown clip) through the application's card work, waiting for their
# upgraded pictures. gallery-<kind>.png shows that kind's card resting, hovered, selected, receded,
# copied and deleting (caught half-way through its fade and dust), gallery-<kind>-reduce-motion.png
# the same with Reduce Motion on; gallery-scrolling.png shows the Clipboard tab's
# strip of all nine caught three times while it scrolls.
# It runs inside the private test session (Xvfb + openbox) with the OpenGL renderer.
#   scripts/ui-screenshots.sh [output folder] [build folder] [state ...]
# The build folder defaults to $KALVOR_BUILD_DIR or build/release (built here when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-screenshots/island}
build=${2:-${KALVOR_BUILD_DIR:-build/release}}
shift $(( $# > 2 ? 2 : $# ))

if [ ! -x "$build/tools/island-preview/kalvor_island_preview" ]; then
  scripts/install-deps.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVOR_BUILD_TESTS=OFF > /dev/null
  cmake --build "$build" --parallel "$(nproc)" --target kalvor_island_preview kalvor-thumbnailer
fi
mkdir -p "$out"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=xcb \
  scripts/test-session.sh "$build/tools/island-preview/kalvor_island_preview" "$out" "$@"
