/*
 * Draws the whole map into the map pane by scrolling the tactical view across it tile by tile,
 * drawing into the scratch image and copying the result scaled to the back buffer. The drawing
 * also records the rectangle it filled. Clicks and hovers turn mouse positions into hexes through
 * that rectangle, so they find none before the first drawing, or after overview_reset until the
 * next one. The view's scroll is left at the last tile; a click that centres the view sets it
 * anew.
 */
#include "ui/overview_map.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/game_text.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "rules/go_to_planner.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/tactical_map_draw.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/views.h"
#include "rules/hex_info.h"
#include "ui/screen.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// The rectangle the map was last drawn into; empty before the first draw.
int g_ox0 = 0, g_oy0 = 0, g_ox1 = 0, g_oy1 = 0;
int g_hover = -1;
overview_hooks g_hooks;

constexpr int kMaxTiles = 21;

// Maps a position to a hex of the current map; a click pulls the position
// into the rectangle first. -1 when the rectangle is empty.
int position_to_hex(const tactical_map* view, int x, int y, bool click) {
  if (g_ox1 <= g_ox0 || g_oy1 <= g_oy0 || current_map == nullptr || view == nullptr) return -1;
  // The outer ring of hexes is left out, so the inner columns and rows count from 1.
  const int C = view->columns - 2, R = view->rows - 2;
  if (C <= 0 || R <= 0) return -1;
  // std::max keeps the upper bound from falling below the lower one in a very narrow rectangle,
  // which std::clamp does not allow.
  if (click) x = std::clamp(x, g_ox0 + 1, std::max(g_ox0 + 1, g_ox1 - 1));
  // With 30 inner columns and a rectangle from 100 to 400, x 250 gives 30 * 150 / 300 + 1 = column
  // 16. The wide product keeps the multiplication from overflowing.
  const int column = static_cast<int>(static_cast<long long>(C) * (x - g_ox0) / (g_ox1 - g_ox0)) + 1;
  // Even columns lie half a hex lower, so y moves up by about that much: 9 visible rows and 36
  // inner rows give 225 / 36 = 6 pixels. The clamp comes after this, or a click near the top would
  // end above the rectangle.
  if (column % 2 == 0) y -= (view->visible_rows * 25) / R;
  if (click) y = std::clamp(y, g_oy0 + 1, std::max(g_oy0 + 1, g_oy1 - 1));
  // Positions left of or above the rectangle (a hover) lie off the map.
  if (x < g_ox0 || y < g_oy0) return -1;
  const int row = static_cast<int>(static_cast<long long>(R) * (y - g_oy0) / (g_oy1 - g_oy0)) + 1;
  return column * current_map->rows + row;
}

}  // namespace

void set_overview_hooks(const overview_hooks& hooks) { g_hooks = hooks; }

void overview_rect(int* x0, int* y0, int* x1, int* y1) {
  if (x0) *x0 = g_ox0;
  if (y0) *y0 = g_oy0;
  if (x1) *x1 = g_ox1;
  if (y1) *y1 = g_oy1;
}

int overview_hover_hex() { return g_hover; }

void overview_reset() {
  g_ox0 = g_oy0 = g_ox1 = g_oy1 = 0;
  g_hover = -1;
}

// ---- Scaled copies ---------------------------------------------------------

void row_scaler_init(row_scaler* r, int source_length, int destination_length) {
  r->source_length = source_length;
  r->destination_length = destination_length;
  // Lengths of zero or less also take this mode, and row_scale then copies nothing.
  if (source_length == destination_length || source_length <= 0 || destination_length <= 0) {
    r->mode = 0;
    r->whole_step = 1;
    r->remainder = 0;
  } else if (source_length < destination_length) {
    r->mode = 1;
    // Stretching 3 pixels to 8 gives step 2 and remainder 2; row_scale then repeats the pixels 3,
    // 2 and 3 times.
    r->whole_step = destination_length / source_length;
    r->remainder = destination_length % source_length;
  } else {
    r->mode = 2;
    // Shrinking 8 pixels to 3 gives step 2 and remainder 2; row_scale then takes source pixels 0,
    // 2 and 5.
    r->whole_step = source_length / destination_length;
    r->remainder = source_length % destination_length;
  }
}

void row_scale(const row_scaler* r, const uint8_t* source, uint8_t* destination) {
  const int sl = r->source_length, dl = r->destination_length;
  if (r->mode == 0) {
    std::memcpy(destination, source, static_cast<size_t>(std::max(0, std::min(sl, dl))));
    return;
  }
  // Starting at half the remainder spreads the extra steps over the row rather than leaving them
  // to its end.
  int acc = r->remainder / 2;
  if (r->mode == 1) {
    uint8_t* end = destination + dl;
    for (int i = 0; i < sl; ++i) {
      int n = r->whole_step;
      acc += r->remainder;
      if (acc >= sl) {
        acc -= sl;
        ++n;
      }
      for (; n > 0 && destination < end; --n) *destination++ = source[i];
    }
    return;
  }
  int s = 0;
  for (int i = 0; i < dl; ++i) {
    destination[i] = source[std::min(s, sl - 1)];
    s += r->whole_step;
    acc += r->remainder;
    if (acc > dl) {
      acc -= dl;
      ++s;
    }
  }
}

void stretch_blit(const viewport* source, const viewport* destination) {
  const int sw = source->x1 - source->x0 + 1, sh = source->y1 - source->y0 + 1;
  const int dw = destination->x1 - destination->x0 + 1, dh = destination->y1 - destination->y0 + 1;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const bitmap* sb = source->bitmap;
  bitmap* db = destination->bitmap;
  if (sb == nullptr || db == nullptr || sb->data == nullptr || db->data == nullptr) return;
  // Both rectangles must lie inside their images.
  if (source->x0 < 0 || source->y0 < 0 || source->x1 > sb->x_max || source->y1 > sb->y_max) return;
  // A rectangle that reaches outside is refused whole, so callers must cut it first.
  if (destination->x0 < 0 || destination->y0 < 0 || destination->x1 > db->x_max || destination->y1 > db->y_max) return;
  const size_t spitch = static_cast<size_t>(sb->x_max) + 1, dpitch = static_cast<size_t>(db->x_max) + 1;
  auto src_row = [&](int y) { return sb->data + static_cast<size_t>(source->y0 + y) * spitch + source->x0; };
  auto dst_row = [&](int y) { return db->data + static_cast<size_t>(destination->y0 + y) * dpitch + destination->x0; };
  row_scaler r;
  row_scaler_init(&r, sw, dw);
  if (sh == dh) {
    for (int y = 0; y < sh; ++y) row_scale(&r, src_row(y), dst_row(y));
  } else if (sh < dh) {
    const int q = dh / sh, rem = dh % sh;
    int acc = rem / 2, out = 0;
    for (int y = 0; y < sh && out < dh; ++y) {
      int n = q;
      acc += rem;
      if (acc >= sh) {
        acc -= sh;
        ++n;
      }
      if (n <= 0) continue;
      row_scale(&r, src_row(y), dst_row(out));
      const uint8_t* scaled = dst_row(out);
      ++out;
      // The enlarged row repeats whole, never past the rectangle's height.
      for (int k = 1; k < n && out < dh; ++k, ++out) std::memcpy(dst_row(out), scaled, static_cast<size_t>(dw));
    }
  } else {
    const int q = sh / dh, rem = sh % dh;
    int acc = rem / 2, s = 0;
    for (int y = 0; y < dh; ++y) {
      row_scale(&r, src_row(std::min(s, sh - 1)), dst_row(y));
      s += q;
      acc += rem;
      if (acc > dh) {
        acc -= dh;
        ++s;
      }
    }
  }
}

// ---- The strategic map -----------------------------------------------------

void draw_overview_map(tactical_map* view) {
  KV_CHECK(view != nullptr, 3590);
  // Makes the next hover report its hex even if it is the same one as before.
  g_hover = -1;
  uint8_t* scratch = lock_scratch();
  const int vc = std::max(1, view->visible_columns), vr = std::max(1, view->visible_rows);
  const int C = std::max(1, view->columns - 2), R = std::max(1, view->rows - 2);
  const viewport pane = tactical_map_viewport(view);
  const int x0 = pane.x0, y0 = pane.y0, x1 = std::min(pane.x1 + 1, 639), y1 = std::min(pane.y1 + 1, 479);
  const int pw = x1 - x0 + 1, ph = y1 - y0 + 1;
  fill_rect(x0, y0, x1, y1, 0);
  // Columns stand 45 pixels apart and the last adds 15 more; rows are 49 high.
  const int W = 45 * C + 15, H = 49 * R;
  const double sx = static_cast<double>(pw) / W, sy = static_cast<double>(ph) / H;
  double scale;
  int ox = 0, oy = 0;
  // The smaller factor fits both ways, and the other direction is centred. With W 1365, a pane 546
  // wide and sy 0.3, ox is (546 - 409) / 2 = 68.
  if (sx < sy) {
    scale = sx;
    oy = (static_cast<int>(H * sy) - static_cast<int>(H * sx)) / 2;
  } else {
    scale = sy;
    ox = (static_cast<int>(W * sx) - static_cast<int>(W * sy)) / 2;
  }
  const int dw = static_cast<int>(pw * scale), dh = static_cast<int>(ph * scale);
  g_ox0 = x0 + ox;
  g_oy0 = y0 + oy;
  g_ox1 = x1 - ox;
  g_oy1 = y1 - oy;

  bitmap tile_image = back_buffer;
  tile_image.data = scratch;
  const bool shown = tactical_map_is_shown(view);
  // A map with fewer inner columns or rows than one tile starts at 1.
  auto pull_back = [](int visible, int inner) { return std::max(1, inner - visible + 1); };
  bool last_column = false;
  for (int tc = 1, columns_done = 0; !last_column && columns_done < kMaxTiles; tc += vc, ++columns_done) {
    bool last_row = false;
    for (int tr = 1, rows_done = 0; !last_row && rows_done < kMaxTiles; tr += vr, ++rows_done) {
      // A tile that would reach past the edge is pulled back to end on it. With 20 inner rows and
      // 9 visible, tiles start at rows 1, 10 and 12.
      if (tr + vr > R) {
        tr = pull_back(vr, R);
        last_row = true;
        if (tc + vc > C) {
          tc = pull_back(vc, C);
          last_column = true;
        }
      }
      if (tc + vc > C) tc = pull_back(vc, C);
      // Tiles after the first column start 15 pixels further left, where their hexes reach into
      // the column before. Column 10 at scale 0.5 gives (405 - 15) * 0.5 = 195.
      const int px = static_cast<int>((45 * (tc - 1) - (tc > 1 ? 15 : 0)) * scale);
      const int py = static_cast<int>(49 * (tr - 1) * scale);
      view->scroll = {0, 0, tc, tr};
      if (shown) {
        // draw_tactical_map draws to back_buffer, so the scratch image takes its place here. The
        // real one has to be put back before stretch_blit draws to it.
        bitmap kept = back_buffer;
        back_buffer = tile_image;
        draw_tactical_map(view, 0, 0, 0, 0);
        back_buffer = kept;
      }
      const viewport from{&tile_image, x0, y0, x1, y1};
      const int tx0 = x0 + ox + px, ty0 = y0 + oy + py;
      // Cut to the pane, because stretch_blit draws nothing for a rectangle that leaves its image.
      const viewport to{&back_buffer, tx0, ty0, std::min(tx0 + dw, x1), std::min(ty0 + dh, y1)};
      if (scratch != nullptr) stretch_blit(&from, &to);
    }
  }
  refresh_screen();
  unlock_scratch();
}

int overview_go_to(int hex) {
  unit* u = game_state.selected_unit;
  KV_CHECK(u != nullptr, 898);
  for (int attempt = 0; attempt < 3; ++attempt) {
    clear_planned_path(u->map);
    if (plan_go_to_path(u, u->hex, hex, current_map, u->type->race) >= 0) {
      show_planned_path(u->map);
      draw_overview_map(current_view);
      return 0;
    }
  }
  return -1;
}

void overview_click(tactical_map* view, int x, int y) {
  const int hex = position_to_hex(view, x, y, true);
  // Before the first draw the rectangle is empty: the click does nothing.
  if (hex < 0) return;
  KV_CHECK(current_map != nullptr, 3966);
  KV_CHECK(hex < static_cast<int>(current_map->hexes.size()), 4117);
  // In this mode the click plans a path and the strategic map stays; otherwise the view is centred
  // on the hex and the strategic map is left.
  if (game_state.option_bits & OPT_LONG_RANGE_NAV) {
    if (overview_go_to(hex) < 0) {
      message_line_show(game_text[234], 1);
    } else {
      message_line_clear(0);
      refresh_screen();
    }
    return;
  }
  center_on_hex(view, hex, 0);
  save_view_position();
  if (g_hooks.leave_strategic_map) g_hooks.leave_strategic_map();
}

void overview_hover(tactical_map* view, int x, int y) {
  int hex = position_to_hex(view, x, y, false);
  if (current_map == nullptr || hex >= static_cast<int>(current_map->hexes.size())) hex = -1;
  // Moves within one hex end here, and moving off the map shows nothing new.
  if (hex == g_hover) return;
  g_hover = hex;
  if (hex < 0) return;
  if (g_hooks.show_hex_info)
    g_hooks.show_hex_info(hex, 1);
  else if (current_screen != nullptr && current_screen == map_screen)
    show_hex_info(hex, 1);
}
