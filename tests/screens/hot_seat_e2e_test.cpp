// A predefined battle played hot-seat to the end of its second game turn by
// the real program, headless, with scripted window events: every side's turn
// opens with its status report, one unit moves by mouse, X, T and Y end the
// turn and the "End of turn" box hands over; then F3, the quick save and the
// game menu's quit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_state.h"
#include "app/game_text.h"
#include "rules/move_map.h"
#include "screens/command_panel.h"
#include "screens/map_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/standins_world.h"
#include "world/unit.h"

namespace {

constexpr const char* kDirVar = "KV_E2E_DIR";

void click_widget(screen* s, int index) {
  const widget& w = s->form[index];
  kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
}

// The middle of a hex of the shown view on the screen, when the last draw
// placed it wholly in the pane and the hit test finds it there.
bool point_of_hex(int hex, int* x, int* y) {
  tactical_map* v = current_view;
  if (!v || hex < 0 || hex >= static_cast<int>(v->cells.size()) || !tactical_hex_wholly_visible(v, hex)) return false;
  const tactical_hex& c = v->cells[static_cast<size_t>(hex)];
  *x = v->pane_x + c.screen_x + v->centre_x;
  *y = v->pane_y + c.screen_y + v->centre_y;
  int found = -1;
  return pixel_to_hex(v, *x, *y, &found) == 0 && found == hex;
}

bool map_turn_of_human() {
  if (!current_screen || current_screen != map_screen || current_map != &space_map) return false;
  const int slot = map_current_player(&space_map);
  return slot >= 0 && players[slot].human && !(game_state.option_bits & OPT_AI_TURN) &&
         command_panel.hot_keys[0] != '\0';
}

unit* g_mover = nullptr;
int g_handovers = 0;  // "End of turn" boxes passed
int g_from = -1, g_to = -1;

// A unit of the side to move that may move, brought into view.
unit* pick_mover() {
  const int slot = map_current_player(&space_map);
  unit* first = nullptr;
  int x, y;
  for (unit* u = players[slot].units; u; u = u->next_of_owner) {
    if (u->map != &space_map || u->hex < 0 || is_installation(u) || !the_rules.unit_may_move(u)) continue;
    if (point_of_hex(u->hex, &x, &y)) return u;
    if (!first) first = u;
  }
  if (!first) return nullptr;
  center_on_hex(current_view, first->hex, 0);
  draw_tactical_map(current_view, 0, 0, 0, 0);
  return point_of_hex(first->hex, &x, &y) ? first : nullptr;
}

void pass_handover() {
  if (current_screen != one_button_box) return;
  if (std::strcmp(static_cast<message_box*>(one_button_box)->text, game_text[92]) == 0) ++g_handovers;
  kvtest::key(SDLK_RETURN);
}

void add_side_turn(kvtest::input_script& script, int turn, int side) {
  const std::string t = std::to_string(turn) + "." + std::to_string(side);
  static std::vector<std::string> names;
  auto name = [&](const char* what) {
    names.push_back(std::string(what) + " " + t);
    return names.back().c_str();
  };
  // Before a turn: the "End of turn" box, or the report at once.
  script.step(name("turn"), [] {
    return current_screen && (current_screen == status_report_screen || current_screen == one_button_box);
  }, pass_handover);
  script.step(name("status report"), [] { return current_screen && current_screen == status_report_screen; },
              [] { click_widget(status_report_screen, 1); });
  script.step(name("map"), map_turn_of_human, [] {
    g_mover = pick_mover();
    if (!g_mover) return;
    g_from = g_mover->hex;
    int x = 0, y = 0;
    point_of_hex(g_from, &x, &y);
    kvtest::click(x, y);
  });
  script.step(name("selected"), [] { return g_mover && game_state.selected_unit == g_mover; }, [] {
    const int32_t* hexes = nullptr;
    const int n = list_reachable_hexes(g_mover, &hexes);
    for (int i = 0; i < n; ++i) {
      int x, y;
      if (hexes[i] != g_from && point_of_hex(hexes[i], &x, &y)) {
        g_to = hexes[i];
        kvtest::click(x, y);
        return;
      }
    }
  });
  script.step(name("moved"), [] { return g_mover && g_mover->hex != g_from && map_turn_of_human(); }, [] {
    kvtest::type_text("x");
    kvtest::type_text("t");
    kvtest::type_text("y");
  });
}

TEST(E2EChild, PlaysAHotSeatBattleForTwoTurns) {
  const char* dir = std::getenv(kDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.AHotSeatBattleForTwoTurnsThenQuickSaveAndQuit";
  static kvtest::input_script script;
  kvtest::add_intro_step(script);
  script.step("title", [] { return current_screen && current_screen == title_screen; },
              [] { click_widget(title_screen, 1); });
  script.step("battle selection", [] { return current_screen && current_screen == battle_select_screen; },
              [] { click_widget(battle_select_screen, 15); });
  script.step("battle picked", [] { return game_state.scenario_index == 1; },
              [] { click_widget(battle_select_screen, 37); });  // side 2 human
  script.step("both human", [] { return current_screen == battle_select_screen; },
              [] { click_widget(battle_select_screen, 24); });
  script.step("briefing", [] { return current_screen && current_screen == briefing_screen; },
              [] { kvtest::key(SDLK_RETURN); });
  for (int turn = 1; turn <= 2; ++turn)
    for (int side = 0; side < 2; ++side) add_side_turn(script, turn, side);
  script.step("third turn", [] {
    return current_screen && (current_screen == status_report_screen || current_screen == one_button_box);
  }, pass_handover);
  script.step("third report", [] { return current_screen && current_screen == status_report_screen; },
              [] { click_widget(status_report_screen, 1); });
  script.step("F3", map_turn_of_human, [] { kvtest::key(SDLK_F3); });
  script.step("quick save", [] { return last_message_line == game_text[235] || last_message_line == game_text[236]; },
              [] {
                const int slot = panel_slot_of_command(67);
                if (slot >= 0) click_widget(map_screen, MW_FIRST_FACE + slot);
              });
  script.step("quit", [] { return last_message_line == game_text[479] && !message_line_showing(); }, [dir] {
    std::ofstream(std::string(dir) + "/handovers") << g_handovers;
    for (const char* k : {"x", "o", "l", "q", "y"}) kvtest::type_text(k);
  });
  kvtest::run_program_scripted(script, dir);
}

int run_child(const char* test, const kvtest::TempDir& dir) {
  return kvtest::run_test_in_child(test, {std::string(kDirVar) + "=" + dir.path(), "SDL_VIDEODRIVER=dummy",
                                          "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"});
}

TEST(EndToEnd, AHotSeatBattleForTwoTurnsThenQuickSaveAndQuit) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  EXPECT_EQ(0, run_child("E2EChild.PlaysAHotSeatBattleForTwoTurns", dir));
  const std::vector<std::string> trace = kvtest::read_trace(dir.file("trace"));
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ("quit", trace.back());
  EXPECT_EQ("4", dir.read("handovers"));  // one before every turn after the first
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
}

}  // namespace
