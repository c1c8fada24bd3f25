// Computer players of a builder random war buying their forces turn after
// turn through the main loop's play state, with the game turn's income in
// between: no fatal check, growing armies, the same purchases from the same
// seed, and nothing carried over from an earlier game of the same run.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "ai/ai_census.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/space/ai_turns.h"
#include "base/game_state.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "tests/support/built_data.h"
#include "tests/ai/space/ai_war_fixture.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "world/census.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kTurns = 14;
constexpr int kMidTurn = 5;

// What a war bought: every unit (race, space or ground, class, tech level,
// map, hex), each player's RP and bank, and the units after each game turn.
struct war_record {
  std::vector<std::tuple<int, int, int, int, int, int>> units;
  std::vector<int> rp;
  std::vector<int> units_per_turn;
  bool operator==(const war_record&) const = default;
};

class PurchaseRun : public aitest::ComputerGroundWar {
 protected:

  static int unit_total() {
    int n = 0;
    for (int s = 0; s < num_players; ++s)
      for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner) n += !u->has(UNIT_DEAD);
    return n;
  }

  // A random war of seven computer races on the map from the seed, played
  // through `turns` game turns; then the box is answered and the world goes.
  war_record play(uint32_t seed, int turns) {
    war_record w;
    game_state.ai_skill = 2;  // as the preferences hold it
    random_seed(seed);
    if (kvtest::fatal_code_of([] { kvtest::start_computer_war("warmed1"); }) != 0) {
      ADD_FAILURE() << "the war could not be built";
      return w;
    }
    game_state.turn_limit = turns;
    // One ground round a planet keeps the run short: nobody moves, so no
    // planet is fought over.
    game_state.ground_rounds = 1;
    game_state.option_bits2 |= OPT2_FAST_MODE;
    set_shown_view(space_map.view);
    game_state.space_state = TC_SPACE_INIT;
    next_state = MS_PLAY;
    state_changed = 0;
    w.units_per_turn.push_back(unit_total());
    int turn = space_map.round_counter, passes = 0;
    const int fatal = kvtest::fatal_code_of([&] {
      while (next_state == MS_PLAY && passes++ < 40000) {
        main_loop_step(&next_state);
        if (space_map.round_counter != turn) {
          turn = space_map.round_counter;
          w.units_per_turn.push_back(unit_total());
        }
      }
    });
    EXPECT_EQ(0, fatal);
    EXPECT_EQ(MS_NO_VICTORY, next_state);
    for (int s = 0; s < num_players; ++s) {
      w.rp.push_back(players[s].rp);
      w.rp.push_back(players[s].ai_rp_bank);
      for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner)
        w.units.emplace_back(u->type->race, u->type->ground, u->type->unit_class, u->type->tech_level,
                             u->map == nullptr ? -2 : u->map == &space_map ? -1 : u->map->planet_index, u->hex);
    }
    // The box is answered: back to the title through an empty world.
    set_pump_events_hook([] { state_changed = 1; });
    main_loop_step(&next_state);
    main_loop_step(&next_state);
    set_pump_events_hook(nullptr);
    EXPECT_EQ(MS_TITLE, next_state);
    return w;
  }
};

TEST_F(PurchaseRun, ArmiesGrowTheSameWayFromOneSeedInEveryGame) {
  const war_record first = play(77, kTurns);
  ASSERT_EQ(static_cast<size_t>(kTurns) + 1, first.units_per_turn.size());
  // The war starts with RP only: the first turn opens, later turns add more.
  EXPECT_GT(first.units_per_turn[1], 7 * 10);
  EXPECT_GT(first.units_per_turn[kMidTurn], first.units_per_turn[1]);
  // Ships now fight and are lost on the way: the armies still grow by more
  // than five units a race.
  EXPECT_GT(first.units_per_turn.back(), first.units_per_turn[kMidTurn] + 7 * 5);
  // Another game in between, then the first again: what one game left
  // behind does not change what the next one buys.
  const war_record other = play(5, 4);
  EXPECT_NE(first.units, other.units);
  const war_record again = play(77, kTurns);
  EXPECT_EQ(first.units_per_turn, again.units_per_turn);
  EXPECT_EQ(first.rp, again.rp);
  EXPECT_TRUE(first.units == again.units);
}

}  // namespace
