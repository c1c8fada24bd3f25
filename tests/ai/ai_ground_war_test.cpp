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

#include "ai/ai_turns.h"
#include "app/game_state.h"
#include "app/main_loop.h"
#include "app/random.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "ui/standins.h"
#include "ui/tactical_map.h"
#include "world/census.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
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

// Every unit of the map stands in the slot of its layer at its own hex, and
// every slot holds a live unit of the map that stands there (a Military
// Complex covers three hexes).
void check_map(map_record& m) {
  for (unit* u = m.units; u != nullptr; u = u->next_on_map) {
    if (!u->live() || u->map != &m || !hex_on_map(&m, u->hex)) {
      note("a unit listed on " + m.name + " off it");
      continue;
    }
    const HexState& s = m.hexes[static_cast<size_t>(u->hex)];
    if (s.ground != u && s.air != u) note("a unit of " + m.name + " missing from its hex");
  }
  for (int h = 0; h <= m.last_hex; ++h) {
    const HexState& s = m.hexes[static_cast<size_t>(h)];
    for (const unit* u : {s.ground, s.air})
      if (u != nullptr && (!u->live() || u->map != &m || (u->hex != h && !is_military_complex(u))))
        note("a hex of " + m.name + " holds a stray unit");
  }
}

void check_world() {
  check_map(space_map);
  for (int i = 0; i < num_planet_maps; ++i) {
    map_record& p = planet_maps[i];
    check_map(p);
    if (p.owner < 0 || p.owner >= NUM_RACES || race_slot[p.owner] < 0) note(p.name + " has no valid owner");
  }
  for (int s = 0; s < num_players; ++s)
    for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner) {
      if (u->carrier == nullptr) continue;
      bool chained = false;
      for (const unit* c = u->carrier->next_in_cargo; c != nullptr; c = c->next_in_cargo) chained |= c == u;
      if (!chained || u->map != nullptr || u->hex != -1) note("a carried unit outside its transport's chain");
    }
}

void checked_ground_turn() {
  if (current_map != nullptr && !current_map->is_space() && current_map->invasion_in_progress()) ++battle_turns;
  ai_ground_turn();
  check_world();
}

// What the war left: each unit (race, ground, class, planet, hex, steps),
// the planet owners and the players' RP.
using fingerprint = std::tuple<std::vector<std::tuple<int, int, int, int, int, int>>, std::vector<int>, std::vector<int>>;

class GroundWar : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    kvtest::start_screens();
    build_type_census();  // as start-up does: destroyed units are counted by design
    register_computer_players();
    computer_player_drivers drivers = registered_computer_players();
    drivers.ground_turn = checked_ground_turn;
    set_computer_player_drivers(drivers);
    game_state.ai_rp_percent = 100;
  }
  void TearDown() override {
    set_pump_events_hook(nullptr);
    set_computer_player_drivers({});
    set_shown_view(nullptr);
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    clear_relations();
    kvtest::stop_screens();
    next_state = MS_INTRO;
    state_changed = 0;
  }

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
    game_state.option_bits2 |= OPT2_FAST_MODE;
    int invader = -1;
    invade_first_planet(&invader);
    set_shown_view(space_map.view);
    game_state.space_state = TC_SPACE_INIT;
    next_state = MS_PLAY;
    state_changed = 0;
    int passes = 0;
    const int fatal = kvtest::fatal_code_of([&] {
      while (next_state == MS_PLAY && passes++ < 40000) main_loop_step(&next_state);
    });
    EXPECT_EQ(0, fatal);
    EXPECT_TRUE(next_state == MS_NO_VICTORY || next_state == MS_MAJOR_VICTORY || next_state == MS_MINOR_VICTORY)
        << next_state;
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
    set_pump_events_hook([] { state_changed = 1; });
    main_loop_step(&next_state);
    main_loop_step(&next_state);
    set_pump_events_hook(nullptr);
    return f;
  }
};

TEST_F(GroundWar, ABattleInAComputerWarRunsToTheEndTheSameWayFromOneSeed) {
  const fingerprint first = play(31);
  const fingerprint again = play(31);
  EXPECT_TRUE(first == again);
}

}  // namespace
