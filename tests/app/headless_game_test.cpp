// Computer-only games driven through the main loop's play state from their
// first game turn to their end, headless and in fast mode.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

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
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "world/census.h"
#include "world/bldscen.h"
#include "world/census.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/scenarios.h"
#include "world/game_rules.h"
#include "world/space_map_file.h"

namespace {

// One ground turn of a computer side, as the turn control hands it over.
struct GroundTurn {
  int game_turn;
  int space_slot;  // the space player whose ground phase runs
  int planet;
  int side;        // the side to move on the planet
  int round;
  bool battle = false;  // the planet was fought over when the side moved
  auto key() const { return std::tie(game_turn, space_slot, planet, side, round); }
  bool operator<(const GroundTurn& o) const { return key() < o.key(); }
  bool operator==(const GroundTurn& o) const { return key() == o.key(); }
};
std::vector<GroundTurn> ground_turns;

void record_ground_turn() {
  ground_turns.push_back({space_map.round_counter, map_current_player(&space_map), current_map->planet_index,
                          map_current_player(current_map), current_map->round_counter,
                          current_map->invasion_in_progress()});
  ai_ground_turn();
}

class HeadlessGame : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    // The data, fonts, headless display and every screen, as start-up leaves them.
    kvtest::start_screens();
    register_computer_players();
    computer_player_drivers drivers = registered_computer_players();
    drivers.ground_turn = record_ground_turn;
    set_computer_player_drivers(drivers);
    ground_turns.clear();
    game_state.ai_rp_percent = 100;
    random_seed(2024);
  }
  void TearDown() override {
    kvtest::stop_played_war();
  }

  // What the battle selection or war setup does when play starts: the map
  // screen shows the space map and the turn control starts a game turn.
  void start_play() {
    game_state.option_bits2 |= OPT2_FAST_MODE;
    set_shown_view(space_map.view);
    game_state.space_state = TC_SPACE_INIT;
    next_state = MS_PLAY;
    state_changed = 0;
  }

  // Passes of the main loop while it stays in the play state; fails after
  // max passes. Records the game-turn number at every pass.
  int run_play_state(int max_passes) {
    int passes = 0;
    while (next_state == MS_PLAY && passes < max_passes) {
      main_loop_step(&next_state);
      turns_seen.insert(space_map.round_counter);
      ++passes;
    }
    EXPECT_LT(passes, max_passes) << "the play state did not end";
    return passes;
  }

  // Every planet is owned by a race that has a player.
  static void expect_owners_valid() {
    for (int i = 0; i < num_planet_maps; ++i) {
      const int owner = planet_maps[i].owner;
      ASSERT_TRUE(owner >= 0 && owner < NUM_RACES) << i;
      EXPECT_TRUE(race_has_player[owner]) << i;
    }
  }

  bool some_race_owns_every_planet() const {
    for (int s = 0; s < num_players; ++s) {
      int owned = 0;
      for (int i = 0; i < num_planet_maps; ++i) owned += planet_maps[i].owner == players[s].race;
      if (owned == num_planet_maps) return true;
    }
    return false;
  }

  // The first round of the first game turn of every player on every planet
  // where its race has units or cities when play starts.
  void note_starting_planets() {
    first_rounds.clear();
    for (int s = 0; s < num_players; ++s)
      for (int i = 0; i < num_planet_maps; ++i)
        if (the_rules.race_on_map(players[s].race, &planet_maps[i])) first_rounds.insert({0, s, i, s, 0});
  }
  // Every player starts a ground phase on every planet noted at the start, in
  // the first game turn; within a phase each side plays its rounds from the
  // first on, never twice, and leaves a planet at peace after its third turn
  // there.
  void expect_ground_rounds_everywhere() {
    const std::set<GroundTurn> played(ground_turns.begin(), ground_turns.end());
    EXPECT_EQ(ground_turns.size(), played.size());  // no side moved twice in a round
    EXPECT_FALSE(first_rounds.empty());
    for (const GroundTurn& g : first_rounds) EXPECT_EQ(1u, played.count(g)) << g.space_slot << " " << g.planet;
    std::map<std::tuple<int, int, int, int>, std::pair<int, bool>> phases;  // rounds played, any battle
    for (const GroundTurn& g : ground_turns) {
      auto& phase = phases[{g.game_turn, g.space_slot, g.planet, g.side}];
      EXPECT_EQ(phase.first, g.round) << "rounds in order from the first";
      ++phase.first;
      phase.second = phase.second || g.battle;
    }
    for (const auto& [key, phase] : phases) {
      if (!phase.second) {
        EXPECT_LE(phase.first, 3) << "a planet at peace is left after the third turn";
      }
    }
  }

  // A player's RP with its bank and everything it spent.
  static int live_units(int slot) {
    int n = 0;
    for (const unit* u = players[slot].units; u != nullptr; u = u->next_of_owner) n += !u->has(UNIT_DEAD);
    return n;
  }
  static int kept_or_spent(int slot) {
    const player& p = players[slot];
    return p.rp + p.ai_rp_bank + p.ground_rp_spent + p.space_rp_spent;
  }

  std::set<int> turns_seen;
  std::set<GroundTurn> first_rounds;
};

constexpr int kBattleWithLimit30 = 7;

TEST_F(HeadlessGame, PredefinedBattleOfComputersEndsAtItsTurnLimit) {
  scenario_info& s = scenario_table[kBattleWithLimit30];
  ASSERT_EQ(30, s.turn_limit);
  for (int& h : s.human) h = 0;
  game_state.scenario_index = kBattleWithLimit30;
  ASSERT_EQ(0, kvtest::fatal_code_of([] { start_battle(); }));
  ASSERT_EQ(30, game_state.turn_limit);
  constexpr int kLimit = 8;  // the battle's limit, lowered to keep the run short
  game_state.turn_limit = kLimit;
  ASSERT_FALSE(some_race_owns_every_planet());
  ASSERT_NE(0u, game_state.option_bits2 & OPT2_NO_HUMAN);
  const int rp_before = players[0].rp + players[1].rp;

  note_starting_planets();
  start_play();
  int passes = 0;
  ASSERT_EQ(0, kvtest::fatal_code_of([&] { passes = run_play_state(100000); }));

  EXPECT_EQ(MS_NO_VICTORY, next_state);
  EXPECT_STREQ("Game over, no victories achieved", one_button_box->text);
  EXPECT_EQ(one_button_box, current_screen);
  EXPECT_EQ(1, game_state.game_over);
  EXPECT_EQ(kLimit, space_map.round_counter);  // game turn kLimit - 1 was the last
  EXPECT_EQ(static_cast<size_t>(kLimit + 1), turns_seen.size());
  // Income every game turn, kept, banked or spent on units by the computers.
  EXPECT_GT(kept_or_spent(0) + kept_or_spent(1), rp_before);
  // Ten ground rounds on each planet of each player in every game turn.
  EXPECT_EQ(10, game_state.ground_rounds);
  expect_owners_valid();
  expect_ground_rounds_everywhere();
  // Beyond TC_SPACE_INIT, four steps for each player and TC_SPACE_CONCLUDE
  // per game turn, the ground rounds.
  EXPECT_GT(passes, kLimit * 10);

  // The box is answered: back to the title through an empty world.
  set_pump_events_hook([] { state_changed = 1; });
  main_loop_step(&next_state);
  EXPECT_EQ(MS_BACK_TO_TITLE, next_state);
  main_loop_step(&next_state);
  EXPECT_EQ(MS_TITLE, next_state);
  EXPECT_NE(0u, game_state.option_bits & OPT_WORLD_EMPTY);
  EXPECT_EQ(0, game_state.game_over);
}

TEST_F(HeadlessGame, SevenRaceRandomWarOnTheHugeMapRunsToItsLimit) {
  ASSERT_EQ(0, kvtest::fatal_code_of([] { kvtest::start_computer_war("warhuge1"); }));
  ASSERT_EQ(7, num_players);
  ASSERT_EQ(125 * 125, space_map.columns * space_map.rows);
  constexpr int kLimit = 6;
  game_state.turn_limit = kLimit;
  std::vector<int> rp_before;
  std::vector<int> units_before;
  for (int s = 0; s < num_players; ++s) {
    rp_before.push_back(players[s].rp);
    units_before.push_back(live_units(s));
  }

  note_starting_planets();
  start_play();
  int passes = 0;
  ASSERT_EQ(0, kvtest::fatal_code_of([&] { passes = run_play_state(100000); }));

  EXPECT_EQ(MS_NO_VICTORY, next_state);
  EXPECT_STREQ("Game over, no victories achieved", one_button_box->text);
  EXPECT_EQ(kLimit, space_map.round_counter);
  EXPECT_GT(passes, kLimit * (2 + 4 * 7));
  expect_owners_valid();
  expect_ground_rounds_everywhere();
  EXPECT_EQ(7, turn_order_count);
  for (int s = 0; s < num_players; ++s) {
    EXPECT_EQ(0, players[s].out) << s;
    // Income is paid at the end of every game turn but the last; the computers
    // keep it, bank it or buy units with it (the ground turns start their
    // spending anew, so what was bought shows as more units).
    const size_t k = static_cast<size_t>(s);
    EXPECT_TRUE(kept_or_spent(s) > rp_before[k] || live_units(s) > units_before[k]) << s;
    EXPECT_GT(players[s].income, 0) << s;
  }
}

}  // namespace
