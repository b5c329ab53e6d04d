#!/usr/bin/env bash
# Builds the game and runs the whole test suite.
#   ./test.sh             release build with assertions, all tests
#   ./test.sh --sanitize  the same, built with AddressSanitizer and UndefinedBehaviorSanitizer, as a development
#                         build (so the engine's internal rule checks run over the whole suite too)
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
korvane_install_deps

build_dir=build
cmake_args=(-DCMAKE_BUILD_TYPE=Release -DKORVANE_BENCH=ON)
for arg in "$@"; do
  case "$arg" in
    --sanitize)
      # -O1 -g1 halves the compile time of -O2 -g and still gives line numbers in the sanitizers' reports.
      build_dir=build-asan
      cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                  -DKORVANE_SANITIZE=ON -DKORVANE_DEV_BUILD=ON -DKORVANE_BENCH=OFF) ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done

cmake -S . -B "$build_dir" -G Ninja "${cmake_args[@]}" >/dev/null
cmake --build "$build_dir" -j "$(korvane_jobs)"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build_dir" --output-on-failure -j "$(korvane_jobs)"
