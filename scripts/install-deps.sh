#!/usr/bin/env bash
# Installs every Debian and npm package that building, testing and running Kalvor needs.
# Idempotent: packages already present are skipped, `apt-get update` runs at most once.
set -euo pipefail
cd "$(dirname "$0")/.."

DEBIAN_PACKAGES=(
  # toolchain
  cmake ninja-build g++ pkg-config ccache git clang-format
  # Qt 6.4
  qt6-base-dev qt6-base-private-dev qt6-declarative-dev qt6-declarative-private-dev qt6-declarative-dev-tools
  qt6-svg-dev qt6-multimedia-dev qt6-qpa-plugins libqt6opengl6-dev libqt6svg6
  qml6-module-qtquick qml6-module-qtqml qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
  qml6-module-qtqml-workerscript qml6-module-qtmultimedia
  qml6-module-qttest qml6-module-qt-labs-platform qml6-module-qt-labs-qmlmodels qml6-module-qtqml-models
  # X11 platform layer
  libxcb1-dev libx11-xcb-dev libxcb-xinput-dev libxcb-xtest0-dev libxcb-randr0-dev
  libxcb-ewmh-dev libxcb-icccm4-dev libx11-dev libxi-dev libxtst-dev libxcb-shape0-dev libxcb-xfixes0-dev
  # global shortcuts: key symbols to keycodes, XKB (detectable auto-repeat, keyboard map changes)
  libxcb-keysyms1-dev libxcb-xkb-dev
  # quick add: the process owning the selected text (X-Resource)
  libxcb-res0-dev
  # live data and code highlighting
  libical-dev libpulse-dev libjavascriptcoregtk-4.1-dev qcoro-qt6-dev
  # task texts: grapheme clusters, locale case folding, date patterns
  libicu-dev
  # time zones by name (task fixtures, session tests at a chosen local time)
  tzdata
  # fonts bundled by the look of the island; emoji in clips and task titles
  fonts-inter fonts-jetbrains-mono fonts-dejavu-core fonts-noto-color-emoji
  # test session and benchmarks
  xvfb openbox dbus dbus-x11 pulseaudio pulseaudio-utils xdotool xclip x11-apps imagemagick
  libglib2.0-bin x11-utils mpv mpv-mpris playerctl libbenchmark-dev
  # keyboard remapping in the shortcut session tests (xmodmap)
  x11-xserver-utils
  # the clipboard benchmarks' peer (its plugins keep copied pictures)
  copyq copyq-plugins
  # the regression fixtures' benchmark reads the island's drawn frames as X Damage events
  libxcb-damage0-dev
  # the calendar benchmark's peer
  khal
  # the shortcut benchmarks' peers: a hot-key daemon and a lone-modifier-tap tool
  sxhkd xcape
  # the shell: release signatures, links and mail through the desktop, autostart entries checked,
  # an XEmbed tray for the tray screenshots
  libsodium-dev xdg-utils desktop-file-utils trayer
  # the update package's SHA-512 (OpenSSL's digest, much faster than libsodium's on large files)
  libssl-dev
  # cover art in TIFF and WebP (the now-playing card, the regression channel's sample cover)
  qt6-image-formats-plugins
  # fast reading of the clipboard history's catalog (header-only)
  rapidjson-dev
  # highlight.js
  nodejs npm
  # the camera mirror's pipeline (Qt Multimedia's GStreamer backend, v4l2src)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # the camera tests' test cameras (a GStreamer device provider built with the tests)
  libgstreamer1.0-dev
  # settings window tests (desktop switching and closing through the window manager)
  wmctrl
  # the clipboard cards' file pictures (kalvor-thumbnailer): PDF pages through Poppler, H.264
  # video frames, and the video fixtures its tests and the regression channel's session test make
  # (gst-launch-1.0: a test pattern as JPEG in a QuickTime file)
  libpoppler-qt6-dev gstreamer1.0-libav gstreamer1.0-tools
  # audio and video playing in the clipboard preview, on the desktop's sound server
  gstreamer1.0-pulseaudio
  # the card thumbnail benchmark's peers: image, PDF and video thumbnailers
  libvips-tools poppler-utils ffmpegthumbnailer
  # the desktop thumbnailer service (D-Bus activated) for files no one else pictures
  tumbler
)

missing=()
for p in "${DEBIAN_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# A machine whose node came from another Debian source already has npm inside nodejs.
if command -v npm >/dev/null 2>&1; then
  filtered=(); for p in "${missing[@]}"; do [[ "$p" == npm || "$p" == nodejs ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${#missing[@]} Debian packages: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# highlight.js, pinned by third_party/highlightjs/package-lock.json
if [ -f third_party/highlightjs/package.json ]; then
  if [ ! -f third_party/highlightjs/node_modules/@highlightjs/cdn-assets/highlight.min.js ]; then
    echo "install-deps: installing highlight.js from the npm registry"
    (cd third_party/highlightjs && npm ci --no-audit --no-fund --silent)
  fi
fi
echo "install-deps: all packages present"
