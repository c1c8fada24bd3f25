#!/usr/bin/env bash
# Sets up, builds the game, writes the data set into ./gamedata and starts it there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF
cmake --build "$here/build"
data="${KV_DATA_DIR:-$here/gamedata}"
"$here/build/tools/mkdata" "$data"
cd "$data"
exec "$here/build/kvdos"
