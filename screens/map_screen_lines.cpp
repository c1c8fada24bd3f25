// The map screen's status lines and panels, and the ways back to it.
#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "base/text.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/font.h"
#include "media/shapes.h"
#include "platform/clock.h"
#include "rules/combat_results.h"
#include "rules/hex_info.h"
#include "rules/planet_entry.h"
#include "rules/selection.h"
#include "rules/unit_commands.h"
#include "screens/command_panel.h"
#include "screens/map_screen.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/views.h"

namespace {

map_screen_class* ms() { return built_map_screen(); }
// The map screen's widgets may be drawn: it is current and built as the map screen.
bool drawable() { return map_screen_is_current() && ms() != nullptr; }

// Gives -1 without a map, so callers test the slot before using it as an index into players.
int side_to_move(const map_record* map) { return map ? map_current_player(map) : -1; }
bool local_human_on_current_map() { return local_human(side_to_move(current_map)); }
// The view on screen can belong to another map than the current one; lines about the current map
// are held back then.
bool shown_is_current_view() { return current_map && shown_view() && shown_view() == current_map->view; }
// While a text entry or the message line is open, the bottom panels must not be drawn over it.
bool panels_covered() { return entry_open || (game_state.option_bits & OPT_MESSAGE_LINE); }

// Has no test for a missing screen: callers check drawable() first. Clearing laid_out makes the
// widget take up its new text.
void redraw(int index, int refresh) {
  map_screen_class* s = ms();
  s->form[index].laid_out = 0;
  draw_widget(s->form, index, s->widget_count);
  if (refresh) refresh_screen();
}

// Copies text into buffer and centres it in the widget.
void set_centred(int index, char* buffer, size_t size, const char* text) {
  map_screen_class* s = ms();
  widget& w = s->form[index];
  // The widget keeps a pointer, so the text goes into a buffer of the screen object. In the status
  // line, 144 wide, a text 100 wide starts at (144 - 100) / 2 = 22; without a font the width
  // counts as 0. Null empties the line.
  if (text) {
    std::snprintf(buffer, size, "%s", text);
    w.text = buffer;
    const int width = text_font ? text_width(text_font, buffer) : 0;
    w.text_x = static_cast<int16_t>((w.w - width) / 2);
  } else {
    buffer[0] = '\0';
    w.text = nullptr;
  }
}

}  // namespace

void set_status_line(const char* text, int refresh) {
  if (!drawable()) return;
  map_screen_class* s = ms();
  set_centred(MW_STATUS_LINE, s->status_text, sizeof s->status_text, text);
  redraw(MW_STATUS_LINE, refresh);
}

void show_status_text(const char* text, int refresh) { set_status_line(text, refresh); }

void show_rp_line(int slot, int refresh) {
  if (!drawable()) return;
  map_screen_class* s = ms();
  // The slot is validated before it indexes players. A value of -1 stands for a player whose
  // points are not to be shown, and leaves the line empty.
  const int value = !valid_slot(slot) || !local_human(slot) ? -1 : players[slot].rp;
  widget& w = s->form[MW_RP_LINE];
  if (local_human_on_current_map() && shown_is_current_view() && value >= 0) {
    std::snprintf(s->rp_text, sizeof s->rp_text, "%d %s", value, game_text_entry(6));
    w.text = s->rp_text;
  } else {
    s->rp_text[0] = '\0';
    w.text = nullptr;
  }
  redraw(MW_RP_LINE, refresh);
}

void map_screen_ai_ticker() {
  if (!drawable()) return;
  map_screen_class* s = ms();
  uint32_t now = 0;
  // Calls that come before 500 ms have passed change nothing, so the ticker may be called as often
  // as convenient.
  if (!platform::ms_passed_since(s->ticker_time, 500, &now)) return;
  s->ticker_time = now;
  // A cycle has nine steps. The first shows the bare text, the second one dot on each side, and
  // the ninth eight dots; the step then returns to 0 and the dots are cleared here on the next
  // call.
  if (s->ticker_step == 0) s->ticker_dots[0] = '\0';
  ++s->ticker_step;
  std::snprintf(s->ticker_line, sizeof s->ticker_line, "%s%s%s", s->ticker_dots, game_text_entry(7), s->ticker_dots);
  const size_t n = std::strlen(s->ticker_dots);
  // Leaves room for the terminator: the ten-byte buffer takes at most nine dots.
  if (n + 1 < sizeof s->ticker_dots) {
    s->ticker_dots[n] = '.';
    s->ticker_dots[n + 1] = '\0';
  }
  set_centred(MW_STATUS_LINE, s->status_text, sizeof s->status_text, s->ticker_line);
  s->form[MW_STATUS_LINE].transparent = 0;
  redraw(MW_STATUS_LINE, 0);
  if (s->ticker_step >= 9) s->ticker_step = 0;
}

void show_hex_tooltip(int hex, int terrain_class, int column, int row, int refresh) {
  if (!drawable()) return;
  map_screen_class* s = ms();
  char line[80];
  const char* shown = nullptr;
  const int slot = side_to_move(current_map);
  // The text for a player who is not human takes precedence over the hex under the mouse, unless
  // the planet terrain view is on.
  if (!(game_state.option_bits & OPT_PLANET_TERRAIN_VIEW) && !(valid_slot(slot) && players[slot].human)) {
    shown = game_text_entry(7);
  } else if (hex >= 0 && terrain_class >= 0) {
    const char* name;
    // A space hex counts as unexplored when nobody is to move, when it is off the map, or when the
    // mover's race bit is clear: race 3 tests bit value 8. The earlier tests must stay first, as
    // they guard the lookups in players and the map.
    const bool unexplored =
        current_map && current_map->is_space() &&
        (slot < 0 || !hex_on_map(current_map, hex) ||
         !(current_map->hex(hex)->explored & (1u << (players[slot].race & 7))));
    if (unexplored)
      name = terrain_names ? terrain_names[0] : "";
    else if (terrain_class == 4)
      name = game_text_entry(225);
    else if (terrain_class == 14)
      name = game_text_entry(226);
    else
      name = terrain_names && terrain_class < game_text_size().terrain_names ? terrain_names[terrain_class] : "";
    std::snprintf(line, sizeof line, "%s (%d,%d)", name, column, row);
    shown = line;
  }
  // With neither case met, shown is still null and the line is emptied.
  set_centred(MW_STATUS_LINE, s->status_text, sizeof s->status_text, shown);
  KV_CHECK(!s->form[MW_STATUS_LINE].transparent, 4057);
  redraw(MW_STATUS_LINE, 1);
  if (refresh) refresh_screen();
}

void refresh_status_line() {
  // Limited to the status line's surroundings: the widget starts at (207, 4) and its 144 by 17
  // area ends at 351 and 21.
  if (map_screen_is_current()) refresh_rect(207, 4, 353, 21);
}

void hover_hex(int hex, int redraw_flag) {
  if (hex < 0 || !map_screen_is_current()) return;
  // A negative result means there is no odds cursor for this hex, and the plain cursor 0 is used.
  const int cursor = combat_odds_preview(hex);
  select_cursor(cursor >= 0 ? cursor : 0);
  show_hex_info(hex, redraw_flag);
}

namespace {

void draw_small_emblem(int race, int x, int y) {
  if (race_emblem_shapes && valid_race(race))
    draw_shape(&screen_viewport, race_emblem_shapes, emblem_frame(race, 2), x, y);
}

}  // namespace

namespace {

// The unit panel widget with the name when it may be drawn.
widget* unit_panel_for(const char* name) {
  // Null tells the caller to draw nothing at all.
  if (!drawable() || panels_covered()) return nullptr;
  map_screen_class* s = ms();
  std::snprintf(s->panel_text, sizeof s->panel_text, "%s", name ? name : "");
  widget* w = &s->form[MW_UNIT_PANEL];
  w->text = name ? s->panel_text : nullptr;
  return w;
}

}  // namespace

void show_unit_panel(int race, const char* name, int entrenchment, int pips, int refresh) {
  widget* panel = unit_panel_for(name);
  if (!panel) return;
  widget& w = *panel;
  // The widget is redrawn first; the entrenchment, pips and emblem are not part of it and would be
  // painted over if they came earlier.
  redraw(MW_UNIT_PANEL, 0);
  // A negative entrenchment or pip count leaves that item out. With the panel at (320, 432), the
  // entrenchment text lands at (484, 447) and the pips at (484, 434).
  if (entrenchment >= 0 && text_font) {
    char line[32];
    std::snprintf(line, sizeof line, "%s%d", game_text_entry(227), entrenchment);
    draw_text_nonempty(&screen_viewport, w.x + 164, w.y + 15, text_font, line,
                       widget_colour_table(text_font, kPanelTextColour));
  }
  if (pips >= 0) draw_pip_bar(w.x + 164, w.y + 2, pips);
  if (name) draw_small_emblem(race, w.x, w.y - 1);
  if (refresh) refresh_screen();
}

void show_unit_panel_name(int race, const char* name, int refresh) {
  widget* panel = unit_panel_for(name);
  if (!panel) return;
  widget& w = *panel;
  // The name sits five pixels lower for this one drawing. The shift is undone below, or each call
  // would move the text further down and show_unit_panel would inherit it.
  w.text_y = static_cast<int16_t>(w.text_y + 5);
  redraw(MW_UNIT_PANEL, 0);
  if (name) draw_small_emblem(race, w.x, w.y - 1);
  w.text_y = static_cast<int16_t>(w.text_y - 5);
  if (refresh) refresh_screen();
}

void show_name_line(const char* name, int refresh) {
  const char* shown = name;
  // Without a name, a planet map falls back to its own name, while a space map leaves the line
  // empty.
  if (!shown && current_map && !current_map->is_space() && (shown_is_current_view() || !map_screen_is_current()))
    shown = current_map->name.c_str();
  if (!drawable()) return;
  map_screen_class* s = ms();
  set_centred(MW_NAME_LINE, s->name_text, sizeof s->name_text, shown);
  redraw(MW_NAME_LINE, refresh);
}

void show_hex_name(const char* name, map_record* map, int hex, int refresh) {
  if (!map) {
    show_name_line(nullptr, refresh);
    return;
  }
  // A map shown in some other view must not overwrite the line of the one on screen.
  if (map->view && shown_view() && map->view != shown_view()) return;
  // The name is withheld when there is no hex, when the side to move is not a local human, or when
  // the hex cannot be seen. Dropping it passes null on, so the planet's name may appear instead.
  const bool drop = hex < 0 || !local_human(side_to_move(map)) || !the_rules.can_see_hex(map, hex) ||
                    (shown_view() && !shown_is_current_view());
  show_name_line(drop ? nullptr : name, refresh);
}

void show_unit_status(int fuel, int ammo, int experience, int refresh) {
  if (!drawable() || panels_covered()) return;
  KV_CHECK(fuel < 200, 3810);
  draw_unit_status(MW_UNIT_STATUS, fuel, ammo, experience, refresh);
}

void show_combat_forecast(int attacker_loss, int defender_loss, int refresh) {
  if (!drawable() || panels_covered()) return;
  map_screen_class* s = ms();
  widget& w = s->form[MW_UNIT_STATUS];
  // The forecast shares the unit status widget. Its text is removed so the redraw leaves an empty
  // area for the two lines drawn directly at 5 and 15 pixels down.
  w.text = nullptr;
  redraw(MW_UNIT_STATUS, 0);
  // A negative attacker loss only clears the forecast.
  if (attacker_loss >= 0 && text_font) {
    const uint8_t* colours = widget_colour_table(text_font, kPanelTextColour);
    draw_text_nonempty(&screen_viewport, w.x, w.y + 5, text_font, game_text_entry(228), colours);
    char line[64];
    // The game text itself is the format, so entry 229 must take exactly two integers, attacker
    // first.
    std::snprintf(line, sizeof line, game_text_entry(229), attacker_loss, defender_loss);
    draw_text_nonempty(&screen_viewport, w.x, w.y + 15, text_font, line, colours);
  }
  if (refresh) refresh_screen();
}

void show_owner_line(int race, const char* line, int refresh) {
  if (!drawable() || panels_covered()) return;
  map_screen_class* s = ms();
  widget& w = s->form[MW_OWNER_LINE];
  // Copied because the widget keeps the pointer after this call returns.
  copy_text(s->owner_text, sizeof s->owner_text, line ? line : "");
  w.text = line ? s->owner_text : nullptr;
  redraw(MW_OWNER_LINE, 0);
  if (line) draw_small_emblem(race, w.x, w.y - 1);
  if (refresh) refresh_screen();
}

void show_owner_line_at(map_record* map, int hex, int race, const char* line, int refresh) {
  if (entry_open) return;
  if (!map) {
    show_owner_line(-1, nullptr, refresh);
    return;
  }
  if (map->view && shown_view() && map->view != shown_view()) return;
  // An unseen hex loses its owner line, except when the current map is shown and a local human is
  // to move. The emblem goes with it, since show_owner_line draws one only beside a line.
  if (!(shown_is_current_view() && local_human(side_to_move(map))) && hex >= 0 && !the_rules.can_see_hex(map, hex))
    line = nullptr;
  show_owner_line(race, line, refresh);
}

// ---- Back to the map -------------------------------------------------------------------

void return_to_map_screen(int refresh) {
  right_dragging = 0;
  KV_CHECK(!(game_state.option_bits & OPT_LANDING_MODE), 477);
  // Without a map built (a box closed before any battle) only the screen shows.
  const bool have_map = shown_view() != nullptr && current_map != nullptr;
  // The saved position comes back before anything is drawn, so the map appears where the player
  // left it.
  if (have_map) restore_view_position();
  if (map_screen) map_screen->screen_show();
  // Done before the unit panel is filled, so a unit dropped here is not shown there.
  deselect_if_spent();
  if (game_state.selected_unit) show_selected_unit_panel(0);
  set_command_panel(PANEL_LAST);
  if (have_map) {
    set_map_panes(24, 28, 510, 400);
    show_current_rp(0);
    if (current_view) draw_tactical_map(current_view, 0, 0, 0, 0);
    // The hover is ended and begun again, so that it is worked out afresh for the redrawn map.
    map_drag_hover(nullptr);
    map_drag_hover(current_view);
  }
  if (refresh) refresh_screen();
  animation_timers_start();
}

void back_to_map() { return_to_map_screen(1); }

void select_unit_and_return(unit* u) {
  map_record* planet = game_state.ground_phase_planet;
  // A unit without moves gives way to the next transport at the planet. When there is none, or the
  // search comes back to the same unit, the ground phase starts instead and the map screen is not
  // shown. A null unit skips this and returns to the map with no new selection.
  if (u && !the_rules.unit_has_moves(u)) {
    unit* next = planet ? next_transport_at_planet(u, planet) : nullptr;
    if (!next || next == u) {
      // Running out of transports is expected only during landing mode.
      KV_CHECK(game_state.option_bits & OPT_LANDING_MODE, 3992);
      if (planet) start_ground_phase(&unit_selection, planet);
      return;
    }
    u = next;
  }
  restore_view_position();
  set_map_panes(24, 28, 510, 400);
  if (map_screen) map_screen->screen_show();
  if (u) select_and_center_unit(u);
  set_command_panel(PANEL_LANDING);
  show_current_rp(0);
  if (current_view) draw_tactical_map(current_view, 0, 0, 0, 0);
  refresh_screen();
  animation_timers_start();
}

namespace {

void ask(int which) {
  panel_ask(game_text_entry(143), 55, 8);
  if (key_help_on && current_view) draw_tactical_map(current_view, 0, 0, 0, 0);
  refresh_screen();
}

}  // namespace

void ask_ground_war() { ask(1); }
void ask_ground_war2() { ask(2); }

void leave_strategic_map() {
  // Cleared first, because the drawing and input code tests this bit to tell the overview from the
  // hex map.
  game_state.option_bits &= ~OPT_STRATEGIC_MAP;
  restore_view_position();
  // The overview has three ways out: a long-range order returns to the unit's panel and needs its
  // unit still selected, the transport screen shows itself again, and otherwise the main panel
  // comes back.
  if (game_state.option_bits & OPT_LONG_RANGE_NAV) {
    KV_CHECK(game_state.selected_unit != nullptr, 897);
    set_command_panel(PANEL_UNIT);
    refresh_screen();
    game_state.option_bits &= ~OPT_LONG_RANGE_NAV;
  } else if (transport_screen && current_screen == transport_screen) {
    transport_screen->screen_show();
  } else {
    set_command_panel(PANEL_MAIN);
  }
  const int slot = side_to_move(current_map);
  if (current_view && valid_slot(slot)) {
    // The hexsides and markers are set to the moving player's choices before the map is drawn
    // below.
    hexsides_follow_player(current_view, slot);
    tactical_map_show_markers(current_view, (players[slot].display_flags & PLAYER_MARKERS) ? 1 : 0);
  }
  animation_timers_start();
  if (current_view) draw_tactical_map(current_view, 0, 0, 0, 0);
  refresh_screen();
}

void open_unit_info() {
  if (!game_state.selected_unit) return;
  game_state.option_bits2 |= OPT2_UNIT_INFO_OPEN;
  // Saved before the other screen opens; return_to_map_screen restores it.
  save_view_position();
  if (unit_info_screen) unit_info_screen->screen_show();
}
