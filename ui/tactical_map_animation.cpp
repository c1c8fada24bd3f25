/*
 * Advances the map's three timed animations without drawing every cell. Each step walks a list
 * made when the map was last drawn, paints those cells again at the screen positions stored in
 * them and puts the cursors back on top. A step that changes a cell's overlay frame reports it
 * through note_cell_written, so that the next redraw compares that cell with its kept record.
 */
#include "ui/tactical_map_draw.h"

#include <cstdint>
#include <vector>

#include "base/exception.h"
#include "base/game_state.h"
#include "media/input.h"
#include "ui/tactical_map_cell_draw.h"
#include "ui/tactical_map_drawn_basis.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"

namespace {

using namespace map_draw;

constexpr int kTargetFrame = 6;

// When each animation last stepped.
uint32_t g_cycle_ms = 0, g_phase_ms = 0, g_blink_ms = 0;

// The cells just painted may have covered a cursor, so the cursors go on again before the refresh.
void finish_step(tactical_map* view, draw_context& d, int refresh) {
  draw_cursors(d);
  if (refresh && tactical_map_is_shown(view)) tactical_map_refresh(view);
}

}  // namespace

void tactical_map_cycle_step(tactical_map* view, int refresh) {
  KV_CHECK(tactical_map_is_shown(view), 3753);
  g_cycle_ms = now_ms();
  draw_context d(view);
  for (int hex : listed_cells(view, LISTED_CYCLE)) {
    if (!view_has_hex(view, hex)) continue;
    tactical_hex& c = view->cells[static_cast<size_t>(hex)];
    if (!c.overlay_shown) continue;
    const int x = c.screen_x, y = c.screen_y;
    draw_terrain_normal(d, c, x, y);
    if (frame_set(c.overlay_frame)) {
      // Frames run from 0 to 31: after 31 comes 0.
      c.overlay_frame = c.overlay_frame + 1 >= 32 ? 0 : c.overlay_frame + 1;
      note_cell_written(view, hex);
      draw_overlay_picture(d, c, x, y);
    }
    if (c.units_visible) draw_units(d, c, x, y, true);
    if (view->hexsides) d.shape(d.grid, view->grid_frame, x, y);
  }
  finish_step(view, d, refresh);
}

void tactical_map_phase_step(tactical_map* view, int refresh) {
  KV_CHECK(tactical_map_is_shown(view), 3761);
  g_phase_ms = now_ms();
  draw_context d(view);
  for (int hex : listed_cells(view, LISTED_PHASE)) {
    if (!view_has_hex(view, hex)) continue;
    tactical_hex& c = view->cells[static_cast<size_t>(hex)];
    if (unexplored(d, hex) || !frame_set(c.overlay_frame)) continue;
    const int x = c.screen_x, y = c.screen_y;
    draw_terrain_normal(d, c, x, y);
    // From phase 0 and frame 8 the frames go 9, 10, 11 and back to 8. Phase and frame must change
    // together, or the overlay drifts out of its group of four.
    c.phase = (c.phase + 1) % 4;
    c.overlay_frame += c.phase == 0 ? -3 : 1;
    note_cell_written(view, hex);
    draw_overlay_picture(d, c, x, y);
    if (c.units_visible) {
      draw_units(d, c, x, y, true);
      if (c.target) d.shape(d.grid, kTargetFrame, x, y);
    }
    if (view->hexsides) d.shape(d.grid, view->grid_frame, x, y);
  }
  finish_step(view, d, refresh);
}

void tactical_map_blink_step(tactical_map* view, int refresh) {
  KV_CHECK(tactical_map_is_shown(view), 3754);
  g_blink_ms = now_ms();
  // No cell is written here: a redraw sees that the blink step differs from its kept one and
  // compares every kept cell.
  g_blink_phase ^= 1;
  draw_context d(view);
  for (int hex : listed_cells(view, LISTED_BLINK)) {
    if (!view_has_hex(view, hex)) continue;
    tactical_hex& c = view->cells[static_cast<size_t>(hex)];
    const int x = c.screen_x, y = c.screen_y;
    if (c.units_visible && !draw_units(d, c, x, y, true)) continue;
    if (view->hexsides) d.shape(d.grid, view->grid_frame, x, y);
  }
  finish_step(view, d, refresh);
}

int ui_animate_tactical_map(tactical_map* view) {
  if (!(game_state.option_bits2 & OPT2_ANIMATIONS) || !tactical_map_is_shown(view)) return 0;
  const uint32_t t = now_ms();
  int ran = 0;
  // Unsigned subtraction keeps the elapsed time right when the clock wraps past zero.
  if (t - g_blink_ms > 500) {
    tactical_map_blink_step(view, 0);
    ran = 1;
  }
  if (t - g_phase_ms > 400) {
    tactical_map_phase_step(view, 0);
    ran = 1;
  }
  if (t - g_cycle_ms > 110) {
    tactical_map_cycle_step(view, 0);
    ran = 1;
  }
  return ran;
}
