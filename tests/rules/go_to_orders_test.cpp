#include "rules/go_to_orders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/game_text.h"
#include "tests/rules/move_fixture.h"
#include "tests/support/built_data.h"
#include "tests/support/seams/screen_seams.h"
#include "tests/support/timed_messages.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"

namespace {

using movetest::Moves;
using namespace worldtest;

class GoToOrders : public Moves {
 protected:
  // Gives the unit a go-to order to the destination.
  void order(unit* u, int destination) {
    ASSERT_EQ(0, plan_go_to_path(u, u->hex, destination, u->map, u->type->race));
    store_go_to_path(u);
    ASSERT_TRUE(u->has(UNIT_HAS_PATH));
  }
  // An order the planner would not find: a stored path straight to the hex.
  void order_unplanned(unit* u, int destination) {
    u->path = {static_cast<uint16_t>(u->hex), static_cast<uint16_t>(destination)};
    u->path_length = 2;
    u->set(UNIT_HAS_PATH, true);
  }
  void carry_out(unit* u) {
    continue_go_to(u);
    EXPECT_EQ(0, go_to_running);
  }
  // Every neighbour of the hex holds a ship of race 1 in sight: no route
  // leads there.
  void enclose(int hex) {
    int n[6];
    the_rules.hex_neighbours(hex, n, &space_map);
    for (int h : n) {
      if (h < 0) continue;
      ship(h, T_TRANSPORT_B);
      put_in_sight(h);
    }
  }
  // Column 5 of the space map between rows 1 and 8 is the only way: own Space
  // Docks in sight (which the searches do not pass) stand in columns 4 and 6.
  void dock_corridor() {
    for (int row = 1; row < 9; ++row)
      for (int col : {4, 6}) {
        ship(col * 10 + row, T_DOCK);
        put_in_sight(col * 10 + row);
      }
  }
  // The same on a planet: Lakes in columns 4 and 6.
  void lake_corridor() {
    for (int row = 1; row < 9; ++row)
      for (int col : {4, 6}) hs(planet(), col * 10 + row).flags |= HEX_LAKE;
  }
};

TEST_F(GoToOrders, AStepCostsOnePointWhateverItsPrice) {
  struct Case {
    const char* name;
    uint32_t terrain;  // of every hex
    bool supply;
    int final_hex;
    int used;
    int fuel;
  };
  const Case cases[] = {
      {"Nebula: two steps, two points left", HEX_NEBULA, false, 54, 2, 30},
      {"Rift: one step, three points left", HEX_RIFT, false, 53, 1, 30},
      {"Nebula with supply rules: fuel taken", HEX_NEBULA, true, 54, 2, 26},
      {"Rift with supply rules: fuel taken", HEX_RIFT, true, 53, 1, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    explore_all(0);
    for (HexState& h : space_map.hexes) h.flags = (h.flags & ~(HEX_NEBULA | HEX_RIFT)) | c.terrain;
    game_state.option_bits = c.supply ? OPT_SUPPLY : 0;
    unit* u = ship(52);
    order(u, 57);
    carry_out(u);
    expect_stands(u, space_map, c.final_hex);
    EXPECT_EQ(nullptr, hs(space_map, 52).ground);
    EXPECT_EQ(c.used, u->movement_used);
    EXPECT_EQ(c.fuel, u->fuel);
    // The order stays, planned again from where the unit stands.
    ASSERT_TRUE(u->has(UNIT_HAS_PATH));
    EXPECT_EQ(c.final_hex, u->path.front());
    EXPECT_EQ(57, u->path.back());
    take_off({u});
  }
}

TEST_F(GoToOrders, ATakenDestinationIsNotEntered) {
  unit* u = ship(53);
  ship(56);
  order(u, 56);
  carry_out(u);
  EXPECT_EQ(55, u->hex);  // the last free hex of its reach
  EXPECT_EQ(2, u->movement_used);
  ASSERT_TRUE(u->has(UNIT_HAS_PATH));
  EXPECT_EQ(56, u->path.back());
}

TEST_F(GoToOrders, HexesTakenOnTheFirstTryArePenalisedOnTheSecond) {
  // The first route runs straight down past an own ship at 55; planned again
  // with 55 penalised, the route goes round it (no planet in the way here).
  hs(space_map, 44).flags &= ~HEX_PLANET;
  unit* u = ship(53);
  unit* own = ship(55);
  order(u, 58);
  ASSERT_EQ((std::vector<uint16_t>{53, 54, 55, 56, 57, 58}), u->path);
  carry_out(u);
  EXPECT_EQ(4, u->movement_used);
  EXPECT_NE(57, u->hex);  // where the straight route would have led
  EXPECT_NE(55, u->hex);
  EXPECT_EQ(own, hs(space_map, 55).ground);
  EXPECT_EQ(own->type->shape, cell(space_map, 55).unit_frame);
}

TEST_F(GoToOrders, ArrivingEndsTheOrder) {
  unit* u = ship(53);
  order(u, 55);
  carry_out(u);
  EXPECT_EQ(55, u->hex);
  EXPECT_FALSE(u->has(UNIT_HAS_PATH));
  EXPECT_TRUE(u->path.empty());
  EXPECT_EQ(2, u->movement_used);
}

TEST_F(GoToOrders, AnOrderToItsOwnHexIsForgottenWithoutMoving) {
  unit* u = ship(53);
  order(u, 53);
  carry_out(u);
  EXPECT_EQ(53, u->hex);
  EXPECT_FALSE(u->has(UNIT_HAS_PATH));
  EXPECT_EQ(0, u->movement_used);
}

TEST_F(GoToOrders, WithoutFuelForAStepTheOrderEnds) {
  explore_all(0);
  for (HexState& h : space_map.hexes) h.flags |= HEX_NEBULA;  // two fuel a step
  unit* u = ship(52);
  order(u, 57);
  u->fuel = 1;
  carry_out(u);
  EXPECT_EQ(52, u->hex);
  EXPECT_FALSE(u->has(UNIT_HAS_PATH));
  EXPECT_EQ(0, u->movement_used);
  EXPECT_EQ(1, u->fuel);
}

TEST_F(GoToOrders, TheWalkStopsNextToAnotherRace) {
  struct Case {
    const char* name;
    bool planet;
    int other;         // type at hex 64, next to 54 and 55 of the route
    bool installation; // made a Space Dock of its race
    bool in_sight;
    int final_hex;
  };
  const Case cases[] = {
      {"a ship of another race in sight", false, T_TRANSPORT_B, false, true, 54},
      {"a ship of another race out of sight", false, T_TRANSPORT_B, false, false, 54},
      {"an installation of another race", false, T_TRANSPORT_B, true, false, 54},
      {"a ship of its own race", false, T_TRANSPORT, false, true, 56},
      {"a ground unit of another race", true, T_INFANTRY_B, false, false, 54},
      {"a Mine of another race", true, T_MINE_B, false, false, 54},
      {"an air unit of another race: another layer", true, T_AIR_B, false, false, 56},
  };
  const unit_type transport_b = types_[T_TRANSPORT_B];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map_record& m = c.planet ? planet() : space_map;
    if (c.planet) {
      enter(planet());
      lake_corridor();
    } else {
      dock_corridor();
      unlink_unit_from_map(hs(space_map, 64).ground);  // room at 64
    }
    if (c.installation) {
      types_[T_TRANSPORT_B].unit_class = kSpaceClassSpaceDock;
      types_[T_TRANSPORT_B].installation = 1;
    }
    unit* other = ready(m, 64, c.other);
    if (c.in_sight) put_in_sight(64);
    unit* u = ready(m, 52, c.planet ? T_AA : T_FIGHTER);
    order(u, 58);
    carry_out(u);
    EXPECT_EQ(c.final_hex, u->hex);
    EXPECT_EQ(c.final_hex - 52, u->movement_used);
    take_off({u, other});
    for (unit* x = space_map.units; x != nullptr; x = space_map.units) unlink_unit_from_map(x);
    types_[T_TRANSPORT_B] = transport_b;
    sight_sets_reset();
  }
}

TEST_F(GoToOrders, UnitsStandingOnTheRouteDoNotStopIt) {
  dock_corridor();
  unit* u = ship(52);
  ship(54);  // an own ship on the way
  order(u, 58);
  carry_out(u);
  EXPECT_EQ(56, u->hex);
  EXPECT_EQ(4, u->movement_used);
  EXPECT_TRUE(cell(space_map, 54).unit_frame != NO_FRAME);  // its picture stays
}

TEST_F(GoToOrders, AnOrderThatCannotBePlannedIsCancelled) {
  struct Case {
    const char* name;
    int human;
    bool view_shown;
    bool message;
  };
  const Case cases[] = {
      {"a local human watching", 1, true, true},
      {"a local human's unit off the shown map", 1, false, false},
      {"a computer player's unit", 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    players[0].human = c.human;
    set_shown_view(c.view_shown ? space_map.view : nullptr);
    last_message_line.clear();
    sight_sets_reset();
    enclose(57);
    unit* u = ship(53);
    u->movement_used = 1;
    order_unplanned(u, 57);
    carry_out(u);
    EXPECT_EQ(c.message ? "No path found, cancelling long-range nav..." : "", last_message_line);
    EXPECT_FALSE(u->has(UNIT_HAS_PATH));
    EXPECT_EQ(53, u->hex);
    EXPECT_EQ(1, u->movement_used);  // the unit keeps its movement
    EXPECT_EQ(30, u->fuel);
    EXPECT_EQ(0, range_highlight_count());  // its range went with the message
    for (unit* x = space_map.units; x != nullptr; x = space_map.units) unlink_unit_from_map(x);
  }
}

TEST_F(GoToOrders, ACityTakenAfterACancelledOrderIsAnnounced) {
  std::optional<kvtest::BuiltScreens> screens(std::in_place);
  enter(planet());
  lake_corridor();
  city* c = enemy_city(53);
  hs(planet(), 34).flags |= HEX_LAKE;  // hex 33 lies among Lakes
  for (int h : {32, 22, 23}) hs(planet(), h).flags |= HEX_LAKE;
  unit* u = ready(planet(), 52, T_AA);
  order_unplanned(u, 33);
  carry_out(u);
  ASSERT_FALSE(u->has(UNIT_HAS_PATH));
  EXPECT_EQ(pending_screen, nullptr);
  select(u);
  move_selected_unit(53, 10, 0);
  EXPECT_EQ(0, c->owner);
  ASSERT_NE(nullptr, one_button_box);
  EXPECT_EQ(one_button_box, pending_screen);  // the capture box, not the quiet message
  EXPECT_STREQ("You have captured Gotham", one_button_box->text);
  screens.reset();
  pending_screen = nullptr;
}

TEST_F(GoToOrders, ACityOnTheWayEndIsTakenQuietly) {
  std::optional<kvtest::BuiltScreens> screens(std::in_place);
  enter(planet());
  lake_corridor();
  city* c = enemy_city(54);
  unit* u = ready(planet(), 52, T_AA);
  u->movement_used = 2;  // two steps this turn
  order(u, 57);
  kvtest::TimedMessages timed;
  carry_out(u);
  EXPECT_EQ(54, u->hex);
  EXPECT_EQ(0, c->owner);
  EXPECT_EQ(nullptr, pending_screen);  // no box while the order runs
  EXPECT_EQ(std::string("The ") + race_plurals[0] + " have captured Gotham", timed.last);
  screens.reset();
}

TEST_F(GoToOrders, EveryPlayersOrderOnTheMapIsCarriedOut) {
  unit* a = ship(52);
  unit* b = ship(32);
  unit* spent = ship(72);
  unit* theirs = ship(92, T_TRANSPORT_B);
  unit* failing = ship(12);
  for (unit* x : {a, b, spent}) order(x, x->hex + 3);
  theirs->movement_used = 0;
  order(theirs, 95);
  enclose(17);
  order_unplanned(failing, 17);
  unit* failing2 = ship(82);
  order_unplanned(failing2, 17);
  spent->movement_used = 4;
  EXPECT_NO_FATAL(continue_go_to_orders(0, &space_map));  // two orders fail in one turn
  EXPECT_EQ(55, a->hex);
  EXPECT_EQ(35, b->hex);
  EXPECT_EQ(72, spent->hex);  // no moves left
  EXPECT_TRUE(spent->has(UNIT_HAS_PATH));
  EXPECT_EQ(92, theirs->hex);  // another player's
  EXPECT_FALSE(failing->has(UNIT_HAS_PATH));
  EXPECT_FALSE(failing2->has(UNIT_HAS_PATH));
  EXPECT_EQ(0, go_to_running);
}

}  // namespace
