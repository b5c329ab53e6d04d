#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, when any is missing. Sourced by run.sh and test.sh.
korvane_packages=(
  build-essential cmake ninja-build pkg-config
  libbox2d-dev libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core
  libgles-dev libegl-dev libegl-mesa0 libgl1-mesa-dri
  libsqlite3-dev libcurl4-openssl-dev libstb-dev nlohmann-json3-dev libfmt-dev libpolyclipping-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcpp-httplib-dev openssl
  xvfb xauth
)

korvane_install_deps() {
  local missing=()
  for p in "${korvane_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
      echo "error: packages missing and neither root nor sudo available: ${missing[*]}" >&2; return 1; fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq || return 1
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" || return 1
}

korvane_jobs() {
  local n; n=$(nproc 2>/dev/null || echo 2)
  echo "$n"
}
