// Milliseconds per game turn over the first 20 game turns of a seven-race
// random war of computer players on the huge map (125 x 125 hexes), stepped
// through the main loop's play state in fast mode. The data set comes from
// the builder.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"

namespace {

void BM_GameTurnSevenRaceHugeWar(benchmark::State& state) {
  static kvbench::GameFolder folder("kv_bench_game_turn");
  kvbench::time_game_turns(state, folder, [] { kvbench::start_seven_race_war("warhuge1", 2024); });
}

BENCHMARK(BM_GameTurnSevenRaceHugeWar)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
