#!/usr/bin/env bash
# Checks the folders' layering; sets up, builds with the sanitizers and runs
# every test and the soak run's short form; then builds the stress tests
# alone under ThreadSanitizer and runs them; then builds the fuzz targets
# (clang) and runs each over its seeds and for a short while.
# KV_FUZZ_SECONDS sets that while (default 20).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A lower folder never includes a higher one.
python3 "$here/scripts/check_layers.py" --summary
"$here/scripts/setup.sh"
build="${KV_TEST_BUILD_DIR:-$here/build-test}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
cmake --build "$build"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# The window tests start an X server and a window each: on a loaded machine
# one may not come up in time, so they alone get a second try.
(cd "$build" && ctest --output-on-failure -j"$(nproc)" -E '^Xvfb')
(cd "$build" && ctest --output-on-failure -j"$(nproc)" -R '^Xvfb' --repeat until-pass:2)
# The soak run's short form (scripts/soak.sh plays whole wars): one computer
# war of each map size for three game turns, the whole-game rules checked.
"$build/tests/soak_war" 5 3

# ThreadSanitizer: only the stress tests (the sound kit's mixer thread).
tsan="$build-tsan"
cmake -S "$here" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_TSAN=ON -DKV_BENCH=OFF
stress_targets=$(cd "$here/tests" && ls */*_stress_test.cpp | sed -E 's#.*/(.*)_stress_test\.cpp#test_\1_stress#')
for target in $stress_targets; do
  cmake --build "$tsan" --target "$target"
  TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$tsan/tests/$target"
done

"$here/scripts/fuzz.sh" "${KV_FUZZ_SECONDS:-20}"
