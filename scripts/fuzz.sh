#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (ASan + UBSan) and runs
# each over its seeds and its kept corpus (tests/fuzz/corpus/<target>/, what
# earlier runs found) and then for a while, several at once.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default 20 seconds, every target)
#   scripts/fuzz.sh --merge [SECONDS] [TARGET...]
#
# With --merge each target's kept corpus is replaced, after the run, by the
# smallest set of inputs (libFuzzer's -merge=1) that covers what the kept
# corpus, the run's new inputs and the seeds cover together, its largest
# inputs dropped beyond KV_FUZZ_CORPUS_KB (default 256) per target; commit it.
#
# KV_FUZZ_BUILD_DIR: build folder (default build-fuzz); KV_FUZZ_JOBS: targets
# run at once (default: the number of cores). Fails when one target fails: a
# sanitizer report, an input running over 5 s, or more than 2 GB of memory.
# Logs: <build>/logs/<target>.log; failing inputs: <build>/artifacts/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
merge=0
if [ "${1:-}" = "--merge" ]; then merge=1; shift; fi
seconds="${1:-20}"
[ $# -gt 0 ] && shift
build="${KV_FUZZ_BUILD_DIR:-$here/build-fuzz}"
jobs="${KV_FUZZ_JOBS:-$(nproc)}"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
cmake --build "$build"

# The data builder's output seeds the targets and is the game folder they read.
rm -rf "$build/data"
"$build/tools/mkdata" "$build/data" >/dev/null

targets=()
for bin in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$name"; then targets+=("$name"); fi
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets" >&2; exit 1; }

# Seeds of a target: the files of seeds/<target>/ and the builder's files that
# seeds/<target>.list names (paths relative to its output, globs allowed).
seeds_of() {
  local name="$1" out="$build/seeds/$1" list="$here/tests/fuzz/seeds/$1.list" line f
  rm -rf "$out"
  mkdir -p "$out"
  if [ -d "$here/tests/fuzz/seeds/$name" ]; then cp "$here/tests/fuzz/seeds/$name"/* "$out"/ 2>/dev/null || true; fi
  if [ -f "$list" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
      line="${line%%#*}"
      line="$(echo "$line" | xargs)"
      [ -n "$line" ] || continue
      for f in $(cd "$build/data" && compgen -G "$line" || true); do
        cp "$build/data/$f" "$out/data_${f//\//_}"
      done
    done <"$list"
  fi
}

mkdir -p "$build/logs" "$build/artifacts" "$build/corpus"
for name in "${targets[@]}"; do
  seeds_of "$name"
  rm -rf "$build/corpus/$name"
  mkdir -p "$build/corpus/$name" "$here/tests/fuzz/corpus/$name"
done

# New inputs go to the first folder (the build's); the kept corpus and the
# seeds are read first, so every input found before is replayed.
run_one() {
  local name="$1" kept="$here/tests/fuzz/corpus/$1"
  export KV_FUZZ_DATA="$build/data" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy UBSAN_OPTIONS=print_stacktrace=1
  if nice "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
       "$build/corpus/$name" "$kept" "$build/seeds/$name" >"$build/logs/$name.log" 2>&1; then
    echo "ok     $name  $(grep -m1 'stat::number_of_executed_units' "$build/logs/$name.log" | awk '{print $2}') runs," \
         "$(grep -m1 'stat::average_exec_per_sec' "$build/logs/$name.log" | awk '{print $2}')/s"
  else
    echo "FAILED $name  (log: $build/logs/$name.log)"
    return 1
  fi
  [ "$merge" = 1 ] || return 0
  local merged="$build/merged/$name"
  rm -rf "$merged"
  mkdir -p "$merged"
  if nice "$build/tests/fuzz/$name" -merge=1 -timeout=5 -rss_limit_mb=2048 \
       "$merged" "$kept" "$build/corpus/$name" "$build/seeds/$name" >"$build/logs/$name.merge.log" 2>&1; then
    # The repository keeps a small corpus: the largest inputs go first.
    local budget=$(( ${KV_FUZZ_CORPUS_KB:-256} * 1024 )) total file
    total=$(find "$merged" -type f -printf '%s\n' | awk '{s += $1} END {print s + 0}')
    while [ "$total" -gt "$budget" ]; do
      file=$(find "$merged" -type f -printf '%s %p\n' | sort -n | tail -1)
      total=$(( total - ${file%% *} ))
      rm -f "${file#* }"
    done
    rm -rf "$kept"
    mv "$merged" "$kept"
    echo "merged $name  $(ls "$kept" | wc -l) inputs, $(du -sk "$kept" | cut -f1) KB"
  else
    echo "FAILED $name  merge (log: $build/logs/$name.merge.log)"
    return 1
  fi
}
export -f run_one
export build seconds here merge

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' || status=1
exit $status
