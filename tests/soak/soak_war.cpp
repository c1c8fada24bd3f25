// Whole computer-only wars on every map size of the data set, each from its
// own seed, played through the main loop's play state to their end or to the
// turn limit, with the whole-game rules checked after every game turn and
// save -> load -> save compared at a few points of each war.
//
//   soak_war [WARS] [TURNS] [JOB JOBS]
//
// plays its share of wars 0 .. WARS-1 (JOB of JOBS jobs side by side) to at
// most TURNS game turns; one line per war tells how it went and how it ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "media/drivers.h"
#include "platform/clock.h"
#include "tests/ai/space/ai_war_fixture.h"
#include "tests/soak/war_invariants.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/headless_play.h"
#include "tests/support/save_walk.h"
#include "ui/event_pump.h"
#include "world/map.h"
#include "world/savegame.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

int g_wars = 5, g_turns = 999, g_job = 0, g_jobs = 1, g_first = 0;

const char* const kSizes[] = {"warsmal", "warmed", "warbig", "warlg", "warhuge"};
constexpr int kSizeCount = 5, kMapsPerSize = 4;

// War n: the sizes in turn, each size's four maps in turn, its own seed.
struct war_plan {
  std::string folder;
  uint32_t seed = 0;
};
war_plan plan_of(int n) {
  war_plan w;
  w.folder = std::string(kSizes[n % kSizeCount]) + std::to_string(n / kSizeCount % kMapsPerSize + 1);
  w.seed = 20261 + 7919u * static_cast<uint32_t>(n);
  return w;
}

// The wars job g_job plays of wars g_first to g_first + g_wars - 1: the wars
// on the larger maps, the longer ones, dealt out to the jobs first, so that
// jobs side by side end at about the same time.
std::vector<int> wars_of_job() {
  std::vector<int> order(static_cast<size_t>(g_wars));
  std::iota(order.begin(), order.end(), g_first);
  std::stable_sort(order.begin(), order.end(), [](int a, int b) { return a % kSizeCount > b % kSizeCount; });
  std::vector<int> mine;
  for (size_t i = static_cast<size_t>(g_job); i < order.size(); i += static_cast<size_t>(g_jobs))
    mine.push_back(order[i]);
  return mine;
}

// The game turns after which the saved game is checked (at the next point
// where a space player's turn is over).
bool save_check_turn(int turn) {
  return turn == 1 || turn == 7 || turn == 25 || turn == 80 || turn == 250 || turn == 600;
}
bool space_saving_point() {
  return game_state.space_state == TC_SPACE_PLAYERS && game_state.player_state == TC_SPACE_PLAYER_DONE;
}

const char* end_name(int state) {
  switch (state) {
    case MS_MAJOR_VICTORY: return "major victory";
    case MS_MINOR_VICTORY: return "minor victory";
    case MS_NO_VICTORY: return "no victory";
    default: return "no end";
  }
}

// The wars are watched through the world and the views' cells, never the
// window's pixels: the copies of the back buffer to the (dummy) window, most
// of a war's time, are left out. The screens still draw into the back buffer.
void no_window_copy(const viewport*, int32_t, int32_t, int32_t, int32_t) {}

class Soak : public aitest::ComputerGroundWar {
 protected:
  void SetUp() override {
    ComputerGroundWar::SetUp();
    platform::set_calendar_source([] { return int64_t{1800000000}; });
    window_copy_ = display_driver_table.drv_refresh_viewport;
    display_driver_table.drv_refresh_viewport = no_window_copy;
  }
  void TearDown() override {
    display_driver_table.drv_refresh_viewport = window_copy_;
    platform::set_calendar_source({});
    ComputerGroundWar::TearDown();
  }

  // Plays war n; returns how many faults it found.
  int war(int n) {
    const war_plan w = plan_of(n);
    const std::string name = "war " + std::to_string(n) + " (" + w.folder + ", seed " + std::to_string(w.seed) + ")";
    const auto started = std::chrono::steady_clock::now();
    int faults = 0;
    auto fault = [&](int turn, const std::string& what) {
      if (++faults <= 20) ADD_FAILURE() << name << ", game turn " << turn << ": " << what;
    };
    game_state.ai_skill = 2;
    random_seed(w.seed);
    if (kvtest::fatal_code_of([&] { kvtest::start_computer_war(w.folder.c_str()); }) != 0) {
      fault(0, "the war could not be built");
      return faults;
    }
    game_state.turn_limit = g_turns;
    kvtest::begin_headless_play();
    int turn = space_map.round_counter, saves = 0, last_side = -1;
    bool save_due = false;
    long steps_in_turn = 0;
    const int fatal = kvtest::fatal_code_of([&] {
      while (next_state == MS_PLAY && faults < 20) {
        main_loop_step(&next_state);
        if (++steps_in_turn > 3000000) {
          fault(turn, "the game turn does not end");
          return;
        }
        if (next_state == MS_PLAY && space_saving_point()) last_side = map_current_player(&space_map);
        if (next_state == MS_PLAY && save_due && space_saving_point()) {
          save_due = false;
          ++saves;
          // Loading rebuilds every Manned Torpedo with ammunition 1; the
          // game goes on from the loaded world, so it does from here too.
          for (unit* u = space_map.units; u != nullptr; u = u->next_on_map)
            if (u->live() && type_class(u->type) == kSpaceClassMannedTorpedo) u->ammo = 1;
          const std::vector<uint8_t> first = save_game_bytes("soak");
          if (load_game_bytes(first) != 0) {
            fault(turn, "the saved game does not load");
            return;
          }
          set_shown_view(space_map.view);
          const std::vector<uint8_t> again = save_game_bytes("soak");
          if (first != again) fault(turn, "save, load, save differ:\n" + kvtest::describe_save_differences(first, again));
        }
        if (space_map.round_counter == turn) continue;
        turn = space_map.round_counter;
        steps_in_turn = 0;
        for (const std::string& f : kvsoak::war_faults(last_side)) fault(turn, f);
        save_due = save_check_turn(turn - 1);
      }
    });
    if (fatal != 0) fault(turn, "fatal check " + std::to_string(fatal));
    const int end = next_state;
    std::string left;
    for (int s = 0; s < num_players; ++s)
      if (!players[s].out && !players[s].neutral) {
        if (!left.empty()) left += ',';
        left += std::to_string(players[s].race);
      }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %d game turns, %s, races left %s, %d saves checked, %d faults, %.0f s\n", name.c_str(),
                space_map.round_counter, end_name(end), left.c_str(), saves, faults, seconds);
    std::fflush(stdout);
    if (end == MS_PLAY) {
      // Stopped on a fault: the world goes as the test's clean-up leaves it.
      return faults;
    }
    // The end box is answered: back to the title through an empty world.
    back_to_title();
    if (next_state != MS_TITLE) fault(turn, "the end box did not lead back to the title");
    return faults;
  }

 private:
  decltype(display_driver_table.drv_refresh_viewport) window_copy_ = nullptr;
};

TEST_F(Soak, ComputerWarsKeepTheWholeGameRules) {
  int faults = 0, wars = 0;
  for (int n : wars_of_job()) {
    faults += war(n);
    ++wars;
    if (next_state == MS_PLAY) break;  // a war stopped on a fault leaves its world
  }
  std::printf("%d wars, %d faults\n", wars, faults);
  EXPECT_EQ(0, faults);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int wanted[] = {argc > 1 ? std::atoi(argv[1]) : g_wars, argc > 2 ? std::atoi(argv[2]) : g_turns,
                        argc > 3 ? std::atoi(argv[3]) : g_job, argc > 4 ? std::atoi(argv[4]) : g_jobs,
                        argc > 5 ? std::atoi(argv[5]) : g_first};
  g_wars = wanted[0] > 0 ? wanted[0] : g_wars;
  g_turns = wanted[1] > 0 ? wanted[1] : g_turns;
  g_jobs = wanted[3] > 0 ? wanted[3] : 1;
  g_job = wanted[2] >= 0 && wanted[2] < g_jobs ? wanted[2] : 0;
  g_first = wanted[4] > 0 ? wanted[4] : 0;
  return RUN_ALL_TESTS();
}
