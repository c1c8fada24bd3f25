// What the benchmarks share: the builder's data set in a temporary folder, a
// seven-race random war of computer players built from it, and the timing of
// whole game turns. Header only.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "ai/space/ai_turns.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "app/startup.h"
#include "media/shapes.h"
#include "platform/paths.h"
#include "tests/support/computer_war.h"
#include "tests/support/ready_unit.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "world/census.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/scenarios.h"
#include "world/unit_types.h"
#include "world/world_reset.h"

namespace kvbench {

// The data set, written into a fresh temporary folder that goes again at exit.
struct GameFolder {
  std::filesystem::path dir;
  bool ok = false;
  bool started = false;  // a game was set up in it once, for benchmarks that share one
  explicit GameFolder(const char* name)
      : dir(std::filesystem::temp_directory_path() / (std::string(name) + "_" + std::to_string(::getpid()))) {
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

// The definitions, fonts, shapes and screens start-up makes and the
// computer players' drivers; the chance generator from the seed. A game set
// up before goes first, as it goes when a game ends.
inline void load_start_up_definitions(uint32_t seed) {
  reset_world();
  set_game_defaults();
  war_setup_defaults(game_state.war_setup);
  select_game_text(0);
  build_scenario_table();
  load_unit_definitions();
  build_unit_type_tables();
  build_type_census();
  // The screens are built from the fonts and shapes start-up reads first.
  load_fonts();
  experience_pip_shapes = read_shape_file(kExperiencePipFile);
  race_emblem_shapes = read_shape_file(kRaceEmblemFile);
  create_screens();
  register_computer_players();
  random_seed(seed);
}

// The definitions start-up reads, then a war of seven computer players on the
// map folder, in fast mode.
inline void start_seven_race_war(const char* folder, uint32_t seed) {
  load_start_up_definitions(seed);
  kvtest::start_computer_war(folder);
  game_state.option_bits2 |= OPT2_FAST_MODE;
}

// Play starts on the space map with a new game turn, in fast mode; the game
// never reaches its turn limit while it is timed.
inline void start_timed_play() {
  game_state.turn_limit = 1 << 30;
  game_state.option_bits2 |= OPT2_FAST_MODE;
  set_shown_view(space_map.view);
  game_state.space_state = TC_SPACE_INIT;
  next_state = MS_PLAY;
}

// Times the first game turns of a game, stepped through the main loop's play
// state: each repetition sets the game up afresh with start (outside the
// timing) and plays it from its first game turn, one game turn an iteration,
// so every repetition times the same turns. The counters give the median and
// the worst of those turns in milliseconds of processor time.
inline void time_game_turns(benchmark::State& state, GameFolder& folder, void (*start)()) {
  if (!folder.ok) {
    state.SkipWithError("the data builder failed");
    return;
  }
  start();
  start_timed_play();
  std::vector<double> turn_ms;
  for (auto _ : state) {
    const std::clock_t turn_start = std::clock();
    const int turn = space_map.round_counter;
    while (space_map.round_counter == turn && next_state == MS_PLAY) main_loop_step(&next_state);
    turn_ms.push_back(1000.0 * static_cast<double>(std::clock() - turn_start) / CLOCKS_PER_SEC);
  }
  if (next_state != MS_PLAY) state.SkipWithError("the game ended");
  std::sort(turn_ms.begin(), turn_ms.end());
  state.counters["median_turn_ms"] = turn_ms.empty() ? 0.0 : turn_ms[turn_ms.size() / 2];
  state.counters["worst_turn_ms"] = turn_ms.empty() ? 0.0 : turn_ms.back();
  state.counters["players"] = num_players;
  state.counters["planets"] = num_planet_maps;
}

// A hex of the space map's play area with no ship, planet, asteroid or
// black hole.
inline bool free_space_hex(int h) {
  if (!hex_in_play_area(&space_map, h)) return false;
  const HexState& s = space_map.hexes[static_cast<size_t>(h)];
  return s.ground == nullptr && !(s.flags & (HEX_PLANET | HEX_ASTEROID | HEX_BLACK_HOLE | HEX_NEXT_TO_BLACK_HOLE));
}

// Every player's units.
inline int count_units() {
  int n = 0;
  for (int s = 0; s < num_players; ++s)
    for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner) ++n;
  return n;
}

// Ships spread evenly over the free hexes until the war has `wanted` units,
// the players taking turns; type_of gives a race's ship type (-1: none).
template <class TypeOf>
void spread_ships(int wanted, TypeOf type_of) {
  std::vector<int> hexes;
  for (int h = 0; h <= space_map.last_hex; ++h)
    if (free_space_hex(h)) hexes.push_back(h);
  const int missing = wanted - count_units();
  if (missing <= 0) return;
  const size_t step = hexes.size() / static_cast<size_t>(missing);
  int placed = 0;
  for (size_t i = 0; i < hexes.size() && placed < missing; i += step, ++placed) {
    const int type = type_of(players[placed % num_players].race);
    if (type >= 0 && free_space_hex(hexes[i])) kvtest::ready_unit(space_map, hexes[i], type);
  }
}

}  // namespace kvbench
