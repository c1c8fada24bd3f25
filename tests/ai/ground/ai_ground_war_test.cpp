// Computer players fighting a ground battle inside a whole computer-only
// random war, driven through the main loop's play state to its end: the
// world stays consistent after every ground turn (no unit on two hexes,
// cargo chains whole, every planet owned by a race that plays), the battle
// ends by conquest, by a failed invasion or with its rounds, and the same
// seed gives the same war.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "ai/space/ai_turns.h"
#include "base/game_state.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "tests/ai/space/ai_war_fixture.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "world/tactical_map.h"
#include "world/census.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/census.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

std::vector<std::string> faults;
int battle_turns = 0;

void note(const std::string& what) {
  if (faults.size() < 20) faults.push_back(what + " (turn " + std::to_string(space_map.round_counter) + ")");
}

// After each ground turn: no unit on two hexes or off its map, cargo chains
// whole, every planet owned by a race that plays.
void check_world() { aitest::check_war_world(note); }

void checked_ground_turn() {
  if (current_map != nullptr && !current_map->is_space() && current_map->invasion_in_progress()) ++battle_turns;
  ai_ground_turn();
  check_world();
}

// What the war left: each unit (race, ground, class, planet, hex, steps),
// the planet owners and the players' RP.
using fingerprint = std::tuple<std::vector<std::tuple<int, int, int, int, int, int>>, std::vector<int>, std::vector<int>>;

class GroundWar : public aitest::ComputerGroundWar {
 protected:
  GroundWar() : ComputerGroundWar(checked_ground_turn) {}
  // Ground units of another race set down beside the first planet's landing
  // zone: the planet is fought over from the first ground turn on.
  static void invade_first_planet(int* invader) {
    map_record& p = planet_maps[0];
    *invader = -1;
    for (int s = 0; s < num_players && *invader < 0; ++s)
      if (players[s].race != p.owner) *invader = players[s].race;
    int type = -1;
    for (int level = 1; level < kTechSlots && type < 0; ++level) type = ground_type_table[*invader][0][level];
    ASSERT_GE(type, 0);
    ASSERT_NE(nullptr, p.landing_zones);
    int placed = 0;
    int near[6];
    the_rules.hex_neighbours(p.landing_zones->hex, near, &p);
    for (int h : near) {
      if (h < 0 || placed == 4) continue;
      const HexState& s = p.hexes[static_cast<size_t>(h)];
      if (s.ground != nullptr || (s.flags & (HEX_CITY | HEX_LAKE))) continue;
      new_unit(&p, h, type);
      ++placed;
    }
    ASSERT_GT(placed, 0);
    update_planet_battle_state(&p);
    ASSERT_TRUE(p.invasion_in_progress());
  }

  fingerprint play(uint32_t seed) {
    faults.clear();
    battle_turns = 0;
    game_state.ai_skill = 2;
    random_seed(seed);
    if (kvtest::fatal_code_of([] { kvtest::start_computer_war("warsmal1"); }) != 0) {
      ADD_FAILURE() << "the war could not be built";
      return {};
    }
    game_state.turn_limit = 5;
    game_state.ground_rounds = 3;
    int invader = -1;
    invade_first_planet(&invader);
    play_to_the_end(40000);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    EXPECT_GT(battle_turns, 0);
    // The battle ended by conquest or by a failed invasion, or its rounds ran
    // out with both sides still there.
    const map_record& p = planet_maps[0];
    const bool conquered = p.owner == invader && !p.invasion_in_progress();
    const bool failed = !the_rules.race_on_map(invader, &p);
    const bool fought_on = p.invasion_in_progress() && p.invader == invader;
    EXPECT_TRUE(conquered || failed || fought_on);

    fingerprint f;
    for (int s = 0; s < num_players; ++s) {
      std::get<2>(f).push_back(players[s].rp);
      for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner)
        std::get<0>(f).emplace_back(u->type->race, u->type->ground, u->type->unit_class,
                                    u->map == nullptr ? -2 : u->map->planet_index, u->hex,
                                    u->strength - u->lost_steps - u->damaged_steps);
    }
    for (int i = 0; i < num_planet_maps; ++i) std::get<1>(f).push_back(planet_maps[i].owner);
    // The box is answered: back to the title through an empty world.
    back_to_title();
    return f;
  }
};

TEST_F(GroundWar, ABattleInAComputerWarRunsToTheEndTheSameWayFromOneSeed) {
  const fingerprint first = play(31);
  const fingerprint again = play(31);
  EXPECT_TRUE(first == again);
}

}  // namespace
