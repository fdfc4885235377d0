#!/usr/bin/env bash
# Installs what the build and the tests need, only what is missing.
# Safe to run twice; needs no standard input.
set -euo pipefail
cd "$(dirname "$0")/.."

# fonts-wqy-microhei: a free font that draws Chinese; without one every
# Chinese text of the program shows as empty boxes. fonts-noto-color-emoji:
# the emoji that viewers write in the chat (👍), otherwise empty boxes. obs-studio brings
# libobs's modules (the engine never starts its program; bench_startup
# compares the start-up with it); nginx with its
# RTMP module is the local ingest server; ffmpeg reads back what was sent.
# poppler-utils: the local service turns uploaded PDFs into page pictures.
# GStreamer: the media-chat library's WebRTC (webrtcbin, ICE through libnice,
# VP8 and Opus from -good and -base, H.264 from -ugly and libav, sound devices
# through PulseAudio). chromium, firefox-esr: real browsers as co-hosting
# viewers in the tests, driven headless by puppeteer-core (tools/service).
# gdb: the test reaper prints the stacks of a test that runs out of time.
packages=(cmake g++ pkg-config ninja-build ccache gdb
  qtbase5-dev qtwebengine5-dev libqt5webchannel5-dev libqt5svg5-dev
  qttools5-dev qttools5-dev-tools qttranslations5-l10n libobs-dev libxcb1-dev xvfb xauth
  fonts-wqy-microhei fonts-noto-color-emoji poppler-utils
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libgstreamer-plugins-bad1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-plugins-ugly
  gstreamer1.0-libav gstreamer1.0-nice gstreamer1.0-pulseaudio
  obs-studio nginx libnginx-mod-rtmp ffmpeg
  chromium firefox-esr)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ! command -v node >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "deps: installing ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
fi

for dir in tools/service platform/web; do
  if [ -f "$dir/package-lock.json" ]; then
    stamp="$dir/node_modules/.package-lock.json"
    if [ ! -f "$stamp" ] || [ "$dir/package-lock.json" -nt "$stamp" ]; then
      # puppeteer-core drives the browsers installed above; it downloads none.
      (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund </dev/null)
    fi
  fi
done
