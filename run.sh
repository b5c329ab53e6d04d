#!/usr/bin/env bash
# Builds the game and starts it in a window. With no display it says so and runs a short headless demo instead.
# Extra arguments go to the game, e.g. ./run.sh --mobile
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
source tools/demo_args.sh
korvane_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(korvane_jobs)" --target korvane
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  mapfile -t demo < <(korvane_demo_args "$@")
  if [[ " ${demo[*]} " == *" --screenshot "* ]]; then
    echo "No display found: running the headless demo, which writes korvane-demo.png"
  else
    echo "No display found: running the headless demo"
  fi
  exec ./build/korvane "${demo[@]}" "$@"
fi
exec ./build/korvane "$@"
