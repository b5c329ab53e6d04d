#!/usr/bin/env bash
# Builds the game and starts it in a window. With no display it says so and runs a short headless demo instead.
# Extra arguments go to the game, e.g. ./run.sh --mobile
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
korvane_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(korvane_jobs)" --target korvane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running the headless demo, which writes korvane-demo.png"
  exec ./build/korvane --headless --frames 240 --screenshot korvane-demo.png "$@"
fi
exec ./build/korvane "$@"
