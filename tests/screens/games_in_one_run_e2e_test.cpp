// Games started one after another in one run of the real program, driven by
// scripted window events: a game of each kind (a predefined battle of one
// human, of two humans at one machine or of two computers, a random war of
// one human or of computers, a loaded game) after a game of every kind, left
// the way such a game is left (through the game menu, abandoned with Enter
// while computers move, or won through the end screen), must look to its
// player as it looks when it is the first game of a fresh run. Compared at
// its first turn: the option words and the other settings, the "End of
// turn" boxes before it, the races its side has met; for a predefined or
// loaded game also the side and turn shown, the panel's keys, the view, the
// players' RP and units, and after one move the next human turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "rules/conquest.h"
#include "screens/battle_select.h"
#include "screens/command_panel.h"
#include "screens/saveload_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/tactical_map.h"
#include "world/unit.h"

namespace {

using kvtest::click_widget;
using kvtest::showing;

// The kinds of game, one letter each.
constexpr char kBattle = 'b';         // a predefined battle of one human
constexpr char kHotSeat = 'h';        // the battle of two humans at one machine
constexpr char kComputers = 'c';      // the battle of two computers
constexpr char kWar = 'w';            // a random war of one human
constexpr char kComputerWar = 'v';    // a random war of computers
constexpr char kLoaded = 'l';         // the saved one-human battle, loaded
constexpr char kWon = 'f';            // a battle of one human, won
constexpr char kSaving = 's';         // a battle of one human, saved at its first turn into slot 3
constexpr const char* kPrevious = "bhcwvlf";

constexpr int kSaveSlot = 3;
constexpr int kLoadButton = 32;  // also the save screen's Save
int slot_button(int slot) { return 1 + 3 * slot; }
saveload_screen* loader() { return static_cast<saveload_screen*>(load_screen); }

battle_select_screen_class* selection() { return static_cast<battle_select_screen_class*>(battle_select_screen); }
bool world_empty() { return (game_state.option_bits & OPT_WORLD_EMPTY) != 0; }
bool computers_only(char kind) { return kind == kComputers || kind == kComputerWar; }

// Step names live as long as the script.
const char* named(const std::string& what, int game) {
  static std::deque<std::string> names;
  names.push_back(what + " " + std::to_string(game));
  return names.back().c_str();
}

// The space map shows a human's turn with its keys ready (whatever the
// option word says about computer turns).
bool human_turn_shown() {
  if (!showing(map_screen) || current_map != &space_map) return false;
  const int slot = map_current_player(&space_map);
  return slot >= 0 && players[slot].human && command_panel.hot_keys[0] != '\0';
}

// A human's turn on any map, the main panel's Options ready.
bool menu_ready() {
  return showing(map_screen) && std::strchr(command_panel.hot_keys, 'O') != nullptr &&
         !(game_state.option_bits & OPT_AI_TURN);
}

// A computer moves in a game without humans.
bool computers_moving() {
  return (game_state.option_bits2 & OPT2_NO_HUMAN) && (game_state.option_bits & OPT_AI_TURN) && !world_empty();
}

// Every game starts on the battle selection with no world built; the title
// (after a game won) and the war setup lead there.
void add_to_battle_selection(kvtest::input_script& script, int game) {
  const bool after_another = game > 0;  // the first game leaves the title by its own step
  script.step(named("setup", game), [after_another] {
    return ((after_another && showing(title_screen)) || showing(battle_select_screen) || showing(war_setup_screen)) &&
           world_empty();
  }, [] {
    if (showing(title_screen)) click_widget(title_screen, 1);            // Continue
    if (showing(war_setup_screen)) click_widget(war_setup_screen, 3);    // Go To Battles Screen
  });
}

// The default battle with the two sides' orders (1 human, 0 computer).
void add_battle_start(kvtest::input_script& script, int game, int side1, int side2) {
  add_to_battle_selection(script, game);
  script.step(named("orders", game), [] { return showing(battle_select_screen); }, [side1, side2] {
    click_widget(battle_select_screen, side1 ? 28 : 29);
    click_widget(battle_select_screen, side2 ? 37 : 38);
  });
  script.step(named("begin", game), [side1, side2] {
    return showing(battle_select_screen) && selection()->side_human[0] == side1 && selection()->side_human[1] == side2;
  }, [] { click_widget(battle_select_screen, 24); });
  script.step(named("briefing", game), [] { return showing(briefing_screen); }, [] { kvtest::key(SDLK_RETURN); });
}

// A random war on a small map of races 0 and 1 (1 human, 0 computer).
void add_war_start(kvtest::input_script& script, int game, int race0, int race1) {
  add_to_battle_selection(script, game);
  script.step(named("to war setup", game), [] { return showing(battle_select_screen); },
              [] { click_widget(battle_select_screen, 23); });
  script.step(named("war setup", game), [] { return showing(war_setup_screen); }, [race0, race1] {
    for (int r = 0; r < 7; ++r)
      if (game_state.war_setup.race_present[r]) click_widget(war_setup_screen, 59 + r);  // race off
    click_widget(war_setup_screen, 33);  // small map
    click_widget(war_setup_screen, race0 ? 66 : 67);
    click_widget(war_setup_screen, race1 ? 68 : 69);
  });
  script.step(named("begin", game), [race0, race1] {
    const war_setup_record& w = game_state.war_setup;
    return w.race_present[0] && w.race_present[1] && w.human[0] == race0 && w.human[1] == race1;
  }, [] { click_widget(war_setup_screen, 2); });
}

// The saved game of slot 3, loaded from the battle selection.
void add_load_start(kvtest::input_script& script, int game) {
  add_to_battle_selection(script, game);
  script.step(named("to load", game), [] { return showing(battle_select_screen); },
              [] { click_widget(battle_select_screen, 22); });  // Load
  script.step(named("load screen", game), [] { return showing(load_screen) && loader()->unusable[kSaveSlot] == 0; },
              [] {
                click_widget(load_screen, slot_button(kSaveSlot));
                click_widget(load_screen, kLoadButton);
              });
}

void add_start(kvtest::input_script& script, int game, char kind) {
  switch (kind) {
    case kBattle:
    case kWon:
    case kSaving: add_battle_start(script, game, 1, 0); break;
    case kHotSeat: add_battle_start(script, game, 1, 1); break;
    case kComputers: add_battle_start(script, game, 0, 0); break;
    case kWar: add_war_start(script, game, 1, 0); break;
    case kComputerWar: add_war_start(script, game, 0, 0); break;
    case kLoaded: add_load_start(script, game); break;
    default: break;
  }
}

// The first turn of a game begins: the report and boxes before a new game's
// turn; a loaded game goes on at once where it was saved.
void add_first_turn_start(kvtest::input_script& script, const std::string& label, char kind) {
  if (kind != kLoaded) kvtest::add_turn_start_steps(script, label);
}

// Enter while a computer moves abandons a game without humans.
void add_abandon_with_enter(kvtest::input_script& script, int game) {
  script.step_in_idle_pump(named("enter", game), computers_moving, [] { kvtest::key(SDLK_RETURN); });
}

// Each human side moves once; the game menu's "back to the battles" then
// ends the game.
void add_play_and_leave(kvtest::input_script& script, int game, char kind) {
  if (kind == kWar) {
    // A war's first turn may have no ship to move in view: it is left at once.
    kvtest::add_turn_start_steps(script, std::string(named("side", game)) + ".0");
    script.step(named("leave", game), menu_ready, [] {
      for (const char* k : {"o", "l", "b", "y"}) kvtest::type_text(k);
    });
    return;
  }
  const int humans = kind == kHotSeat ? 2 : 1;
  for (int side = 0; side < humans; ++side) {
    const std::string label = std::string(named("side", game)) + "." + std::to_string(side);
    if (side == 0) add_first_turn_start(script, label, kind);
    else kvtest::add_turn_start_steps(script, label);
    kvtest::add_move_steps(script, label);
  }
  kvtest::add_turn_start_steps(script, named("again", game));
  script.step(named("leave", game), menu_ready, [] {
    for (const char* k : {"o", "l", "b", "y"}) kvtest::type_text(k);
  });
}

// The human's race takes every planet of the other side and its cities (as
// a conquest and the capture of each city do) and ends its turn: it has won at the end of the game turn. Until
// then every report and box is answered and every turn of the human ended;
// then the end screen is left.
void add_win(kvtest::input_script& script, int game) {
  kvtest::add_turn_start_steps(script, named("to win", game));
  script.step(named("all planets", game), human_turn_shown, [] {
    const int race = players[map_current_player(&space_map)].race;
    for (int i = 0; i < num_planet_maps; ++i) {
      map_record& planet = planet_maps[i];
      if (planet.owner == race) continue;
      conquer_planet(&planet, race, 1);
      for (city* c = planet.cities; c != nullptr; c = c->next_on_map)
        if (c->owner != race) capture_city(&planet, c->hex, race, 1);
    }
    for (const char* k : {"x", "t", "y"}) kvtest::type_text(k);
  });
  script.step(named("won", game), [] {
    static std::string answered;
    std::string now = std::to_string(reinterpret_cast<uintptr_t>(current_screen));
    if (menu_ready() && current_map != nullptr)
      now += " " + std::to_string(current_map->planet_index) + " " + std::to_string(current_map->round_counter) + " " +
             std::to_string(space_map.round_counter);
    if (now != answered && !showing(end_screen)) {
      answered = now;
      if (showing(one_button_box)) kvtest::key(SDLK_RETURN);
      else if (showing(status_report_screen)) click_widget(status_report_screen, 1);
      else if (menu_ready()) for (const char* k : {"x", "t", "y"}) kvtest::type_text(k);
      else answered.clear();  // nothing to answer yet
    }
    return showing(end_screen);
  }, [] { click_widget(end_screen, 2); });  // Continue
}

// The first turn of a one-human battle, saved into slot 3 through the save
// screen; then the program is left.
void add_save_and_quit(kvtest::input_script& script, int game) {
  kvtest::add_turn_start_steps(script, named("to save", game));
  script.step(named("game menu", game), human_turn_shown, [] {
    for (const char* k : {"x", "o", "l", "s"}) kvtest::type_text(k);  // Save Game
  });
  script.step(named("save screen", game), [] { return showing(save_screen); }, [] {
    click_widget(save_screen, slot_button(kSaveSlot));
    kvtest::type_text("First");
  });
  script.step(named("named", game), [] { return static_cast<saveload_screen*>(save_screen)->naming == kSaveSlot; },
              [] { click_widget(save_screen, kLoadButton); });
  script.step("quit", human_turn_shown, [] {
    for (const char* k : {"x", "o", "l", "q", "y"}) kvtest::type_text(k);
  });
}

void add_game_left(kvtest::input_script& script, int game, char kind) {
  if (computers_only(kind)) add_abandon_with_enter(script, game);
  else if (kind == kWon) add_win(script, game);
  else add_play_and_leave(script, game, kind);
}

// What the player of the last game meets when its first turn begins.
int g_handovers_before = 0;
void write_first_turn(const std::string& dir, bool positions) {
  std::ofstream out(dir + "/observed");
  out << "option_bits " << std::hex << game_state.option_bits << "\n"
      << "option_bits2 " << (game_state.option_bits2 & ~OPT2_ANIMATIONS) << std::dec << "\n"
      << "handover boxes " << kvtest::handovers_passed() - g_handovers_before << "\n";
  // The other settings of the game and the run. A random war deals its
  // races to the slots and the turn order from the generator: the viewer
  // shows by race, and in a war of computers (the first to move) not at all.
  const game_state_record& g = game_state;
  const bool viewer_valid = g.viewing_slot >= 0 && g.viewing_slot < MAX_PLAYERS;
  out << "limit " << g.turn_limit << " ground rounds " << g.ground_rounds << " skill " << g.ai_skill << " ai rp "
      << g.ai_rp_percent << " volumes " << g.sound_volume << " " << g.music_volume << " viewer race "
      << (viewer_valid && (positions || players[g.viewing_slot].human) ? players[g.viewing_slot].race : -1)
      << " right drag " << right_drag_scrolling << " first round rule " << first_round_purchase_rule << " order "
      << turn_order_count << "\n";
  // The races the diplomacy screen offers this side.
  const int slot = map_current_player(&space_map);
  const int race = slot >= 0 ? players[slot].race : -1;
  for (int r = 0; r < 7; ++r) out << (race >= 0 && race < 7 && game_state.races_met[race][r] ? 'M' : '-');
  out << "\n";
  // A random war's races and turn order come from the generator, whose
  // draws go on from game to game; a predefined battle's do not.
  if (!positions) return;
  out << "side " << slot << " turn " << space_map.round_counter << " keys " << command_panel.hot_keys << "\n";
  if (space_map.view != nullptr) {
    tactical_scroll at;
    tactical_map_get_scroll(space_map.view, &at);
    out << "view at " << at.first_col << " " << at.first_row << "\n";
  }
  for (int s = 0; s < num_players; ++s) {
    // Its units: how many, and where in sum.
    int units = 0;
    long hexes = 0;
    for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner) {
      ++units;
      hexes += u->hex;
    }
    out << "player " << s << " race " << players[s].race << " rp " << players[s].rp << " units " << units << " at "
        << hexes << "\n";
  }
}

// And at the human turn after one move, on whichever map: the same map,
// side, turn and RP.
void append_next_turn(const std::string& dir) {
  std::ofstream out(dir + "/observed", std::ios::app);
  out << "next: map " << (current_map ? current_map->planet_index : -2) << " side "
      << (current_map ? map_current_player(current_map) : -1) << " round "
      << (current_map ? current_map->round_counter : -1) << " turn " << space_map.round_counter << "\n";
  for (int s = 0; s < num_players; ++s) out << "player " << s << " rp " << players[s].rp << "\n";
}

void add_quit_from_menu(kvtest::input_script& script) {
  script.step("quit", menu_ready, [] {
    for (const char* k : {"o", "l", "q", "y"}) kvtest::type_text(k);
  });
}

void add_observed_game(kvtest::input_script& script, const std::string& dir, char kind) {
  script.step("last game", [] { return true; }, [] { g_handovers_before = kvtest::handovers_passed(); });
  if (computers_only(kind)) {
    // The first computer turn is observed, the game abandoned, the program
    // left from the title.
    script.step_in_idle_pump("first turn", computers_moving, [dir, kind] {
      write_first_turn(dir, kind == kComputers);
      kvtest::key(SDLK_RETURN);
    });
    if (kind == kComputerWar)
      script.step("to the battles", [] { return showing(war_setup_screen) && world_empty(); },
                  [] { click_widget(war_setup_screen, 3); });
    script.step("abandoned", [] { return showing(battle_select_screen) && world_empty(); },
                [] { click_widget(battle_select_screen, 26); });  // Exit
    script.step("quit", [] { return showing(title_screen); }, [] { click_widget(title_screen, 2); });  // Exit Game
    return;
  }
  const bool positions = kind != kWar;
  add_first_turn_start(script, "last", kind);
  script.step("first turn", human_turn_shown, [dir, positions] { write_first_turn(dir, positions); });
  if (positions) {
    kvtest::add_move_steps(script, "last");
    kvtest::add_turn_start_steps(script, "next");
    script.step("next turn", menu_ready, [dir] { append_next_turn(dir); });
  }
  add_quit_from_menu(script);
}

// The games of a run, one letter each in the file "games"; the last one is
// observed (or, for kSaving, saved).
TEST(E2EChild, PlaysGamesOneAfterAnother) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd/GamesInOneRun";
  std::string games;
  std::ifstream(std::string(dir) + "/games") >> games;
  static kvtest::input_script script;
  kvtest::add_intro_step(script);
  script.step("title", [] { return showing(title_screen); }, [] { click_widget(title_screen, 1); });
  for (size_t i = 0; i < games.size(); ++i) {
    const int n = static_cast<int>(i);
    add_start(script, n, games[i]);
    if (games[i] == kSaving) add_save_and_quit(script, n);
    else if (i + 1 == games.size()) add_observed_game(script, dir, games[i]);
    else add_game_left(script, n, games[i]);
  }
  kvtest::run_program_scripted(script, dir);
}

struct Observed {
  std::string observed;
  std::vector<std::string> trace;
};

// The saved game the loaded games load: a one-human battle saved at its
// first turn, made once.
const std::string& saved_game() {
  static kvtest::TempDir dir;
  static std::string bytes;
  if (bytes.empty()) {
    kvtest::copy_shared_data(dir.path());
    std::ofstream(dir.file("games")) << kSaving;
    EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.PlaysGamesOneAfterAnother", dir.path()));
    EXPECT_EQ("quit", kvtest::read_trace(dir.file("trace")).back());
    bytes = dir.read("save/game" + std::to_string(kSaveSlot) + ".sav");
  }
  return bytes;
}

Observed play(const std::string& games) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  std::filesystem::create_directories(dir.file("save"));
  dir.write("save/game" + std::to_string(kSaveSlot) + ".sav", saved_game());
  std::ofstream(dir.file("games")) << games;
  EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.PlaysGamesOneAfterAnother", dir.path())) << games;
  Observed r;
  r.observed = dir.read("observed");
  r.trace = kvtest::read_trace(dir.file("trace"));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION")) << games;
  return r;
}

class GamesInOneRun : public ::testing::TestWithParam<char> {};

// The game of the parameter after a game of every kind, each in its own run,
// against the same game first in a fresh run.
TEST_P(GamesInOneRun, AGameAfterAnotherStartsAsInAFreshRun) {
  const char last = GetParam();
  ASSERT_FALSE(saved_game().empty());
  const Observed fresh = play(std::string(1, last));
  ASSERT_FALSE(fresh.observed.empty());
  if (last != kHotSeat) {
    EXPECT_NE(std::string::npos, fresh.observed.find("handover boxes 0")) << fresh.observed;
  }
  for (const char* before = kPrevious; *before; ++before) {
    const std::string games = std::string(1, *before) + last;
    const Observed after = play(games);
    EXPECT_EQ(fresh.observed, after.observed) << games;
    ASSERT_FALSE(after.trace.empty()) << games;
    std::string steps;
    for (const std::string& t : after.trace) steps += t + "; ";
    EXPECT_EQ("quit", after.trace.back()) << games << ": " << steps;
  }
}

std::string kind_name(const ::testing::TestParamInfo<char>& info) {
  switch (info.param) {
    case kBattle: return "Battle";
    case kHotSeat: return "HotSeatBattle";
    case kComputers: return "ComputerBattle";
    case kWar: return "RandomWar";
    case kComputerWar: return "ComputerWar";
    case kLoaded: return "LoadedGame";
    default: return "Other";
  }
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, GamesInOneRun,
                         ::testing::Values(kBattle, kHotSeat, kComputers, kWar, kComputerWar, kLoaded), kind_name);

}  // namespace
