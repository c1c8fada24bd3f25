// Microseconds per movement range on maps of 125 x 125 hexes: the ship with
// the largest movement of the built unit set, with full fuel, among three
// dozen ships of another race on the huge war map; and an air unit on a
// planet map of the same size. Each call clears the shown range and computes
// the new one. A range must not allocate: any allocation in the timed loop
// fails the case. One go-to planning across the whole space map is reported
// as a figure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <vector>

#include "base/memory.h"
#include "bench/bench_world.h"
#include "rules/go_to_planner.h"
#include "rules/move_map.h"
#include "tests/support/ready_unit.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_map_file.h"
#include "world/sight.h"
#include "world/space_map_file.h"
#include "world/unit.h"

// ---- Counting allocations ------------------------------------------------------

namespace {
bool counting = false;
long allocations = 0;

void* counted_allocation(std::size_t size) {
  if (counting) ++allocations;
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr int kSide = 125;
constexpr int kForeignShips = 36;
constexpr int kForeignPlanetUnits = 24;

struct Scene {
  bool ok = false;
  unit* ship = nullptr;
  unit* flyer = nullptr;
  map_record* planet = nullptr;
  int corner_a = -1;
  int corner_b = -1;
};

// The type of the race with the largest movement among those the test accepts.
template <typename Accept>
int fastest_type(int race, Accept accept) {
  int best = -1;
  for (int i = 0; i < num_unit_types; ++i) {
    const unit_type& t = unit_types[i];
    if (t.race == race && !t.installation && accept(t) && (best < 0 || t.movement > unit_types[best].movement))
      best = i;
  }
  return best;
}

// Hexes of the map at distance lo..hi from the centre where a unit of the
// layer may be placed, in hex order.
std::vector<int> free_hexes(map_record& m, int centre, int lo, int hi, bool air) {
  std::vector<int> hexes;
  for (int h = 0; h <= m.last_hex; ++h) {
    const int d = the_rules.map_hex_distance(&m, centre, h);
    if (d < lo || d > hi || !hex_in_play_area(&m, h)) continue;
    const HexState& s = m.hexes[static_cast<size_t>(h)];
    const uint32_t bars = m.is_space() ? (HEX_PLANET | HEX_ASTEROID | HEX_BLACK_HOLE) : (HEX_LAKE | HEX_LANDING_ZONE | HEX_CITY);
    if ((s.flags & bars) || (air ? s.air : s.ground) != nullptr) continue;
    hexes.push_back(h);
  }
  return hexes;
}

// Every nth hex of the list gets a unit of the type, up to count units.
void scatter(map_record& m, const std::vector<int>& hexes, int type, int count) {
  const size_t step = hexes.size() / static_cast<size_t>(count) + 1;
  for (size_t i = 0; i < hexes.size() && count > 0; i += step, --count) kvtest::ready_unit(m, hexes[i], type);
}

// A planet map file of 125 x 125 Earth hexes with forests, mountains,
// rivers, craters and lakes, read through the game's own reader.
map_record* load_big_planet(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder / "maps" / "bench");
  std::ofstream out(folder / "maps" / "bench" / "bench.pln", std::ios::binary);
  auto put = [&](int32_t v) {
    for (int b = 0; b < 4; ++b) out.put(static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF));
  };
  put(kSide);
  put(kSide);
  put(TERRAIN_SET_EARTH);
  static const uint32_t kTerrain[] = {PLANET_FILE_FOREST, PLANET_FILE_FOREST, PLANET_FILE_MOUNTAIN,
                                      PLANET_FILE_RIVER,  PLANET_FILE_CRATER, PLANET_FILE_LAKE};
  for (int h = 0; h < kSide * kSide; ++h) {
    const int k = (h / kSide * 7 + h % kSide * 13) % 20;
    put(0);   // picture
    put(-1);  // no unit
    put(static_cast<int32_t>(k < 6 ? kTerrain[k] : 0) | (NO_RACE << MAP_FILE_OWNER_SHIFT));
  }
  out.close();
  const int index = num_planet_maps;
  load_planet_map(index, "maps\\bench\\bench.pln", "Bench", space_map.planet_hex, -1);
  planet_maps[index].magic = MAP_MAGIC;
  return &planet_maps[index];
}

void make_current(map_record* m) {
  current_map = m;
  current_view = m->view;
  current_hexes = m->hexes.data();
  game_state.current_planet = m->is_space() ? -1 : m->planet_index;
  set_shown_view(m->view);
}

Scene build_scene(const kvbench::GameFolder& folder) {
  Scene s;
  if (!folder.ok) return s;
  kvbench::start_seven_race_war("warhuge1", 2024);
  game_state.option_bits &= ~OPT_AI_TURN;
  const int race = players[0].race, other = players[1].race;
  const int centre = kSide / 2 * kSide + kSide / 2;

  const int ship_type = fastest_type(race, [](const unit_type& t) { return !t.ground && t.unit_class != kSpaceClassSpaceDragon; });
  const int foreign_ship = fastest_type(other, [](const unit_type& t) { return !t.ground; });
  std::vector<int> near = free_hexes(space_map, centre, 0, 2, false);
  if (ship_type < 0 || foreign_ship < 0 || near.empty()) return s;
  s.ship = kvtest::ready_unit(space_map, near.front(), ship_type);
  scatter(space_map, free_hexes(space_map, s.ship->hex, 3, 9, false), foreign_ship, kForeignShips);
  for (HexState& h : space_map.hexes) explore_space_hex(h, race);
  race_spot_all(0);
  const std::vector<int> all = free_hexes(space_map, centre, 0, 2 * kSide, false);
  s.corner_a = all.front();
  s.corner_b = all.back();

  s.planet = load_big_planet(folder.dir);
  const int flyer = fastest_type(race, [](const unit_type& t) { return the_rules.is_air_unit(&t) != 0; });
  const int foreign_air = fastest_type(other, [](const unit_type& t) { return the_rules.is_air_unit(&t) != 0; });
  const int foreign_ground = fastest_type(other, [](const unit_type& t) { return t.ground && !the_rules.is_air_unit(&t); });
  if (flyer < 0 || foreign_air < 0 || foreign_ground < 0) return s;
  s.flyer = kvtest::ready_unit(*s.planet, free_hexes(*s.planet, centre, 0, 2, true).front(), flyer);
  scatter(*s.planet, free_hexes(*s.planet, s.flyer->hex, 3, 10, true), foreign_air, kForeignPlanetUnits / 2);
  scatter(*s.planet, free_hexes(*s.planet, s.flyer->hex, 2, 10, false), foreign_ground, kForeignPlanetUnits / 2);
  s.ok = true;
  return s;
}

Scene& scene() {
  static kvbench::GameFolder folder("kv_bench_move_range");
  static Scene s = build_scene(folder);
  return s;
}

void time_ranges(benchmark::State& state, unit* u, map_record* map) {
  make_current(map);
  clear_move_range();
  compute_move_range(u, 0);  // warm
  const int32_t bytes = bytes_in_use;
  allocations = 0;
  counting = true;
  for (auto _ : state) {
    clear_move_range();
    compute_move_range(u, 0);
    game_state.selected_unit = u;
  }
  counting = false;
  state.counters["reachable"] = range_highlight_count();
  state.counters["movement"] = u->type->movement;
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0 || bytes_in_use != bytes) state.SkipWithError("the range allocated memory");
}

void BM_MoveRangeShipHugeMap(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("the scene could not be built");
  time_ranges(state, s.ship, &space_map);
  state.counters["foreign_ships"] = kForeignShips;
}

void BM_MoveRangeAirUnitPlanet(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("the scene could not be built");
  time_ranges(state, s.flyer, s.planet);
}

void BM_PlanGoToPathAcrossTheMap(benchmark::State& state) {
  Scene& s = scene();
  if (!s.ok) return state.SkipWithError("the scene could not be built");
  make_current(&space_map);
  for (auto _ : state) benchmark::DoNotOptimize(plan_go_to_path(s.ship, s.corner_a, s.corner_b, &space_map, players[0].race));
  state.counters["route_hexes"] = planned_path.length;
  state.counters["price"] = planned_path.price;
}

BENCHMARK(BM_MoveRangeShipHugeMap)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_MoveRangeAirUnitPlanet)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PlanGoToPathAcrossTheMap)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
