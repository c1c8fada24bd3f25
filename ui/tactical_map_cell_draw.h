// One drawing call's context on a map view and the layers of a cell drawn
// through it: terrain, overlay, units with marker and icons, grid or cursor,
// or the dark picture of an unexplored hex.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/cache_check.h"
#include "base/game_state.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/shape_xform.h"
#include "media/shapes.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_drawn_basis.h"
#include "ui/tactical_map_shape_memo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/tactical_map.h"

namespace map_draw {

constexpr int32_t kMirrorScale = -65536;
constexpr int32_t kUnitScale = 65536;

// 1 in the blink steps that show the cells' other marker, else 0.
extern int g_blink_phase;

// What one drawing call works with.
struct draw_context {
  tactical_map* view;
  viewport vp;
  int pane_x0, pane_y0;  // where pane position (0, 0) lies on the back buffer
  int ox = 0, oy = 0;    // added to pane positions when vp is a part of the pane
  bool space;
  bool pixels;  // the back buffer has pixels to draw into
  shape_table* grid = nullptr;
  shape_table* misc = nullptr;
  shape_memo& memo = drawing_memo();
  // The race whose exploration the space view shows while it is the view
  // shown, else -1 (no cell is dark); it holds for the whole call.
  int dark_race = -1;
  // Where set, the shapes' rectangles are added to it; measure: nothing is
  // drawn.
  pane_rect* extent = nullptr;
  bool measure = false;

  explicit draw_context(tactical_map* v)
      : view(v), vp(tactical_map_viewport(v)), pane_x0(vp.x0), pane_y0(vp.y0), space(v == space_map.view),
        pixels(back_buffer.data != nullptr) {
    if (pixels) {
      static const shape_name misc_shapes("shapes\\misc.shp");
      grid = memo.get(v->grid_shapes);
      misc = memo.get(misc_shapes);
    }
    const int slot = game_state.viewing_slot;
    if (space && shown_view() == space_map.view && valid_slot(slot)) dark_race = players[slot].race;
  }
  // Drawing through the part r of the pane only.
  void clip_to(const pane_rect& r) {
    vp.x0 = r.x0;
    vp.y0 = r.y0;
    vp.x1 = r.x1;
    vp.y1 = r.y1;
    ox = pane_x0 - r.x0;
    oy = pane_y0 - r.y0;
  }
  bool range_mode() const { return view->tint_mode == 2; }
  bool tinted(const tactical_hex& c) const { return range_mode() ? c.range_tint : c.tint; }

  // The rectangle a shape drawn at (x, y) may cover; a mirrored one is
  // turned about x + 60 by the scaled drawing, give or take its rounding.
  void note(const shape_table* t, int frame, int x, int y, bool mirror) const {
    if (extent == nullptr) return;
    const shape_memo::bounds& b = memo.bounds_of(t, frame);
    if (!b.rows) return;
    const uint32_t mins = b.mins, size = b.size;
    const int x_min = static_cast<int16_t>(mins >> 16), y_min = static_cast<int16_t>(mins & 0xFFFF);
    const int w = static_cast<int>(size >> 16), h = static_cast<int>(size & 0xFFFF);
    const int ax = x + pane_x0, ay = y + pane_y0;
    pane_rect r;
    if (mirror) {
      r.x0 = ax + 60 - x_min - w - 1;
      r.x1 = ax + 60 - x_min + 2;
      r.y0 = ay + y_min - 2;
      r.y1 = ay + y_min + h + 1;
    } else {
      r.x0 = ax + x_min;
      r.x1 = ax + x_min + w - 1;
      r.y0 = ay + y_min;
      r.y1 = ay + y_min + h - 1;
    }
    extent->add(r);
  }
  void shape(shape_table* t, int frame, int x, int y) const {
    if (!pixels || t == nullptr || frame < 0) return;
    note(t, frame, x, y, false);
    if (!measure) draw_shape(&vp, t, frame, x + ox, y + oy);
  }
  void remapped(shape_table* t, int frame, int x, int y) const {
    if (!pixels || t == nullptr || frame < 0) return;
    note(t, frame, x, y, false);
    if (!measure) draw_shape_remapped(&vp, t, frame, x + ox, y + oy);
  }
  void mirrored(shape_table* t, int frame, int x, int y) const {
    if (!pixels || t == nullptr || frame < 0 || !shape_exists(t, frame)) return;
    note(t, frame, x, y, true);
    if (measure) return;
    static std::vector<uint8_t> work;
    const size_t need = std::max<size_t>(3000, shape_scratch_size(t, frame));
    if (work.size() < need) work.resize(need);
    draw_shape_scaled(&vp, t, frame, x + ox + 60, y + oy, work.data(), 0, kMirrorScale, kUnitScale, 0);
  }
};

inline bool frame_set(int frame) { return frame >= 0 && frame != NO_FRAME; }

// The rules' unexplored test with the viewer read once per drawing call.
inline bool unexplored(const draw_context& d, int hex) {
  const bool dark = d.dark_race >= 0 && hex_on_map(&space_map, hex) &&
                    !(space_map.hexes[static_cast<size_t>(hex)].explored & (1u << d.dark_race));
  KV_VERIFY_CACHE(dark == (d.space && the_rules.hex_unexplored(hex) != 0), "the drawn cell's exploration");
  return dark;
}
void draw_terrain_normal(draw_context& d, const tactical_hex& c, int x, int y);
// The overlay picture, with the battle icon over a planet hidden from sight.
void draw_overlay_picture(draw_context& d, const tactical_hex& c, int x, int y);
// The unit layers with marker and icons; with_unit2 also the other layer
// beneath. Returns whether the unit layer was drawn.
bool draw_units(draw_context& d, const tactical_hex& c, int x, int y, bool with_unit2);
// The grid, or the cursor over the selected cell; a stale cursor mark goes.
void draw_grid(draw_context& d, int hex, tactical_hex& c, int x, int y);
// Every layer of a lit cell.
void draw_cell(draw_context& d, int hex, tactical_hex& c, int x, int y);
// The dark picture of an unexplored hex, with the grid.
void draw_unexplored(draw_context& d, const tactical_hex& c, int x, int y);

// The cursor over the view's selected cell and over the defensive fire hex.
void draw_cursors(draw_context& d);
// The cells the last full draw of the view put on an animation's list
// (LISTED_CYCLE, LISTED_BLINK or LISTED_PHASE), in the draw's order; none
// when that draw was of another view.
const std::vector<int>& listed_cells(const tactical_map* view, uint8_t listed);

}  // namespace map_draw
