// Saving and loading a late seven-race war on the huge map: every planet
// owned and at least 2000 units bought through the purchase command.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_world.h"
#include "rules/conquest.h"
#include "tests/support/war_purchases.h"
#include "world/savegame.h"

namespace {

// The object is a function-local static, built on the first call and shared by both benchmarks, so
// the war set up for one is reused by the other.
kvbench::GameFolder& folder() {
  static kvbench::GameFolder f("kv_bench_save_game");
  return f;
}

int g_units = 0;

void start_late_war() {
  kvbench::start_seven_race_war("warhuge1", 2027);
  for (int i = 0; i < num_planet_maps; ++i)
    if (planet_maps[i].owner < 0 || planet_maps[i].owner >= NUM_RACES || !race_has_player[planet_maps[i].owner])
      conquer_planet(&planet_maps[i], players[i % num_players].race, 1);
  // The total is tested between rounds, so the last round can carry it past 2000; the cap of 20
  // rounds ends the loop when purchases bring in too little.
  for (int round = 0; round < 20 && g_units < 2000; ++round) g_units += kvtest::buy_units_everywhere(8);
}

// Whichever benchmark runs first builds the war, outside the timed loop; later calls find started
// set and return at once.
bool ready(benchmark::State& state) {
  kvbench::GameFolder& f = folder();
  if (!f.started && f.ok) {
    start_late_war();
    f.started = true;
  }
  if (!f.started) state.SkipWithError("the data builder failed");
  return f.started;
}

void BM_SaveLateWar(benchmark::State& state) {
  if (!ready(state)) return;
  for (auto _ : state) benchmark::DoNotOptimize(save_game("game0.sav", "bench"));
  state.counters["units"] = g_units;
  state.counters["planets"] = num_planet_maps;
}
BENCHMARK(BM_SaveLateWar)->Unit(benchmark::kMillisecond);

void BM_LoadLateWar(benchmark::State& state) {
  if (!ready(state)) return;
  // An untimed save comes first, so the load has a file to read even when a filter leaves out the
  // save benchmark.
  save_game("game0.sav", "bench");
  for (auto _ : state) benchmark::DoNotOptimize(load_game("game0.sav"));
  state.counters["units"] = g_units;
}
BENCHMARK(BM_LoadLateWar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
