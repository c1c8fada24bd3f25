// A long random war of computer races, played through the main loop's play
// state: a race that walks all its planets while developing them adds a
// tenth of its RP for each, turn after turn, so its RP compound (in the
// seven-race war on the huge map from seed 2024 race 1 holds 1,626,935,883 RP
// and a bank of 176,724,136 after game turn 39). The war here starts that
// race from those amounts in its eighth game turn: every race's RP and bank
// stay within what the screens show, and the rich race keeps buying.
#include <gtest/gtest.h>

#include <algorithm>

#include "ai/space/ai_turns.h"
#include "base/game_state.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "tests/ai/space/ai_war_fixture.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/headless_play.h"
#include "world/map.h"
#include "world/rp_amount.h"

namespace {

class LongWar : public aitest::ComputerGroundWar {};

TEST_F(LongWar, CompoundingRpStayWithinTheCapAndTheRichestRaceKeepsBuying) {
  game_state.ai_skill = 2;
  random_seed(2024);
  ASSERT_EQ(0, kvtest::fatal_code_of([] { kvtest::start_computer_war("warmed1"); }));
  game_state.turn_limit = 11;
  kvtest::begin_headless_play();
  const int slot = race_slot[1];
  ASSERT_GE(slot, 0);
  player& rich = players[slot];
  int turn = space_map.round_counter, passes = 0, top_rp = 0, buying_turns = 0, rich_turns = 0;
  const int fatal = kvtest::fatal_code_of([&] {
    while (next_state == MS_PLAY && passes++ < 400000) {
      main_loop_step(&next_state);
      if (space_map.round_counter == turn) continue;
      turn = space_map.round_counter;
      for (int s = 0; s < num_players; ++s) {
        const player& p = players[s];
        ASSERT_TRUE(p.rp >= 0 && p.rp <= kMaxRp) << "turn " << turn << ", race " << p.race << ": " << p.rp;
        ASSERT_TRUE(p.ai_rp_bank >= 0 && p.ai_rp_bank <= kMaxRp)
            << "turn " << turn << ", race " << p.race << ": bank " << p.ai_rp_bank;
      }
      if (turn > 8 && !rich.out) {
        // What the race spent in its last space turn, on ships and on planets.
        ++rich_turns;
        buying_turns += rich.space_rp_spent + rich.ground_rp_spent > 0;
        top_rp = std::max(top_rp, rich.rp);
      }
      if (turn == 7) {
        rich.rp = 1626935883;
        rich.ai_rp_bank = 176724136;
      }
    }
  });
  ASSERT_EQ(0, fatal);
  EXPECT_EQ(11, space_map.round_counter);
  EXPECT_GT(top_rp, 1000000000) << "the race's RP no longer compound";
  ASSERT_GE(rich_turns, 3);
  EXPECT_EQ(rich_turns, buying_turns) << "race 1 stopped buying";
}

}  // namespace
