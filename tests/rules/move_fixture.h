// The small test world set up for moving units: the space view is shown,
// player 0 (race 0) is to move and looks at the map, waits are skipped, and
// the move records and sight start empty.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "base/bitset.h"
#include "rules/go_to_planner.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "tests/support/ready_unit.h"
#include "tests/support/seams/screen_seams.h"
#include "tests/world/world_fixture.h"
#include "world/hexgeom.h"
#include "world/sight.h"

namespace movetest {

using namespace worldtest;

class Moves : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    game_state.option_bits2 |= OPT2_FAST_MODE;
    game_state.viewing_slot = 0;
    // Race 1 holds both planets, so that race 0 sees only what its ships see.
    planet_maps[0].owner = planet_maps[1].owner = 1;
    reset_movement_state();
    sight_sets_reset();
    last_message_line.clear();
    set_shown_view(space_map.view);
  }
  void TearDown() override {
    reset_movement_state();
    sight_sets_reset();
    World::TearDown();
  }

  unit* ready(map_record& m, int hex, int type) { return kvtest::ready_unit(m, hex, type); }
  unit* ship(int hex, int type = T_FIGHTER) { return ready(space_map, hex, type); }

  // Makes a planet map the current and shown one.
  void enter(map_record& m) {
    current_map = &m;
    current_view = m.view;
    current_hexes = m.hexes.data();
    game_state.current_planet = m.planet_index;
    set_shown_view(m.view);
  }

  // Every hex of the space map explored by the race.
  void explore_all(int race) {
    for (HexState& h : space_map.hexes) h.explored = static_cast<uint8_t>(h.explored | (1u << race));
  }
  void put_in_sight(int hex) { bitset_set(hex + 1, space_map.in_sight); }
  bool seen(int hex) const { return bitset_test(hex + 1, space_map.in_sight) != 0; }
  int neighbour(map_record& m, int hex, int slot) {
    int n[6];
    the_rules.hex_neighbours(hex, n, &m);
    return n[slot];
  }
  const move_map_entry& mm(int hex) const { return move_map[hex]; }
  bool reachable(int hex) const { return (move_map[hex].search_marks & MS_REACHABLE) != 0; }
  bool tinted(map_record& m, int hex) { return m.view->cells[static_cast<size_t>(hex)].range_tint; }
  std::vector<int> reachable_hexes(const unit* u) {
    const int32_t* list = nullptr;
    const int n = list_reachable_hexes(u, &list);
    return std::vector<int>(list, list + n);
  }
  // Takes units off their maps (null entries skipped) and clears the range,
  // so that a table's next case starts from an empty map.
  void take_off(std::initializer_list<unit*> units) {
    clear_move_range();
    for (unit* u : units)
      if (u != nullptr) unlink_unit_from_map(u);
  }
  // A named city of race 1 on the first planet.
  city* enemy_city(int hex) {
    city* c = new_city(&planet(), hex, 1);
    c->name = "Gotham";
    hs(planet(), hex).flags |= HEX_CITY;
    return c;
  }
  // The unit stands on the hex, in its layer's slot.
  void expect_stands(const unit* u, map_record& m, int hex) {
    EXPECT_EQ(hex, u->hex);
    EXPECT_EQ(u, u->has(UNIT_AIR) ? hs(m, hex).air : hs(m, hex).ground) << hex;
  }
  // Selects the unit with a fresh range.
  void select(unit* u) {
    clear_move_range();
    compute_move_range(u, 0);
    game_state.selected_unit = u;
  }
};

// An open explored 40 by 30 space map, shown and current.
class WideMoves : public Moves {
 protected:
  void SetUp() override {
    Moves::SetUp();
    uint32_t* sight = space_map.in_sight;
    tactical_map_free(space_map.view);
    make_map(space_map, -1, 40, 30);
    space_map.in_sight = sight;
    current_map = &space_map;
    current_hexes = space_map.hexes.data();
    current_view = space_map.view;
    set_shown_view(space_map.view);
    explore_all(0);
  }
};

}  // namespace movetest
