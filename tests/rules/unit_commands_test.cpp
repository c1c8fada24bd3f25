// The unit command layer: purchases, making units current, the next unit,
// the planet terrain view, leaving a planet and the badge switch.
#include "rules/unit_commands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <vector>

#include "rules/unit_destruction.h"
#include "tests/rules/command_fixture.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/seams/screen_seams.h"
#include "ui/event_pump.h"
#include "world/views.h"

namespace {

using commandtest::Commands;
using namespace worldtest;

class UnitCommands : public Commands {
 protected:
  // The units of a map, counted.
  static int units_on(const map_record& m) {
    int n = 0;
    for (const unit* u = m.units; u != nullptr; u = u->next_on_map) ++n;
    return n;
  }
  city* own_city(int hex, int race = 0) {
    city* c = new_city(&planet(), hex, race);
    c->name = "Town";
    hs(planet(), hex).flags |= HEX_CITY;
    return c;
  }
};

// What a purchase may change, taken before and after it.
struct PurchaseState {
  int rp, ground_spent, space_spent, units;
  const unit* head;
  std::vector<uint32_t> deploy;
  static PurchaseState of(int slot, const map_record& m) {
    const player& p = players[slot];
    PurchaseState s{p.rp, p.ground_rp_spent, p.space_rp_spent, 0, p.units, {}};
    for (const unit* u = m.units; u != nullptr; u = u->next_on_map) ++s.units;
    if (m.deploy_set != nullptr) s.deploy.assign(m.deploy_set, m.deploy_set + HEX_SET_WORDS);
    return s;
  }
  bool operator==(const PurchaseState& o) const {
    return rp == o.rp && ground_spent == o.ground_spent && space_spent == o.space_spent && units == o.units &&
           head == o.head && deploy == o.deploy;
  }
};

TEST_F(UnitCommands, ARefusedPurchaseChangesNothing) {
  struct Case {
    const char* name;
    int slot;
    bool on_planet;
  };
  const Case cases[] = {
      {"a ship without a docked planet", 1, false},
      {"militia the player cannot afford (the check marks its hexes)", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    computer(0);
    computer(1);
    map_record& m = c.on_planet ? planet() : space_map;
    own_city(44);
    unit_type t = c.on_planet ? trooper(0, 8) : ship(1, 3);
    t.cost = 300;
    const int type = add_type(t);
    players[c.slot].rp = 200;
    players[c.slot].ground_rp_spent = 7;
    players[c.slot].space_rp_spent = 9;
    reset_deploy_set(&m);
    bitset_set(6, m.deploy_set);  // some earlier marking
    const PurchaseState before = PurchaseState::of(c.slot, m);
    EXPECT_EQ(0, purchase_unit(&unit_selection, c.slot, type, 45, &m));
    EXPECT_TRUE(before == PurchaseState::of(c.slot, m));
  }
}

TEST_F(UnitCommands, ABoughtBombGoesOffAndIsBookedAsAGroundUnit) {
  computer(0);
  unit_type bomb = trooper(0, kGroundClassNeutroniumBomb);
  bomb.cost = 100;
  const int type = add_type(bomb);
  make(space_map, 45, ship(0, 0));  // an own Battleship next to planet 0 (hex 44)
  unit* enemy = make(planet(), 55, trooper(1, 5));
  players[0].rp = 500;
  EXPECT_NE(0, purchase_unit(&unit_selection, 0, type, 55, &planet()));
  EXPECT_EQ(400, players[0].rp);
  EXPECT_EQ(100, players[0].ground_rp_spent);
  EXPECT_EQ(0, players[0].space_rp_spent);
  EXPECT_FALSE(enemy->live());
  EXPECT_EQ(0, units_on(planet()));
  EXPECT_EQ(nullptr, planet().deploy_set);
}

// An installation's price comes from the table by class and terrain set,
// not from its type's cost.
TEST_F(UnitCommands, AnInstallationCostsItsTablePrice) {
  computer(0);
  types_[T_MINE].cost = 999;
  own_city(44);
  players[0].rp = 100;
  EXPECT_NE(0, purchase_unit(&unit_selection, 0, T_MINE, 45, &planet()));  // a Mine on Earth: 20 RP
  EXPECT_EQ(80, players[0].rp);
  EXPECT_EQ(20, players[0].ground_rp_spent);
  ASSERT_NE(nullptr, hs(planet(), 45).ground);
  EXPECT_EQ(&unit_types[T_MINE], hs(planet(), 45).ground->type);
}

TEST_F(UnitCommands, AComputerPlayerBuysAShipOnAMarkedHex) {
  computer(1);
  planet_maps[1].owner = 1;
  planet_maps[1].space_docks = 1;  // planet 1 at hex 88
  unit_type cruiser = ship(1, 3);
  cruiser.cost = 150;
  const int type = add_type(cruiser);
  players[1].rp = 1000;
  EXPECT_NE(0, purchase_unit(&unit_selection, 1, type, 87, &space_map));
  unit* u = hs(space_map, 87).ground;
  ASSERT_NE(nullptr, u);
  EXPECT_EQ(&unit_types[type], u->type);
  EXPECT_EQ(1, u->owner);
  EXPECT_EQ(850, players[1].rp);
  EXPECT_EQ(150, players[1].space_rp_spent);
  EXPECT_EQ(1, is_deploy_hex_on_map(&space_map, 87));
  EXPECT_TRUE(cell(space_map, 87).units_visible);
}

// A ship bought next to an enemy Subether Ship in sight, or a Recon bought
// within range of one, unmasks it: it is drawn and seen at once, as it is
// when a move brings the ship there (and as a loaded game draws it).
TEST_F(UnitCommands, ABoughtShipUnmasksTheSubetherShipsItReveals) {
  struct Case {
    const char* name;
    int cls, spotting, hidden_at, buyer, hidden_race;
    bool drawn;
  };
  // Slot 0, race 0, watches.
  const Case cases[] = {
      {"a Recon with the ship in its range", 13, 3, 47, 0, 1, true},
      {"a Cruiser next to the ship", 3, 0, 46, 0, 1, true},
      {"a Cruiser two hexes away", 3, 0, 47, 0, 1, false},
      {"a Recon of a player not watching", 13, 3, 47, 1, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    computer(0);
    computer(1);
    planet_maps[0].owner = c.buyer;
    planet_maps[0].space_docks = 1;  // planet 0 at hex 44; hex 45 is next to it
    unit* hidden = ship_of(c.hidden_race, 15, c.hidden_at);
    ASSERT_EQ(0, the_rules.can_see_hex(&space_map, c.hidden_at));
    ASSERT_FALSE(cell(space_map, c.hidden_at).units_visible);
    unit_type bought = ship(c.buyer, c.cls);
    bought.spotting = c.spotting;
    const int type = add_type(bought);
    players[c.buyer].rp = 1000;
    ASSERT_NE(0, purchase_unit(&unit_selection, c.buyer, type, 45, &space_map));
    EXPECT_EQ(c.drawn, cell(space_map, c.hidden_at).units_visible);
    EXPECT_EQ(c.drawn, hidden->seen_by[0] == SEEN_MARK);
  }
}

TEST_F(UnitCommands, ThePurchaseChecks) {
  computer(0);
  planet_maps[0].space_docks = 1;
  players[0].rp = 10000;
  map_record broken = map_record{};
  struct Case {
    const char* name;
    int slot, type, hex;
    map_record* map;
    int check;
  };
  const Case cases[] = {
      {"no map", 0, T_FIGHTER, 45, nullptr, 1899},
      {"not a map record", 0, T_FIGHTER, 45, &broken, 1898},
      {"a hex before the map", 0, T_FIGHTER, -1, &space_map, 1900},
      {"a hex beyond the map", 0, T_FIGHTER, 120, &space_map, 1900},
      {"a type before the table", 0, -1, 45, &space_map, 845},
      {"a type beyond the table", 0, T_COUNT, 45, &space_map, 845},
      {"a ground type on the space map", 0, T_INFANTRY, 45, &space_map, 3187},
      {"a space type on a planet", 0, T_FIGHTER, 45, &planet_maps[0], 3188},
      {"a type of another race", 0, T_INFANTRY_B, 45, &planet_maps[0], 3189},
      {"no player", -1, T_FIGHTER, 45, &space_map, 846},
      {"a hex where the type may not be placed", 0, T_FIGHTER, 11, &space_map, 843},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FATAL(c.check, purchase_unit(&unit_selection, c.slot, c.type, c.hex, c.map));
  }
}

// Selecting another unit stops the blink of the unit selected before when
// it has no moves left; one that may still move keeps blinking.
TEST_F(UnitCommands, SelectingAnotherUnitStopsTheBlinkOfASpentOne) {
  for (bool spent : {true, false}) {
    fresh();
    unit* a = place(space_map, 33, T_FIGHTER);
    unit* b = place(space_map, 35, T_FIGHTER);
    ASSERT_EQ(1, select_unit(&unit_selection, a));
    if (spent) a->movement_used = a->type->movement;
    tactical_hex_set_blink(space_map.view, 33, 1);
    ASSERT_EQ(1, select_unit(&unit_selection, b));
    EXPECT_EQ(!spent, cell(space_map, 33).blink) << spent;
  }
}

TEST_F(UnitCommands, SelectUnitAnswersZeroWithoutAMapOrAHex) {
  unit* transport = place(space_map, 33, T_TRANSPORT);
  unit* trooper_unit = place(planet(), 45, T_INFANTRY);
  load_unit(trooper_unit, transport);
  EXPECT_EQ(0, select_unit(&unit_selection, nullptr));
  EXPECT_EQ(0, select_unit(&unit_selection, trooper_unit));
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(nullptr, unit_selection.selected);
  EXPECT_EQ(1, select_unit(&unit_selection, transport));
  EXPECT_EQ(transport, game_state.selected_unit);
  EXPECT_EQ(transport, unit_selection.selected);
}

// Another map's unit becomes current: the current map follows it, the view
// shown stays and nothing is centred.
TEST_F(UnitCommands, FocusingAUnitOnAnotherMap) {
  kvtest::TestClock clock;
  clock.set(4560);
  unit* u = place(planet(), 45, T_INFANTRY);
  const tactical_scroll space_scroll = space_map.view->scroll;
  const tactical_scroll planet_scroll = planet().view->scroll;
  EXPECT_EQ(1, focus_unit(&unit_selection, u));
  EXPECT_EQ(u, unit_selection.selected);
  EXPECT_EQ(4560u, unit_selection.time_ms);  // the unit and when it was made current
  EXPECT_EQ(&planet(), current_map);
  EXPECT_EQ(planet().hexes.data(), current_hexes);
  EXPECT_EQ(space_map.view, current_view);
  EXPECT_EQ(u, game_state.selected_unit);
  EXPECT_EQ(space_scroll.first_col, space_map.view->scroll.first_col);
  EXPECT_EQ(planet_scroll.first_col, planet().view->scroll.first_col);
  EXPECT_EQ(planet_scroll.first_row, planet().view->scroll.first_row);
  EXPECT_EQ(45, tactical_map_selected_hex(planet().view));
}

TEST_F(UnitCommands, FocusingRefusesInstallationsAndTheOtherSide) {
  unit* mine = place(planet(), 45, T_MINE);
  unit* enemy = place(space_map, 50, T_TRANSPORT_B);
  EXPECT_EQ(0, focus_unit(&unit_selection, mine));
  EXPECT_EQ(mine, unit_selection.selected);
  show(space_map);
  EXPECT_EQ(0, focus_unit(&unit_selection, enemy));
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_FATAL(3841, focus_unit(&unit_selection, [&] {
                 unit* wrong = place(space_map, 60, T_FIGHTER);
                 wrong->type = &unit_types[T_INFANTRY];
                 return wrong;
               }()));
}

// Flag 0 steps forward through the owner's list (newest first), flag 1 back.
TEST_F(UnitCommands, TheNextUnitInListOrder) {
  unit* a = place(space_map, 22, T_FIGHTER);
  place(space_map, 24, T_DOCK);  // an installation is skipped
  unit* b = place(space_map, 26, T_FIGHTER);
  unit* c = place(space_map, 28, T_FIGHTER);
  place(planet(), 45, T_INFANTRY);  // another map's unit is skipped
  select(b);
  select_next_unit(&unit_selection, 0, 1);
  EXPECT_EQ(a, game_state.selected_unit);
  select_next_unit(&unit_selection, 0, 1);
  EXPECT_EQ(c, game_state.selected_unit);
  select_next_unit(&unit_selection, 1, 1);
  EXPECT_EQ(a, game_state.selected_unit);
  EXPECT_EQ(2, map_panels.command_panel);
  EXPECT_EQ(22, tactical_map_selected_hex(space_map.view));
  EXPECT_EQ(a, range_unit());
}

TEST_F(UnitCommands, TheNextUnitOfASingleUnitIsItself) {
  unit* only = place(space_map, 57, T_FIGHTER);
  select(only);
  space_map.view->scroll.first_col = space_map.view->scroll.first_row = 1;
  select_next_unit(&unit_selection, 0, 1);
  EXPECT_EQ(only, game_state.selected_unit);
  // Centred on hex 57 (column 5, row 7): half the pane's columns and rows
  // before it, within the view's limits.
  const tactical_map* v = space_map.view;
  EXPECT_EQ(std::clamp(5 - v->visible_columns / 2, 1, v->max_first_column), v->scroll.first_col);
  EXPECT_EQ(std::clamp(7 - v->visible_rows / 2, 1, v->max_first_row), v->scroll.first_row);
  EXPECT_EQ(only->fuel, map_panels.status[0]);
  EXPECT_FATAL(958, [] {
    game_state.selected_unit = nullptr;
    select_next_unit(&unit_selection, 0, 0);
  }());
}

TEST_F(UnitCommands, TheBadgeSwitch) {
  unit* u = place(space_map, 33, T_FIGHTER);
  const std::string strength_badge = cell(space_map, 33).marker_shapes;
  current_screen = title_screen;
  toggle_tech_badges(1);
  EXPECT_TRUE(game_state.option_bits & OPT_TECH_BADGES);
  EXPECT_EQ(strength_badge, cell(space_map, 33).marker_shapes);
  toggle_tech_badges(1);
  EXPECT_FALSE(game_state.option_bits & OPT_TECH_BADGES);
  current_screen = map_screen;
  toggle_tech_badges(1);
  EXPECT_NE(strength_badge, cell(space_map, 33).marker_shapes);
  toggle_tech_badges(0);
  EXPECT_EQ(strength_badge, cell(space_map, 33).marker_shapes);
  EXPECT_TRUE(u->live());
}

// A ship looks at the planet next to it and is selected again on return.
TEST_F(UnitCommands, ViewingAPlanetsTerrain) {
  unit* ship_unit = place(space_map, 45, T_FIGHTER);  // next to planet 0 at hex 44
  unit* enemy = place(planet(), 50, T_INFANTRY_B);
  enemy->seen_by[0] = 0;
  select(ship_unit);
  view_planet_terrain(0);
  EXPECT_EQ(SEEN_MARK, enemy->seen_by[0]);
  EXPECT_EQ(&space_map, current_map);
  game_state.option_bits |= OPT_PLANET_TERRAIN_VIEW;
  right_dragging = 1;
  view_planet_terrain(1);
  EXPECT_EQ(0, right_dragging);  // the drag over space ends with the switch
  EXPECT_EQ(&planet(), current_map);
  EXPECT_EQ(ship_unit, game_state.planet_view_unit);
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(1, map_panels.command_panel);
  go_to_space_view(0);
  EXPECT_EQ(&space_map, current_map);
  EXPECT_EQ(ship_unit, game_state.selected_unit);
  EXPECT_FATAL(337, [] {
    game_state.selected_unit->hex = 11;
    view_planet_terrain(0);
  }());
}

TEST_F(UnitCommands, LeavingAPlanetReturnsToSpace) {
  show(planet());
  leave_ground_map(&unit_selection);
  EXPECT_EQ(&space_map, current_map);
  EXPECT_EQ(space_map.view, current_view);
}

TEST_F(UnitCommands, UndoMove) {
  unit* u = place(space_map, 33, T_FIGHTER);
  select(u);
  ASSERT_EQ(1, move_selected_unit(35, 0, 0));
  undo_move(&unit_selection);
  EXPECT_EQ(33, u->hex);
  EXPECT_EQ(u, game_state.selected_unit);
  EXPECT_EQ(2, map_panels.command_panel);
  game_state.selected_unit = nullptr;
  EXPECT_FATAL(822, undo_move(&unit_selection));
}

// A unit that dies takes its last move with it: the unit bought next may get
// the freed record, and Undo must not send that unit to the dead one's start.
TEST_F(UnitCommands, UndoAfterTheMovedUnitDiedMovesNobody) {
  unit* u = place(space_map, 33, T_FIGHTER);
  select(u);
  ASSERT_EQ(1, move_selected_unit(35, 0, 0));
  ASSERT_EQ(u, last_moved_unit());
  kill_unit(&unit_selection, u, 0);
  EXPECT_EQ(nullptr, last_moved_unit());
  unit* bought = place(space_map, 40, T_FIGHTER);
  ASSERT_EQ(u, bought) << "the new unit takes the freed record";
  select(bought);
  undo_move(&unit_selection);
  EXPECT_EQ(40, bought->hex);
  EXPECT_EQ(bought, hs(space_map, 40).ground);
  EXPECT_EQ(nullptr, hs(space_map, 33).ground);
  EXPECT_EQ(0, bought->movement_used);
}

}  // namespace
