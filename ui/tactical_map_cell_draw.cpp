/*
 * Paints one hex as layers, each over the one before: terrain, overlay, units with marker and
 * icons, then the grid or cursor. draw_cell runs the whole stack, while the animation steps call
 * single layers. Shapes go through draw_context, which paints them or only measures the area they
 * cover, so the calls made here must be the same in both cases.
 */
#include "ui/tactical_map_cell_draw.h"

#include "base/cache_check.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"

namespace map_draw {

int g_blink_phase = 0;

namespace {

constexpr int kUnexploredFrame = 14;

}  // namespace

void draw_terrain_normal(draw_context& d, const tactical_hex& c, int x, int y) {
  if (!frame_set(c.terrain_frame)) return;
  shape_table* t = d.memo.get(c.terrain_shapes);
  if (d.tinted(c))
    d.remapped(t, c.terrain_frame, x, y);
  else
    d.shape(t, c.terrain_frame, x, y);
}

void draw_terrain(draw_context& d, int hex, const tactical_hex& c, int x, int y) {
  if (!frame_set(c.terrain_frame)) return;
  if (!(game_state.option_bits & OPT_STRATEGIC_MAP)) {
    draw_terrain_normal(d, c, x, y);
    return;
  }
  shape_table* t = d.memo.get(c.terrain_shapes);
  // The range tint comes before the owner's colour, so it still shows on the strategic map.
  if (d.range_mode() && c.range_tint) {
    d.remapped(t, c.terrain_frame, x, y);
    return;
  }
  // The race number is itself the frame in the hexcol shapes; a negative one falls back to the
  // terrain picture.
  const int race = the_rules.hex_owner_race(hex);
  if (race >= 0 && d.pixels)
    d.shape(load_hexcol_shapes(), race, x, y);
  else
    d.shape(t, c.terrain_frame, x, y);
}

// Callers test the frame with frame_set first, as shape() itself tests only for negative frames.
void draw_overlay_picture(draw_context& d, const tactical_hex& c, int x, int y) {
  d.shape(d.memo.get(c.overlay_shapes), c.overlay_frame, x, y);
  // A planet hidden from sight shows the battle icon over its picture.
  if (d.space && c.icon2 && !c.units_visible) d.shape(d.misc, 0, x + 34, y + 2);
}

void draw_marker_and_icons(draw_context& d, const tactical_hex& c, int x, int y) {
  if (d.view->markers_shown && frame_set(c.marker_frame)) {
    // Shapes set on the view replace the cell's own, separately for the normal and the alternate
    // marker; the frame stays the cell's.
    const shape_name& normal = d.view->marker_shapes.empty() ? c.marker_shapes : d.view->marker_shapes;
    const shape_name& alt = d.view->alt_marker_shapes.empty() ? c.marker_alt_shapes : d.view->alt_marker_shapes;
    d.shape(d.memo.get(c.blink && g_blink_phase == 1 ? alt : normal), c.marker_frame, x, y);
  }
  if (c.icon2) d.shape(d.misc, 1, x + 38, y + 39);
  if (c.icon1) d.shape(d.misc, 0, x + 34, y + 2);
  if (d.space && c.level != 0) d.shape(d.misc, 9 + c.level, x + 15, y + 3);
}

void draw_layer(draw_context& d, const shape_name& path, int frame, bool mirror, int x, int y) {
  shape_table* t = d.memo.get(path);
  if (mirror)
    d.mirrored(t, frame, x, y);
  else
    d.shape(t, frame, x, y);
}

// The unit layers with marker and icons; with_unit2 also the other layer
// beneath. Returns whether the unit layer was drawn.
bool draw_units(draw_context& d, const tactical_hex& c, int x, int y, bool with_unit2) {
  if (with_unit2 && c.unit2_frame != NO_FRAME) draw_layer(d, c.unit2_shapes, c.unit2_frame, c.unit2_mirror, x, y);
  if (c.unit_frame == NO_FRAME) return false;
  draw_layer(d, c.unit_shapes, c.unit_frame, c.unit_mirror, x, y);
  draw_marker_and_icons(d, c, x, y);
  return true;
}

// The mark in c may be cleared even when only measuring, so a caller keeping a copy of the cell
// must take it after this call.
void draw_grid(draw_context& d, int hex, tactical_hex& c, int x, int y) {
  const bool is_selected = d.view->selected_hex == hex;
  if (!d.view->hexsides && !(c.selected && is_selected)) return;
  if (c.selected && is_selected) {
    d.shape(d.grid, d.view->selected_frame, x, y);
    return;
  }
  c.selected = false;  // a stale cursor mark goes
  d.shape(d.grid, d.view->grid_frame, x, y);
}

void draw_cell(draw_context& d, int hex, tactical_hex& c, int x, int y) {
  draw_terrain(d, hex, c, x, y);
  if (c.overlay_shown && frame_set(c.overlay_frame)) {
    d.shape(d.memo.get(c.overlay_shapes), c.overlay_frame, x, y);
    // Outside space, level 1 takes frame 2 here; in space the level is drawn with the unit icons,
    // where level 1 takes frame 10.
    if (!d.space && c.level != 0)
      d.shape(d.misc, c.level + 1, x + 24, y + 19);
    else if (d.space && c.icon2 && !c.units_visible)
      d.shape(d.misc, 0, x + 34, y + 2);
  }
  if (c.units_visible) draw_units(d, c, x, y, true);
  draw_grid(d, hex, c, x, y);
}

// Only the range tint shows on a dark hex; the cell's other tint and its contents do not.
void draw_unexplored(draw_context& d, const tactical_hex& c, int x, int y) {
  if (d.range_mode() && c.range_tint)
    d.remapped(d.grid, kUnexploredFrame, x, y);
  else
    d.shape(d.grid, kUnexploredFrame, x, y);
  if (d.view->hexsides) d.shape(d.grid, d.view->grid_frame, x, y);
}

}  // namespace map_draw
