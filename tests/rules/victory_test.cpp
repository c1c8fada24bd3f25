/*
 * Puts planet owners, player flags and war options straight into the game's globals, runs one rule
 * function or a whole stretch of play, and reads the outcome back from next_state, winner_slot,
 * game_state and the message box. The fixture lays out the planets, while the seats come from its
 * base class. Ownership has to be in place before the rule runs, and it can be laid out again
 * within a test to move on to the next position.
 */
#include "rules/victory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/game_text.h"
#include "tests/rules/turn_fixture.h"

namespace {

using turntest::Seat;
using turntest::Turns;

class Victory : public Turns {
 protected:
  // n planet records; owners[i] owns planet i, planets listed in `invaded`
  // have a battle running.
  void planets(const std::vector<int>& owners, const std::vector<int>& invaded = {}) {
    // An empty list is allowed and leaves zero planets in play. Records past the new count are not
    // touched, so they keep whatever they held before.
    num_planet_maps = static_cast<int>(owners.size());
    for (int i = 0; i < num_planet_maps; ++i) {
      planet_maps[i].owner = owners[static_cast<size_t>(i)];
      // The table tests call this repeatedly without a new fixture, so a battle left from the row
      // before has to be cleared or it would still spoil that planet's holding.
      planet_maps[i].flags &= ~MAP_INVASION_IN_PROGRESS;
      planet_maps[i].invader = -1;
    }
    // Indexes here must be below owners.size(), otherwise the mark lands on a planet outside the
    // count. The invader 6 differs from all the owners used in this file.
    for (int i : invaded) {
      planet_maps[i].flags |= MAP_INVASION_IN_PROGRESS;
      planet_maps[i].invader = 6;
    }
  }
  // count planets for race 0, the rest for race 1 (or the given rest race).
  static std::vector<int> owned(int total, int count, int rest = 1) {
    // Filled with the rest race first, then overwritten from the front: owned(20, 15) gives
    // planets 0 to 14 to race 0 and 15 to 19 to race 1. A count above total would write past the
    // vector.
    std::vector<int> v(static_cast<size_t>(total), rest);
    for (int i = 0; i < count; ++i) v[static_cast<size_t>(i)] = 0;
    return v;
  }
  std::string plural(int race) const { return race_plurals[race]; }
};

// Rows come mostly in pairs on both sides of a limit, with the share in thousandths: 15 of 20 is
// 750 and wins a war of two, 14 of 20 is 700 and does not. With a third player 550 is already
// enough.
TEST_F(Victory, Conditions) {
  struct Case {
    const char* name;
    int custom_war;
    int players;
    int expansion;
    int genocide;
    std::vector<int> owners;
    std::vector<int> invaded;
    int major;
  };
  // Race 0 gets 10 planets, race 1 gets 6 and race 2 the last 4. Taken of all 20 that is 500 and
  // no win; taken of the 16 that are not set aside it would be 625, above the 550 that wins, so
  // this map tells the two ways of counting apart.
  std::vector<int> expansion_map = owned(20, 10, 1);
  for (int i = 16; i < 20; ++i) expansion_map[static_cast<size_t>(i)] = 2;  // the set-aside race
  // Here race 0 also takes race 1's six planets. It holds 16 of 20, which meets even the genocide
  // rule because the other four belong to the set-aside race.
  std::vector<int> expansion_all = expansion_map;
  for (int i = 0; i < 16; ++i) expansion_all[static_cast<size_t>(i)] = 0;
  const Case cases[] = {
      {"battle: every planet", 0, 2, 0, 0, owned(5, 5), {}, 1},
      {"battle: all but one", 0, 2, 0, 0, owned(5, 4), {}, 0},
      {"war of two: 15 of 20 is 750", 1, 2, 0, 0, owned(20, 15), {}, 1},
      {"war of two: 14 of 20 is 700", 1, 2, 0, 0, owned(20, 14), {}, 0},
      {"war of three: 11 of 20 is 550", 1, 3, 0, 0, owned(20, 11), {}, 1},
      {"war of three: 10 of 20 is 500", 1, 3, 0, 0, owned(20, 10), {}, 0},
      {"expansion: the neutral race's planets do not count", 1, 2, 1, 1, expansion_all, {}, 1},
      {"expansion: the share is still taken of all planets", 1, 2, 1, 0, owned(20, 11), {}, 1},
      {"expansion: 10 of 20 is 500", 1, 2, 1, 0, expansion_map, {}, 0},
      {"genocide: 19 of 20", 1, 2, 0, 1, owned(20, 19), {}, 0},
      {"genocide: every planet", 1, 2, 0, 1, owned(20, 20), {}, 1},
      {"a planet under invasion is not held", 1, 2, 0, 1, owned(20, 20), {3}, 0},
      {"invasion lowers the share", 1, 2, 0, 0, owned(20, 15), {0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Seat> s(static_cast<size_t>(c.players), Seat{0, 0, 0});
    seats(s);
    game_state.custom_war = c.custom_war;
    game_state.war_setup.expansion = c.expansion;
    game_state.war_setup.genocide = c.genocide;
    // Written for each row, so that a race set aside by an expansion row does not carry over into
    // the genocide rows after it.
    game_state.set_aside_race = c.expansion ? 2 : -1;
    planets(c.owners, c.invaded);
    // Neither start value is an expected answer, so a rule that forgot to write its results would
    // fail.
    int major = -1, minor = -1;
    victory_condition_met(0, &major, &minor);
    EXPECT_EQ(c.major, major);
    EXPECT_EQ(0, minor);  // neither test ever gives a minor victory
  }
}

TEST_F(Victory, MajorVictoryAtTheEndOfTheGameTurn) {
  planets({0, 0});
  end_game_turn();
  EXPECT_EQ(MS_MAJOR_VICTORY, next_state);
  EXPECT_EQ(1, state_changed);
  EXPECT_EQ(1, game_state.game_over);
  EXPECT_EQ(0, winner_slot);
  EXPECT_EQ("Major victory by the " + plural(0) + "!", std::string(one_button_box->text));
  EXPECT_EQ(0, one_button_box->race_picture);
  EXPECT_EQ(2, one_button_box->next_action);
  EXPECT_EQ(one_button_box, current_screen);
}

TEST_F(Victory, NoVictoryAtTheTurnLimit) {
  planets({0, 1});
  // The turn ending here is the last one allowed. Ownership is split, so no player wins and both
  // the winner slot and the picture stay at -1.
  space_map.round_counter = 29;
  end_game_turn();
  EXPECT_EQ(MS_NO_VICTORY, next_state);
  EXPECT_STREQ("Game over, no victories achieved", one_button_box->text);
  EXPECT_EQ(-1, one_button_box->race_picture);
  EXPECT_EQ(-1, winner_slot);
}

TEST_F(Victory, OnATieTheLowerSlotWins) {
  // Without planets every player owns all of them.
  seats({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  planets({});
  check_victory();
  EXPECT_EQ(0, winner_slot);
  EXPECT_EQ(0, one_button_box->race_picture);
  // A player who is out is passed over even though the tie still holds for it, so the win moves on
  // to slot 1. The winner is worked out afresh on each call.
  players[0].out = 1;
  check_victory();
  EXPECT_EQ(1, winner_slot);
  // The final check tests neutral players too (unlike the quick check).
  players[0].out = 0;
  players[0].neutral = 1;
  check_victory();
  EXPECT_EQ(0, winner_slot);
  EXPECT_EQ("Major victory by the " + plural(0) + "!", std::string(one_button_box->text));
}

// The first seat is passed over, which makes slot 1 the one tested. Race 2 holding both planets
// therefore goes unnoticed, while race 1 holding them ends the game.
TEST_F(Victory, QuickCheckTestsOnlyTheFirstLivePlayer) {
  seats({{0, 0, 1}, {0, 0, 0}, {0, 0, 0}});
  planets({2, 2});
  quick_victory_check();
  EXPECT_EQ(0, game_state.game_over);
  planets({1, 1});
  quick_victory_check();
  EXPECT_EQ(1, game_state.game_over);
}

TEST_F(Victory, AnEliminationIsAnnouncedOnce) {
  // The bit is set just around new_unit and cleared again before the check, so the elimination
  // itself runs as in normal play.
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  new_unit(&planet_maps[1], 30, worldtest::T_MINE_B);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  // Together with the planets gone, a mine is all that is left, and a mine does not keep a player
  // in the game. The elimination must also unlink it from the player, the planet and the hex.
  players[1].planets = nullptr;
  char text[200] = {};
  EXPECT_EQ(1, check_player_eliminated(1, text, 199));
  EXPECT_EQ("The " + plural(1) + " have been destroyed!", std::string(text));
  EXPECT_EQ(1, players[1].out);
  EXPECT_EQ(nullptr, players[1].units);
  EXPECT_EQ(nullptr, planet_maps[1].units);
  EXPECT_EQ(nullptr, planet_maps[1].hexes[30].ground);
  // The text is emptied so that the second call can be seen to write nothing: once out is set, the
  // same player is not reported again.
  text[0] = 0;
  EXPECT_EQ(0, check_player_eliminated(1, text, 199));
  EXPECT_STREQ("", text);
}

TEST_F(Victory, PlayersStillInTheGameAreNotEliminated) {
  struct Case {
    const char* name;
    int neutral;
    bool infantry;
    int eliminated;
  };
  const Case cases[] = {
      {"one infantry unit left", 0, true, 0},
      {"a neutral player", 1, false, 0},
  };
  for (const Case& c : cases) {
    players[1].planets = nullptr;
    players[1].neutral = c.neutral;
    if (c.infantry) {
      game_state.option_bits |= OPT_BUILDING_SCENARIO;
      new_unit(&planet_maps[1], 40, worldtest::T_INFANTRY_B);
      game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
    }
    char text[200] = {};
    EXPECT_EQ(c.eliminated, check_player_eliminated(1, text, 199)) << c.name;
    EXPECT_EQ(0, players[1].out) << c.name;
  }
}

TEST_F(Victory, AnEliminationAtTheEndOfATurnThenVictoryAtTheEndOfTheGameTurn) {
  // Player 1 has nothing left; with it gone player 0 owns every planet.
  seats({{0, 0, 0}, {0, 0, 0}});
  players[1].planets = nullptr;
  planets({0, 0});
  game_state.space_state = TC_SPACE_INIT;
  std::vector<int> moved;
  play(100, [&] {
    // Both states have to match, so that a player is noted just when the turn is carried out and
    // not at the other steps of play.
    if (game_state.space_state == TC_SPACE_PLAYERS && game_state.player_state == TC_SPACE_DO_TURN)
      moved.push_back(map_current_player(&space_map));
    return false;
  });
  // Player 1 is dropped before its own turn comes, so a single move by player 0 ends the round and
  // with it the game.
  EXPECT_EQ(std::vector<int>{0}, moved);
  EXPECT_EQ(1, players[1].out);
  EXPECT_EQ(MS_MAJOR_VICTORY, next_state);
  EXPECT_EQ(0, winner_slot);
  EXPECT_EQ(1, space_map.round_counter);
}

}  // namespace
