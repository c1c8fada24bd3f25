// Unit destruction: cargo, loss statistics, the freed record, the messages
// of a failed invasion and of an elimination; Neutronium Bombs.
#include "rules/unit_destruction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "tests/rules/combat_fixture.h"
#include "ui/tactical_map_draw.h"
#include "world/cargo.h"

namespace {

using combattest::Combat;
using combattest::sound_cues_played;

class Destruction : public Combat {
 protected:
  unit* transport_with_cargo(int cargo_count) {
    unit_type t = ship(0, 7);
    t.capacity = 4;
    t.cost = 300;
    unit* transport = make(space_map, 34, t);
    for (int i = 0; i < cargo_count; ++i) {
      unit_type g = trooper(0, 5);
      g.cost = 10 * (i + 1);
      g.shape = 20 + i;
      unit* u = make(planet(), 44 + i, g);
      load_unit(u, transport);
      cargo.push_back(u);
    }
    return transport;
  }
  static bool freed(const unit* u) {
    return u->magic == 0 && u->hex == FREED_UNIT_HEX && u->flags == UNIT_DEAD && u->type == nullptr;
  }
  static bool in_owner_list(const unit* u, int slot) {
    for (const unit* p = players[slot].units; p != nullptr; p = p->next_of_owner)
      if (p == u) return true;
    return false;
  }
  std::vector<unit*> cargo;
};

TEST_F(Destruction, ADisbandedTransportTakesItsCargoUncounted) {
  make(space_map, 55, ship(0, 0));  // the player stays in the game
  unit* t = transport_with_cargo(2);
  kill_unit(&unit_selection, t, 1);
  EXPECT_TRUE(freed(t));
  for (unit* u : cargo) EXPECT_TRUE(freed(u));
  EXPECT_EQ(0, worldtest::census_units_lost());
  EXPECT_EQ(0, worldtest::census_tally(CENSUS_SPACE_RP_LOST, 0, 3, 0, 0));
  EXPECT_EQ(nullptr, hs(space_map, 34).ground);
  EXPECT_EQ(NO_FRAME, cell(space_map, 34).unit_frame);
}

TEST_F(Destruction, ADestroyedTransportsCargoIsCountedFirst) {
  make(space_map, 55, ship(0, 0));
  unit* t = transport_with_cargo(2);
  const int transport_shape = t->type->shape;
  kill_unit(&unit_selection, t, 0);
  // The transport's design and each cargo design lose one unit and its price.
  EXPECT_EQ(3, worldtest::census_units_lost());
  EXPECT_EQ(1, worldtest::census_tally(CENSUS_SPACE_LOST, 0, transport_shape, 0, 0));
  EXPECT_EQ(300, worldtest::census_tally(CENSUS_SPACE_RP_LOST, 0, transport_shape, 0, 0));
  EXPECT_EQ(1, worldtest::census_tally(CENSUS_GROUND_LOST, 0, 20, 1, 0));
  EXPECT_EQ(10, worldtest::census_tally(CENSUS_GROUND_RP_LOST, 0, 20, 1, 0));
  EXPECT_EQ(20, worldtest::census_tally(CENSUS_GROUND_RP_LOST, 0, 21, 1, 0));
  EXPECT_TRUE(freed(t));
}

TEST_F(Destruction, TheFreedRecord) {
  make(space_map, 55, ship(0, 0));
  unit* u = make(space_map, 34, ship(0, 0));
  u->name = "Valiant";
  unit* previous_head = unit_free_list;
  game_state.selected_unit = u;
  unit_selection.selected = u;
  kill_unit(&unit_selection, u, 0);
  EXPECT_EQ(0u, u->magic);
  EXPECT_EQ(FREED_UNIT_HEX, u->hex);
  EXPECT_TRUE(u->has(UNIT_DEAD));
  EXPECT_TRUE(u->name.empty());
  EXPECT_EQ(0, u->strength);
  EXPECT_EQ(u, unit_free_list);
  EXPECT_EQ(previous_head, u->next_of_owner);
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(nullptr, unit_selection.selected);
  EXPECT_FALSE(in_owner_list(u, 0));
  // A dead record is ignored.
  EXPECT_NO_FATAL(kill_unit(&unit_selection, u, 0));
  EXPECT_EQ(u, unit_free_list);
  EXPECT_NO_FATAL(kill_unit(&unit_selection, nullptr, 0));
}

TEST_F(Destruction, AMilitaryComplexLeavesAllThreeHexes) {
  make(space_map, 55, ship(0, 0));
  unit_type t = trooper(0, MILITARY_COMPLEX_CLASS);
  t.installation = 1;
  unit* mc = make(planet(), 44, t);
  const int mc_shape = mc->type->shape;
  int footprint[3];
  ASSERT_EQ(3, unit_footprint(mc, footprint));
  kill_unit(&unit_selection, mc, 0);
  for (int h : footprint) {
    EXPECT_EQ(nullptr, hs(planet(), h).ground) << h;
    EXPECT_EQ(NO_FRAME, cell(planet(), h).overlay_frame) << h;
    EXPECT_FALSE(cell(planet(), h).phased) << h;
  }
  EXPECT_EQ(1, worldtest::census_units_lost());
  EXPECT_EQ(1, worldtest::census_tally(CENSUS_INSTALLATIONS_LOST, 0, mc_shape, 1, 1));
}

TEST_F(Destruction, ASpaceDockLowersThePlanetsDocks) {
  make(space_map, 55, ship(0, 0));
  unit_type t = ship(0, kSpaceClassSpaceDock);
  t.installation = 1;
  unit* dock = make(space_map, next_to(space_map, 44, SLOT_BELOW), t);
  ASSERT_EQ(1, planet().space_docks);
  kill_unit(&unit_selection, dock, 0);
  EXPECT_EQ(0, planet().space_docks);
}

// The last invader unit dies on a planet in battle: the text is chosen by
// the side to move, a local human sees the box, a computer's box closes by
// itself and the battle ends at once.
TEST_F(Destruction, TheInvasionFailsOrTheDefenseSucceeds) {
  struct Case {
    const char* name;
    int side_index;  // 0 the owner (race 0) to move, 1 the invader (race 1)
    int human;
    const char* text;
    int picture;
  };
  const Case cases[] = {
      {"the invader to move", 1, 1, "The invasion of Terra has failed!", 1},
      {"the defender to move", 0, 1, "The defense of Terra is successful", 0},
      {"a computer invader to move", 1, 0, "The invasion of Terra has failed!", 1},
      {"a computer defender to move", 0, 0, "The defense of Terra is successful", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    map_record& p = planet();
    p.flags |= MAP_INVASION_IN_PROGRESS;
    p.owner = 0;
    p.invader = 1;
    p.turn_order[0] = 0;
    p.turn_order[1] = 1;
    p.turn_index = c.side_index;
    players[c.side_index].human = c.human;
    make(space_map, 55, ship(1, 0));  // nobody is eliminated
    make(p, 50, trooper(0, 5));
    unit* last = make(p, 44, trooper(1, 5));
    kill_unit(&unit_selection, last, 0);
    if (c.human) {
      EXPECT_EQ(one_button_box, pending_screen);
      EXPECT_STREQ(c.text, one_button_box->text);
      EXPECT_EQ(c.picture, one_button_box->race_picture);
      EXPECT_EQ(9, one_button_box->next_action);
      // The battle ends when the box is answered.
      EXPECT_TRUE(p.invasion_in_progress());
      EXPECT_EQ(1, p.invader);
    } else {
      EXPECT_EQ(nullptr, pending_screen);
      EXPECT_EQ(c.text, timed_->last);
      EXPECT_FALSE(p.invasion_in_progress());
      EXPECT_EQ(-1, p.invader);
      EXPECT_EQ(1, planet_battle_decided);
    }
  }
}

TEST_F(Destruction, TheLastUnitOfAPlayerEliminatesIt) {
  unit* last = make(space_map, 34, ship(1, 0));
  kill_unit(&unit_selection, last, 0);
  EXPECT_EQ(1, players[1].out);
  EXPECT_EQ(one_button_box, pending_screen);
  EXPECT_EQ(10, one_button_box->next_action);
  EXPECT_EQ(-1, one_button_box->race_picture);
  EXPECT_NE(std::string(), one_button_box->text);
  // During a computer turn the box closes by itself.
  pending_screen = nullptr;
  game_state.option_bits |= OPT_AI_TURN;
  unit* other = make(space_map, 35, ship(2, 0));
  kill_unit(&unit_selection, other, 0);
  EXPECT_EQ(1, players[2].out);
  EXPECT_EQ(nullptr, pending_screen);
  EXPECT_FALSE(timed_->last.empty());
}

// A unit killed while its player is being eliminated starts no second
// elimination, and no battle ends because of it.
TEST_F(Destruction, NoSecondEliminationDuringAnElimination) {
  map_record& p = planet();
  p.flags |= MAP_INVASION_IN_PROGRESS;
  p.invader = 1;
  unit* last = make(p, 44, trooper(1, 5));
  removing_player_units = 1;
  kill_unit(&unit_selection, last, 0);
  removing_player_units = 0;
  EXPECT_EQ(0, players[1].out);
  EXPECT_EQ(nullptr, pending_screen);
  EXPECT_TRUE(p.invasion_in_progress());
  EXPECT_TRUE(timed_->last.empty());
}

TEST_F(Destruction, AKilledCarriedUnitLeavesTheCargoChain) {
  make(space_map, 55, ship(0, 0));
  unit* t = transport_with_cargo(3);
  kill_unit(&unit_selection, cargo[1], 0);
  EXPECT_EQ(2, the_rules.cargo_count(t));
  for (const unit* u = t->next_in_cargo; u != nullptr; u = u->next_in_cargo) EXPECT_TRUE(u->live());
}

// The ships left on the space map after kills, in list order; a freed
// record still found on the space map's list stops the game.
TEST_F(Destruction, KilledShipsLeaveTheSpaceMapsListAndAStrayRecordStopsTheGame) {
  std::vector<unit*> ships;
  for (int h : {30, 31, 32, 33, 34}) ships.push_back(make(space_map, h, ship(h % 2, 0)));
  kill_unit(&unit_selection, ships[2], 0);
  kill_unit(&unit_selection, ships[0], 0);
  kill_unit(&unit_selection, ships[4], 1);
  std::vector<unit*> listed;
  for (unit* u = space_map.units; u != nullptr; u = u->next_on_map) listed.push_back(u);
  EXPECT_EQ((std::vector<unit*>{ships[3], ships[1]}), listed);
  for (int h : {30, 32, 34}) EXPECT_EQ(nullptr, hs(space_map, h).ground) << h;
  EXPECT_EQ(ships[1], hs(space_map, 31).ground);

  unit* t = transport_with_cargo(2);
  unit* stray = cargo[0];
  stray->next_on_map = space_map.units;  // a carried trooper wrongly on the space map's list too
  space_map.units = stray;
  EXPECT_FATAL(3629, kill_unit(&unit_selection, stray, 0));
  space_map.units = stray->next_on_map;
  EXPECT_EQ(1, the_rules.cargo_count(t));  // it had left the cargo chain before the stop
}

class Nuke : public Destruction {
 protected:
  // Units of both races on the hex and its six neighbours of planet 1, in
  // both layers where there is room, and one unit farther away.
  void fill(map_record& map, int hex) {
    int n[6];
    the_rules.hex_neighbours(hex, n, &map);
    std::vector<int> hexes(n, n + 6);
    hexes.push_back(hex);
    int k = 0;
    for (int h : hexes) {
      victims.push_back(make(map, h, trooper(k % 2, 5)));
      victims.push_back(make(map, h, trooper((k + 1) % 2, 23)));
      ++k;
    }
    survivor = make(map, hex + 30, trooper(1, 5));
    make(space_map, 55, ship(0, 0));
    make(space_map, 56, ship(1, 0));
  }
  std::vector<unit*> victims;
  unit* survivor = nullptr;
};

// Nobody sees the hex: all seven hexes are emptied, the bomber's own units
// too, without animation or waits.
TEST_F(Nuke, ABombOnAHexNobodySees) {
  map_record& p = planet_maps[1];
  fill(p, 44);
  game_state.option_bits2 &= ~OPT2_FAST_MODE;
  int clock_reads = 0;
  platform::set_clock_source([&] { return static_cast<uint32_t>(10 * ++clock_reads); });
  detonate_nuke(&unit_selection, &p, 44);
  platform::set_clock_source({});
  EXPECT_LT(clock_reads, 5);
  for (unit* u : victims) EXPECT_FALSE(u->live());
  EXPECT_TRUE(survivor->live());
  EXPECT_TRUE(drawn_cell_shapes.empty());
  EXPECT_TRUE(sound_cues_played.empty());
  EXPECT_EQ(static_cast<int32_t>(victims.size()), worldtest::census_units_lost());
}

TEST_F(Nuke, ABombOnTheShownPlanet) {
  map_record& p = planet();
  show(p);
  fill(p, 44);
  detonate_nuke(&unit_selection, &p, 44);
  for (unit* u : victims) EXPECT_FALSE(u->live());
  EXPECT_TRUE(survivor->live());
  const shape_table* nuke = nuke_shapes();
  ASSERT_NE(nullptr, nuke);
  std::vector<int> frames;
  for (const drawn_cell_shape& d : drawn_cell_shapes)
    if (d.shapes == nuke) {
      EXPECT_EQ(44, d.hex);
      frames.push_back(d.frame);
    }
  std::vector<int> expected;
  for (int f = 2; f < shape_count(nuke); ++f) expected.push_back(f);
  EXPECT_EQ(expected, frames);
  ASSERT_FALSE(sound_cues_played.empty());
  EXPECT_EQ("nuke 0", sound_cues_played.front());
  // Each unit explodes (fast mode: the last frame only).
  EXPECT_EQ(victims.size() + expected.size(), drawn_cell_shapes.size());
}

TEST_F(Nuke, NothingWithoutAMapOrHex) {
  EXPECT_NO_FATAL(detonate_nuke(&unit_selection, nullptr, 44));
  EXPECT_NO_FATAL(detonate_nuke(&unit_selection, &planet(), -1));
  EXPECT_FATAL(3830, detonate_nuke(&unit_selection, &planet(), planet().last_hex + 1));
}

}  // namespace
