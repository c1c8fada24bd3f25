// A small world for the world-model tests: a 12x10 space map and two 12x10
// planets, two players (races 0 and 1) and a hand-made unit-type table.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "base/memory.h"
#include "rules/move_map.h"
#include "tests/support/fatal.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/census.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace worldtest {

// Type indices of the test table.
enum : int {
  // Each value indexes types_, so a new name needs its entry in build_types; T_COUNT stays last,
  // as the number of types and the index of the end entry.
  T_FIGHTER = 0,     // space, race 0
  T_TRANSPORT,       // space, race 0, capacity 4
  T_INFANTRY,        // ground class 3, race 0
  T_AIR,             // ground class 23 (air), race 0, air attack 5
  T_MINE,            // ground class 18 installation, race 0
  T_COMPLEX,         // Military Complex, race 0
  T_INFANTRY_B,      // race 1
  T_AIR_B,           // air, race 1, no air attack
  T_AA,              // ground class 9, race 0
  T_MINE_B,          // Mine, race 1
  T_COMPLEX_B,       // Military Complex, race 1
  T_MERCHANT,        // space class 27, race 0
  T_DOCK,            // space class 26 installation, race 0
  T_TECH,            // Tech Facility, race 0
  T_TECH_B,          // Tech Facility, race 1
  T_INFANTRY_T2,     // class 3 tech 2, race 0
  T_INFANTRY_T4,     // class 3 tech 4, race 0
  T_MILITIA,         // class 8 militia, race 0
  T_AIR_B2,          // air, race 1, air attack 4
  T_TRANSPORT_B,     // space, race 1, capacity 4
  T_COUNT
};

// Fields not set here stay zero, so build_types fills in capacity, installation and air_attack
// where a type has them. Ground types get their class as name index, space types 0.
inline unit_type make_type(int race, int cls, int ground, int tech, int shape) {
  unit_type t{};
  t.race = race;
  t.unit_class = cls;
  t.ground = ground;
  t.tech_level = tech;
  t.shape = shape;
  t.movement = 4;
  t.max_fuel = 30;
  t.max_ammo = 9;
  t.name_index = ground ? cls : 0;
  return t;
}

// Losses the census counted for the design of that shape (tally and kind as
// census_count and census_add use them); 0 for a design not listed.
inline int32_t census_tally(int tally, int race, int shape, int ground, int installation) {
  int ids[CENSUS_DESIGNS];
  // The ids come back in the column order of unit_census, so the position of a matching shape is
  // also its column.
  const int n = census_type_ids(race, ground, installation, ids);
  for (int k = 0; k < n; ++k)
    if (ids[k] == shape) return unit_census[tally][race][k];
  return 0;
}
// Units of every race and kind counted as destroyed.
inline int32_t census_units_lost() {
  int32_t total = 0;
  for (int tally : {CENSUS_INSTALLATIONS_LOST, CENSUS_SPACE_LOST, CENSUS_GROUND_LOST})
    for (auto& row : unit_census[tally])
      for (int32_t v : row) total += v;
  return total;
}

// The tests work on program-wide tables, so SetUp builds the whole world afresh before each test,
// and TearDown releases what hangs from the players, the maps and game_state before it empties the
// tables again. Units a test adds must therefore stay linked to their owner to be freed.
class World : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_world_tables();
    clear_unit_serials();
    game_state = game_state_record{};
    game_state.next_unit_id = 1;
    game_state.current_planet = -1;
    select_game_text(0);
    // The first scenario row is changed for the tests, so it is kept here and put back in
    // TearDown.
    saved_scenario_ = scenario_table[0];
    scenario_table[0].tech_level = 0;
    scenario_table[0].experience = 0;
    build_types();
    num_players = 2;
    // Races without a player read -1. Below, slot and race get the same number, so 0 or 1 means
    // the same player either way.
    for (int r = 0; r < NUM_RACES; ++r) race_slot[r] = -1;
    for (int s = 0; s < 2; ++s) {
      players[s].race = s;
      players[s].human = 1;
      players[s].display_flags = PLAYER_MARKERS;
      players[s].home_planet = -1;
      race_slot[s] = s;
      race_has_player[s] = 1;
    }
    make_map(space_map, -1, 12, 10);
    for (int p = 0; p < 2; ++p) {
      make_map(planet_maps[p], p, 12, 10);
      planet_maps[p].terrain_set = 3;
      planet_maps[p].planet_hex = p == 0 ? 44 : 88;
      planet_maps[p].owner = 0;
      planet_maps[p].invader = -1;
      planet_maps[p].name = p == 0 ? "Terra" : "Luna";
      // The space hex points at the planet's map and the map holds the number of its hex; the two
      // links must agree.
      HexState& hs = space_map.hexes[static_cast<size_t>(planet_maps[p].planet_hex)];
      hs.flags |= HEX_PLANET;
      hs.object = &planet_maps[p];
    }
    num_planet_maps = 2;
    space_map.turn_order[0] = 0;
    space_map.turn_order[1] = 1;
    turn_order_count = 2;
    current_map = &space_map;
    current_hexes = space_map.hexes.data();
    current_view = space_map.view;
    set_shown_view(nullptr);
    pending_screen = nullptr;
  }

  void TearDown() override {
    reset_movement_state();
    set_shown_view(nullptr);
    for (int s = 0; s < MAX_PLAYERS; ++s) {
      for (unit* u = players[s].units; u != nullptr;) {
        // Read before the release, after which the record may no longer be touched.
        unit* next = u->next_of_owner;
        release_unit_record(u);
        u = next;
      }
      players[s].units = nullptr;
    }
    free_all_cities();
    auto release_map = [](map_record& m) {
      clear_view_slots(&m);
      tactical_map_free(m.view);
      for (uint32_t* set : {m.in_sight, m.deploy_set})
        if (set != nullptr) mem_free_sized(set, HEX_SET_WORDS * 4, 1);
      for (landing_zone* z = m.landing_zones; z != nullptr;) {
        landing_zone* next = z->next;
        delete z;
        z = next;
      }
      m.landing_zones = nullptr;
    };
    // The maps are released while they still hold their pointers; clear_world_tables may only come
    // after that.
    release_map(space_map);
    for (map_record& m : planet_maps) release_map(m);
    // Must come before game_state is replaced below, which drops this pointer to the set.
    if (game_state.saved_sight_set != nullptr) mem_free_sized(game_state.saved_sight_set, HEX_SET_WORDS * 4, 1);
    clear_world_tables();
    clear_unit_serials();
    game_state = game_state_record{};
    // unit_types points into types_, which is destroyed with the fixture, so the global must not
    // keep the address.
    unit_types = nullptr;
    num_unit_types = 0;
    scenario_table[0] = saved_scenario_;
  }

  // Starts from a blank record, so a map that still owns a view or hex sets must be released first
  // or they are lost. With 12 columns and 10 rows the hexes run from 0 to 119.
  static void make_map(map_record& m, int index, int cols, int rows) {
    m = map_record{};
    m.magic = MAP_MAGIC;
    m.planet_index = index;
    m.columns = cols;
    m.rows = rows;
    m.last_hex = cols * rows - 1;
    m.hexes.assign(static_cast<size_t>(cols * rows), HexState{});
    m.view = tactical_map_create(cols, rows);
    for (HexState& h : m.hexes) {
      h.view = m.view;
      // Race 0 is a real owner, so an unowned hex needs NO_RACE set explicitly.
      h.set_owner(NO_RACE);
    }
  }

  void build_types() {
    // Sized once, with one entry more than there are types for the end mark of race -1. The
    // address of the data is handed out below, so the table must not grow afterwards.
    types_.assign(T_COUNT + 1, unit_type{});
    types_[T_FIGHTER] = make_type(0, 0, 0, 1, 3);
    types_[T_TRANSPORT] = make_type(0, 7, 0, 1, 4);
    types_[T_TRANSPORT].capacity = 4;
    types_[T_INFANTRY] = make_type(0, 3, 1, 1, 10);
    types_[T_AIR] = make_type(0, 23, 1, 1, 11);
    types_[T_AIR].air_attack = 5;
    types_[T_MINE] = make_type(0, 18, 1, 1, 5);
    types_[T_MINE].installation = 1;
    types_[T_COMPLEX] = make_type(0, 21, 1, 1, 6);
    types_[T_COMPLEX].installation = 1;
    types_[T_INFANTRY_B] = make_type(1, 3, 1, 1, 12);
    types_[T_AIR_B] = make_type(1, 23, 1, 1, 13);
    types_[T_AA] = make_type(0, 9, 1, 1, 14);
    // Mines have shape 5 in both races, as complexes have 6 and tech facilities 8, so a shape
    // identifies a design only together with its race.
    types_[T_MINE_B] = make_type(1, 18, 1, 1, 5);
    types_[T_MINE_B].installation = 1;
    types_[T_COMPLEX_B] = make_type(1, 21, 1, 1, 6);
    types_[T_COMPLEX_B].installation = 1;
    types_[T_MERCHANT] = make_type(0, 27, 0, 1, 2);
    types_[T_DOCK] = make_type(0, 26, 0, 1, 7);
    types_[T_DOCK].installation = 1;
    types_[T_TECH] = make_type(0, 22, 1, 1, 8);
    types_[T_TECH].installation = 1;
    types_[T_TECH_B] = make_type(1, 22, 1, 1, 8);
    types_[T_TECH_B].installation = 1;
    types_[T_INFANTRY_T2] = make_type(0, 3, 1, 2, 15);
    types_[T_INFANTRY_T2].max_fuel = 40;
    types_[T_INFANTRY_T4] = make_type(0, 3, 1, 4, 16);
    types_[T_INFANTRY_T4].max_fuel = 50;
    types_[T_MILITIA] = make_type(0, 8, 1, 1, 17);
    // Tech level 2 gives this type a lookup cell of its own: [1][23][1] holds T_AIR_B and
    // [1][23][2] holds this one.
    types_[T_AIR_B2] = make_type(1, 23, 1, 2, 18);
    types_[T_AIR_B2].air_attack = 4;
    types_[T_TRANSPORT_B] = make_type(1, 7, 0, 1, 19);
    types_[T_TRANSPORT_B].capacity = 4;
    types_[T_COUNT].race = -1;
    unit_types = types_.data();
    num_unit_types = T_COUNT;
    // Empty cells must be -1, as 0 is the index of T_FIGHTER.
    for (auto& r : ground_type_table)
      for (auto& c : r)
        for (int& t : c) t = -1;
    for (auto& r : space_type_table)
      for (auto& c : r)
        for (int& t : c) t = -1;
    for (int i = 0; i < T_COUNT; ++i) {
      const unit_type& t = types_[static_cast<size_t>(i)];
      auto& slot = t.ground ? ground_type_table[t.race][t.unit_class][t.tech_level]
                            : space_type_table[t.race][t.unit_class][t.tech_level];
      // The first type of a race, class and tech level keeps the cell; a later one with the same
      // three stays in types_ but is not found through this lookup.
      if (slot < 0) slot = i;
    }
    build_type_census();
  }

  map_record& planet() { return planet_maps[0]; }
  // The hex number is not range checked; on these maps it must lie from 0 to 119.
  HexState& hs(map_record& m, int hex) { return m.hexes[static_cast<size_t>(hex)]; }
  const tactical_hex& cell(map_record& m, int hex) { return m.view->cells[static_cast<size_t>(hex)]; }

  std::vector<unit_type> types_;
  scenario_info saved_scenario_{};
};

}  // namespace worldtest
