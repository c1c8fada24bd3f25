// Exploring asteroids: finds, hazards, their texts and who may explore.
#include "rules/asteroid_events.h"

#include <gtest/gtest.h>

#include <string>

#include "base/game_text.h"
#include "tests/rules/combat_fixture.h"
#include "tests/support/seams/screen_seams.h"
#include "world/space_event.h"

namespace {

// Tests exploring from a ship beside an asteroid: what it pays or costs, the message shown, and
// which ships may do it. The fixture seats races 0 and 2 in the turn order on a fully revealed
// space map; asteroid() plants an event made from a template, and explorer() puts a ship next to
// it and gives its player the turn. The tests then call trigger_space_event and compare RP, fuel,
// the visitor bits and last_message_line. Asteroids live in global tables, so TearDown has to take
// them out again.
class Asteroids : public combattest::Combat {
 protected:
  void SetUp() override {
    Combat::SetUp();
    reveal_space();
    show(space_map);
    space_map.turn_order[0] = 0;
    space_map.turn_order[1] = 2;
    turn_order_count = 2;
    space_map.turn_index = 0;
    game_state.viewing_slot = 0;
  }
  // The list of asteroid hexes leads to the events to free, so its count is reset after the loop.
  // fresh() comes through here too, which clears the asteroid between the cases of a table.
  void TearDown() override {
    for (int k = 0; k < num_asteroid_hexes; ++k) {
      HexState& h = space_map.hexes[static_cast<size_t>(asteroid_hexes[k])];
      free_space_event(h.object);
      h.object = nullptr;
      h.flags &= ~HEX_ASTEROID;
    }
    num_asteroid_hexes = 0;
    Combat::TearDown();
  }
  // An asteroid is recorded in three places that must agree: the hex flag, the hex's object and
  // the list of asteroid hexes. TearDown finds it again through the list.
  space_event* asteroid(int hex, int template_index) {
    HexState& h = space_map.hexes[static_cast<size_t>(hex)];
    space_event* e = new_space_event();
    copy_event_template(e, template_index);
    e->template_index = template_index;
    h.flags |= HEX_ASTEROID;
    h.object = e;
    asteroid_hexes[num_asteroid_hexes++] = hex;
    return e;
  }
  // An explorer of the race next to the asteroid, its player to move.
  unit* explorer(int race, int hex) {
    // Class 7 may not explore by itself; the capacity of 2 is what qualifies this ship, as
    // WhoMayExplore shows. The turn index set below fits races 0 and 2, the two in the turn order.
    unit_type t = ship(race, 7);
    t.capacity = 2;
    unit* u = make(space_map, hex, t);
    u->strength = 10;
    u->fuel = 20;
    space_map.turn_index = race == 0 ? 0 : 1;
    return u;
  }
  int next_to_asteroid(int slot) { return next_to(space_map, 75, slot); }
};

TEST_F(Asteroids, AThoriumDepositPaysItsFirstExplorerOnly) {
  space_event* e = asteroid(75, 4);
  EXPECT_EQ("Thorium Deposit ... 300 RP gained for mining", build_event_text(e));
  players[0].rp = 10;
  unit* first = explorer(0, next_to_asteroid(SLOT_ABOVE));
  ASSERT_EQ(1, can_explore_space_event(first));
  EXPECT_NO_FATAL(trigger_space_event(first));
  EXPECT_EQ("Thorium Deposit ... 300 RP gained for mining", last_message_line);
  EXPECT_EQ(310, players[0].rp);
  EXPECT_EQ(300, players[0].space_rp_gained);
  // A visit sets the bit of the visitor's race: race 0 gives 1, and race 2 later adds 4.
  EXPECT_EQ(1, e->visited_by);
  EXPECT_TRUE(first->has(UNIT_MOVED));
  // A later visit by another race names the first explorer and pays nothing.
  const int rp = players[2].rp;
  unit* second = explorer(2, next_to_asteroid(SLOT_BELOW));
  EXPECT_NO_FATAL(trigger_space_event(second));
  EXPECT_EQ("Thorium Deposit ... Already mined by Voziriv", last_message_line);
  EXPECT_EQ(rp, players[2].rp);
  EXPECT_EQ(1 | (1 << 2), e->visited_by);
}

TEST_F(Asteroids, TheEventCases) {
  struct Case {
    const char* name;
    int template_index;
    int rp_before, fuel_before;
    int rp_after, fuel_after;
    const char* text;
    const char* title_after;  // the asteroid's title afterwards
  };
  // RP stops at 0 (30 - 100 leaves 0) although the text still names the full 100, and halved fuel
  // rounds down, 7 to 3. The colonists' asteroid turns into an empty one, so it cannot pay again.
  const Case cases[] = {
      {"colonists pay once", 8, 0, 20, 200, 20, "Rescue shipwrecked colonists ... 200 RP gained",
       "Empty Asteroid"},
      {"fungus costs 100", 16, 150, 20, 50, 20, "Space Fungus Contamination ... -100 RP Lost",
       "Space Fungus Contamination"},
      {"fungus never below 0", 16, 30, 20, 0, 20, "Space Fungus Contamination ... -100 RP Lost",
       "Space Fungus Contamination"},
      {"neutronium halves fuel", 17, 0, 7, 0, 3, "Neutronium Asteroid ... 1/2 Fuel lost escaping",
       "Neutronium Asteroid"},
      {"empty", 0, 5, 20, 5, 20, "Empty Asteroid ... ", "Empty Asteroid"},
  };
  for (const Case& c : cases) {
    fresh();
    space_event* e = asteroid(75, c.template_index);
    unit* u = explorer(0, next_to_asteroid(SLOT_ABOVE));
    // Set after explorer(), which fills the fuel to 20 itself.
    players[0].rp = c.rp_before;
    u->fuel = c.fuel_before;
    EXPECT_NO_FATAL(trigger_space_event(u)) << c.name;
    EXPECT_EQ(c.text, last_message_line) << c.name;
    EXPECT_EQ(c.rp_after, players[0].rp) << c.name;
    EXPECT_EQ(c.fuel_after, u->fuel) << c.name;
    EXPECT_EQ(c.title_after, build_event_text(e).substr(0, std::string(c.title_after).size())) << c.name;
  }
}

TEST_F(Asteroids, ABlastRemovesTheAsteroid) {
  asteroid(75, 15);
  const int count = num_asteroid_hexes;
  unit* u = explorer(0, next_to_asteroid(SLOT_ABOVE));
  u->strength = 1;
  EXPECT_NO_FATAL(trigger_space_event(u));
  EXPECT_EQ(count - 1, num_asteroid_hexes);
  EXPECT_EQ(0u, space_map.hexes[75].flags & HEX_ASTEROID);
  EXPECT_EQ(nullptr, space_map.hexes[75].object);
  if (!u->live()) {
    const std::string tail = "Ship is destroyed!";
    // The length is checked first because the subtraction below is unsigned and would wrap round
    // on a shorter message.
    ASSERT_GE(last_message_line.size(), tail.size());
    EXPECT_EQ(tail, last_message_line.substr(last_message_line.size() - tail.size()));
  }
}

TEST_F(Asteroids, WhoMayExplore) {
  asteroid(75, 3);
  struct Case {
    int cls;
    int capacity;
    int may;
  };
  // Classes 13, 14 and 16 may explore without any capacity; class 0 needs some, and class 7
  // without it may not.
  const Case cases[] = {{13, 0, 1}, {14, 0, 1}, {16, 0, 1}, {0, 2, 1}, {0, 0, 0}, {7, 0, 0}};
  for (const Case& c : cases) {
    unit_type t = ship(0, c.cls);
    t.capacity = c.capacity;
    unit* u = make(space_map, next_to_asteroid(SLOT_ABOVE), t);
    EXPECT_EQ(c.may, can_explore_space_event(u)) << c.cls << " " << c.capacity;
    // The ship is taken off the hex, the map and its player before its record is released, so the
    // next case can use the same hex.
    space_map.hexes[static_cast<size_t>(u->hex)].ground = nullptr;
    unlink_unit_from_map(u);
    unlink_unit_from_player(u);
    release_unit_record(u);
  }
  // Not next to an asteroid.
  unit* far = explorer(0, 5);
  EXPECT_EQ(0, can_explore_space_event(far));
}

TEST_F(Asteroids, MarkersAndTheFirstVisitor) {
  // A copy is changed, which leaves the shared template table as it was. With bits 4 and 6 set,
  // the lowest one counts as the first visitor.
  space_event e = space_event_templates[3];
  e.visited_by = (1 << 4) | (1 << 6);
  EXPECT_EQ(4, visit_race(&e));
  EXPECT_EQ("a 12 b 12", replace_rp_marker("a <rp> b <rp>", 12));
  EXPECT_EQ(std::string("by ") + race_adjectives[4], replace_race_marker("by <race>", &e));
  e.visited_by = 0;
  // No visitor at all and a bit above race 6 are told apart by their fatal error numbers.
  EXPECT_FATAL(807, visit_race(&e));
  e.visited_by = 1 << 7;
  EXPECT_FATAL(808, visit_race(&e));
}

}  // namespace
