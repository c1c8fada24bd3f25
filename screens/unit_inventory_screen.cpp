/*
 * Drives a form of eight unit cells from the linked unit list of the player to move. screen_show
 * cuts that list into pages for both modes, fill_page puts one page into cell_unit and the cell
 * widgets, and cell_text writes the cursor cell's statistics. Keys, buttons and clicks change the
 * page, the mode or the cursor and then redraw what depends on it. The cursor is a shape painted
 * over the form, so draw_cursor has to follow each full draw. The page starts are plain unit
 * pointers taken when the screen is shown, so they hold only while those units exist.
 */
#include "screens/unit_inventory_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/game_state.h"
#include "base/game_text.h"
#include "base/text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "platform/clock.h"
#include "rules/labels.h"
#include "rules/map_click.h"
#include "screens/list_keys.h"
#include "screens/unit_pictures.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/tactical_map_scroll.h"
#include "ui/timers.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

// Also set by the click that moves the cursor to another cell, so a quick second click there
// already counts as a double click.
uint32_t inventory_last_click_ms = 0;

namespace {

using I = unit_inventory_screen_class;

constexpr const char* kStrengthShapes = "shapes\\strn.shp";
constexpr const char* kTechShapes = "shapes\\tech.shp";
constexpr int kPrevId = 28, kNextId = 32, kSwitchId = 80, kExitId = 81, kCellId = 85;
constexpr int kSpaceSwitch = 86, kGroundSwitch = 80, kPressedButton = 78;
constexpr int kCursorShape = 84, kCellShape = 85, kPipLit = 88, kPipDark = 89;
// Shape number of each race's first strength picture; the number of undamaged steps is added to
// it. kTechBase works the same way with the tech level.
constexpr int kStrengthBase[7] = {0, 15, 30, 50, 65, 80, 95};
constexpr int kTechBase[7] = {0, 6, 12, 18, 24, 30, 36};
constexpr uint32_t kDoubleClickMs = 300;

// Null when the global screen is absent or of another class; the key handlers then return 0 and do
// nothing.
I* self() { return dynamic_cast<I*>(unit_inventory_screen); }

// The one filter behind the pages and the cells. Both must use it, or a page start would not match
// the units counted from it.
bool listed(const unit* u, int mode) {
  if (u == nullptr || !u->live() || u->type == nullptr || u->type->installation) return false;
  return mode == 1 ? u->type->ground != 0 : u->type->ground == 0;
}

// The search starts behind u, so u itself is not returned. A null u gives null.
unit* next_listed(unit* u, int mode) {
  for (u = u ? u->next_of_owner : nullptr; u != nullptr && !listed(u, mode); u = u->next_of_owner) {
  }
  return u;
}

unit* first_listed(int slot, int mode) {
  if (slot < 0 || slot >= MAX_PLAYERS) return nullptr;
  unit* u = players[slot].units;
  // The list head has to be tested by itself, because next_listed looks only at the units after
  // the one it is given.
  return listed(u, mode) ? u : next_listed(u, mode);
}

// Page starts of one mode; returns the page count.
int list_pages(int slot, int mode, unit* starts[120]) {
  // Walks the list in steps of eight listed units and notes where each page begins. With 17 units
  // the starts are the 1st, 9th and 17th, so 3 pages; with 16 the walk ends on null after the
  // second start, so no empty page is added. A player without listed units still gets 1 page,
  // whose start is null. At most 119 starts are stored.
  for (int k = 0; k < 120; ++k) starts[k] = nullptr;
  starts[0] = first_listed(slot, mode);
  int pages = 1;
  unit* u = starts[0];
  while (u != nullptr && pages < I::kMaxPages) {
    for (int k = 0; k < 8 && u != nullptr; ++k) u = next_listed(u, mode);
    if (u == nullptr) break;
    starts[pages++] = u;
  }
  return pages;
}

// n is passed on as a move_cursor direction, so it has to follow that method's numbering from 1 to
// 4.
int line_keys(int n) {
  I* s = self();
  if (s == nullptr) return 0;
  sound_click();
  s->move_cursor(n);
  return 1;
}

int page_keys(int n) {
  I* s = self();
  if (s == nullptr) return 0;
  sound_click();
  s->turn_page(n);
  return 1;
}

}  // namespace

void unit_inventory_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  shape_table* strength = load_shape_table(kStrengthShapes);
  load_shape_table(kTechShapes);
  form = form_alloc(W_COUNT);
  widget* f = form;
  f[W_BACKGROUND].at(0, 0).picture(kScreenShapes, 4).release(widget_release_cb);
  f[W_PREVIOUS].at(374, 394).picture(kScreenShapes, 28, 27).no_fill().id(kPrevId);
  f[W_NEXT].placed(PLACE_BELOW, W_PREVIOUS, 0, 5).picture(kScreenShapes, 32, 31).no_fill().id(kNextId);
  f[W_SWITCH].at(436, 408).picture(kScreenShapes, kSpaceSwitch, kPressedButton).id(kSwitchId);
  f[W_EXIT].placed(PLACE_RIGHT, W_SWITCH, 14, 0).picture(kScreenShapes, 81, kPressedButton).id(kExitId);
  // Relies on the page buttons, the switch and the exit button having consecutive indices, 1 to 4.
  for (int i = W_PREVIOUS; i <= W_EXIT; ++i) f[i].press(widget_press_cb).enter(widget_enter_cb).leave(widget_leave_cb);
  f[W_PAGE].at(23, 26).area(100, 10).with_text(label_font, page_text, 0, 0, 0);
  // The strength and tech pictures stand to the left of the cell frame, one pixel clear of it.
  const int strength_w = shape_extent_width(strength, 0) + 1;
  for (int n = 0; n < 8; ++n) {
    const int column = n / 4, row = n % 4;
    const int x = 83 + 136 * column, y = 73 + 93 * row;
    // Each cell owns 13 consecutive widgets. Eight groups from index 6 end at 109, right before
    // W_LABELS at 110; a further part in the group would need the stride and all later indices
    // changed.
    widget* c = &f[W_CELLS + 13 * n];
    c[C_FRAME].at(x, y).picture(kScreenShapes, kCellShape).press(widget_press_cb).id(kCellId);
    c[C_PICTURE].at(x, y + 2).no_fill();
    c[C_PICTURE].no_shape = 1;
    c[C_PLANET].at(x, y - 10).area(100, 10).no_fill().with_text(label_font, planet_text[n], 0, 0, 0).id(2002);
    const int sx = x - strength_w, sy = y + 2;
    c[C_STRENGTH].at(sx, sy).picture(kStrengthShapes, 0).no_fill();
    // The spots have no picture. They are small areas over the number pictures that carry the help
    // ids 2000 to 2003.
    c[C_STRENGTH_SPOT].at(sx + 22, sy + 36).area(18, 15).no_fill().id(2000);
    c[C_TECH].at(sx, sy - 18).picture(kTechShapes, 0).no_fill();
    c[C_TECH_SPOT].at(sx + 22, sy - 18 + 36).area(18, 15).no_fill().id(2001);
    for (int k = 0; k < 5; ++k) c[C_PIP + k].at(x + 5 + 8 * k, y + 72).picture(kScreenShapes, kPipDark).no_fill().id(89);
    c[C_PIP_SPOT].at(x + 5, y + 72).area(60, 12).no_fill().id(2003);
  }
  f[W_LABELS].at(346, 84).picture(kScreenShapes, 9).with_text(label_font, labels_text, 0, 7, 8);
  f[W_VALUES].placed(PLACE_RIGHT, W_LABELS, 10, 0).picture(kScreenShapes, 10).with_text(label_font, values_text, 0, 0, 8);
  f[W_HELP].at(35, 451).picture(kScreenShapes, 79).with_text(label_font, nullptr, 0, 3, 5).id(79);
  help_line = &f[W_HELP];
  widget_count = W_COUNT;
}

void unit_inventory_screen_class::screen_show() {
  animation_timers_stop();
  // The cursor and both pages start over each time the screen is shown, since the unit lists may
  // have changed.
  cursor_column = cursor_row = 0;
  space_page = ground_page = 0;
  const int slot = map_current_player(current_map);
  ground_pages = list_pages(slot, 1, ground_page_start);
  space_pages = list_pages(slot, 0, space_page_start);
  // The switch picture carries the mode from one showing to the next, so mode is read back from it
  // before the cells are filled.
  mode = form[W_SWITCH].shape_num[0] == kSpaceSwitch ? 0 : 1;
  fill_page();
  // The handlers stay registered until unregister_list_keys; both ways out of this screen call it.
  register_list_keys(line_keys, page_keys, line_keys);
  show_form(form, widget_count, 0, 0);
  draw_cursor();
  current_screen = this;
}

void unit_inventory_screen_class::fill_page() {
  // Every cell is blanked first: no unit, no pictures, no hover callbacks, no planet text. Cells
  // behind the last unit of a short page therefore show nothing and give no help.
  for (int n = 0; n < 8; ++n) {
    cell_unit[n / 4][n % 4] = nullptr;
    for (int part : {int(C_FRAME), int(C_PICTURE), int(C_STRENGTH), int(C_TECH), C_PIP + 0, C_PIP + 1, C_PIP + 2, C_PIP + 3,
                     C_PIP + 4}) {
      cell(n, part).no_shape = 1;
      cell(n, part).transparent = 1;
    }
    for (int part : {int(C_FRAME), int(C_STRENGTH_SPOT), int(C_TECH_SPOT), int(C_PIP_SPOT), int(C_PLANET)}) {
      cell(n, part).on_enter = nullptr;
      cell(n, part).on_leave = nullptr;
    }
    planet_text[n][0] = '\0';
  }
  const int page = mode == 1 ? ground_page : space_page;
  const int pages = mode == 1 ? ground_pages : space_pages;
  std::snprintf(page_text, sizeof page_text, kPageLineFormat, page + 1, pages);
  // The start is null when the mode has no units, and the loop below is then skipped.
  unit* u = (mode == 1 ? ground_page_start : space_page_start)[page];
  for (int n = 0; n < 8 && u != nullptr; ++n) {
    // The first cell takes the page start itself; each later cell takes the next listed unit, so
    // the order matches list_pages.
    if (n > 0) u = next_listed(u, mode);
    if (u == nullptr) break;
    cell_unit[n / 4][n % 4] = u;
    const unit_type& t = *u->type;
    for (int part : {int(C_FRAME), int(C_STRENGTH), int(C_TECH), C_PIP + 0, C_PIP + 1, C_PIP + 2, C_PIP + 3, C_PIP + 4})
      cell(n, part).no_shape = 0;
    for (int part : {int(C_FRAME), int(C_STRENGTH_SPOT), int(C_TECH_SPOT), int(C_PIP_SPOT), int(C_PLANET)}) {
      cell(n, part).on_enter = widget_enter_cb;
      cell(n, part).on_leave = widget_leave_cb;
    }
    // Only ground units get this line. The name is cut to 30 characters, which fits the 32 bytes
    // with its end mark; a unit without a map reads "Transport".
    if (mode == 1)
      std::snprintf(planet_text[n], sizeof planet_text[n], "%.30s", u->map != nullptr ? u->map->name.c_str() : "Transport");
    // The base tables have seven entries, so a race outside 0 to 6 falls back to 0 instead of
    // reading past them.
    const int race = (t.race >= 0 && t.race < 7) ? t.race : 0;
    // A unit without an undamaged step has no strength picture.
    const int steps = u->strength - u->damaged_steps - u->lost_steps;
    // For race 2 with strength 10, 2 damaged and 1 lost step, 7 steps are left and the shape is 30
    // + 7 - 1 = 36.
    const int strength = kStrengthBase[race] + steps - 1;
    widget& sp = cell(n, C_STRENGTH);
    if (steps > 0 && strength < shape_count(load_shape_table(kStrengthShapes)))
      sp.shape_num[0] = static_cast<int16_t>(strength);
    else
      sp.no_shape = 1;
    widget& tp = cell(n, C_TECH);
    // For race 3 at tech level 2 the shape is 18 + 2 - 1 = 19. A number the file does not hold
    // hides the picture.
    const int tech = kTechBase[race] + t.tech_level - 1;
    if (tech >= 0 && tech < shape_count(load_shape_table(kTechShapes)))
      tp.shape_num[0] = static_cast<int16_t>(tech);
    else
      tp.no_shape = 1;
    set_unit_picture(cell(n, C_PICTURE), &t);
    const int level = the_rules.unit_experience_level(u);
    // At level 3 the first three pips are lit and the last two dark.
    for (int k = 1; k <= 5; ++k) cell(n, C_PIP + k - 1).shape_num[0] = static_cast<int16_t>(level >= k ? kPipLit : kPipDark);
  }
  cell_text();
}

void unit_inventory_screen_class::cell_text() {
  // Builds two texts that line up only through their line breaks. Each value line and each blank
  // line must match a line of the label entries, so a change in one column needs the same change
  // in the other.
  labels_text[0] = values_text[0] = '\0';
  form[W_LABELS].text = labels_text;
  form[W_VALUES].text = values_text;
  const unit* v = cursor_unit();
  if (v == nullptr) {
    // Taking the text pointers away leaves both panels as bare pictures when the cursor is on an
    // empty cell.
    form[W_LABELS].text = form[W_VALUES].text = nullptr;
    return;
  }
  const unit_type& t = *v->type;
  std::string name;
  get_unit_names(v, &name, nullptr);
  const char* target = game_text_entry(t.target_type == 1 ? 71 : 72);
  append_format(labels_text, sizeof labels_text, "%.40s\n\n", name.c_str());
  // Skips the name line and the blank line under it, which exist only in the label column.
  append_format(values_text, sizeof values_text, "\n\n");
  if (t.installation) {
    append_format(labels_text, sizeof labels_text, "%s", game_text_entry(t.ground ? 376 : 377));
    append_format(values_text, sizeof values_text, "%d\n", the_rules.installation_cost(v->map, &t));
    if (t.ground)
      append_format(values_text, sizeof values_text, "%d\n", the_rules.installation_income(v->map, &t));
    else
      append_format(values_text, sizeof values_text, "0\n");
    append_format(values_text, sizeof values_text, "%s\n", target);
    if (!t.ground) append_format(values_text, sizeof values_text, "%d\n", t.spotting);
    return;
  }
  append_format(labels_text, sizeof labels_text, "%s%s", game_text_entry(t.ground ? 374 : 375), game_text_entry(t.ground ? 100 : 82));
  if (t.ground)
    append_format(labels_text, sizeof labels_text, "%s%s", game_text_entry(83), game_text_entry(84));
  else
    append_format(labels_text, sizeof labels_text, "%s", game_text_entry(85));
  append_format(values_text, sizeof values_text, "%d\n", t.cost);
  if (t.ground) append_format(values_text, sizeof values_text, "%s\n", target);
  append_format(values_text, sizeof values_text, "%d\n\n%d\n%d\n%d\n%d\n\n%d\n%d\n%d\n\n", t.tech_level, v->fuel, t.max_fuel, v->ammo, t.max_ammo,
      t.movement, t.spotting, t.range);
  const int experience = the_rules.unit_experience(v);
  if (t.ground) {
    // The first figure still includes the damaged steps: strength 10 with 1 lost and 2 damaged
    // prints 9 and then 2, while the cell's picture shows 7.
    append_format(values_text, sizeof values_text, "%d\n%d\n%d\n%d\n%d\n%d\n\n", v->strength - v->lost_steps, v->damaged_steps, experience,
        v->entrenchment, v->battles, v->kills);
    append_format(values_text, sizeof values_text, "%d\n%d\n%d\n%d\n%d", t.soft_attack, t.hard_attack, t.air_attack, t.ground_defence, t.air_defence);
  } else {
    append_format(values_text, sizeof values_text, "%d\n%d\n%d\n%d\n%d\n\n", v->strength - v->lost_steps, v->damaged_steps, experience, v->battles,
        v->kills);
    append_format(values_text, sizeof values_text, "%d\n%d\n%d\n%d", t.ray_attack, t.missile_attack, t.ray_defence, t.missile_defence);
  }
}

void unit_inventory_screen_class::draw_cursor() {
  // After a page turn or a mode switch the cursor keeps its place, which can be an empty cell on a
  // short page; nothing is drawn there.
  if (cursor_unit() == nullptr) return;
  const widget& f = cell(4 * cursor_column + cursor_row, C_FRAME);
  draw_shape(&screen_viewport, shapes, kCursorShape, f.x, f.y);
}

void unit_inventory_screen_class::erase_cursor() {
  const int n = 4 * cursor_column + cursor_row;
  const widget& f = cell(n, C_FRAME);
  // The plain frame is painted over the cursor shape. It also covers the unit's picture, which is
  // why that is drawn again afterwards.
  draw_shape(&screen_viewport, shapes, kCellShape, f.x, f.y);
  if (cell_unit[cursor_column][cursor_row] != nullptr) draw_widget(form, W_CELLS + 13 * n + C_PICTURE, widget_count);
}

void unit_inventory_screen_class::move_cursor(int direction) {
  bool any = false;
  for (auto& column : cell_unit)
    for (unit* u : column) any = any || u != nullptr;
  if (!any) return;
  int c = cursor_column, r = cursor_row;
  // Steps in one direction with wraparound until a cell with a unit is met. With units in rows 0
  // and 1, up from row 0 passes 3 and 2 and stops at 1. Up and down stay in the column, left and
  // right in the row, so eight steps are enough to see each candidate.
  for (int guard = 0; guard < 8; ++guard) {
    if (direction == 1) r = r == 0 ? 3 : r - 1;
    if (direction == 2) r = r == 3 ? 0 : r + 1;
    if (direction == 3) c = c == 0 ? 1 : c - 1;
    if (direction == 4) c = c == 1 ? 0 : c + 1;
    if (cell_unit[c][r] != nullptr) break;
  }
  // The whole column or row is empty, which can happen when the cursor itself stands on an empty
  // cell; it then stays put.
  if (cell_unit[c][r] == nullptr) return;
  // The old cell must be restored before the indices change, because erase_cursor works on the
  // current ones.
  erase_cursor();
  cursor_column = c;
  cursor_row = r;
  cell_text();
  draw_cursor();
  draw_widget(form, W_LABELS, widget_count);
  draw_widget(form, W_VALUES, widget_count);
  refresh_screen();
}

void unit_inventory_screen_class::turn_page(int direction) {
  // A reference to the page of the current mode, so each mode keeps its own page while the screen
  // is up.
  int& page = mode == 1 ? ground_page : space_page;
  const int pages = mode == 1 ? ground_pages : space_pages;
  // Pages do not wrap: page 0 has no previous and the last one no next.
  if (direction == 1 ? page <= 0 : page >= pages - 1) return;
  page += direction == 1 ? -1 : 1;
  fill_page();
  draw_form(form, widget_count, 0);
  draw_cursor();
  refresh_screen();
}

const char* unit_inventory_screen_class::screen_help_text(int id) {
  switch (id) {
    case kPrevId: return game_text_entry(373);
    case kNextId: return game_text_entry(372);
    case kSwitchId: return game_text_entry(mode == 0 ? 370 : 371);
    case kExitId: return game_text_entry(369);
    case kCellId: {
      const unit* u = cursor_unit();
      if (u == nullptr) return nullptr;
      return game_text_entry(u->map != nullptr && u->map->view == current_view ? 378 : 520);
    }
    case 2000: return game_text_entry(379);
    case 2001: return game_text_entry(380);
    case 2002: return mode == 1 ? game_text_entry(381) : nullptr;
    case 2003: return game_text_entry(382);
    default: return nullptr;
  }
}

void unit_inventory_screen_class::screen_on_press(int id) {
  widget* w = last_widget;
  if (w == nullptr) return;
  if (id == kPrevId || id == kNextId || id == kSwitchId || id == kExitId) {
    sound_click();
    // The buttons act in screen_on_release; the press only paints the pushed-in shape and
    // remembers the widget.
    const int pressed = id == kPrevId ? 27 : id == kNextId ? 31 : kPressedButton;
    draw_shape(&screen_viewport, shapes, pressed, w->x, w->y);
    pressed_widget = w;
    return;
  }
  if (id != kCellId) return;
  // Widget 45 gives (45 - 6) / 13 = 3, which is column 0, row 3.
  const int n = (w->index - W_CELLS) / 13;
  if (n < 0 || n > 7) return;
  const int column = n / 4, row = n % 4;
  unit* u = cell_unit[column][row];
  if (u == nullptr) return;
  sound_click();
  const uint32_t now = platform::now_ms();
  if (column == cursor_column && row == cursor_row) {
    // The unsigned difference stays right when the millisecond clock wraps around.
    const bool double_click = now - inventory_last_click_ms < kDoubleClickMs;
    inventory_last_click_ms = now;
    // The jump needs a unit that stands on a hex of the map now in view; otherwise the double
    // click does nothing more than a single one.
    if (double_click && u->map != nullptr && u->map->view == current_view && u->hex >= 0) {
      // The view is centred before its position is saved, and the screen is left before the click
      // is carried out on the map.
      center_on_hex(current_view, u->hex, 0);
      save_view_position();
      unregister_list_keys();
      form[W_HELP].text = nullptr;
      back_to_map();
      hex_click_action(u->hex, 0);
    }
    return;
  }
  inventory_last_click_ms = now;
  erase_cursor();
  cursor_column = column;
  cursor_row = row;
  cell_text();
  draw_cursor();
  draw_widget(form, W_LABELS, widget_count);
  draw_widget(form, W_VALUES, widget_count);
}

void unit_inventory_screen_class::screen_on_release(int id) {
  switch (id) {
    case kPrevId: turn_page(1); break;
    case kNextId: turn_page(2); break;
    case kSwitchId: {
      widget& sw = form[W_SWITCH];
      // The picture still shows the old mode here, so the space picture means a change to ground
      // units.
      mode = sw.shape_num[0] == kSpaceSwitch ? 1 : 0;
      sw.shape_num[0] = static_cast<int16_t>(mode == 1 ? kGroundSwitch : kSpaceSwitch);
      draw_widget(form, W_SWITCH, widget_count);
      // screen_help_text reads mode, so the help line can be renewed only after the switch.
      form[W_HELP].text = screen_help_text(kSwitchId);
      draw_widget(form, W_HELP, widget_count);
      fill_page();
      draw_form(form, widget_count, 0);
      draw_cursor();
      refresh_screen();
      break;
    }
    case kExitId: screen_close(); break;
    default: break;
  }
}

void unit_inventory_screen_class::screen_close() {
  form[W_HELP].text = nullptr;
  unregister_list_keys();
  back_to_map();
}
