// Milliseconds per game turn of a seven-race random war of computer players
// on the huge map (125 x 125 hexes), stepped through the main loop's play
// state in fast mode. The data set comes from the builder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "ai/ai_turns.h"
#include "app/game_state.h"
#include "app/game_text.h"
#include "app/main_loop.h"
#include "app/random.h"
#include "platform/paths.h"
#include "tests/support/computer_war.h"
#include "ui/standins.h"
#include "ui/tactical_map.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/unit_types.h"

namespace {

// The data set, written into a fresh temporary folder that goes again at exit.
struct GameFolder {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_bench_game_turn_" + std::to_string(::getpid()));
  bool ok = false;
  GameFolder() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string cmd = std::string("'") + KV_MKDATA_BIN + "' '" + dir.string() + "' >/dev/null";
    ok = std::system(cmd.c_str()) == 0;
    if (ok) platform::set_base_dir(dir.string());
  }
  ~GameFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void start_seven_race_war() {
  set_game_defaults();
  war_setup_defaults(game_state.war_setup);
  select_game_text(0);
  build_scenario_table();
  load_unit_definitions();
  build_unit_type_tables();
  create_screens();
  register_computer_players();
  random_seed(2024);
  kvtest::start_computer_war("warhuge1");
  game_state.option_bits2 |= OPT2_FAST_MODE;
  game_state.turn_limit = 1 << 30;  // the war never ends while it is timed
  set_shown_view(space_map.view);
  game_state.space_state = TC_SPACE_INIT;
  next_state = MS_PLAY;
}

void BM_GameTurnSevenRaceHugeWar(benchmark::State& state) {
  static GameFolder folder;
  static const bool ready = [] {
    if (!folder.ok) return false;
    start_seven_race_war();
    return true;
  }();
  if (!ready) {
    state.SkipWithError("the data builder failed");
    return;
  }
  for (auto _ : state) {
    const int turn = space_map.round_counter;
    while (space_map.round_counter == turn && next_state == MS_PLAY) main_loop_step(&next_state);
  }
  if (next_state != MS_PLAY) state.SkipWithError("the war ended");
  state.counters["players"] = num_players;
  state.counters["planets"] = num_planet_maps;
}

BENCHMARK(BM_GameTurnSevenRaceHugeWar)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
