// A storm of clicks, right clicks, presses, moves, keys (with and without
// Shift, Ctrl and Alt) and typed characters on the map screen of a battle,
// played by the real program, two humans at one machine and one against the
// computer (whose turns take the events in the idle pump's polls), and of a
// random war of two humans and a computer: whatever
// the storm opens, answers, saves, loads or starts, the program neither stops
// on a numbered check nor hangs, and it takes input to the storm's end or
// ends through its own quit. KV_STORM_SEED and KV_STORM_EVENTS choose another
// storm and its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "ui/message_box.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/map_screens.h"

namespace {

unsigned env_or(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  if (v == nullptr || *v == 0) return fallback;
  return static_cast<unsigned>(std::strtoul(v, nullptr, 10));
}

constexpr SDL_Keycode kKeys[] = {
    SDLK_a,      SDLK_b,     SDLK_c,      SDLK_d,        SDLK_e,      SDLK_f,        SDLK_g,       SDLK_h,
    SDLK_i,      SDLK_j,     SDLK_k,      SDLK_l,        SDLK_m,      SDLK_n,        SDLK_o,       SDLK_p,
    SDLK_q,      SDLK_r,     SDLK_s,      SDLK_t,        SDLK_u,      SDLK_v,        SDLK_w,       SDLK_x,
    SDLK_y,      SDLK_z,     SDLK_0,      SDLK_1,        SDLK_2,      SDLK_3,        SDLK_4,       SDLK_5,
    SDLK_6,      SDLK_7,     SDLK_8,      SDLK_9,        SDLK_F1,     SDLK_F2,       SDLK_F3,      SDLK_F4,
    SDLK_F5,     SDLK_F6,    SDLK_F7,     SDLK_F8,       SDLK_F9,     SDLK_F10,      SDLK_F11,     SDLK_F12,
    SDLK_UP,     SDLK_DOWN,  SDLK_LEFT,   SDLK_RIGHT,    SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_HOME,    SDLK_END,
    SDLK_RETURN, SDLK_SPACE, SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_TAB,   SDLK_DELETE,   SDLK_KP_PLUS, SDLK_KP_MINUS};
constexpr uint16_t kMods[] = {0, 0, 0, 0, 0, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT};

// The screen the run shows, by name.
std::string screen_name() {
  const std::pair<screen*, const char*> known[] = {
      {map_screen, "map"}, {transport_screen, "transport"}, {purchase_screen, "purchase"},
      {unit_info_screen, "unit info"}, {planet_inventory_screen, "planet inventory"},
      {unit_inventory_screen, "unit inventory"}, {status_report_screen, "status report"}, {save_screen, "save"},
      {load_screen, "load"}, {race_stats_screen, "race stats"}, {ship_info_screen, "ship info"},
      {end_screen, "end"}, {title_screen, "title"}, {diplomacy_screen, "diplomacy"},
      {one_button_box, "one-button box"}, {two_button_box, "two-button box"}, {no_button_box, "box"},
      {interstitial_screen, "interstitial"}, {battle_select_screen, "battle selection"}, {briefing_screen, "briefing"},
      {war_setup_screen, "war setup"}};
  for (const auto& [s, name] : known)
    if (s != nullptr && current_screen == s) return name;
  return current_screen == nullptr ? "none" : "another";
}

int g_events = 0, g_events_in_computer_turns = 0;
// In a war the turn's end also takes a Return, which passes the hand-over
// box and the status report between the humans' turns.
bool g_return_with_turn_end = false;

// One event of the storm: most of them land on the map pane and the panels
// beside it, some anywhere, also past the screen's edges.
void storm_event(std::mt19937& rng) {
  if (game_state.option_bits & OPT_AI_TURN) ++g_events_in_computer_turns;
  // Now and then the keys that end a turn, X, T and Y, so that the storm
  // goes on through the next turns (and the computer's).
  if (++g_events % 200 == 0) {
    kvtest::mouse_up(0, 0);
    if (g_return_with_turn_end) kvtest::key(SDLK_RETURN);
    for (const char* k : {"x", "t", "y"}) kvtest::type_text(k);
    return;
  }
  int x = static_cast<int>(rng() % 640), y = static_cast<int>(rng() % 480);
  if (rng() % 8 == 0) {
    x = static_cast<int>(rng() % 800) - 80;
    y = static_cast<int>(rng() % 600) - 60;
  }
  switch (rng() % 9) {
    case 0: kvtest::mouse_move(x, y); break;
    case 1:
    case 2: kvtest::click(x, y); break;
    case 3: kvtest::click(x, y, SDL_BUTTON_RIGHT); break;
    case 4: kvtest::mouse_down(x, y); break;
    case 5: kvtest::mouse_up(x, y); break;
    case 6: kvtest::key(kKeys[rng() % std::size(kKeys)], kMods[rng() % std::size(kMods)]); break;
    default: {
      // A typed character, as the hot keys and text boxes read them.
      static const char kTyped[] = "abcdefghijklmnopqrstuvwxyz0123456789 +-?.";
      const char text[2] = {kTyped[rng() % (sizeof kTyped - 1)], 0};
      kvtest::type_text(text);
      break;
    }
  }
}

// The first battle of the selection as the selection offers it: side 2 is
// a computer player.
void add_battle_against_the_computer_steps(kvtest::input_script& script) {
  kvtest::add_intro_step(script);
  script.step("title", [] { return kvtest::showing(title_screen); }, [] { kvtest::click_widget(title_screen, 1); });
  script.step("battle selection", [] { return kvtest::showing(battle_select_screen); },
              [] { kvtest::click_widget(battle_select_screen, 24); });  // Begin
  script.step("briefing", [] { return kvtest::showing(briefing_screen); }, [] { kvtest::key(SDLK_RETURN); });
}

// A random war on a small map set up on the war setup screen: races 0 and
// 1 human at one machine, race 2 a computer player.
void add_war_steps(kvtest::input_script& script) {
  kvtest::add_intro_step(script);
  script.step("title", [] { return kvtest::showing(title_screen); }, [] { kvtest::click_widget(title_screen, 1); });
  script.step("battle selection", [] { return kvtest::showing(battle_select_screen); },
              [] { kvtest::click_widget(battle_select_screen, 23); });  // the war setup
  script.step("war setup", [] { return kvtest::showing(war_setup_screen); }, [] {
    for (int r = 0; r < 7; ++r)
      if (game_state.war_setup.race_present[r]) kvtest::click_widget(war_setup_screen, 59 + r);  // race off
    kvtest::click_widget(war_setup_screen, 33);  // small map
    kvtest::click_widget(war_setup_screen, 66);  // race 0 human
    kvtest::click_widget(war_setup_screen, 68);  // race 1 human
    kvtest::click_widget(war_setup_screen, 71);  // race 2 computer
  });
  script.step("two humans and a computer", [] {
    const war_setup_record& w = game_state.war_setup;
    return w.race_present[0] && w.race_present[1] && w.race_present[2] && w.human[0] && w.human[1] && !w.human[2];
  }, [] { kvtest::click_widget(war_setup_screen, 2); });  // Begin
}

enum class storm_game { hot_seat_battle, battle_against_the_computer, war };

// The storm on the map of the game: a battle of two humans at one machine or
// of one against the computer, or a war of two humans and a computer.
[[noreturn]] void storm_the_map(const char* dir, storm_game game) {
  static kvtest::input_script script;
  static std::mt19937 rng(env_or("KV_STORM_SEED", 1));
  if (game == storm_game::hot_seat_battle)
    kvtest::add_hot_seat_battle_steps(script);
  else if (game == storm_game::battle_against_the_computer)
    add_battle_against_the_computer_steps(script);
  else
    add_war_steps(script);
  g_return_with_turn_end = game == storm_game::war;
  kvtest::add_turn_start_steps(script, "1.0");
  script.step("map", kvtest::map_turn_of_human, [] {});
  const unsigned events = env_or("KV_STORM_EVENTS", 1500);
  for (unsigned i = 0; i < events; ++i)
    script.step_in_idle_pump("storm", [] { return true; }, [] { storm_event(rng); });
  // The storm is over: the run ends here, whichever screen it left.
  script.step_in_idle_pump("stormed", [] { return true; }, [dir] {
    std::ofstream(std::string(dir) + "/stormed")
        << g_events_in_computer_turns << " in computer turns, game turn " << space_map.round_counter << ", on the "
        << screen_name();
    std::fflush(nullptr);
    std::_Exit(0);
  });
  kvtest::run_program_scripted(script, dir);
}

TEST(E2EChild, StormsTheMapOfAHotSeatBattle) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.AStormOnTheMapOfABattle";
  storm_the_map(dir, storm_game::hot_seat_battle);
}

TEST(E2EChild, StormsTheMapOfABattleAgainstTheComputer) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.AStormOnTheMapOfABattle";
  storm_the_map(dir, storm_game::battle_against_the_computer);
}

TEST(E2EChild, StormsTheMapOfAWar) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.AStormOnTheMapOfAWar";
  storm_the_map(dir, storm_game::war);
}

// Runs each child's storm and asserts what a player would see of it.
void storm(std::initializer_list<const char*> children) {
  for (const char* child : children) {
    SCOPED_TRACE(child);
    kvtest::TempDir dir;
    kvtest::copy_shared_data(dir.path());
    std::vector<std::string> vars = kvtest::headless_vars();
    for (const char* name : {"KV_STORM_SEED", "KV_STORM_EVENTS"})
      if (const char* v = std::getenv(name)) vars.push_back(std::string(name) + "=" + v);
    const int status = kvtest::run_e2e_child(child, dir.path(), vars);
    const std::vector<std::string> trace = kvtest::read_trace(dir.file("trace"));
    ASSERT_FALSE(trace.empty());
    // It reached the map, and either took the whole storm or was ended by it
    // through the game's own quit.
    EXPECT_NE(trace.end(), std::find(trace.begin(), trace.end(), "map"));
    EXPECT_EQ(0, status) << "after " << trace.size() << " steps, the last " << trace.back();
    EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION")) << dir.read("log/kvdos.out");
    std::printf("%s: the storm ran %zu steps (%s), the last %s\n", child, trace.size(),
                dir.read("stormed").c_str(), trace.back().c_str());
  }
}

TEST(EndToEnd, AStormOnTheMapOfABattle) {
  storm({"E2EChild.StormsTheMapOfAHotSeatBattle", "E2EChild.StormsTheMapOfABattleAgainstTheComputer"});
}

TEST(EndToEnd, AStormOnTheMapOfAWar) { storm({"E2EChild.StormsTheMapOfAWar"}); }

}  // namespace
