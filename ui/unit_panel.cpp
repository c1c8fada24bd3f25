/*
 * Draws the fuel, ammunition and experience of the selected unit into a widget of the current
 * form, and places emblems and other shapes on the screen viewport. draw_unit_status first decides
 * whether the values may be seen, then draws the widget and lays the numbers and pips over it.
 * Numbers are tinted through entry 1 of the shared text_colour_table, which is changed for one
 * number at a time and put back straight afterwards.
 */
#include "ui/unit_panel.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/font.h"
#include "media/shapes.h"
#include "ui/screen.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// Top-left corner of a shape centred in r (each half truncated toward zero).
void centred(const panel_rect& r, const shape_table* shapes, int n, int* x, int* y) {
  // The extent packs the width in the upper 16 bits and the height in the lower 16. For 0x0014000A
  // that is 20 by 10, so in columns 0 to 99 the shape starts at (100 - 20) / 2 = 40.
  const uint32_t extent = shape_extent_word(shapes, n);
  const int w = static_cast<int16_t>(extent >> 16);
  const int h = static_cast<int>(extent & 0xFFFF);
  *x = r.x0 + (r.x1 - r.x0 + 1 - w) / 2;
  *y = r.y0 + (r.y1 - r.y0 + 1 - h) / 2;
}

// Whether the selected unit's values may be shown.
bool values_hidden() {
  // A result of true hides the values. Installations stay hidden even on a human turn; other units
  // are hidden only when no human is to move and their hex cannot be seen.
  const unit* u = game_state.selected_unit;
  if (!u || !u->type) return false;
  if (u->type->installation) return true;
  const int slot = current_map ? map_current_player(current_map) : -1;
  const bool human_to_move = valid_slot(slot) && players[slot].human;
  if (human_to_move) return false;
  return !the_rules.can_see_hex(u->map, u->hex);
}

// A number of the panel, red when low and amber when short.
void draw_value(const viewport* vp, int x, int y, const font* f, int entry, int value, int maximum) {
  char text[40];
  std::snprintf(text, sizeof text, game_text ? game_text[entry] : "%d", value);
  const uint8_t kept = text_colour_table[1];
  if (game_state.selected_unit) {
    // The division truncates: 13 of 40 gives 32 and is red, 26 of 40 gives 65 and is amber, 27 of
    // 40 gives 67 and keeps its colour. A maximum of 0 counts as 100 percent, which also avoids
    // dividing by zero.
    const int percent = maximum > 0 ? value * 100 / maximum : 100;
    if (percent <= 32)
      text_colour_table[1] = 220;
    else if (percent < 66)
      text_colour_table[1] = 134;
  }
  draw_text_nonempty(const_cast<viewport*>(vp), x, y, f, text, text_colour_table);
  text_colour_table[1] = kept;
}

}  // namespace

int emblem_frame(int race, int size) {
  const bool large = size == 1;
  if (race < 0 || race > 6) return large ? 7 : 0;
  return large ? 7 + race : race;
}

void draw_shape_centered(const panel_rect& r, const shape_table* shapes, int shape_number) {
  if (!shapes) return;
  int x = 0, y = 0;
  centred(r, shapes, shape_number, &x, &y);
  draw_shape(&screen_viewport, shapes, shape_number, x, y);
}

void draw_emblem_centered(const panel_rect& r, int race, int size) {
  if (!race_emblem_shapes) return;
  const int n = emblem_frame(race, size);
  int x = 0, y = 0;
  centred(r, race_emblem_shapes, n, &x, &y);
  draw_shape(&screen_viewport, race_emblem_shapes, n, x, r.y0);
}

void draw_pip_bar(int x, int y, int value) {
  int rest = value < 0 ? 0 : value;
  for (int i = 0; i < 5; ++i) {
    int frame = 5;
    // The first pip that is not full takes the remainder in steps of 20 and leaves 0 for the rest:
    // 250 gives frames 5, 5, 2, 0, 0.
    if (rest < 100) {
      frame = rest / 20;
      rest = 0;
    } else {
      rest -= 100;
    }
    if (experience_pip_shapes) draw_shape(&screen_viewport, experience_pip_shapes, frame, x + 8 * i, y);
  }
}

void draw_unit_status(int index, int fuel, int ammunition, int experience, int refresh) {
  KV_CHECK(fuel < 200, kFuelTooHighCheck);
  if (values_hidden()) fuel = ammunition = experience = -1;
  draw_widget(form, index, form_count);
  if (!form || index < 0 || index >= form_count) return;
  const widget& w = form[index];
  const int ty = w.y + w.text_y;
  const unit_type* type = game_state.selected_unit ? game_state.selected_unit->type : nullptr;
  // Ammunition is drawn under the fuel test, so a fuel of -1 hides both numbers.
  if (fuel >= 0 && w.font) {
    draw_text_nonempty(&screen_viewport, w.x, ty + 12, w.font, game_text ? game_text[232] : "",
                       text_colour_table);
    draw_value(&screen_viewport, w.x, ty + 2, w.font, 231, fuel, type ? type->max_fuel : 0);
    draw_value(&screen_viewport, w.x + 60, ty + 2, w.font, 460, ammunition, type ? type->max_ammo : 0);
  }
  if (experience >= 0) draw_pip_bar(w.x + 83, ty + 12, experience);
  if (refresh) refresh_screen();
}
