// The turn drivers: their seeds, the battle budget, the order of the unit
// lists, the walk over the planets, leaving a peaceful planet early, the
// reset for a new game and the consistency checks.
#include "ai/space/ai_turns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/space/ai_space_units.h"
#include "ai/space/ai_transports.h"
#include "rules/turn_control.h"
#include "tests/ai/ai_fixture.h"

namespace {

class Turns : public aitest::BigSpace {
 protected:
  static std::vector<int> classes(const player& p) {
    std::vector<int> out;
    for (const unit* u = p.units; u != nullptr; u = u->next_of_owner) out.push_back(u->type->unit_class);
    return out;
  }
  // Race 1 a computer player on a peaceful Terra that it owns, to move there.
  map_record& peaceful_terra() {
    computer(1);
    map_record& t = planet();
    t.owner = 1;
    t.flags &= ~MAP_INVASION_IN_PROGRESS;
    t.turn_order[0] = race_slot[1];
    t.turn_index = 0;
    trooper_at(1, 5, 40);
    show(t);
    return t;
  }
};

TEST_F(Turns, Seeds) {
  struct Case {
    int race, planets, turn;
    uint32_t seed;
  } cases[] = {{0, 2, 0, 2}, {1, 2, 0, 4}, {6, 10, 4, 350}, {3, 0, 7, 0}};
  for (const Case& c : cases) {
    num_planet_maps = c.planets;
    space_map.round_counter = c.turn;
    EXPECT_EQ(c.seed, ai_space_turn_seed(c.race)) << c.race << " " << c.planets << " " << c.turn;
  }
  map_record& t = planet();  // 12 x 10, terrain set 3
  t.round_counter = 1;
  EXPECT_EQ(static_cast<uint32_t>(4 * 2 * 3 + 119), ai_ground_turn_seed(&t, 2));
}

TEST_F(Turns, BattleBudget) {
  struct Case {
    int rp, budget;
  } cases[] = {{299, 299}, {300, 100}, {900, 300}, {0, 0}, {302, 100}};
  for (const Case& c : cases) EXPECT_EQ(c.budget, ai_battle_budget(c.rp)) << c.rp;
}

TEST_F(Turns, SpaceListOrder) {
  // New units head the list, so the list starts in the reverse order.
  const int made[] = {19, 3, 13, 10, 25, 14, 8, 17, 0, 11, 9, 18};
  struct Case {
    int race;
    std::vector<int> order;
  } cases[] = {
      {6, {14, 13, 0, 3, 10, 11, 25, 8, 9, 17, 18, 19}},
      {1, {14, 13, 0, 25, 3, 10, 11, 8, 9, 17, 18, 19}},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    int col = 2;
    for (int cls : made) ship_at(c.race, cls, at(col++, 5));
    player& p = players[race_slot[c.race]];
    ai_order_space_units(p, c.race);
    EXPECT_EQ(c.order, classes(p)) << "race " << c.race;
  }
}

TEST_F(Turns, GroundListOrder) {
  const int made[] = {3, 23, 5, 9, 27, 11, 28, 24, 4, 26, 25, 0};
  int hex = 2;
  for (int cls : made) trooper_at(1, cls, hex += 3);
  player& p = players[race_slot[1]];
  ai_order_ground_units(p);
  EXPECT_EQ((std::vector<int>{23, 28, 24, 26, 25, 27, 0, 5, 4, 11, 9, 3}), classes(p));
}

TEST_F(Turns, NoPlanetsEndTheWalkAtOnce) {
  num_planet_maps = 0;
  game_state.player_state = TC_GOTO_GROUND;
  ai_goto_ground();
  EXPECT_EQ(TC_SPACE_PLAYER_DONE, game_state.player_state);
  EXPECT_EQ(MS_PLAY, next_state);
  EXPECT_EQ(0, ai_ground_walk_state().planet_index);
}

TEST_F(Turns, APeacefulPlanetIsLeftAfterTheThirdTurnInARow) {
  map_record& t = peaceful_terra();
  ai_ground_walk& walk = ai_ground_walk_state();
  walk.planet_index = 0;
  const bool leaves[] = {false, false, true, true};
  for (int k = 0; k < 4; ++k) {
    game_state.option_bits &= ~OPT_AI_LEAVES_EARLY;
    ai_ground_turn();
    EXPECT_EQ(leaves[k], (game_state.option_bits & OPT_AI_LEAVES_EARLY) != 0) << k;
    EXPECT_EQ(0u, game_state.option_bits & OPT_AI_GROUND_GARRISON) << k;
  }
  EXPECT_EQ(2, walk.planet_index);  // stepped over after the third and the fourth
  // A turn on another planet in between starts the count again.
  const map_record* other = &planet_maps[1];
  walk.last_map = other;
  game_state.option_bits &= ~OPT_AI_LEAVES_EARLY;
  ai_ground_turn();
  ai_ground_turn();
  EXPECT_EQ(0u, game_state.option_bits & OPT_AI_LEAVES_EARLY);
  EXPECT_EQ(&t, walk.last_map);
  EXPECT_EQ(1, walk.repeat_count);
  // A new game starts from nothing.
  ai_invasion_turn = 7;
  reset_computer_players();
  EXPECT_EQ(nullptr, walk.last_map);
  EXPECT_EQ(0, walk.repeat_count);
  EXPECT_EQ(0, walk.planet_index);
  EXPECT_EQ(-1, ai_invasion_turn);
  EXPECT_TRUE(ai_saved_enemies().empty());
}

TEST_F(Turns, ANeutralSideEndsThePlanetWalk) {
  map_record& t = peaceful_terra();
  players[race_slot[1]].neutral = 1;
  num_planet_maps = 2;
  ai_ground_walk_state().planet_index = 0;
  ai_ground_turn();
  EXPECT_EQ(2, ai_ground_walk_state().planet_index);
  EXPECT_EQ(1, t.owner);
}

TEST_F(Turns, Checks) {
  // 1001: the space player to move is human.
  space_map.turn_index = 0;
  space_map.turn_order[0] = 0;
  EXPECT_FATAL(1001, ai_space_turn());
  // 1832: the player record does not hold its race.
  computer(1);
  space_map.turn_order[0] = 1;
  race_slot[1] = 0;
  EXPECT_FATAL(1832, ai_space_turn());
  race_slot[1] = 1;
  // 4103: a peaceful planet of another race.
  map_record& t = planet();
  t.owner = 0;
  t.turn_order[0] = race_slot[1];
  t.turn_index = 0;
  trooper_at(0, 5, 40);
  show(t);
  EXPECT_FATAL(4103, ai_ground_turn());
}

}  // namespace

TEST_F(Turns, TheThirdSpaceTurnOpensTheInvasionsAndTheFourthClosesThem) {
  // Without points to spend the purchase step leaves the mode alone, so the
  // mode after the turn is the one the turn driver wrote.
  struct Case {
    int custom, turn, before, after;
  } cases[] = {{0, 3, 0, 1}, {0, 4, 1, 0}, {0, 2, 1, 1}, {0, 5, 0, 0},
               {0, 2, 0, 0}, {1, 3, 0, 0}, {1, 4, 1, 1}};
  for (const Case& c : cases) {
    computer_to_move(1);
    player& p = players[race_slot[1]];
    p.rp = 0;
    p.ai_invasion_mode = c.before;
    game_state.custom_war = c.custom;
    space_map.round_counter = c.turn;
    ai_space_turn();
    EXPECT_EQ(c.after, p.ai_invasion_mode) << "custom " << c.custom << ", turn " << c.turn;
    EXPECT_EQ(TC_GOTO_GROUND, game_state.player_state);
  }
}
