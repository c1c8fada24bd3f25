// Milliseconds per game turn over the first 30 game turns (its limit) of a
// predefined battle of two computer players, ground rounds on their planets
// included, stepped through the main loop's play state in fast mode. The
// data set comes from the builder.
#include <benchmark/benchmark.h>

#include "bench/bench_world.h"
#include "world/bldscen.h"

namespace {

constexpr int kBattleWithLimit30 = 7;

void start_computer_battle() {
  kvbench::load_start_up_definitions(2024);
  scenario_info& s = scenario_table[kBattleWithLimit30];
  for (int& h : s.human) h = 0;
  game_state.scenario_index = kBattleWithLimit30;
  start_battle();
}

void BM_GameTurnComputerBattle(benchmark::State& state) {
  static kvbench::GameFolder folder("kv_bench_battle_turn");
  kvbench::time_game_turns(state, folder, start_computer_battle);
}

BENCHMARK(BM_GameTurnComputerBattle)->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
