/*
 * Shows the planets that concern the current player, eight to a page in two rows of four, and can
 * centre the space map on one of them. collect_planets builds the list once per visit; offset
 * picks the page and selected the slot on it. Every change then runs set_up_slots, draw_form and
 * draw_page in that order, because the pictures lie on top of the form. Mouse and list keys share
 * move_selection and turn_page, and the keys stay registered until screen_close.
 */
#include "screens/planet_inventory_screen.h"

#include <algorithm>
#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "screens/list_keys.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_scroll.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "base/game_text.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/views.h"

namespace {

using PI = planet_inventory_screen_class;

constexpr int kPrevId = 28, kNextId = 32, kGoToId = 87, kExitId = 81, kSlotId = 85, kAttacked = 82, kQuiet = 83;
constexpr int kSelectionFrame = 84, kPressedButton = 78;
constexpr int kNoPictureCheck = 3835;
constexpr int kCapacity = 120;

// Gives null when the global is empty or holds another class; the key handlers then answer 0 and
// do nothing.
PI* self() { return dynamic_cast<PI*>(planet_inventory_screen); }

int line_keys(int n) {
  PI* s = self();
  if (s == nullptr) return 0;
  sound_click();
  s->move_selection(n);
  return 1;
}

int page_keys(int n) {
  PI* s = self();
  if (s == nullptr) return 0;
  sound_click();
  s->turn_page(n);
  return 1;
}

}  // namespace

void planet_inventory_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  form = form_alloc(W_COUNT);
  widget* f = form;
  f[W_BACKGROUND].at(0, 0).picture(kScreenShapes, 5).release(widget_release_cb);
  f[W_PREVIOUS].at(306, 396).picture(kScreenShapes, 28).no_fill().id(kPrevId);
  f[W_NEXT].placed(PLACE_BELOW, W_PREVIOUS, 0, 5).picture(kScreenShapes, 32).no_fill().id(kNextId);
  f[W_GO_TO].at(73, 408).picture(kScreenShapes, 87).id(kGoToId);
  f[W_EXIT].at(482, 408).picture(kScreenShapes, 81).id(kExitId);
  for (int i = W_PREVIOUS; i <= W_EXIT; ++i) f[i].press(widget_press_cb).enter(widget_enter_cb).leave(widget_leave_cb);
  const int slot_shapes[8] = {57, 58, 63, 64, 64, 63, 58, 57};
  for (int s = 0; s < 8; ++s) {
    // Each slot takes two widgets: the planet at W_SLOTS + 2 * s and its state sign right after
    // it. Slots 0 to 3 form the upper row and 4 to 7 the lower.
    widget& w = f[W_SLOTS + 2 * s];
    if (s == 0)
      w.at(70, 150);
    else if (s == 4)
      w.placed(PLACE_BELOW, W_SLOTS, 0, 32);
    else
      w.placed(PLACE_RIGHT, W_SLOTS + 2 * (s - 1), 72, 0);
    w.picture(kScreenShapes, slot_shapes[s]).no_fill().id(kSlotId).press(widget_press_cb);
    widget& st = f[W_SLOTS + 2 * s + 1];
    st.placed(PLACE_LEFT, W_SLOTS + 2 * s, 6, 31).picture(kScreenShapes, kQuiet).id(kQuiet).press(widget_press_cb);
  }
  f[W_HELP].at(35, 451).picture(kScreenShapes, 79).with_text(label_font, nullptr, 0, 3, 5).id(79);
  f[W_PAGE].at(23, 26).area(100, 10).no_fill().with_text(label_font, page_text, 0, 0, 0);
  help_line = &f[W_HELP];
  widget_count = W_COUNT;
}

// Fills the list in three steps: planets in battle where the race is present, quiet planets where
// it is present, then planets owned by other players on hexes the race has explored. With no
// current player the list stays empty.
void planet_inventory_screen_class::collect_planets() {
  count = 0;
  const int slot = map_current_player(current_map);
  const int race = slot >= 0 ? players[slot].race : -1;
  bool marked[MAX_PLANETS] = {};
  const int planets = std::min<int>(num_planet_maps, MAX_PLANETS);
  auto take = [&](int i) {
    // Planets beyond the capacity are dropped from the list but still marked, so no planet is
    // taken twice.
    if (count < kCapacity) list[count++] = i;
    marked[i] = true;
  };
  if (race >= 0) {
    for (int battle = 1; battle >= 0; --battle)
      for (int i = 0; i < planets; ++i)
        if (!marked[i] && ((planet_maps[i].flags & 1u) != 0) == (battle == 1) && the_rules.race_on_map(race, &planet_maps[i]))
          take(i);
    for (int p = 0; p < num_players && p < MAX_PLAYERS; ++p) {
      const int other = players[p].race;
      if (other == race) continue;
      for (int i = 0; i < planets; ++i) {
        const map_record& m = planet_maps[i];
        if (marked[i] || m.owner != other || !hex_on_map(&space_map, m.planet_hex)) continue;
        // explored holds one bit per race, so race 3 tests the value 8.
        if (race < 8 && (space_map.hexes[static_cast<size_t>(m.planet_hex)].explored & (1u << race))) take(i);
      }
    }
  }
  // Rounds up: 16 planets give 2 pages, 17 give 3 and none give 0.
  pages = count / 8 + (count % 8 > 0 ? 1 : 0);
}

int planet_inventory_screen_class::selected_planet() const {
  if (selected < 0 || selected > 7 || !slot_holds_planet(selected)) return -1;
  // The list holds indices into planet_maps: with offset 8 and slot 2 selected, the planet is the
  // one in list[10].
  return list[offset + selected];
}

void planet_inventory_screen_class::set_up_slots() {
  std::snprintf(page_text, sizeof page_text, kPageLineFormat, offset / 8 + 1, pages);
  for (int s = 0; s < 8; ++s) {
    widget& w = slot_widget(s);
    widget& st = state_widget(s);
    if (slot_holds_planet(s)) {
      // Only slots with a planet follow the mouse. The press callback stays on the empty ones, so
      // screen_on_press has to check the slot itself.
      w.on_enter = st.on_enter = widget_enter_cb;
      w.on_leave = st.on_leave = widget_leave_cb;
      const bool battle = (planet_maps[list[offset + s]].flags & 1u) != 0;
      // The same number is the sign's shape and its id, so changing both together keeps the help
      // text in step with the picture.
      st.shape_num[0] = static_cast<int16_t>(battle ? kAttacked : kQuiet);
      st.user_value = battle ? kAttacked : kQuiet;
    } else {
      w.on_enter = st.on_enter = nullptr;
      w.on_leave = st.on_leave = nullptr;
      st.shape_num[0] = kQuiet;
      st.user_value = kQuiet;
    }
  }
}

void planet_inventory_screen_class::draw_page() {
  for (int s = 0; s < 8; ++s) {
    if (!slot_holds_planet(s)) continue;
    const widget& w = slot_widget(s);
    const map_record& m = planet_maps[list[offset + s]];
    const tactical_map* view = space_map.view;
    // The tests run from left to right, so the cell is read only once the view exists and the hex
    // lies inside it.
    const bool has_picture = view != nullptr && hex_on_map(&space_map, m.planet_hex) &&
                             static_cast<size_t>(m.planet_hex) < view->cells.size() &&
                             !view->cells[static_cast<size_t>(m.planet_hex)].overlay_shapes.empty();
    KV_CHECK(has_picture, kNoPictureCheck);
    if (has_picture) {
      shape_table* picture = load_shape_table(view->cells[static_cast<size_t>(m.planet_hex)].overlay_shapes.c_str());
      // A planet without a usable picture still gets its name and emblem.
      if (picture != nullptr && shape_count(picture) > 0) draw_shape(&screen_viewport, picture, 0, w.x, w.y);
    }
    if (!m.name.empty()) draw_text(&screen_viewport, w.x, w.y + 60, label_font, m.name.c_str(), plain_colour_table);
    draw_emblem_centered(panel_rect{w.x - 36, w.y, w.x, w.y + 31}, m.owner, 2);
  }
  // The frame comes last so that no planet picture covers it.
  if (selected >= 0 && selected < 8) {
    const widget& w = slot_widget(selected);
    draw_shape(&screen_viewport, shapes, kSelectionFrame, w.x, w.y);
  }
}

void planet_inventory_screen_class::screen_show() {
  animation_timers_stop();
  collect_planets();
  // Every visit starts on the first page, while selected is left as it was.
  offset = 0;
  set_up_slots();
  register_list_keys(line_keys, page_keys, line_keys);
  show_form(form, widget_count, 0, 0);
  draw_page();
  refresh_screen();
  current_screen = this;
}

void planet_inventory_screen_class::move_selection(int direction) {
  int s = selected;
  bool found = false;
  // Up and Down swap rows; at most a round of the page is tried, so a row
  // pair without a planet leaves the selection where it is.
  for (int guard = 0; guard < 8 && !found; ++guard) {
    // With two rows, up and down are the same step: slot 6 goes to 2 and slot 2 to 6.
    if (direction == 1 || direction == 2) s = (s + 4) % 8;
    // Sideways steps wrap around the page and pass over empty slots: with planets in slots 0 to 2
    // only, going back from 0 tries 7, 6, 5, 4 and 3 and stops at 2.
    if (direction == 3) s = s == 0 ? 7 : s - 1;
    if (direction == 4) s = s == 7 ? 0 : s + 1;
    found = slot_holds_planet(s);
  }
  if (!found) return;
  selected = s;
  set_up_slots();
  draw_form(form, widget_count, 0);
  draw_page();
  refresh_screen();
}

void planet_inventory_screen_class::turn_page(int direction) {
  if (direction == 1 && offset > 0) offset = std::max(offset - 8, 0);
  // The test keeps offset on a page that has planets: with 16 planets and offset 8, 16 is not
  // below 16 and the page stays.
  if (direction == 2 && offset + 8 < count) offset += 8;
  // The last page may be too short for the selected slot. With 10 planets and slot 5 selected,
  // page two fills only slots 0 and 1, so the selection steps back to 1. move_selection redraws
  // the page itself, hence the return.
  if (!slot_holds_planet(selected)) {
    move_selection(3);
    return;
  }
  set_up_slots();
  draw_form(form, widget_count, 0);
  draw_page();
  refresh_screen();
}

const char* planet_inventory_screen_class::screen_help_text(int id) {
  switch (id) {
    case kPrevId: return game_text_entry(434);
    case kNextId: return game_text_entry(435);
    case kGoToId: return game_text_entry(current_map == &space_map ? 436 : 437);
    case kExitId: return game_text_entry(437);
    case kSlotId: return game_text_entry(438);
    case kAttacked: return game_text_entry(439);
    case kQuiet: return game_text_entry(440);
    default: return nullptr;
  }
}

void planet_inventory_screen_class::screen_on_press(int id) {
  widget* w = last_widget;
  if (w == nullptr) return;
  if (id == kPrevId || id == kNextId || id == kExitId || id == kGoToId) {
    sound_click();
    // Draws the pressed look over the button only; the action waits for screen_on_release.
    draw_shape(&screen_viewport, shapes, id == kPrevId ? 27 : id == kNextId ? 31 : kPressedButton, w->x, w->y);
    pressed_widget = w;
    return;
  }
  if (id != kSlotId) return;
  // Widget W_SLOTS + 6 belongs to slot 3. The check below refuses odd distances, which are state
  // signs, and slots without a planet.
  const int s = (w->index - W_SLOTS) / 2;
  if ((w->index - W_SLOTS) % 2 != 0 || s < 0 || s > 7 || !slot_holds_planet(s)) return;
  sound_click();
  selected = s;
  set_up_slots();
  draw_form(form, widget_count, 0);
  draw_page();
  pressed_widget = nullptr;
}

void planet_inventory_screen_class::screen_on_release(int id) {
  switch (id) {
    case kPrevId:
      if (offset > 0) turn_page(1);
      break;
    case kNextId:
      if (offset + 8 < count) {
        offset += 8;
        // Unlike the page keys, the button selects the first slot, which is filled because the new
        // offset is below count.
        selected = 0;
        set_up_slots();
        draw_form(form, widget_count, 0);
        draw_page();
        refresh_screen();
      }
      break;
    case kExitId: screen_close(); break;
    case kGoToId: {
      // An empty slot has no planet to go to: the button only leaves.
      const int i = selected_planet();
      if (i >= 0 && space_map.view != nullptr) {
        // The map is centred and its position saved before screen_close goes back to the map.
        center_on_hex(space_map.view, planet_maps[i].planet_hex, 0);
        save_view_position();
      }
      screen_close();
      break;
    }
    default: break;
  }
}

void planet_inventory_screen_class::screen_close() {
  form[W_HELP].text = nullptr;
  // The keys are released before the map returns, so that they no longer move the selection of a
  // closed screen.
  unregister_list_keys();
  back_to_map();
}
