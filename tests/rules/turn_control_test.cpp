/*
 * Steps the turn control and checks the states it leaves, first one step at a time from a table
 * and then over whole game turns. An outer space_state runs the game turn, player_state runs the
 * turn of the player to move, and the ground states run a planet's phase inside it. These states,
 * next_state, state_changed and each map's turn index are global, so the tests set those they
 * depend on before a step. In the longer runs, play repeats steps until its callback returns true
 * and the screens opened on the way are collected. Some tests swap in a computer driver that notes
 * the state at the moment the computer moves.
 */
#include "rules/turn_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/rules/turn_fixture.h"

namespace {

using turntest::Seat;
using turntest::Turns;

class TurnControl : public Turns {};

// One step of the space-player machine for player 0 of two, by (kind,
// player_state).
TEST_F(TurnControl, SpacePlayerMachine) {
  enum Kind { HUMAN, AI };
  struct Case {
    const char* name;
    Kind kind;
    int32_t state;
    int hotseat;
    int round;     // game-turn number
    int index;     // turn index of the player to move
    int out;       // the player to move was eliminated
    int32_t after;  // player_state after the step
    int32_t next;   // next_state after the step
    int index_after;
  };
  // A turn that ends, or a player found eliminated on returning from a planet, moves the turn
  // index from 0 to 1 and puts player_state back to TC_SPACE_PLAYER_INIT. The other rows keep the
  // index. The last three rows hold values that are no state of this machine, and the step must
  // leave them untouched.
  const Case cases[] = {
      {"human starts: status report", HUMAN, TC_SPACE_PLAYER_INIT, 0, 0, 0, 0, TC_SPACE_DO_TURN, MS_STATUS_REPORT, 0},
      {"hot-seat, first player of game turn 0", HUMAN, TC_SPACE_PLAYER_INIT, 1, 0, 0, 0, TC_SPACE_DO_TURN,
       MS_STATUS_REPORT, 0},
      {"hot-seat, second player of game turn 0", HUMAN, TC_SPACE_PLAYER_INIT, 1, 0, 1, 0, TC_SPACE_DO_TURN,
       MS_HANDOVER, 1},
      {"hot-seat, first player of a later turn", HUMAN, TC_SPACE_PLAYER_INIT, 1, 3, 0, 0, TC_SPACE_DO_TURN,
       MS_HANDOVER, 0},
      {"human plays on the map screen", HUMAN, TC_SPACE_DO_TURN, 0, 0, 0, 0, TC_SPACE_DO_TURN, MS_RUN_SCREEN, 0},
      // The planet is the current map: its first side's turn runs on the map screen.
      {"human enters a planet", HUMAN, TC_GOTO_GROUND, 0, 0, 0, 0, TC_GROUND_PHASE, MS_RUN_SCREEN, 0},
      {"human back from a planet", HUMAN, TC_BACK_FROM_GROUND, 0, 0, 0, 0, TC_SPACE_DO_TURN, MS_RUN_SCREEN, 0},
      {"human eliminated on a planet", HUMAN, TC_BACK_FROM_GROUND, 0, 0, 0, 1, TC_SPACE_PLAYER_INIT, MS_PLAY, 1},
      {"human ends the turn", HUMAN, TC_SPACE_PLAYER_DONE, 0, 0, 0, 0, TC_SPACE_PLAYER_INIT, MS_PLAY, 1},
      {"computer starts", AI, TC_SPACE_PLAYER_INIT, 1, 2, 1, 0, TC_SPACE_DO_TURN, MS_PLAY, 1},
      {"computer space turn", AI, TC_SPACE_DO_TURN, 0, 0, 0, 0, TC_GOTO_GROUND, MS_PLAY, 0},
      {"computer with no planet to enter", AI, TC_GOTO_GROUND, 0, 0, 0, 0, TC_SPACE_PLAYER_DONE, MS_PLAY, 0},
      {"computer back from a planet", AI, TC_BACK_FROM_GROUND, 0, 0, 0, 0, TC_GOTO_GROUND, MS_PLAY, 0},
      {"computer eliminated on a planet", AI, TC_BACK_FROM_GROUND, 0, 0, 0, 1, TC_SPACE_PLAYER_INIT, MS_PLAY, 1},
      {"computer ends the turn", AI, TC_SPACE_PLAYER_DONE, 0, 0, 0, 0, TC_SPACE_PLAYER_INIT, MS_PLAY, 1},
      {"below the range", HUMAN, 2, 0, 0, 0, 0, 2, MS_PLAY, 0},
      {"ground state value", AI, TC_GROUND_INIT, 0, 0, 0, 0, TC_GROUND_INIT, MS_PLAY, 0},
      {"far out of range", AI, 99, 0, 0, 0, 0, 99, MS_PLAY, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seats({{c.kind == HUMAN, 0, 0}, {c.kind == HUMAN, 0, 0}});
    players[c.index].out = c.out;
    game_state.option_bits = c.hotseat ? OPT_HOTSEAT : 0;
    space_map.round_counter = c.round;
    space_map.turn_index = c.index;
    game_state.space_state = TC_SPACE_PLAYERS;
    game_state.player_state = c.state;
    game_state.space_player_kind = c.kind == HUMAN ? PT_LOCAL_HUMAN : PT_AI;
    // Set to a value the step does not produce, so that the 3 expected after a handover must come
    // from this step and not from an earlier case.
    one_button_box->next_action = -1;
    next_state = MS_PLAY;
    state_changed = 0;
    // A human reaches this state with the planet already made the current map by
    // start_ground_phase, so the case sets up the map and its hexes the same way.
    if (c.state == TC_GOTO_GROUND && c.kind == HUMAN) {
      current_map = &planet_maps[0];
      current_hexes = planet_maps[0].hexes.data();
    }
    turn_control_step();
    EXPECT_EQ(c.after, game_state.player_state);
    EXPECT_EQ(c.next, next_state);
    EXPECT_EQ(c.index_after, space_map.turn_index);
    EXPECT_EQ(TC_SPACE_PLAYERS, game_state.space_state);
    // The flag covers only the computer's own move, so it must be clear again after a step of
    // either kind.
    EXPECT_EQ(0u, game_state.option_bits & OPT_AI_TURN);
    if (c.next == MS_HANDOVER) {
      EXPECT_EQ(3, one_button_box->next_action);
    }
    if (c.state == TC_GOTO_GROUND) {
      // For a human the same step goes on past the start of the ground phase to its first side.
      // The computer has no planet to enter here, so its ground state is still the initial one.
      EXPECT_EQ(c.kind == HUMAN ? TC_GROUND_SIDES : TC_GROUND_INIT, game_state.ground_state);
    }
    if (c.state == TC_BACK_FROM_GROUND && !c.out && c.kind == HUMAN) {
      EXPECT_EQ(1, state_changed);
    }
  }
}

TEST_F(TurnControl, TheComputerMovesWithTheComputerTurnFlagSet) {
  uint32_t during = 0;
  // The driver lambda captures nothing, so it reaches the local variable through this static
  // pointer.
  static uint32_t* seen;
  seen = &during;
  // Starts from the registered drivers so that only the space turn is replaced. The replacement
  // still calls ai_space_turn, which lets the step finish as usual.
  computer_player_drivers d = registered_computer_players();
  d.space_turn = [] {
    *seen = game_state.option_bits;
    ai_space_turn();
  };
  set_computer_player_drivers(d);
  seats({{0, 0, 0}, {0, 0, 0}});
  game_state.player_state = TC_SPACE_DO_TURN;
  game_state.space_player_kind = PT_AI;
  turn_control_step();
  EXPECT_NE(0u, during & OPT_AI_TURN);
  EXPECT_EQ(0u, game_state.option_bits & OPT_AI_TURN);
}

TEST_F(TurnControl, AGameTurnOfTwoComputers) {
  seats({{0, 0, 0}, {0, 0, 0}});
  game_state.space_state = TC_SPACE_INIT;
  std::vector<std::string> trail;
  // The callback runs before each step and once more when it stops the run, so 10 steps leave 11
  // entries in the trail.
  const int steps = play(100, [&] {
    char line[32];
    std::snprintf(line, sizeof line, "%d/%d/%d", game_state.space_state, space_map.turn_index, game_state.player_state);
    trail.push_back(line);
    return space_map.round_counter == 1;
  });
  // TC_SPACE_INIT, then 3, 4, 5 (no planet: straight to 8), 8 for each
  // player, then TC_SPACE_CONCLUDE.
  const std::vector<std::string> expected = {"0/0/3", "1/0/3", "1/0/4", "1/0/5", "1/0/8", "1/1/3",
                                             "1/1/4", "1/1/5", "1/1/8", "2/2/8", "0/2/8"};
  // Each entry is space_state/turn index/player_state. When the second player is done the index
  // becomes 2, past both players, and space_state goes to 2 while player_state stays at 8. The
  // concluding step then returns space_state to 0 and brings round_counter to 1, which ends the
  // run.
  EXPECT_EQ(expected, trail);
  EXPECT_EQ(10, steps);
  EXPECT_TRUE(screens.empty());
}

TEST_F(TurnControl, HotSeatShowsTheHandoverExceptForTheVeryFirstTurn) {
  seats({{1, 0, 0}, {1, 0, 0}});
  game_state.option_bits |= OPT_HOTSEAT;
  game_state.space_state = TC_SPACE_INIT;
  play(200, [] { return space_map.round_counter == 2; });
  // Two players over two game turns make four screens. Only player 0 in game turn 0 goes straight
  // to the status report, as nobody had the seat before.
  const std::vector<int32_t> expected = {MS_STATUS_REPORT, MS_HANDOVER, MS_HANDOVER, MS_HANDOVER};
  EXPECT_EQ(expected, screens);
}

TEST_F(TurnControl, WithoutHotSeatEveryHumanTurnOpensTheStatusReport) {
  seats({{1, 0, 0}, {1, 0, 0}});
  game_state.space_state = TC_SPACE_INIT;
  play(200, [] { return space_map.round_counter == 2; });
  // Four reports: two humans in each of two game turns.
  EXPECT_EQ(std::vector<int32_t>(4, MS_STATUS_REPORT), screens);
}

// The lock of the space view at the moments that matter, with computer moves
// hidden: two humans and a computer.
TEST_F(TurnControl, HiddenComputerMovesFreezeTheHumansView) {
  static std::vector<std::string>* log;
  std::vector<std::string> seen;
  log = &seen;
  computer_player_drivers d = registered_computer_players();
  // Reads the lock from inside the computer's move, since a check after the step would miss a lock
  // that had been released by then.
  d.space_turn = [] {
    log->push_back(std::string("computer ") + (tactical_map_locked(space_map.view) ? "locked" : "open"));
    ai_space_turn();
  };
  set_computer_player_drivers(d);
  seats({{1, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  game_state.option_bits |= OPT_HIDE_AI_MOVES;
  game_state.space_state = TC_SPACE_INIT;
  play(300, [&] {
    // This pair of values marks the moment a human's map screen is about to run, so the lock is
    // noted as that player will find it.
    if (game_state.player_state == TC_SPACE_DO_TURN && next_state == MS_RUN_SCREEN)
      seen.push_back("human " + std::to_string(map_current_player(&space_map)) + " " +
                     (tactical_map_locked(space_map.view) ? "locked" : "open"));
    return space_map.round_counter == 2;
  });
  // The view is locked for the computer and must be open again when human 0 starts the next game
  // turn, otherwise that player would go on looking at the frozen map.
  const std::vector<std::string> expected = {"human 0 open", "human 1 open", "computer locked",
                                             "human 0 open", "human 1 open", "computer locked"};
  EXPECT_EQ(expected, seen);
  // At the end the viewer is slot 0, neither the computer that moved last nor human 1 who moved
  // before it.
  EXPECT_EQ(0, game_state.viewing_slot);
}

TEST_F(TurnControl, ShownComputerMovesLeaveTheViewOpen) {
  static int locked;
  // A static keeps its value if the test runs again in the same process, so the sum has to start
  // from zero here.
  locked = 0;
  computer_player_drivers d = registered_computer_players();
  d.space_turn = [] {
    locked += tactical_map_locked(space_map.view);
    ai_space_turn();
  };
  set_computer_player_drivers(d);
  seats({{1, 0, 0}, {0, 0, 0}});
  game_state.space_state = TC_SPACE_INIT;
  play(200, [] { return space_map.round_counter == 2; });
  EXPECT_EQ(0, locked);
}

TEST_F(TurnControl, EndTurnAfterAnElimination) {
  struct Case {
    const char* name;
    bool planet;
    int out;
    int32_t player_state, ground_player_state;
  };
  // The current map decides which state is ended: on the space map only player_state may change,
  // on a planet only ground_player_state. A player who is still in keeps both states, yet the main
  // state goes back to MS_PLAY in all three cases.
  const Case cases[] = {
      {"space, out", false, 1, TC_SPACE_PLAYER_DONE, TC_GROUND_DO_TURN},
      {"space, still in", false, 0, TC_SPACE_DO_TURN, TC_GROUND_DO_TURN},
      {"planet, out", true, 1, TC_SPACE_DO_TURN, TC_GROUND_PLAYER_DONE},
  };
  for (const Case& c : cases) {
    players[0].out = c.out;
    // Makes player 0 the side to move on the planet, so that the elimination set above applies to
    // that side.
    planet().turn_order[0] = 0;
    planet().turn_index = 0;
    current_map = c.planet ? &planet() : &space_map;
    game_state.player_state = TC_SPACE_DO_TURN;
    game_state.ground_player_state = TC_GROUND_DO_TURN;
    next_state = MS_RUN_SCREEN;
    state_changed = 0;
    end_turn();
    EXPECT_EQ(c.player_state, game_state.player_state) << c.name;
    EXPECT_EQ(c.ground_player_state, game_state.ground_player_state) << c.name;
    EXPECT_EQ(MS_PLAY, next_state) << c.name;
    EXPECT_EQ(1, state_changed) << c.name;
  }
}

TEST_F(TurnControl, PlayerKinds) {
  players[0].human = 1;
  players[1].human = 0;
  EXPECT_EQ(PT_LOCAL_HUMAN, player_kind(0));
  EXPECT_EQ(PT_AI, player_kind(1));
  // A slot of -1, meaning no player, counts as a computer.
  EXPECT_EQ(PT_AI, player_kind(-1));
  game_state.option_bits |= OPT_NETWORK;
  game_state.local_net_slot = 1;
  // In a network game local_net_slot decides who is local. Slot 0 turns remote although its human
  // flag is set, and slot 1 is a local human although its flag is 0.
  EXPECT_EQ(PT_REMOTE_HUMAN, player_kind(0));
  EXPECT_EQ(PT_LOCAL_HUMAN, player_kind(1));
}

// The player to move is -1, "no side to move", for any index outside the
// map's turn order: a landing leaves a planet's index at -1, the end of a
// game turn leaves the space map's past its last entry.
TEST_F(TurnControl, NoSideToMoveOutsideTheTurnOrder) {
  struct Case {
    const char* name;
    map_record* map;
    int index;
    int entry;
    int expected;
  };
  const Case cases[] = {
      {"space map, first", &space_map, 0, 1, 1},
      {"space map, last", &space_map, 1, 0, 0},
      {"space map, past the count", &space_map, 2, 0, -1},
      {"space map, negative", &space_map, -1, 0, -1},
      {"planet, side 1", &planet_maps[0], 1, 1, 1},
      {"planet after a landing", &planet_maps[0], -1, 1, -1},
      {"planet, past its two sides", &planet_maps[0], 2, 1, -1},
      {"planet, no side 1", &planet_maps[0], 1, -1, -1},
      {"an entry that is no slot", &space_map, 0, 8, -1},
  };
  // Bounds the space map's order, so index 2 is already past it. A planet has two sides of its
  // own.
  turn_order_count = 2;
  for (const Case& c : cases) {
    c.map->turn_order[0] = c.index == 0 ? c.entry : 0;
    c.map->turn_order[1] = c.index == 1 ? c.entry : 0;
    // Puts the case's entry behind the last valid index too. For the space map at index 2 this is
    // slot 0, a real player, so the -1 must come from the index check and not from the entry.
    c.map->turn_order[2] = c.entry;
    c.map->turn_index = c.index;
    EXPECT_EQ(c.expected, map_current_player(c.map)) << c.name;
  }
  EXPECT_EQ(-1, map_current_player(nullptr));
}

TEST_F(TurnControl, RangeTestOfTheTurnControlValues) {
  struct Case {
    const char* name;
    int32_t space, space_kind, player, ground, ground_kind, ground_player;
    int valid;
  };
  // A kind is checked only once it is in use: 77 passes while player_state is 3, where the turn
  // has yet to start, but 5 fails at 4. In the same way a ground side's kind of -1 fails once that
  // side is moving.
  const Case cases[] = {
      {"a new game", 0, 0, 0, 0, 0, 0, 1},
      {"end of a game turn", 2, 2, 8, 0, 0, 0, 1},
      {"a human's space turn", 1, 0, 4, 0, 0, 0, 1},
      {"a player's turn about to start", 1, 77, 3, 0, 0, 0, 1},
      {"a ground phase starting", 1, 2, 6, 9, 0, 0, 1},
      {"sides moving", 1, 0, 6, 10, 2, 13, 1},
      {"space_state out of range", 3, 0, 4, 0, 0, 0, 0},
      {"space_state negative", -1, 0, 4, 0, 0, 0, 0},
      {"player_state out of range", 1, 0, 9, 0, 0, 0, 0},
      {"space player's kind out of range", 1, 5, 4, 0, 0, 0, 0},
      {"ground_state out of range", 1, 0, 6, 12, 0, 0, 0},
      {"ground_player_state out of range", 1, 0, 6, 10, 0, 17, 0},
      {"ground side's kind out of range", 1, 0, 6, 10, -1, 14, 0},
  };
  for (const Case& c : cases) {
    game_state_record s;
    s.space_state = c.space;
    s.space_player_kind = c.space_kind;
    s.player_state = c.player;
    s.ground_state = c.ground;
    s.ground_player_kind = c.ground_kind;
    s.ground_player_state = c.ground_player;
    EXPECT_EQ(c.valid, turn_control_states_valid(s)) << c.name;
  }
}

TEST_F(TurnControl, AnUnknownSpaceStateDoesNothing) {
  game_state.space_state = 7;
  // A state that would normally make a player move, to show that an unknown outer state stops the
  // step before it gets that far.
  game_state.player_state = TC_SPACE_DO_TURN;
  turn_control_step();
  EXPECT_EQ(7, game_state.space_state);
  EXPECT_EQ(TC_SPACE_DO_TURN, game_state.player_state);
  EXPECT_EQ(MS_PLAY, next_state);
}

}  // namespace
