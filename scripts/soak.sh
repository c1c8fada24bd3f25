#!/usr/bin/env bash
# Whole computer-only wars on every map size of the data set, from different
# seeds, played through the main loop's play state in a build with
# UndefinedBehaviorSanitizer (KV_SOAK_ASAN=1: AddressSanitizer as well, some
# times slower), optimised and with debug lines, with the whole-game rules
# checked after every game turn and save -> load -> save compared at a few
# turns of each war.
#   scripts/soak.sh [WARS] [TURNS] [FIRST]   (default 20 wars from war 0, each to its
#                                            end or turn 999; FIRST plays wars FIRST.. on
#                                            seeds the earlier wars did not use)
# KV_SOAK_JOBS wars are played side by side (default 3); the build lives in
# KV_SOAK_BUILD_DIR (default build-soak), each job's log in soak-<job>.log there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wars="${1:-20}"
turns="${2:-999}"
first="${3:-0}"
jobs="${KV_SOAK_JOBS:-3}"
"$here/scripts/setup.sh"
build="${KV_SOAK_BUILD_DIR:-$here/build-soak}"
asan="OFF"
[ "${KV_SOAK_ASAN:-0}" = 1 ] && asan="ON"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_UBSAN=ON -DKV_SANITIZE="$asan" \
  -DKV_BENCH=OFF
cmake --build "$build" --target soak_war mkdata
rm -rf "$build/test-data"
"$build/tools/mkdata" "$build/test-data" >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
pids=()
for ((job = 0; job < jobs; ++job)); do
  "$build/tests/soak_war" "$wars" "$turns" "$job" "$jobs" "$first" >"$build/soak-$job.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
# One line per war, then every fault and sanitizer report.
grep -h '^war .*game turns, ' "$build"/soak-*.log | sort -k2,2n || true
grep -h -A3 'Failure\|runtime error\|ERROR: AddressSanitizer' "$build"/soak-*.log || true
[ "$status" -eq 0 ] && echo "soak: $wars wars, no fault" || echo "soak: faults found"
exit "$status"
