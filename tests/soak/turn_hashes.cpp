// The course of computer-only games, one line per game turn: a hash of the
// saved game, the generator's state and its draw count, on a clock that
// moves with the game. A change that must leave the game as it was (a
// rename, a faster search) is checked by running this before and after it
// and comparing the two outputs.
//
//   turn_hashes [TURNS] [WHAT] [FIRST BATTLE]
//
// WHAT: "battles" (every predefined battle, all sides computer), "wars" (one
// random war of each map size), "bench" (the seven-race war on warhuge1
// from seed 2024 that the war benchmarks play) or "all" (the default).
// Each game runs to its end or to TURNS game turns (default 999).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "base/game_state.h"
#include "base/random.h"
#include "platform/clock.h"
#include "tests/ai/space/ai_war_fixture.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/headless_play.h"
#include "world/bldscen.h"
#include "world/map.h"
#include "world/savegame.h"
#include "world/scenarios.h"

namespace {

int g_turns = 999, g_first_battle = 0;
std::string g_what = "all";

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (const uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

class TurnHashes : public aitest::ComputerGroundWar {
 protected:
  void SetUp() override {
    ComputerGroundWar::SetUp();
    platform::set_calendar_source([] { return int64_t{1800000000}; });
    // The saved game keeps what the clock decided (when a range was shown,
    // how far the map's animation ran): a clock that stands still makes it
    // the same in every run. Fast mode waits for nothing.
    platform::set_clock_source([] { return uint32_t{1000}; });
  }
  void TearDown() override {
    platform::set_clock_source({});
    platform::set_calendar_source({});
    ComputerGroundWar::TearDown();
  }

  // Plays the built game, printing a line after every game turn.
  void play(const std::string& name) {
    game_state.turn_limit = std::min(game_state.turn_limit > 0 ? game_state.turn_limit : g_turns, g_turns);
    kvtest::begin_headless_play();
    int turn = space_map.round_counter;
    const int fatal = kvtest::fatal_code_of([&] {
      while (next_state == MS_PLAY) {
        main_loop_step(&next_state);
        if (space_map.round_counter == turn) continue;
        turn = space_map.round_counter;
        const std::vector<uint8_t> bytes = save_game_bytes("hash");
        std::printf("%s turn %d: save %016llx, generator %08x, draws %d\n", name.c_str(), turn,
                    static_cast<unsigned long long>(fnv1a(bytes)), random_state(), random_draws);
      }
    });
    std::printf("%s: ended at game turn %d in state %d, fatal %d\n", name.c_str(), space_map.round_counter,
                next_state, fatal);
    std::fflush(stdout);
    EXPECT_EQ(0, fatal) << name;
    if (next_state != MS_PLAY) back_to_title();
  }
};

TEST_F(TurnHashes, Battles) {
  if (g_what != "all" && g_what != "battles") GTEST_SKIP();
  for (int b = g_first_battle; b < scenario_count; ++b) {
    scenario_info& s = scenario_table[b];
    for (int& h : s.human) h = 0;
    game_state.ai_skill = 2;
    random_seed(1000u + static_cast<uint32_t>(b));
    game_state.scenario_index = b;
    ASSERT_EQ(0, kvtest::fatal_code_of([] { start_battle(); })) << b;
    play("battle " + std::to_string(b));
  }
}

TEST_F(TurnHashes, Wars) {
  if (g_what != "all" && g_what != "wars") GTEST_SKIP();
  const char* const folders[] = {"warsmal1", "warmed2", "warbig3", "warlg4", "warhuge2"};
  uint32_t seed = 31;
  for (const char* folder : folders) {
    game_state.ai_skill = 2;
    random_seed(seed);
    ASSERT_EQ(0, kvtest::fatal_code_of([&] { kvtest::start_computer_war(folder); })) << folder;
    game_state.turn_limit = 0;
    play(std::string("war ") + folder + " seed " + std::to_string(seed));
    seed += 1000;
  }
}

TEST_F(TurnHashes, BenchmarkWar) {
  if (g_what != "all" && g_what != "bench") GTEST_SKIP();
  random_seed(2024);
  ASSERT_EQ(0, kvtest::fatal_code_of([] { kvtest::start_computer_war("warhuge1"); }));
  game_state.turn_limit = 0;
  play("war warhuge1 seed 2024");
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1 && std::atoi(argv[1]) > 0) g_turns = std::atoi(argv[1]);
  if (argc > 2) g_what = argv[2];
  if (argc > 3) g_first_battle = std::max(0, std::atoi(argv[3]));
  return RUN_ALL_TESTS();
}
