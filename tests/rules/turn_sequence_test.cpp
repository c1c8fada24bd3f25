/*
 * Drives the space turn engine one step or one call at a time on the small test world and checks
 * the global state it leaves behind. The tests set up players with seats(), put the engine into a
 * chosen space or player state, then either call turn_control_step() or play(), or call the begin
 * and end functions directly. What they read back is shared: the game state, the space map's turn
 * order and round counter, the player records and the next main state. Because of that, tests that
 * loop over cases set the state they depend on again before each case.
 */
#include "rules/turn_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rules/turn_fixture.h"
#include "tests/support/scripted_random.h"

namespace {

using turntest::Seat;
using turntest::Turns;

class TurnSequence : public Turns {
 protected:
  // Copies only the first turn_order_count entries, since players who are out have no place in the
  // list and what lies behind the count is not part of the order.
  std::vector<int> turn_order() const {
    return std::vector<int>(space_map.turn_order, space_map.turn_order + turn_order_count);
  }
};

TEST_F(TurnSequence, TurnOrder) {
  struct Case {
    const char* name;
    std::vector<Seat> seats;  // {human, out, neutral} by slot
    std::vector<int> order;
    int first;               // player to take the first turn, -1 none
  };
  const Case cases[] = {
      {"humans first, then computers, in slot order",
       {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}},
       {1, 3, 0, 2},
       1},
      {"players out are left out", {{0, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}}, {3, 0, 2}, 3},
      {"a neutral first slot is listed but never starts", {{0, 0, 1}, {0, 0, 0}, {0, 0, 0}}, {0, 1, 2}, 1},
      {"nobody may move", {{0, 0, 1}, {1, 1, 0}}, {0}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seats(c.seats);
    // seats() has just filled the order with plain slot numbers, so the expected order can only
    // appear if the init step builds it anew. In the first case 0, 1, 2, 3 has to become 1, 3, 0,
    // 2.
    game_state.space_state = TC_SPACE_INIT;
    turn_control_step();
    EXPECT_EQ(c.order, turn_order());
    EXPECT_EQ(c.first, map_current_player(&space_map));
    // With nobody able to move, the same single step goes straight to the conclusion instead of
    // waiting in the players state.
    EXPECT_EQ(c.first >= 0 ? TC_SPACE_PLAYERS : TC_SPACE_CONCLUDE, game_state.space_state);
    // Sorting touches the order list only: each player keeps the slot, and the race lookup still
    // leads back to it.
    for (int s = 0; s < num_players; ++s) EXPECT_EQ(s, race_slot[players[s].race]);
  }
}

TEST_F(TurnSequence, NeutralPlayersNeverTakeATurn) {
  seats({{0, 0, 1}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}});
  game_state.space_state = TC_SPACE_INIT;
  std::vector<int> moved;
  // The stop callback doubles as a probe. play() asks it before each step, so a player is noted
  // just before the turn is carried out, and two full rounds give 1, 3, 1, 3.
  play(200, [&] {
    if (game_state.space_state == TC_SPACE_PLAYERS && game_state.player_state == TC_SPACE_DO_TURN)
      moved.push_back(map_current_player(&space_map));
    return space_map.round_counter == 2;
  });
  EXPECT_EQ((std::vector<int>{1, 3, 1, 3}), moved);
}

TEST_F(TurnSequence, APlayerEliminatedDuringTheTurnIsSkipped) {
  seats({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  space_map.turn_index = 0;
  // Player 1 drops out after the order was built, so the list still holds the slot and the advance
  // itself must step over it: index 0 goes to 2.
  players[1].out = 1;
  next_space_player();
  EXPECT_EQ(2, space_map.turn_index);
  EXPECT_EQ(TC_SPACE_PLAYER_INIT, game_state.player_state);
  EXPECT_EQ(MS_PLAY, next_state);
  EXPECT_EQ(1, state_changed);
  // Index 2 was the last entry, so the next advance ends the players phase.
  next_space_player();
  EXPECT_EQ(TC_SPACE_CONCLUDE, game_state.space_state);
}

TEST_F(TurnSequence, IncomeFromCities) {
  // Two cities on an Earth planet and one on a Moon planet: 10 + 10 + 5.
  planet_maps[1].terrain_set = 4;
  new_city(&planet_maps[0], 11, 0);
  new_city(&planet_maps[0], 12, 0);
  // SetUp gives planet 1 to player 1, yet this city is created for player 0 and counts towards
  // player 0's income.
  new_city(&planet_maps[1], 13, 0);
  EXPECT_EQ(25, player_income(0));
  struct Case {
    int terrain_set, income;
  };
  // The 20 is the two cities on planet 0, which stay as they are; only the third city's share
  // varies. Terrain set 0 brings nothing.
  for (const Case& c : {Case{1, 8}, Case{2, 7}, Case{3, 10}, Case{4, 5}, Case{0, 0}}) {
    planet_maps[1].terrain_set = c.terrain_set;
    EXPECT_EQ(20 + c.income, player_income(0)) << c.terrain_set;
  }
}

TEST_F(TurnSequence, IncomeIsPaidAtTheEndOfTheGameTurnAlsoToNeutralPlayers) {
  seats({{1, 0, 0}, {0, 0, 1}, {0, 1, 0}});
  new_city(&planet_maps[0], 11, 0);
  new_city(&planet_maps[1], 12, 1);
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  new_unit(&planet_maps[1], 30, worldtest::T_MINE_B);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  players[0].rp = 100;
  players[1].rp = 0;
  players[2].rp = 7;
  // Asked from the rules before the turn ends, so the test holds whatever the mine yields on this
  // terrain.
  const int mine = the_rules.installation_income(&planet_maps[1], &unit_types[worldtest::T_MINE_B]);
  end_game_turn();
  EXPECT_EQ(110, players[0].rp);
  EXPECT_EQ(10, players[0].income);
  // The income is also booked as space points gained, besides being added to the balance.
  EXPECT_EQ(10, players[0].space_rp_gained);
  EXPECT_EQ(10 + mine, players[1].rp);
  EXPECT_EQ(10 + mine, players[1].income);
  EXPECT_EQ(7, players[2].rp);  // out of the game
  EXPECT_EQ(1, space_map.round_counter);
}

TEST_F(TurnSequence, TurnLimit) {
  struct Case {
    const char* name;
    int counter_before;
    int32_t next;
  };
  const Case cases[] = {
      {"game turn 28 ends", 28, MS_PLAY},
      {"game turn 29 ends: the limit of 30", 29, MS_NO_VICTORY},
      {"a game loaded past its limit", 35, MS_NO_VICTORY},
  };
  // The counter goes up before it is compared with the limit of 30: 28 becomes 29 and play goes
  // on, 29 becomes 30 and the game ends. 35 becomes 36 and ends it too, so the check must be "at
  // least", not "equal".
  for (const Case& c : cases) {
    game_state.game_over = 0;
    space_map.round_counter = c.counter_before;
    next_state = MS_PLAY;
    // Emptied so that a message left by the case before cannot satisfy the text check.
    one_button_box->text[0] = 0;
    end_game_turn();
    EXPECT_EQ(c.next, next_state) << c.name;
    EXPECT_EQ(c.next == MS_NO_VICTORY ? 1 : 0, game_state.game_over) << c.name;
    if (c.next == MS_NO_VICTORY) {
      EXPECT_STREQ("Game over, no victories achieved", one_button_box->text) << c.name;
    }
  }
}

TEST_F(TurnSequence, AutoSaveAtTheEndOfALocalHumansSpaceTurnOnly) {
  struct Case {
    const char* name;
    int human;
    bool autosave;
    int saves;
  };
  const Case cases[] = {
      {"human, AUTOSAVE on", 1, true, 1},
      {"human, AUTOSAVE off", 1, false, 0},
      {"computer, AUTOSAVE on", 0, true, 0},
  };
  for (const Case& c : cases) {
    seats({{c.human, 0, 0}, {c.human, 0, 0}});
    reset_auto_save_counter();
    // A plain assignment, so that the autosave bit of the case before does not linger.
    game_state.option_bits = c.autosave ? OPT_AUTOSAVE : 0;
    game_state.player_state = TC_SPACE_PLAYER_DONE;
    // Set by hand because the case starts at the done state, past the steps that open a player's
    // turn.
    game_state.space_player_kind = c.human ? PT_LOCAL_HUMAN : PT_AI;
    turn_control_step();
    EXPECT_EQ(c.saves, auto_save_count()) << c.name;
    // The turn passes on in all three cases, whether or not a save was made.
    EXPECT_EQ(1, space_map.turn_index) << c.name;
  }
}

TEST_F(TurnSequence, AComputerGameTurnWithAutoSaveOnSavesNothing) {
  seats({{0, 0, 0}, {0, 0, 0}});
  game_state.option_bits |= OPT_AUTOSAVE;
  game_state.space_state = TC_SPACE_INIT;
  play(100, [] { return space_map.round_counter == 3; });
  EXPECT_EQ(0, auto_save_count());
}

TEST_F(TurnSequence, TheStartOfASpaceTurnReadiesTheShips) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* ship = new_unit(&space_map, 20, worldtest::T_FIGHTER);
  unit* infantry = new_unit(&planet(), 44, worldtest::T_INFANTRY);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  // Both units get the same spent state, so any difference afterwards comes from one being a ship
  // in space and the other infantry on a planet.
  for (unit* u : {ship, infantry}) {
    u->movement_used = 3;
    u->set(UNIT_MOVED, true);
    u->set(UNIT_DEFENSIVE_FIRE, true);
  }
  ship->damaged_steps = 1;
  planet_maps[1].round_counter = 4;
  begin_space_turn();
  EXPECT_EQ(0, ship->movement_used);
  EXPECT_FALSE(ship->has(UNIT_MOVED));
  EXPECT_FALSE(ship->has(UNIT_DEFENSIVE_FIRE));
  EXPECT_EQ(3, infantry->movement_used);  // ground units wait for their ground turn
  EXPECT_EQ(0, planet_maps[1].round_counter);
  EXPECT_EQ(1, cell(space_map, 20).icon1);
  EXPECT_EQ(1, cell(space_map, 20).icon2);
  EXPECT_TRUE(cell(space_map, 20).blink);  // the viewing player's own ship
  EXPECT_EQ(0, game_state.viewing_slot);
}

TEST_F(TurnSequence, TheEndOfASpaceTurnMarksUnmovedShipsForSupply) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* idle = new_unit(&space_map, 20, worldtest::T_FIGHTER);
  unit* moved = new_unit(&space_map, 22, worldtest::T_FIGHTER);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  idle->movement_used = 0;
  idle->set(UNIT_MOVED, false);
  // Movement is used but the moved flag is clear: the points used decide about supply, not the
  // flag.
  moved->movement_used = 2;
  moved->set(UNIT_MOVED, false);
  idle->fuel = moved->fuel = 1;
  end_space_player_turn();
  EXPECT_TRUE(idle->has(UNIT_RESUPPLY_DEFERRED));
  EXPECT_FALSE(moved->has(UNIT_RESUPPLY_DEFERRED));
  EXPECT_TRUE(idle->has(UNIT_MOVED));
  // Keeps the coming end of the game turn well below the turn limit.
  space_map.round_counter = 0;
  end_game_turn();
  // Half supply away from any supply ship: 1 + 30 / 2.
  EXPECT_EQ(16, idle->fuel);
  EXPECT_EQ(1, moved->fuel);
}

// The ships of the player whose space turn ends lose 20 fuel beside a black
// hole.
TEST_F(TurnSequence, TheEndOfASpaceTurnDrainsTheShipsBesideABlackHole) {
  int n[6];
  the_rules.hex_neighbours(40, n, &space_map);
  // A black hole is held in the hex list, its count and the hex's own flag, and the test fills in
  // all three.
  black_hole_hexes[0] = 40;
  num_black_hole_hexes = 1;
  space_map.hexes[40].flags |= HEX_BLACK_HOLE;
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  // A negative neighbour is off the map, so another direction is tried.
  const int beside = n[0] >= 0 ? n[0] : n[3];
  ASSERT_GE(beside, 0);
  unit* own = new_unit(&space_map, beside, worldtest::T_FIGHTER);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  own->fuel = 25;
  end_space_player_turn();
  EXPECT_EQ(5, own->fuel);
  // The count is global; cleared so that this hole does not reach into later tests.
  num_black_hole_hexes = 0;
}

// A human handing over to a computer whose moves are hidden: the view
// freezes with the computer's ships outside the human's sight hidden and the
// ones in sight still drawn.
TEST_F(TurnSequence, AHandOverWithHiddenMovesHidesTheComputersUnseenShips) {
  seats({{1, 0, 0}, {0, 0, 0}});
  game_state.option_bits |= OPT_HIDE_AI_MOVES;
  set_viewing_slot(0);
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  new_unit(&space_map, 20, worldtest::T_FIGHTER);
  unit* far = new_unit(&space_map, 110, worldtest::T_TRANSPORT_B);
  unit* near = new_unit(&space_map, 45, worldtest::T_TRANSPORT_B);  // beside the human's planet
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  // Both ships are first drawn by hand, so the far one can only vanish through the handover.
  for (const unit* u : {far, near}) tactical_hex_set_units_visible(space_map.view, u->hex, 1);
  ASSERT_TRUE(cell(space_map, 110).units_visible);
  end_space_player_turn();
  EXPECT_TRUE(tactical_map_locked(space_map.view));
  EXPECT_FALSE(cell(space_map, 110).units_visible);
  EXPECT_TRUE(cell(space_map, 45).units_visible);
}

// The end of a game turn draws only the drift of the relations: two draws
// for each of the 21 pairs of races, in pair order. A game turn that ends the
// game draws nothing.
TEST_F(TurnSequence, TheEndOfAGameTurnDrawsOnlyTheDriftOfRelations) {
  kvtest::ScriptedRandom script({0}, true);
  end_game_turn();
  // 21 pairs with two draws each make 42.
  ASSERT_EQ(42u, script.draws().size());
  for (size_t i = 0; i < script.draws().size(); ++i) {
    EXPECT_EQ(random_draw_info::RANGE, script.draws()[i].kind);
    EXPECT_EQ(0, script.draws()[i].low);
    // Even positions hold the first draw of a pair, with upper bound 10, odd ones the second, with
    // 20.
    EXPECT_EQ(i % 2 == 0 ? 10 : 20, script.draws()[i].high) << i;
  }
  // One below the limit, so this call reaches it. The draw list keeps growing across calls, so a
  // total still at 42 shows that the ending turn drew nothing.
  space_map.round_counter = game_state.turn_limit - 1;
  end_game_turn();
  EXPECT_EQ(42u, script.draws().size());
  EXPECT_EQ(MS_NO_VICTORY, next_state);
}

}  // namespace
