// Games started one after another in one run of the real program, driven by
// scripted window events: the last game of each run must look to its player
// as it looks when it is the first game of a fresh run. A computer-only game
// abandoned with Enter, a hot-seat battle left through the game menu, then a
// battle or a random war with one human: the option words at its first human
// turn, the "End of turn" boxes before it, the side and turn shown, the races
// it has met and the players' RP; the battle is then played on to its next
// turn.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "screens/battle_select.h"
#include "screens/command_panel.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/map_screens.h"

namespace {

using kvtest::click_widget;
using kvtest::showing;

battle_select_screen_class* selection() { return static_cast<battle_select_screen_class*>(battle_select_screen); }
bool world_empty() { return (game_state.option_bits & OPT_WORLD_EMPTY) != 0; }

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

// Every game starts on the battle selection with no world built.
void add_to_battle_selection(kvtest::input_script& script, int game) {
  script.step(named("setup", game), [] { return (showing(battle_select_screen) || showing(war_setup_screen)) && world_empty(); },
              [] {
                if (showing(war_setup_screen)) click_widget(war_setup_screen, 3);  // Go To Battles Screen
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

// Enter while a computer moves abandons a game without humans.
void add_abandon_with_enter(kvtest::input_script& script, int game) {
  script.step_in_idle_pump(named("enter", game), [] {
    return (game_state.option_bits2 & OPT2_NO_HUMAN) && (game_state.option_bits & OPT_AI_TURN) && !world_empty();
  }, [] { kvtest::key(SDLK_RETURN); });
}

// Each human side moves once; the game menu's "back to the battles" then
// ends the game.
void add_play_and_leave(kvtest::input_script& script, int game, int humans) {
  for (int side = 0; side < humans; ++side) kvtest::add_side_turn_steps(script, std::string(named("side", game)) + "." + std::to_string(side));
  kvtest::add_turn_start_steps(script, named("again", game));
  script.step(named("leave", game), menu_ready, [] {
    for (const char* k : {"o", "l", "b", "y"}) kvtest::type_text(k);
  });
}

// What the player of the last game meets at its first turn.
int g_handovers_before = 0;
void add_observed_first_turn(kvtest::input_script& script, const std::string& dir, bool play_on) {
  script.step("last game", [] { return true; }, [] { g_handovers_before = kvtest::handovers_passed(); });
  kvtest::add_turn_start_steps(script, "last");
  script.step("first turn", human_turn_shown, [dir, play_on] {
    std::ofstream out(dir + "/observed");
    out << "option_bits " << std::hex << game_state.option_bits << "\n"
        << "option_bits2 " << (game_state.option_bits2 & ~OPT2_ANIMATIONS) << std::dec << "\n"
        << "handover boxes " << kvtest::handovers_passed() - g_handovers_before << "\n";
    // The races the diplomacy screen offers this side.
    const int race = players[map_current_player(&space_map)].race;
    for (int r = 0; r < 7; ++r) out << (race >= 0 && race < 7 && game_state.races_met[race][r] ? 'M' : '-');
    out << "\n";
    // A random war's races and turn order come from the generator, whose
    // draws go on from game to game; a predefined battle's do not.
    if (!play_on) return;
    out << "side " << map_current_player(&space_map) << " turn " << space_map.round_counter << "\n";
    for (int s = 0; s < num_players; ++s) out << "player " << s << " race " << players[s].race << " rp " << players[s].rp << "\n";
  });
  if (!play_on) {
    script.step("quit", menu_ready, [] {
      for (const char* k : {"o", "l", "q", "y"}) kvtest::type_text(k);
    });
    return;
  }
  kvtest::add_move_steps(script, "last");
  kvtest::add_turn_start_steps(script, "next");
  script.step("quit", menu_ready, [] {
    for (const char* k : {"o", "l", "q", "y"}) kvtest::type_text(k);
  });
}

// The games of a run, one letter each: b battle of one human, h hot-seat
// battle, c computer battle, w random war of one human, v computer war. The
// last one is observed.
TEST(E2EChild, PlaysGamesOneAfterAnother) {
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.AGameAfterAnotherStartsAsInAFreshRun";
  std::string games;
  std::ifstream(std::string(dir) + "/games") >> games;
  static kvtest::input_script script;
  kvtest::add_intro_step(script);
  script.step("title", [] { return showing(title_screen); }, [] { click_widget(title_screen, 1); });
  for (size_t i = 0; i < games.size(); ++i) {
    const int n = static_cast<int>(i);
    const bool last = i + 1 == games.size();
    switch (games[i]) {
      case 'b': add_battle_start(script, n, 1, 0); break;
      case 'h': add_battle_start(script, n, 1, 1); break;
      case 'c': add_battle_start(script, n, 0, 0); break;
      case 'w': add_war_start(script, n, 1, 0); break;
      case 'v': add_war_start(script, n, 0, 0); break;
      default: break;
    }
    if (last) {
      add_observed_first_turn(script, dir, games[i] == 'b');
    } else if (games[i] == 'c' || games[i] == 'v') {
      add_abandon_with_enter(script, n);
    } else {
      add_play_and_leave(script, n, games[i] == 'h' ? 2 : 1);
    }
  }
  kvtest::run_program_scripted(script, dir);
}

struct Observed {
  std::string observed;
  std::vector<std::string> trace;
};

Observed play(const std::string& games) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  std::ofstream(dir.file("games")) << games;
  EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.PlaysGamesOneAfterAnother", dir.path())) << games;
  Observed r;
  r.observed = dir.read("observed");
  r.trace = kvtest::read_trace(dir.file("trace"));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION")) << games;
  return r;
}

TEST(EndToEnd, AGameAfterAnotherStartsAsInAFreshRun) {
  const Observed battle = play("b");
  const Observed war = play("w");
  ASSERT_FALSE(battle.observed.empty());
  ASSERT_FALSE(war.observed.empty());
  EXPECT_NE(std::string::npos, battle.observed.find("handover boxes 0"));
  EXPECT_NE(std::string::npos, war.observed.find("handover boxes 0"));
  struct Case {
    const char* games;
    const Observed* fresh;
  };
  for (const Case& c : {Case{"cb", &battle}, Case{"vb", &battle}, Case{"hb", &battle}, Case{"hw", &war},
                        Case{"cw", &war}, Case{"bw", &war}}) {
    const Observed after = play(c.games);
    EXPECT_EQ(c.fresh->observed, after.observed) << c.games;
    ASSERT_FALSE(after.trace.empty()) << c.games;
    EXPECT_EQ("quit", after.trace.back()) << c.games;
  }
}

}  // namespace
