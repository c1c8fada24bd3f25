// Microseconds of the computer players' tactics on the largest war map
// ("warhuge", 125 x 125 hexes) with seven races and about 1500 units: one
// space unit's whole decision (its race's units in sight sorted nearest
// first, its reachable hexes filtered, a target or a hex chosen), for a
// Cruiser of race 0 and a ship of race 6 (which also keeps near its own
// side), and one race's census. A decision draws from the generator like
// the game does; the world is left as it was, so every iteration decides
// the same.
#include <benchmark/benchmark.h>

#include <vector>

#include "ai/ai_census.h"
#include "bench/bench_world.h"
#include "rules/move_map.h"
#include "tests/support/ai_decision.h"
#include "tests/support/ready_unit.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/sight.h"
#include "world/unit.h"

namespace {

constexpr int kSide = 125;
constexpr int kUnitsWanted = 1500;

struct Scene {
  bool ok = false;
  unit* cruiser = nullptr;  // race of slot 0
  unit* race6 = nullptr;
  int units = 0;
  int races = 0;
};

// The first space combat type of the race (not a transport, recon ship,
// Tender, Space Dragon or installation) with a class in the list, or -1.
int space_type(int race, std::initializer_list<int> classes) {
  for (int cls : classes)
    for (int level = 1; level < kTechSlots; ++level) {
      const int t = space_type_table[race][cls][level];
      if (t >= 0 && !unit_types[t].installation) return t;
    }
  return -1;
}

using kvbench::count_units;
using kvbench::free_space_hex;

// A ship of the race's list of classes at the free hex nearest the hex.
unit* ship_near(int race, int hex, std::initializer_list<int> classes) {
  const int type = space_type(race, classes);
  if (type < 0) return nullptr;
  for (int radius = 0; radius < 10; ++radius)
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (the_rules.map_hex_distance(&space_map, hex, h) == radius && free_space_hex(h))
        return kvtest::ready_unit(space_map, h, type);
  return nullptr;
}

Scene build_scene(const kvbench::GameFolder& folder) {
  Scene s;
  if (!folder.ok) return s;
  kvbench::start_seven_race_war("warhuge1", 2024);
  game_state.option_bits &= ~OPT_AI_TURN;
  s.races = num_players;
  // Ships of every race spread over the map until the war has its units.
  kvbench::spread_ships(kUnitsWanted, [](int race) {
    return space_type(race, {3, 4, 5, 6, 7, 0, 1, 2, 17, 18, 19, 20, 21, 24});
  });
  // The deciding ships in the middle of the map.
  const int centre = kSide / 2 * kSide + kSide / 2;
  s.cruiser = ship_near(players[0].race, centre, {3, 4, 5, 17});
  int race6_slot = -1;
  for (int slot = 0; slot < num_players; ++slot)
    if (players[slot].race == 6) race6_slot = slot;
  if (race6_slot >= 0) s.race6 = ship_near(6, centre + 20 * kSide, {3, 4, 5, 17, 0, 1, 2});
  s.units = count_units();
  s.ok = s.cruiser != nullptr;
  return s;
}

Scene& scene() {
  static kvbench::GameFolder folder("kv_bench_ai_toolbox");
  static Scene s = build_scene(folder);
  return s;
}

// The unit's race sees what its units see; the unit is selected with its range.
void prepare(unit* u) {
  current_map = &space_map;
  current_view = space_map.view;
  current_hexes = space_map.hexes.data();
  game_state.current_planet = -1;
  set_shown_view(space_map.view);
  const int slot = u->owner;
  space_map.turn_index = 0;
  for (int i = 0; i < num_players; ++i)
    if (space_map.turn_order[i] == slot) space_map.turn_index = i;
  race_spot_all(slot);
  clear_move_range();
  compute_move_range(u, 0);
  game_state.selected_unit = u;
  for (int race = 0; race < 7; ++race)
    if (race_slot[race] >= 0) ai_census(race);
}

void time_decision(benchmark::State& state, unit* u) {
  prepare(u);
  std::vector<unit*> candidates;
  std::vector<int32_t> hexes;
  kvtest::space_decision d = kvtest::decide_space_unit(u, candidates, hexes);  // warm
  for (auto _ : state) {
    d = kvtest::decide_space_unit(u, candidates, hexes);
    benchmark::DoNotOptimize(d);
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
  state.counters["reachable"] = static_cast<double>(hexes.size());
  state.counters["target"] = d.target != nullptr ? 1 : 0;
  state.counters["units"] = scene().units;
  state.counters["races"] = scene().races;
}

void BM_UnitDecisionCruiser(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("the scene could not be built");
  time_decision(state, s.cruiser);
}

void BM_UnitDecisionRace6(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok || s.race6 == nullptr) return state.SkipWithError("the scene has no ship of race 6");
  time_decision(state, s.race6);
}

void BM_Census(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("the scene could not be built");
  const int race = players[0].race;
  for (auto _ : state) benchmark::DoNotOptimize(ai_census(race));
  state.counters["race_units"] = ai_census_table[race].space_units;
  state.counters["units"] = s.units;
}

BENCHMARK(BM_UnitDecisionCruiser)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_UnitDecisionRace6)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Census)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
