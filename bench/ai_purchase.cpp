// The computer players' purchases on the largest war map ("warhuge", 125 x
// 125 hexes) with seven races: ten purchase turns with their income build
// the races' planets, docks and fleets, ships are spread over the map until
// about 1500 units stand, and then one race's whole purchase turn is timed
// (with 3000 RP each time; what it bought goes again before the next one),
// and the placement choice for a warship, a Tender, a ground unit and a
// militia unit over every hex the rules list, for the race and map with the
// longest list.
#include <benchmark/benchmark.h>

#include <vector>

#include "ai/ai_census.h"
#include "ai/purchase/ai_purchase.h"
#include "base/random.h"
#include "bench/bench_world.h"
#include "rules/turn_sequence.h"
#include "rules/unit_commands.h"
#include "rules/unit_destruction.h"
#include "tests/support/ready_unit.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"

namespace {

constexpr int kUnitsWanted = 1500;
constexpr int kTurn = 20;

struct Scene {
  bool ok = false;
  int units = 0;
};

int warship_type(int race) {
  for (int cls : {3, 4, 5, 6, 7, 0, 1, 2, 17, 18, 19, 20})
    if (space_type_table[race][cls][1] >= 0) return space_type_table[race][cls][1];
  return -1;
}

Scene build_scene(const kvbench::GameFolder& folder) {
  Scene s;
  if (!folder.ok) return s;
  kvbench::start_seven_race_war("warhuge1", 2024);
  for (int turn = 0; turn < 10; ++turn) {
    space_map.round_counter = turn;
    for (int slot = 0; slot < num_players; ++slot) ai_purchase_turn(players[slot].race);
    for (int slot = 0; slot < num_players; ++slot) players[slot].rp += player_income(players[slot].race);
  }
  kvbench::spread_ships(kUnitsWanted, warship_type);
  space_map.round_counter = kTurn;
  s.units = kvbench::count_units();
  s.ok = true;
  return s;
}

Scene& scene() {
  static kvbench::GameFolder folder("kv_bench_ai_purchase");
  static Scene s = build_scene(folder);
  return s;
}

void BM_PurchaseTurn(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("the scene could not be built");
  const int slot = static_cast<int>(state.range(0));
  if (slot >= num_players) return state.SkipWithError("no such player");
  player& p = players[slot];
  const uint32_t seed = 99;
  int bought = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // What the last turn bought goes again, and the turn starts as before.
    const unit* keep = p.units;
    p.rp = 3000;
    p.ai_rp_bank = 0;
    random_seed(seed);
    state.ResumeTiming();
    ai_purchase_turn(p.race);
    state.PauseTiming();
    for (unit* u = p.units; u != nullptr && u != keep;) {
      unit* next = u->next_of_owner;
      kill_unit(&unit_selection, u, 1);
      ++bought;
      u = next;
    }
    state.ResumeTiming();
  }
  state.counters["race"] = p.race;
  state.counters["bought"] = benchmark::Counter(bought, benchmark::Counter::kAvgIterations);
  state.counters["units"] = s.units;
}

// The placement of a unit of the class on the map (the space map, or each
// planet in turn) for the race with the most listed hexes.
void time_placement(benchmark::State& state, bool ground, int cls) {
  static uint16_t listed[MAX_HEXES + 1];
  map_record* best_map = nullptr;
  int best_slot = -1, best_type = -1, candidates = 0;
  for (int slot = 0; slot < num_players; ++slot) {
    const int race = players[slot].race;
    const int type = ground ? ground_type_table[race][cls][1] : space_type_table[race][cls][1];
    if (type < 0) continue;
    std::vector<map_record*> maps;
    if (ground)
      for (int i = 0; i < num_planet_maps; ++i) maps.push_back(&planet_maps[i]);
    else
      maps.push_back(&space_map);
    for (map_record* m : maps) {
      const int n = the_rules.list_placement_hexes(slot, &unit_types[type], m, listed);
      if (n > candidates) candidates = n, best_map = m, best_slot = slot, best_type = type;
    }
  }
  if (best_map == nullptr) return state.SkipWithError("no listed hex");
  const int race = players[best_slot].race;
  ai_census(race);
  int32_t hex = -1;
  int result = 0;
  for (auto _ : state) {
    result = ai_pick_placement_hex(best_map, race, &unit_types[best_type], &hex);
    benchmark::DoNotOptimize(hex);
  }
  state.counters["candidates"] = candidates;
  state.counters["race"] = race;
  state.counters["result"] = result;
  state.counters["units"] = scene().units;
}

void BM_PlacementWarship(benchmark::State& state) {
  if (!scene().ok) return state.SkipWithError("the scene could not be built");
  time_placement(state, false, 10);  // Missile Boats: every race has them
}

void BM_PlacementTransport(benchmark::State& state) {
  if (!scene().ok) return state.SkipWithError("the scene could not be built");
  time_placement(state, false, 16);  // Tenders follow the transport rule
}

void BM_PlacementGroundUnit(benchmark::State& state) {
  if (!scene().ok) return state.SkipWithError("the scene could not be built");
  time_placement(state, true, 0);
}

void BM_PlacementMilitia(benchmark::State& state) {
  if (!scene().ok) return state.SkipWithError("the scene could not be built");
  time_placement(state, true, 8);
}

BENCHMARK(BM_PurchaseTurn)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond)->Iterations(30)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlacementWarship)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlacementTransport)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlacementGroundUnit)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlacementMilitia)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
