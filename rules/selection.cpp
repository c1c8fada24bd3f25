// The selected unit on the map screen and its panels.
#include "rules/selection.h"

#include <cstdio>
#include <string>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "rules/go_to_planner.h"
#include "rules/labels.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/sight.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// While the message line is in use, the panel functions below return without drawing over it.
bool message_line_in_use() { return (game_state.option_bits & OPT_MESSAGE_LINE) != 0; }

bool on_map_screen() { return map_screen != nullptr && screen_hook::current_screen() == map_screen; }

}  // namespace

void unit_panel_text(const unit* u, char* buffer, int size) {
  // With no room even for the closing null, the buffer is left untouched.
  if (buffer == nullptr || size <= 0) return;
  std::string name;
  get_unit_names(u, &name, nullptr);
  char label[64] = {};
  format_unit_label(u, label, sizeof label);
  // Damaged steps count as gone: strength 10 with 2 lost and 3 damaged shows 5.
  const int steps = u->strength - u->lost_steps - u->damaged_steps;
  std::snprintf(buffer, static_cast<size_t>(size), "%s\n%s (%d)", name.c_str(), label, steps);
}

// Works in two parts: what belongs to the unit (trade, blink, path, range) goes first, then the
// view and panels, which are touched only when the current map is the one shown.
void deselect_unit(int redraw) {
  unit* u = game_state.selected_unit;
  if (u == nullptr) return;
  merchant_trade_income(u);
  KV_CHECK(u->hex >= 0, 176);
  // The blink is stopped here only for a unit without moves.
  if (!the_rules.unit_has_moves(u)) tactical_hex_set_blink(u->view, u->hex, 0);
  if (on_map_screen()) {
    update_side_sight();
    screen_hook::set_command_panel(2);
    // The sight update and the panel change must not drop the selection themselves.
    KV_CHECK(game_state.selected_unit != nullptr, 118);
  }
  if (u->has(UNIT_HAS_PATH)) unhighlight_go_to_path(u);
  clear_move_range();
  // Taken from the current map and not from current_view: in an unwatched planet battle these
  // differ, and the space view on screen then keeps its panels.
  tactical_map* view = current_map != nullptr ? current_map->view : nullptr;
  if (view != nullptr && view == shown_view()) {
    if (on_map_screen()) {
      set_space_sight_mode();
      screen_hook::set_command_panel(1);
    }
    tactical_map_unselect(view);
    show_unit_on_panels(nullptr, 0);
    if (redraw) {
      draw_tactical_map(view, 0, 0, 0, 0);
      refresh_screen();
    }
  }
}

void deselect_if_spent() {
  unit* u = game_state.selected_unit;
  // Passes no redraw, so the caller has to draw the view when the change should be seen.
  if (u != nullptr && !unit_may_act(u)) deselect_unit(0);
}

// The hex counts only by its sign; what is shown is the selected unit, wherever it stands. The
// clearing branch leaves the name line alone, while show_unit_on_panels clears that too when given
// null.
void show_hex_selection(int hex, int redraw) {
  if (message_line_in_use()) return;
  if (hex >= 0 && game_state.selected_unit != nullptr) {
    show_unit_on_panels(game_state.selected_unit, redraw);
  } else {
    screen_hook::show_owner_line(-1, nullptr, redraw);
    screen_hook::show_unit_status(-1, -1, -1, redraw);
  }
}

void show_selected_unit_panel(int redraw) {
  const unit* u = game_state.selected_unit;
  if (u == nullptr) return;
  KV_CHECK(u->hex >= 0, 175);
  show_hex_selection(u->hex, redraw);
}

void show_unit_on_panels(unit* u, int redraw) {
  if (message_line_in_use()) return;
  if (u == nullptr) {
    screen_hook::show_name_line(nullptr, redraw);
    screen_hook::show_owner_line(-1, nullptr, redraw);
    screen_hook::show_unit_status(-1, -1, -1, redraw);
    return;
  }
  KV_CHECK(u->live(), 927);
  KV_CHECK(u->type != nullptr && !u->has(UNIT_DEAD), 928);
  // A unit on a map that is not shown must not overwrite the panels of the one that is.
  if (u->view == nullptr || u->view != shown_view()) return;
  std::string class_name;
  get_unit_names(u, nullptr, &class_name);
  screen_hook::show_hex_name(class_name.c_str(), u->map, u->hex, redraw);
  char text[160];
  unit_panel_text(u, text, sizeof text);
  screen_hook::show_owner_line_at(u->map, u->hex, u->type->race, text, redraw);
  // An installation gets -1 for all three values, the same as an empty panel.
  if (is_installation(u))
    screen_hook::show_unit_status(-1, -1, -1, redraw);
  else
    screen_hook::show_unit_status(u->fuel, u->ammo, the_rules.unit_experience(u), redraw);
}
