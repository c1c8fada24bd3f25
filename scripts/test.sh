#!/usr/bin/env bash
# Sets up, builds with the sanitizers and runs every test, then builds the
# fuzz targets (clang) and runs each over its seeds and for a short while.
# KV_FUZZ_SECONDS sets that while (default 20).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
build="${KV_TEST_BUILD_DIR:-$here/build-test}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
cmake --build "$build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
(cd "$build" && ctest --output-on-failure -j"$(nproc)")
"$here/scripts/fuzz.sh" "${KV_FUZZ_SECONDS:-20}"
