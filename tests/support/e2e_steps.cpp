/*
 * Builds script steps from conditions on the global game state and actions that queue clicks and
 * keys. The steps of a side's turn hand values on through this file's globals: the "map" step
 * picks a unit and notes its hex, "selected" clicks a hex it can reach, and "moved" waits until it
 * has left the first one. A later turn overwrites these values, so a test must read them before
 * the next turn's steps run.
 */
#include "tests/support/e2e_steps.h"

#include <cstring>
#include <deque>
#include <fstream>

#include <SDL.h>

#include "base/game_state.h"
#include "base/game_text.h"
#include "rules/move_map.h"
#include "screens/battle_select.h"
#include "screens/command_panel.h"
#include "screens/map_screen.h"
#include "tests/support/screen_fixture.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"

namespace kvtest {

namespace {

unit* g_mover = nullptr;
int g_handovers = 0;
int g_from = -1, g_to = -1;

// Step names live as long as the script.
const char* step_name(const std::string& what, const std::string& label) {
  // A deque that grows at its end leaves its elements where they are, so pointers returned earlier
  // stay valid; a vector could move the strings.
  static std::deque<std::string> names;
  names.push_back(what + " " + label);
  return names.back().c_str();
}

// A unit of the side to move that may move, brought into view.
unit* pick_mover() {
  const int slot = map_current_player(&space_map);
  if (slot < 0) return nullptr;
  unit* first = nullptr;
  int x, y;
  for (unit* u = players[slot].units; u; u = u->next_of_owner) {
    if (u->map != &space_map || u->hex < 0 || is_installation(u) || !the_rules.unit_may_move(u)) continue;
    // A unit already in view is taken at once and the view stays put; the first one that may move
    // is kept in case none is in view.
    if (point_of_hex(u->hex, &x, &y)) return u;
    if (!first) first = u;
  }
  if (!first) return nullptr;
  center_on_hex(current_view, first->hex, 0);
  // point_of_hex relies on the cell positions of the last draw, so the view is drawn again after
  // centring and before the hex is looked up.
  draw_tactical_map(current_view, 0, 0, 0, 0);
  return point_of_hex(first->hex, &x, &y) ? first : nullptr;
}

}  // namespace

void click_widget(screen* s, int index) {
  const widget& w = s->form[index];
  click(w.x + w.w / 2, w.y + w.h / 2);
}

bool showing(screen* s) { return s && current_screen == s; }

void add_hot_seat_battle_steps(input_script& script, int battle_widget) {
  add_intro_step(script);
  script.step("title", [] { return showing(title_screen); }, [] { click_widget(title_screen, 1); });
  if (battle_widget >= 0) {
    // Static because the next step's condition reads it long after this function has returned.
    static int before = -1;
    script.step("battle selection", [] { return showing(battle_select_screen); }, [battle_widget] {
      before = game_state.scenario_index;
      click_widget(battle_select_screen, battle_widget);
    });
    // The change of scenario_index is the sign that the click was handled, so battle_widget must
    // stand for a battle other than the one already selected.
    script.step("battle picked", [] { return showing(battle_select_screen) && game_state.scenario_index != before; },
                [] { click_widget(battle_select_screen, 37); });  // side 2 human
  } else {
    script.step("battle selection", [] { return showing(battle_select_screen); },
                [] { click_widget(battle_select_screen, 37); });  // side 2 human
  }
  // Begin is clicked only after side_human[1], the second side counted from 0, has become 1;
  // otherwise the battle could start before the click on that side was handled.
  script.step("two humans", [] {
    return showing(battle_select_screen) && static_cast<battle_select_screen_class*>(battle_select_screen)->side_human[1] == 1;
  }, [] { click_widget(battle_select_screen, 24); });  // Begin
  script.step("briefing", [] { return showing(briefing_screen); }, [] { key(SDLK_RETURN); });
}

// Works out the pixel from the cell, then asks the hit test for the hex at that pixel and accepts
// only the same hex. On a false result x and y may have been written or not, so callers must not
// use them.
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
  if (!showing(map_screen) || current_map != &space_map) return false;
  const int slot = map_current_player(&space_map);
  return slot >= 0 && players[slot].human && !(game_state.option_bits & OPT_AI_TURN) &&
         command_panel.hot_keys[0] != '\0';
}

// Enter goes to whatever one-button box shows, but only one whose text equals game_text[92] raises
// the count.
void pass_handover() {
  if (!showing(one_button_box)) return;
  if (std::strcmp(static_cast<message_box*>(one_button_box)->text, game_text[92]) == 0) ++g_handovers;
  key(SDLK_RETURN);
}

void add_side_turn_steps(input_script& script, const std::string& label, bool end) {
  add_turn_start_steps(script, label);
  add_move_steps(script, label, end);
}

void add_turn_start_steps(input_script& script, const std::string& label) {
  // Before a turn: the "End of turn" box, or the report at once.
  script.step(step_name("turn", label), [] { return showing(status_report_screen) || showing(one_button_box); },
              pass_handover);
  // When the report came up at once, the step before did nothing and this one leaves it; when a
  // box came first, this one waits until the report has followed.
  script.step(step_name("status report", label), [] { return showing(status_report_screen); },
              [] { click_widget(status_report_screen, 1); });
}

void add_move_steps(input_script& script, const std::string& label, bool end) {
  script.step(step_name("map", label), map_turn_of_human, [] {
    g_mover = pick_mover();
    // With no unit to move, g_mover is null and the "selected" condition can't hold, so the script
    // stays there and the trace ends with this "map" step.
    if (!g_mover) return;
    g_from = g_mover->hex;
    int x = 0, y = 0;
    point_of_hex(g_from, &x, &y);
    click(x, y);
  });
  script.step(step_name("selected", label), [] { return g_mover && game_state.selected_unit == g_mover; }, [] {
    const int32_t* hexes = nullptr;
    const int n = list_reachable_hexes(g_mover, &hexes);
    for (int i = 0; i < n; ++i) {
      int x, y;
      // The starting hex is passed over because the next step waits for the unit to be on another
      // one. The first other hex in the list that can be clicked is taken.
      if (hexes[i] != g_from && point_of_hex(hexes[i], &x, &y)) {
        g_to = hexes[i];
        click(x, y);
        return;
      }
    }
  });
  // Tests that the unit has left its old hex, not that it reached g_to, and that the map takes the
  // human's input again, so that the keys typed next aren't sent too early.
  script.step(step_name("moved", label), [] { return g_mover && g_mover->hex != g_from && map_turn_of_human(); },
              [end] {
                if (!end) return;
                type_text("x");
                type_text("t");
                type_text("y");
              });
}

void write_video_driver(const std::string& file) {
  const char* name = SDL_GetCurrentVideoDriver();
  // SDL gives a null name while no video driver is initialised; the file is then written empty.
  std::ofstream(file) << (name ? name : "");
}

unit* moved_unit() { return g_mover; }
int moved_from() { return g_from; }
int moved_to() { return g_to; }
int handovers_passed() { return g_handovers; }

}  // namespace kvtest
