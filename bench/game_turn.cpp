// Milliseconds per game turn of a seven-race random war of computer players
// on the huge map (125 x 125 hexes), stepped through the main loop's play
// state in fast mode. The data set comes from the builder.
#include <benchmark/benchmark.h>

#include "app/main_loop.h"
#include "bench/bench_world.h"
#include "ui/tactical_map.h"
#include "world/map.h"

namespace {

void start_seven_race_war() {
  kvbench::start_seven_race_war("warhuge1", 2024);
  game_state.turn_limit = 1 << 30;  // the war never ends while it is timed
  set_shown_view(space_map.view);
  game_state.space_state = TC_SPACE_INIT;
  next_state = MS_PLAY;
}

void BM_GameTurnSevenRaceHugeWar(benchmark::State& state) {
  static kvbench::GameFolder folder("kv_bench_game_turn");
  static const bool ready = [] {
    if (!folder.ok) return false;
    start_seven_race_war();
    return true;
  }();
  if (!ready) {
    state.SkipWithError("the data builder failed");
    return;
  }
  for (auto _ : state) {
    const int turn = space_map.round_counter;
    while (space_map.round_counter == turn && next_state == MS_PLAY) main_loop_step(&next_state);
  }
  if (next_state != MS_PLAY) state.SkipWithError("the war ended");
  state.counters["players"] = num_players;
  state.counters["planets"] = num_planet_maps;
}

BENCHMARK(BM_GameTurnSevenRaceHugeWar)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
