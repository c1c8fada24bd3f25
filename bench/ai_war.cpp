// A whole seven-race random war of computer players on the huge map at its
// densest, from one seed, stepped through the main loop's play state in fast
// mode: milliseconds of processor time per game turn (median and worst; a
// game turn is every computer player's space turn with its ground turns), the
// whole war's time and the peak memory of the process. The war runs to its
// end or to the turn limit the benchmark sets (KV_BENCH_WAR_TURNS, default
// 60); the counters also tell how it ended.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench/bench_world.h"

namespace {

void BM_WholeSevenRaceHugeWar(benchmark::State& state) {
  static kvbench::GameFolder folder("kv_bench_ai_war");
  if (!folder.ok) {
    state.SkipWithError("the data builder failed");
    return;
  }
  const char* env = std::getenv("KV_BENCH_WAR_TURNS");
  const int limit = env != nullptr ? std::max(1, std::atoi(env)) : 60;
  // KV_BENCH_WAR_LOG=1 writes each game turn's time to the error stream.
  const bool log_turns = std::getenv("KV_BENCH_WAR_LOG") != nullptr;
  for (auto _ : state) {
    kvbench::start_seven_race_war("warhuge1", 2024);
    kvbench::start_timed_play();
    game_state.turn_limit = limit;
    // Game turns in processor time, the whole war in wall time as well.
    std::vector<double> turn_ms;
    using clock = std::chrono::steady_clock;
    const auto war_start = clock::now();
    std::clock_t turn_start = std::clock();
    int turn = space_map.round_counter;
    // Where a turn's time goes, for the log: 0 space turns, 1 ground turns
    // of battles, 2 garrison turns, 3 the rest; and how many ground turns.
    double part_ms[4] = {};
    int part_steps[4] = {};
    while (next_state == MS_PLAY) {
      int part = 3;
      if (log_turns) {
        const game_state_record& g = game_state;
        if (g.player_state == TC_SPACE_DO_TURN) {
          part = 0;
        } else if (g.player_state == TC_GROUND_PHASE && g.ground_state == TC_GROUND_SIDES &&
                   g.ground_player_state == TC_GROUND_DO_TURN && current_map != nullptr) {
          part = current_map->invasion_in_progress() ? 1 : 2;
        }
      }
      // The processor clock is a system call: read per step only for the log.
      const std::clock_t step_start = log_turns ? std::clock() : 0;
      main_loop_step(&next_state);
      if (log_turns) {
        part_ms[part] += 1000.0 * static_cast<double>(std::clock() - step_start) / CLOCKS_PER_SEC;
        ++part_steps[part];
      }
      if (space_map.round_counter != turn) {
        const std::clock_t now = std::clock();
        turn_ms.push_back(1000.0 * static_cast<double>(now - turn_start) / CLOCKS_PER_SEC);
        if (log_turns) {
          // The end's monotonic time matches a profile recorded on that clock.
          timespec at{};
          clock_gettime(CLOCK_MONOTONIC, &at);
          std::fprintf(stderr,
                       "turn %d %.1f ms %d units space %.1f battles %.1f (%d) garrisons %.1f (%d) rest %.1f end %.6f\n",
                       turn, turn_ms.back(), kvbench::count_units(), part_ms[0], part_ms[1], part_steps[1], part_ms[2],
                       part_steps[2], part_ms[3], static_cast<double>(at.tv_sec) + at.tv_nsec / 1e9);
          for (int k = 0; k < 4; ++k) part_ms[k] = 0, part_steps[k] = 0;
        }
        turn_start = now;
        turn = space_map.round_counter;
      }
    }
    const double war_ms = std::chrono::duration<double, std::milli>(clock::now() - war_start).count();
    std::sort(turn_ms.begin(), turn_ms.end());
    state.counters["turns"] = static_cast<double>(turn_ms.size());
    state.counters["median_turn_ms"] = turn_ms.empty() ? 0.0 : turn_ms[turn_ms.size() / 2];
    state.counters["worst_turn_ms"] = turn_ms.empty() ? 0.0 : turn_ms.back();
    state.counters["war_s"] = war_ms / 1000.0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    // The process's processor time: on a shared machine the wall time says less.
    state.counters["cpu_s"] = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    state.counters["units"] = kvbench::count_units();
    // How the war ended: 2 a major victory, 1 a minor one, 0 none by the turn limit.
    state.counters["victory"] = next_state == MS_MAJOR_VICTORY ? 2 : next_state == MS_MINOR_VICTORY ? 1 : 0;
  }
}

BENCHMARK(BM_WholeSevenRaceHugeWar)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
