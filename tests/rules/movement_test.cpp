/*
 * Drives unit movement through its public calls, on a space map and on a planet map, and checks
 * what each move leaves behind. The usual course is to place units, select one so that the move
 * map holds its range and predecessors, move it to a target, then either undo the move or let the
 * side's sight update commit it. Selection, last moved unit, newly seen hexes and both maps are
 * state shared by these calls, so a move must follow a selection. Table tests clear their units
 * off after each case, because the next case uses the same hexes.
 */
#include "rules/movement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "rules/move_map.h"
#include "tests/rules/move_fixture.h"
#include "tests/support/built_data.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/census.h"

namespace {

using movetest::Moves;
using namespace worldtest;

// Adds to the common fixture a map with one predictable route, a snapshot of the side's sight and
// a readable form of the predecessor chain.
class Movement : public Moves {
 protected:
  // Column 5 of the space map is the one cheap way down: columns 4 and 6
  // are Nebula, and every hex is explored by race 0.
  void corridor() {
    explore_all(0);
    for (int row = 0; row < 10; ++row) {
      // Hexes are numbered ten to a column here, so 40 + row covers 40 to 49. Setting the flag
      // with OR lets a table test call this again for every case.
      hs(space_map, 40 + row).flags |= HEX_NEBULA;
      hs(space_map, 60 + row).flags |= HEX_NEBULA;
    }
  }
  // Returns a copy of the words, not a pointer, so a snapshot taken before a move can still be
  // compared after the move has changed the live set.
  std::vector<uint32_t> sight() const {
    return std::vector<uint32_t>(space_map.in_sight, space_map.in_sight + HEX_SET_WORDS);
  }
  // The hexes of the move map's path to the target, start side first.
  std::vector<int> path_to(int target, int start) {
    std::vector<int> p;
    // Follows predecessors back from the target and prepends each hex. The start itself is left
    // out: from 52 to 56 gives 53, 54, 55, 56. A predecessor of 0 also ends the walk, so a target
    // without a path gives just itself.
    for (int h = target; h != start && h != 0; h = mm(h).predecessor) p.insert(p.begin(), h);
    return p;
  }
};

// With 3 of its 4 points used the ship has one left, so 57, four hexes away, gets no predecessor.
// The refused move must leave position, points, fuel and the current selection as they were.
TEST_F(Movement, NoPathChangesNothing) {
  unit* u = ship(53);
  u->movement_used = 3;
  select(u);
  ASSERT_EQ(0, mm(57).predecessor);
  EXPECT_EQ(0, move_selected_unit(57, 10, 0));
  expect_stands(u, space_map, 53);
  EXPECT_EQ(nullptr, hs(space_map, 57).ground);
  EXPECT_EQ(3, u->movement_used);
  EXPECT_EQ(30, u->fuel);
  EXPECT_EQ(u, range_unit());
  EXPECT_EQ(u, game_state.selected_unit);
  EXPECT_EQ(nullptr, last_moved_unit());
}

TEST_F(Movement, UndoRestoresHexPointsFuelMovedFlagAndSight) {
  types_[T_FIGHTER].spotting = 1;
  // A player's move takes no fuel with supply rules off, so without this option the fuel checks
  // below would have nothing to restore.
  game_state.option_bits |= OPT_SUPPLY;
  unit* u = ship(53);
  race_spot_all(0);
  // The snapshot is taken after the standing ship has spotted its surroundings, so that whatever
  // differs after the move was added by the move alone.
  const std::vector<uint32_t> before = sight();
  select(u);
  EXPECT_EQ(1, move_selected_unit(55, 10, 0));
  expect_stands(u, space_map, 55);
  EXPECT_EQ(nullptr, hs(space_map, 53).ground);
  EXPECT_EQ(2, u->movement_used);
  EXPECT_EQ(28, u->fuel);
  EXPECT_EQ(u, last_moved_unit());
  EXPECT_EQ(53, last_move_previous_hex());
  // The list of newly seen hexes is what is still pending: it is filled while the move can be
  // undone and must be empty again after the undo.
  EXPECT_GT(newly_seen_count(), 0);
  EXPECT_TRUE(seen(56));
  EXPECT_NE(before, sight());

  undo_last_move();
  expect_stands(u, space_map, 53);
  EXPECT_EQ(nullptr, hs(space_map, 55).ground);
  EXPECT_EQ(0, u->movement_used);
  EXPECT_EQ(30, u->fuel);
  EXPECT_FALSE(u->has(UNIT_MOVED));
  EXPECT_EQ(before, sight());  // exactly the hexes the move added are gone
  EXPECT_EQ(0, newly_seen_count());
  EXPECT_EQ(nullptr, last_moved_unit());
  EXPECT_EQ(u, game_state.selected_unit);
  EXPECT_EQ(u, range_unit());
}

// The hidden ship at 65 touches 55, which is on the way to 56. Stopping at 55 costs all 4 points
// instead of 3 and rules out undo. If an own ship occupies 55, the mover falls back to 54 at its
// price of 2 and may still undo.
TEST_F(Movement, AHiddenShipStopsTheMove) {
  struct Case {
    const char* name;
    bool own_ship_at_55;
    int final_hex;
    int used;
    // Expected return value: 1 when the move can be undone, 0 when it cannot, even though the unit
    // has moved.
    int result;
  };
  const Case cases[] = {
      {"on the first hex next to it: all points, no undo", false, 55, 4, 0},
      {"at the last valid stop before it: the range's price", true, 54, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    corridor();
    unit* u = ship(52);
    unit* hidden = ship(65, T_TRANSPORT_B);
    unit* own = c.own_ship_at_55 ? ship(55) : nullptr;
    select(u);
    ASSERT_EQ((std::vector<int>{53, 54, 55, 56}), path_to(56, 52));  // the range passes it
    EXPECT_EQ(c.result, move_selected_unit(56, 10, 0));
    expect_stands(u, space_map, c.final_hex);
    EXPECT_EQ(c.used, u->movement_used);
    if (own != nullptr) {
      EXPECT_EQ(own, hs(space_map, 55).ground);
      EXPECT_EQ(own->type->shape, cell(space_map, 55).unit_frame);  // its picture stays
    }
    EXPECT_EQ(c.result == 1 ? u : nullptr, last_moved_unit());
    // Called in both cases on purpose: with no last moved unit it must do nothing, so the ship
    // stays at 55 in the first case and returns to 52 in the second.
    undo_last_move();
    EXPECT_EQ(c.result == 1 ? 52 : c.final_hex, u->hex);
    take_off({u, hidden, own});
  }
}

// A move's sight covers the hexes within its spotting of every hex it stood
// on and of its final hex, each listed once as newly seen and tinted, whether
// it ends where its last step took it or on a stop behind it.
TEST_F(Movement, AMoveSeesFromEveryHexItStoodOnAndFromItsFinalHex) {
  struct Case {
    const char* name;
    int target;
    int own_ship, hidden_ship, installation;  // -1: none
    // Hexes entered on the way, without the start. The second case enters 55 but ends on 54, so
    // what is visible from 55 must count although the unit does not stay there.
    std::vector<int> stood_on;
    int final_hex;
    bool undoable;  // else its sight is applied at once: nothing stays listed
  };
  const Case cases[] = {
      {"ends where the last step took it", 55, -1, -1, -1, {53, 54, 55}, 55, true},
      {"back on the last valid stop", 56, 55, 65, -1, {53, 54, 55}, 54, true},
      {"stopped before an unseen installation", 56, -1, -1, 55, {53, 54}, 54, false},
  };
  types_[T_DOCK].race = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    corridor();
    types_[T_FIGHTER].spotting = 1;
    unit* u = ship(52);
    unit* own = c.own_ship >= 0 ? ship(c.own_ship) : nullptr;
    unit* hidden = c.hidden_ship >= 0 ? ship(c.hidden_ship, T_TRANSPORT_B) : nullptr;
    unit* dock = c.installation >= 0 ? ship(c.installation, T_DOCK) : nullptr;
    sight_sets_reset();
    // Three hexes are seen beforehand so that the sight of the move can overlap old sight. Such
    // hexes must stay seen and get a tint, but must not be counted as newly seen.
    for (int h : {41, 42, 43}) mark_hex_seen(h, 0, 0, 0, 0, 0);
    const std::vector<uint32_t> before = sight();
    const bool tints = tactical_map_takes_tints(space_map.view);
    EXPECT_TRUE(tints);
    // Starts from a blank map, so a tint left by the previous case cannot pass for one set by this
    // move.
    for (int h = 0; h <= space_map.last_hex; ++h) tactical_hex_set_tint(space_map.view, h, 0);
    select(u);
    EXPECT_EQ(c.undoable ? 1 : 0, move_selected_unit(c.target, 10, 0));
    expect_stands(u, space_map, c.final_hex);
    std::vector<int> from = c.stood_on;
    from.push_back(c.final_hex);
    int added = 0;
    for (int h = 0; h <= space_map.last_hex; ++h) {
      bool near = false;
      for (int f : from) near = near || the_rules.map_hex_distance(&space_map, h, f) <= 1;
      // Bits in the sight set are one above the hex number: hex 0 is bit 1.
      const bool was = bitset_test(h + 1, before.data()) != 0;
      EXPECT_EQ(was || near, seen(h)) << h;
      if (near && !was) ++added;
      if (tints) {
        // The tint depends on being near alone, not on being new, unlike the count above.
        EXPECT_EQ(near, cell(space_map, h).tint) << h;
      }
    }
    EXPECT_EQ(c.undoable ? added : 0, newly_seen_count());
    EXPECT_EQ(1, unit_sight_marked(u, 1));
    // Commits the sight still pending after an undoable move, so the next case does not begin with
    // hexes listed from this one.
    update_side_sight();
    take_off({u, own, hidden, dock});
  }
}

// Unlike a hidden ship beside the way, an installation standing on it stops the unit one hex
// short, at 54, and charges the ordinary 2 points. The move still cannot be undone, because the
// obstacle has been discovered.
TEST_F(Movement, AnUnseenInstallationStopsTheMoveBeforeIt) {
  corridor();
  types_[T_DOCK].race = 1;
  unit* u = ship(52);
  ship(55, T_DOCK);
  select(u);
  ASSERT_EQ((std::vector<int>{53, 54, 55, 56}), path_to(56, 52));
  EXPECT_EQ(0, move_selected_unit(56, 10, 0));
  EXPECT_EQ(54, u->hex);
  EXPECT_EQ(2, u->movement_used);  // the range's price of the hex it stopped on
  EXPECT_EQ(nullptr, last_moved_unit());
}

// The range offers 56 in every case, but the move may have to stop earlier. With a planet at 56
// and an own ship at 55, both are ruled out as stops and the unit ends on 54.
TEST_F(Movement, OwnShipsArePassedButNeverEndedOn) {
  struct Case {
    const char* name;
    int own_ship;      // hex of an own ship on the way, -1 none
    uint32_t at_56;    // unexplored terrain of the target
    int final_hex;
  };
  const Case cases[] = {
      {"through an own ship to the target", 54, 0, 56},
      {"an unexplored planet: the last valid stop", -1, HEX_PLANET, 55},
      {"an unexplored Asteroid: the last valid stop", -1, HEX_ASTEROID, 55},
      {"an unexplored Black Hole: the last valid stop", -1, HEX_BLACK_HOLE, 55},
      {"an own ship before an unexplored planet", 55, HEX_PLANET, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    corridor();
    hs(space_map, 56).flags |= c.at_56;
    // Only the target is made unexplored; corridor() explores it again at the start of the next
    // case. The terrain flag has to be removed by hand below, since corridor() only adds flags.
    if (c.at_56) hs(space_map, 56).explored = 0;
    unit* u = ship(52);
    unit* own = c.own_ship >= 0 ? ship(c.own_ship) : nullptr;
    select(u);
    ASSERT_EQ(1, hex_reachable(56));  // offered at one point
    move_selected_unit(56, 10, 0);
    expect_stands(u, space_map, c.final_hex);
    if (own != nullptr) {
      EXPECT_EQ(own, hs(space_map, c.own_ship).ground);
    }
    hs(space_map, 56).flags &= ~c.at_56;
    take_off({u, own});
  }
}

// Two hexes, 52 to 54, normally cost 2 points, or 3 when the target is Forest. An enemy at 55
// takes all 4, but just when mover and enemy are both ground or both air units.
TEST_F(Movement, TheChargeOfAGroundMove) {
  struct Case {
    const char* name;
    int mover;
    int enemy;         // type standing at 55, -1 none
    uint32_t at_54;    // terrain of the target
    int used;
  };
  const Case cases[] = {
      {"next to a foreign ground unit: all points", T_AA, T_INFANTRY_B, 0, 4},
      {"elsewhere: the range's price", T_AA, -1, 0, 2},
      {"a Forest target: the range's price", T_AA, -1, HEX_FOREST, 3},
      {"next to a foreign air unit only", T_AA, T_AIR_B, 0, 2},
      {"an air unit next to a foreign air unit", T_AIR, T_AIR_B, 0, 4},
  };
  enter(planet());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears Forest before applying the case's terrain; otherwise the Forest case would raise the
    // price in those after it.
    hs(planet(), 54).flags = (hs(planet(), 54).flags & ~HEX_FOREST) | c.at_54;
    unit* u = ready(planet(), 52, c.mover);
    unit* enemy = c.enemy >= 0 ? ready(planet(), 55, c.enemy) : nullptr;
    select(u);
    move_selected_unit(54, 10, 0);
    EXPECT_EQ(54, u->hex);
    EXPECT_EQ(c.used, u->movement_used);
    take_off({u, enemy});
  }
}

// Two hexes take 2 of the 30 fuel. The supply option decides this for a player's move, while a
// move applied at once is charged either way.
TEST_F(Movement, FuelWithAndWithoutSupplyRules) {
  struct Case {
    const char* name;
    bool supply;
    bool at_once;  // apply_path_move instead of move_selected_unit
    int fuel;
  };
  const Case cases[] = {
      {"a human's move, supply rules on", true, false, 28},
      {"a human's move, supply rules off: no fuel", false, false, 30},
      {"a move applied at once, supply rules on", true, true, 28},
      {"a move applied at once always takes fuel", false, true, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_state.option_bits = c.supply ? OPT_SUPPLY : 0;
    unit* u = ship(53);
    select(u);
    if (c.at_once)
      apply_path_move(u, 55, 0);
    else
      move_selected_unit(55, 10, 0);
    EXPECT_EQ(55, u->hex);
    EXPECT_EQ(c.fuel, u->fuel);
    take_off({u});
  }
}

TEST_F(Movement, AMoveAppliedAtOnceIsNotCapped) {
  // The range offers the unexplored Rift at one point; the move prices it
  // true: all four points, then one more.
  hs(space_map, 54).flags |= HEX_RIFT;
  unit* u = ship(53);
  select(u);
  // The range's total of 2 is checked first, to show that the 5 points charged below come from the
  // move and not from the range.
  ASSERT_EQ(2, mm(55).cost);
  apply_path_move(u, 55, 0);
  expect_stands(u, space_map, 55);
  EXPECT_EQ(nullptr, hs(space_map, 53).ground);
  EXPECT_EQ(5, u->movement_used);
  EXPECT_EQ(26, u->fuel);  // 3 for the Rift, 1 for the last hex
  EXPECT_EQ(u, game_state.selected_unit);
  EXPECT_EQ(u, range_unit());
  apply_path_move(u, 55, 0);  // its own hex: nothing
  EXPECT_EQ(5, u->movement_used);
}

TEST_F(Movement, ACapturedCityEndsTheChanceToUndo) {
  // Held in an optional so the screens can be torn down before the test ends; the capture message
  // needs them while the move runs.
  std::optional<kvtest::BuiltScreens> screens(std::in_place);
  enter(planet());
  city* c = enemy_city(54);
  unit* u = ready(planet(), 52, T_AA);
  select(u);
  EXPECT_EQ(0, move_selected_unit(54, 10, 0));
  EXPECT_EQ(54, u->hex);
  EXPECT_EQ(0, c->owner);
  EXPECT_EQ(nullptr, last_moved_unit());
  ASSERT_NE(nullptr, one_button_box);
  EXPECT_EQ(one_button_box, pending_screen);
  EXPECT_STREQ("You have captured Gotham", one_button_box->text);
  screens.reset();
  // The global was left pointing at the message box, so it is reset once the screens are gone and
  // later tests do not find a pending screen.
  pending_screen = nullptr;
}

TEST_F(Movement, ArtilleryIsMarkedMoved) {
  enter(planet());
  for (int type : {T_INFANTRY, T_AA}) {  // ground class 3 (Artillery) and 9
    SCOPED_TRACE(type);
    unit* u = ready(planet(), 52, type);
    // Puts an icon on the start hex, to check that the artillery piece arrives at 53 without one
    // once it counts as moved.
    tactical_hex_set_icons(planet().view, 52, 1, 0);
    select(u);
    move_selected_unit(53, 10, 0);
    EXPECT_EQ(53, u->hex);
    EXPECT_EQ(type == T_INFANTRY, u->has(UNIT_MOVED));
    if (type == T_INFANTRY) {
      EXPECT_EQ(0, cell(planet(), 53).icon1);
    }
    take_off({u});
  }
}

// Both layers of 53 are occupied and the ground unit covers the air unit. When the ground unit
// leaves, the air unit must take over the main picture, the second picture must be emptied, and
// the flags of unit and hex must agree.
TEST_F(Movement, TheUnitLeftBehindInTheOtherLayerIsShownAgain) {
  enter(planet());
  unit* ground = ready(planet(), 53, T_AA);
  unit* air = ready(planet(), 53, T_AIR);  // goes under: ground units on top
  ASSERT_FALSE(air->has(UNIT_SHOWN));
  select(ground);
  move_selected_unit(55, 10, 0);
  EXPECT_EQ(55, ground->hex);
  EXPECT_EQ(nullptr, hs(planet(), 53).ground);
  EXPECT_EQ(air, hs(planet(), 53).air);
  EXPECT_TRUE(air->has(UNIT_SHOWN));
  EXPECT_NE(0u, hs(planet(), 53).flags & HEX_AIR_SHOWN);
  EXPECT_EQ(air->type->shape, cell(planet(), 53).unit_frame);
  EXPECT_EQ(NO_FRAME, cell(planet(), 53).unit2_frame);
  EXPECT_EQ(ground->type->shape, cell(planet(), 55).unit_frame);
}

// The range was built without knowledge of the ship at 54 and so offers that hex. The move finds
// it occupied, and with no earlier stop to fall back on the unit stays at 53.
TEST_F(Movement, AMoveNeverEndsOnAShipTheRangeDidNotKnow) {
  unit* u = ship(53);
  unit* unseen = ship(54, T_TRANSPORT_B);
  select(u);
  ASSERT_EQ(1, hex_reachable(54));
  EXPECT_EQ(0, move_selected_unit(54, 10, 0));
  expect_stands(u, space_map, 53);
  EXPECT_EQ(unseen, hs(space_map, 54).ground);
}

// Points and fuel count only once the unit is marked as moved: with 4 points used it may still act
// if the mark is missing, and may not if it is set. Foreign units are refused regardless.
TEST_F(Movement, UnitMayAct) {
  struct Case {
    const char* name;
    int type;
    bool moved;
    int used;
    int fuel;
    int expected;
  };
  const Case cases[] = {
      {"own unit, fresh", T_FIGHTER, false, 0, 30, 1},
      {"moved with points and fuel left", T_FIGHTER, true, 2, 30, 1},
      {"moved, no points left", T_FIGHTER, true, 4, 30, 0},
      {"moved, no fuel left", T_FIGHTER, true, 2, 0, 0},
      {"not moved though no points left", T_FIGHTER, false, 4, 30, 1},
      {"another player's unit", T_TRANSPORT_B, false, 0, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit* u = ship(53, c.type);
    u->set(UNIT_MOVED, c.moved);
    u->movement_used = c.used;
    u->fuel = c.fuel;
    EXPECT_EQ(c.expected, unit_may_act(u));
    unlink_unit_from_map(u);
  }
}

TEST_F(Movement, SelectingAUnitAtAHex) {
  unit* u = ship(53);
  ship(73, T_TRANSPORT_B);
  ship(33, T_DOCK);
  EXPECT_EQ(0, select_unit_at_hex(&space_map, 73, 0, 1, 0));  // not the side to move
  EXPECT_EQ(0, select_unit_at_hex(&space_map, 33, 0, 0, 0));  // an installation, not included
  EXPECT_EQ(0, select_unit_at_hex(&space_map, 63, 0, 1, 0));  // nobody there
  EXPECT_EQ(1, select_unit_at_hex(&space_map, 53, 1, 0, 1));
  EXPECT_EQ(u, game_state.selected_unit);
  EXPECT_EQ(u, range_unit());
  // Drops the selection made above, so that the refusal of the spent unit is tested from a clean
  // state.
  clear_move_range();
  u->set(UNIT_MOVED, true);
  u->movement_used = 4;
  EXPECT_EQ(0, select_unit_at_hex(&space_map, 53, 1, 0, 1));  // spent
  EXPECT_EQ(1, select_unit_at_hex(&space_map, 33, 0, 1, 1));

  // A unit with a go-to order shows its path instead of a range.
  clear_move_range();
  u->set(UNIT_MOVED, false);
  u->movement_used = 0;
  // Planning returns 0 on success and must come before storing, which turns the planned path into
  // the unit's order.
  ASSERT_EQ(0, plan_go_to_path(u, 53, 56, &space_map, 0));
  store_go_to_path(u);
  EXPECT_EQ(1, select_unit_at_hex(&space_map, 53, 1, 0, 1));
  EXPECT_EQ(u, game_state.selected_unit);
  EXPECT_EQ(nullptr, range_unit());
  for (int h : {53, 54, 55, 56}) EXPECT_TRUE(tinted(space_map, h)) << h;
  clear_move_range();  // the path's highlight goes with the selection
  for (int h : {53, 54, 55, 56}) EXPECT_FALSE(tinted(space_map, h)) << h;
}

// With two units on one hex, selection follows the layer on display: first the ground unit on top,
// then the air unit after the layers are toggled.
TEST_F(Movement, SelectingTheShownLayer) {
  enter(planet());
  unit* ground = ready(planet(), 53, T_AA);
  unit* air = ready(planet(), 53, T_AIR);
  EXPECT_EQ(1, select_unit_at_hex(&planet(), 53, 0, 0, 0));
  EXPECT_EQ(ground, game_state.selected_unit);
  clear_move_range();
  toggle_hex_layers(&planet(), ground, air);
  EXPECT_EQ(1, select_unit_at_hex(&planet(), 53, 0, 0, 0));
  EXPECT_EQ(air, game_state.selected_unit);
}

// Finishing with a unit must not lose its undo, nor hand one unit's starting hex to another. After
// a's record is cleared, b becomes the last moved unit with its own hex 33 as start, so undoing
// leaves it there with its 1 point still used.
TEST_F(Movement, FinishingAMoveKeepsOnlyTheUnitsOwnStart) {
  unit* a = ship(53);
  unit* b = ship(33);
  select(a);
  ASSERT_EQ(1, move_selected_unit(55, 10, 0));
  refresh_moved_unit(a);  // the player turns away: the move can still be undone
  EXPECT_EQ(a, last_moved_unit());
  undo_last_move();
  EXPECT_EQ(53, a->hex);

  select(a);
  ASSERT_EQ(1, move_selected_unit(55, 10, 0));
  clear_last_moved_unit();  // an attack ends the chance to undo
  b->movement_used = 1;
  refresh_moved_unit(b);
  EXPECT_EQ(b, last_moved_unit());
  undo_last_move();  // b is not sent to a's start
  expect_stands(b, space_map, 33);
  EXPECT_EQ(a, hs(space_map, 55).ground);
  EXPECT_EQ(1, b->movement_used);
}

// From 54 with spotting 2 the ship reaches 56, which it could not see from 52. Seeing the hex and
// revealing the unit on it are separate steps: the first happens during the move, the second waits
// for the sight update because the move may still be undone.
TEST_F(Movement, AMoveRevealsTheShipsItDiscovers) {
  types_[T_FIGHTER].spotting = 2;
  unit* u = ship(52);
  unit* enemy = ship(56, T_TRANSPORT_B);
  race_spot_all(0);
  ASSERT_FALSE(seen(56));
  select(u);
  ASSERT_EQ(1, move_selected_unit(54, 10, 0));
  EXPECT_EQ(1, hex_newly_seen(56));
  EXPECT_EQ(0, enemy->seen_by[0]);
  update_side_sight();  // the player turns to another unit
  EXPECT_EQ(SEEN_MARK, enemy->seen_by[0]);
  EXPECT_EQ(1, game_state.races_met[0][1]);
  EXPECT_TRUE(cell(space_map, 56).units_visible);
  EXPECT_NE(0, hs(space_map, 56).explored & 1);
  EXPECT_NE(0, mm(56).unit_marks & MM_BLOCKING);  // it blocks the range from now on
  EXPECT_EQ(0, newly_seen_count());
}

TEST_F(Movement, AnUnspottedSubetherShipStaysHidden) {
  types_[T_FIGHTER].spotting = 2;
  types_[T_TRANSPORT_B].unit_class = 15;  // a Subether Ship
  build_type_census();                    // the lists built from the types, as at start-up
  unit* u = ship(52);
  unit* enemy = ship(56, T_TRANSPORT_B);
  // Shown as visible beforehand, so the final check proves that the update hides the ship again
  // and does not merely find it hidden.
  tactical_hex_set_units_visible(space_map.view, 56, 1);
  race_spot_all(0);
  select(u);
  ASSERT_EQ(1, move_selected_unit(54, 10, 0));
  update_side_sight();
  EXPECT_TRUE(seen(56));
  EXPECT_EQ(0, enemy->seen_by[0]);
  EXPECT_EQ(0, game_state.races_met[0][1]);
  EXPECT_FALSE(cell(space_map, 56).units_visible);
}

// The target 56 holds the undiscovered ship, so the mover ends on 55 beside it. No call to the
// sight update follows here: the enemy must already be marked as seen when the move returns.
TEST_F(Movement, ARevealingMoveAppliesItsSightAtOnce) {
  // The move ends next to a ship it discovered: no undo, and its sight is
  // applied for the unit that moved.
  types_[T_FIGHTER].spotting = 1;
  unit* u = ship(52);
  unit* enemy = ship(56, T_TRANSPORT_B);
  race_spot_all(0);
  select(u);
  EXPECT_EQ(0, move_selected_unit(56, 10, 0));
  EXPECT_EQ(55, u->hex);
  EXPECT_EQ(nullptr, last_moved_unit());
  EXPECT_EQ(SEEN_MARK, enemy->seen_by[0]);
  EXPECT_EQ(0, newly_seen_count());
  EXPECT_EQ(0, hex_reachable(56));  // the discovered ship blocks
}

}  // namespace
