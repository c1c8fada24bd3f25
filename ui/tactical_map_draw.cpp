#include "ui/tactical_map_draw.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shape_xform.h"
#include "media/shapes.h"
#include "ui/tactical_map_cell_draw.h"
#include "ui/tactical_map_drawn_basis.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"


bool tactical_map_is_shown(const tactical_map* view) {
  return view != nullptr && (view == current_view || view == shown_view());
}

namespace {

using namespace map_draw;

constexpr size_t kMaxListed = 200;

// The cells of the last full draw that animate.
std::vector<int> g_cycle_list, g_blink_list, g_phase_list;
const tactical_map* g_listed_view = nullptr;  // the view the lists were built for
// The cells the last full draw of g_listed_view marked in view: the next
// draw of that view clears them alone.
std::vector<int> g_in_view_list;
// For each hex of g_listed_view, where the last draw of every cell kept its
// record, or -1: set for the hexes of g_in_view_list alone.
std::vector<int32_t> g_slots;

bool is_shown(const tactical_map* view) { return tactical_map_is_shown(view); }

void add_listed(std::vector<int>& list, int hex, int check) {
  KV_CHECK(list.size() < kMaxListed, check);
  list.push_back(hex);
}

drawn_basis g_basis;

// A draw of every cell: none lies inside the keep rectangle.
bool draws_every_cell(const tactical_map* v, int x0, int y0, int x1, int y1) {
  return x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0 && v->cell_width > 0 && v->cell_height > 0;
}

drawn_place place_of(const draw_context& d) {
  const tactical_map* v = d.view;
  drawn_place p;
  p.view = v;
  p.cells = v->cells.data();
  p.grid = d.grid;
  p.misc = d.misc;
  p.pixels = back_buffer.data;
  p.marker_shapes = v->marker_shapes;
  p.alt_marker_shapes = v->alt_marker_shapes;
  p.pane.x0 = d.vp.x0;
  p.pane.y0 = d.vp.y0;
  p.pane.x1 = d.vp.x1;
  p.pane.y1 = d.vp.y1;
  const tactical_scroll& s = v->scroll;
  static_assert(drawn_place::kScrollBegin == 2 && drawn_place::kScrollEnd == 6 && drawn_place::kTintMode == 16 &&
                    drawn_place::kDarkRace == 17,
                "the places of the scroll, the tint mode and the viewer among the numbers");
  p.numbers = {static_cast<int64_t>(v->cells.size()), static_cast<int64_t>(v->in_view.size()), s.sub_x, s.sub_y,
               s.first_col, s.first_row, v->columns, v->rows, v->visible_columns, v->visible_rows, v->cell_width,
               v->cell_height, v->centre_y, v->column_pitch, v->grid_frame, v->selected_frame, v->tint_mode,
               d.dark_race, v->hexsides, v->markers_shown, d.space,
               (game_state.option_bits & OPT_STRATEGIC_MAP) != 0, shape_cache_generation(), back_buffer.x_max,
               back_buffer.y_max};
  return p;
}

// The cell as the draw at (x, y) reads it (its fields before the draw) into
// r, but for the fields the draw leaves, which are set after it.
void read_cell(const draw_context& d, int hex, const tactical_hex& c, int x, int y, bool dark, drawn_cell* r) {
  r->hex = hex;
  r->x = static_cast<int16_t>(x);
  r->y = static_cast<int16_t>(y);
  r->dark = dark;
  r->at_cursor = d.view->selected_hex == hex;
  r->blink_alt = c.blink && g_blink_phase == 1;
  r->owner = (game_state.option_bits & OPT_STRATEGIC_MAP) ? static_cast<int8_t>(the_rules.hex_owner_race(hex)) : -1;
  r->bits = listed_bits(c, dark);
  r->extent = pane_rect{};
}

// The cell is drawn as the kept one was: the same fields read, where the
// kept one was placed, with the same cursor, blink step, owner and darkness.
// Without pixels its tints do not count: a draw only picks the tinted or the
// plain way of drawing nothing with them, so a cell whose tint alone changed
// is not drawn again, its record taking the cell's fields as a draw would.
inline bool drawn_alike(const draw_context& d, const drawn_cell& kept, const tactical_hex& c, bool dark, bool range_mode,
                        bool strategic) {
  return kept.dark == dark && kept.at_cursor == (d.view->selected_hex == kept.hex) &&
         kept.blink_alt == (c.blink && g_blink_phase == 1) &&
         (d.pixels ? same_drawn(kept.cell, c, range_mode) : same_drawn_untinted(kept.cell, c)) &&
         (!strategic || kept.owner == the_rules.hex_owner_race(kept.hex));
}

void draw_either(draw_context& d, int hex, tactical_hex& c, int x, int y, bool dark) {
  if (dark)
    draw_unexplored(d, c, x, y);
  else
    draw_cell(d, hex, c, x, y);
}

inline void list_cell(int hex, uint8_t bits) {
  if (bits == 0) return;  // most cells
  if (bits & LISTED_CYCLE) add_listed(g_cycle_list, hex, 140);
  if (bits & LISTED_BLINK) add_listed(g_blink_list, hex, 141);
  if (bits & LISTED_PHASE) add_listed(g_phase_list, hex, 142);
}

// The kept records of the draw before the last, their storage taken for
// the next draw's.
std::vector<drawn_cell> g_previous_cells;

bool written_cells(const tactical_map* view, bool explored_alike, bool strategic, std::vector<size_t>* out);

// The walk over every cell in or next to the pane; a draw of every cell
// keeps what it went over for the next. Without pixels a cell's draw
// depends on its place only for where it is said to lie, and on the tint
// mode not at all: with take_kept set (the kept draw was of this view, the
// same but for the scroll, the tint mode and the viewer) a kept cell drawn
// the same way again takes its record over at its new place without being
// drawn. Where the view lists the cells written since that draw, only the
// written ones and those the cursor left or went to are compared with their
// records.
void draw_all_cells(draw_context& d, bool whole, int x0, int y0, int x1, int y1, bool take_kept = false) {
  tactical_map* view = d.view;
  g_basis.valid = false;
  // The kept columns of the last draw; its records move to g_previous_cells.
  static std::vector<drawn_column> was_columns;
  int was_first_column = 0;
  bool explored_alike = false;
  const bool range_mode = d.range_mode(), strategic = (game_state.option_bits & OPT_STRATEGIC_MAP) != 0;
  // Where the view lists the cells written since the last draw, the kept
  // records asked again, ascending: the others are drawn as they were.
  static std::vector<size_t> asked;
  bool writes_listed = false;
  size_t next_asked = 0;
  if (take_kept) {
    explored_alike = g_basis.exploration == space_exploration_changes &&
                     g_basis.place.numbers[drawn_place::kDarkRace] == d.dark_race;
    writes_listed = written_cells(view, explored_alike, strategic, &asked);
    g_previous_cells.swap(g_basis.cells);
    was_columns.swap(g_basis.columns);
    was_first_column = g_basis.first_column;
  }
  // The kept records are written over where there are some already.
  size_t kept = 0;
  if (view == g_listed_view && view->in_view.size() == view->cells.size() && g_slots.size() == view->cells.size()) {
    for (const int hex : g_in_view_list) {
      view->in_view[static_cast<size_t>(hex)] = 0;
      g_slots[static_cast<size_t>(hex)] = -1;
    }
  } else {
    std::fill(view->in_view.begin(), view->in_view.end(), 0);
    view->in_view.resize(view->cells.size(), 0);
    g_slots.assign(view->cells.size(), -1);
  }
  g_in_view_list.clear();
  g_cycle_list.clear();
  g_blink_list.clear();
  g_phase_list.clear();
  g_listed_view = view;

  const int first_col = view->scroll.first_col, first_row = view->scroll.first_row;
  const int rows = view->rows, columns = view->columns, cell_height = view->cell_height;
  const int cell_count = static_cast<int>(view->cells.size());
  tactical_hex* const cells = view->cells.data();
  uint8_t* const in_view = view->in_view.data();
  g_basis.columns.clear();
  g_basis.first_column = first_col - 1;
  int x = view->scroll.sub_x - view->column_pitch;
  int parity = (first_col + 1) % 2;
  for (int col = first_col - 1; col <= first_col + view->visible_columns; ++col, x += view->column_pitch) {
    drawn_column* column = whole ? &g_basis.columns.emplace_back() : nullptr;
    int row, y;
    if (parity) {
      row = first_row;
      y = view->scroll.sub_y;
      parity = 0;
    } else {
      row = first_row - 1;
      y = view->scroll.sub_y - view->centre_y;
      parity = 1;
    }
    // A map narrower or shorter than the pane ends at its last column and
    // row; the rows after the last are not the next column's cells.
    if (col < 0 || col >= columns) continue;
    if (row < 0) {
      y -= row * cell_height;
      row = 0;
    }
    const int end = std::min({first_row + view->visible_rows + 2 - parity, rows, cell_count - col * rows});
    if (row >= end) continue;
    const int column_hex = col * rows;
    std::memset(in_view + column_hex + row, 'Y', static_cast<size_t>(end - row));
    for (int r = row; r < end; ++r) g_in_view_list.push_back(column_hex + r);
    // The rows was_row to was_end of the column the last draw kept, their
    // records from was_cells[0] on.
    drawn_cell* was_cells = nullptr;
    int was_row = 0, was_end = 0;
    if (take_kept) {
      const int at = col - was_first_column;
      if (at >= 0 && static_cast<size_t>(at) < was_columns.size() && was_columns[static_cast<size_t>(at)].count > 0) {
        const drawn_column& wc = was_columns[static_cast<size_t>(at)];
        was_cells = g_previous_cells.data() + wc.first;
        was_row = wc.first_row;
        was_end = wc.first_row + static_cast<int>(wc.count);
      }
    }
    // Every cell the walk goes over keeps a record, the column's in a run.
    if (whole) {
      column->first_row = row;
      column->first = kept;
      column->count = static_cast<size_t>(end - row);
      if (g_basis.cells.size() < kept + column->count) g_basis.cells.resize(kept + column->count);
      for (int r = row; r < end; ++r) g_slots[static_cast<size_t>(column_hex + r)] = static_cast<int32_t>(kept) + (r - row);
    }
    for (; row < end; ++row, y += cell_height) {
      const int hex = column_hex + row;
      tactical_hex& c = cells[hex];
      c.screen_x = static_cast<int16_t>(x);
      c.screen_y = static_cast<int16_t>(y);
      // The cell's record in the last draw, if it kept one.
      drawn_cell* was = row >= was_row && row < was_end ? was_cells + (row - was_row) : nullptr;
      KV_VERIFY_CACHE(was == nullptr || was->hex == hex, "the kept record of a scrolled map cell");
      const bool dark = was != nullptr && explored_alike ? was->dark : unexplored(d, hex);
      KV_VERIFY_CACHE(dark == unexplored(d, hex), "the darkness of a map cell with nothing explored since");
      if (was != nullptr) {
        // Its place as the walk gave it now, and the rest as it was drawn.
        was->cell.screen_x = c.screen_x;
        was->cell.screen_y = c.screen_y;
        // The walk meets the kept records in their order.
        bool alike;
        if (writes_listed) {
          const size_t i = static_cast<size_t>(was - g_previous_cells.data());
          while (next_asked < asked.size() && asked[next_asked] < i) ++next_asked;
          alike = (next_asked < asked.size() && asked[next_asked] == i) ? drawn_alike(d, *was, c, dark, range_mode, strategic)
                                                                       : true;
          KV_VERIFY_CACHE(alike == drawn_alike(d, *was, c, dark, range_mode, strategic),
                          "a scrolled map cell not written since the last draw");
        } else {
          alike = drawn_alike(d, *was, c, dark, range_mode, strategic);
        }
        if (alike) {
          drawn_cell& r = g_basis.cells[kept++];
          r = *was;
          r.x = static_cast<int16_t>(x);
          r.y = static_cast<int16_t>(y);
          r.cell = c;
          list_cell(hex, r.bits);
          continue;
        }
      }
      if (!whole) {
        list_cell(hex, listed_bits(c, dark));
        if (x0 <= x && y0 <= y && x + view->cell_width <= x1 && y + view->cell_height <= y1) continue;
        draw_either(d, hex, c, x, y, dark);
        continue;
      }
      drawn_cell& r = g_basis.cells[kept++];
      read_cell(d, hex, c, x, y, dark, &r);
      list_cell(hex, r.bits);
      d.extent = &r.extent;
      draw_either(d, hex, c, x, y, dark);
      d.extent = nullptr;
      r.cell = c;
    }
  }
  g_basis.cells.resize(kept);
  if (!whole) return;
  g_basis.place = place_of(d);
  g_basis.exploration = space_exploration_changes;
  g_basis.blink_phase = g_blink_phase;
  g_basis.selected_hex = view->selected_hex;
  g_basis.forget_writes(view);
  std::memcpy(g_basis.remap, shape_remap_table, sizeof g_basis.remap);
  if (d.pixels) take_picture(back_buffer, g_basis.place.pane, &g_basis.picture);
  g_basis.valid = true;
}

// The kept cells a redraw asks again when the view lists the cells written
// since the last draw: the written ones and the cells the cursor left and
// went to, in the draw's order. False when the list does not tell: every
// cell may have been written, something was explored since (any cell may
// have turned dark or light), the blink step changed (every blinking cell
// shows its other marker) or the strategic map colours the cells by their
// owners.
bool written_cells(const tactical_map* view, bool explored_alike, bool strategic, std::vector<size_t>* out) {
  out->clear();
  if (view->every_cell_written || !explored_alike || strategic || g_basis.blink_phase != g_blink_phase) return false;
  // A bit for each kept cell, set for the asked ones: the words read in
  // order give them ascending, each once, and are left clear for the next.
  static std::vector<uint64_t> asked_bits;
  asked_bits.resize((g_basis.cells.size() + 63) / 64, 0);
  const auto ask = [&](int hex) {
    const int64_t i = hex >= 0 && static_cast<size_t>(hex) < g_slots.size() ? g_slots[static_cast<size_t>(hex)] : -1;
    KV_VERIFY_CACHE(i == g_basis.slot_of(hex, view->rows), "the kept place of a map cell");
    if (i < 0) return;
    KV_VERIFY_CACHE(g_basis.cells[static_cast<size_t>(i)].hex == hex, "the kept place of a map cell");
    asked_bits[static_cast<size_t>(i) / 64] |= uint64_t{1} << (static_cast<size_t>(i) % 64);
  };
  for (const int hex : view->written) ask(hex);
  if (g_basis.selected_hex != view->selected_hex) {
    ask(g_basis.selected_hex);
    ask(view->selected_hex);
  }
  for (size_t w = 0; w < asked_bits.size(); ++w) {
    for (uint64_t bits = asked_bits[w]; bits != 0; bits &= bits - 1)
      out->push_back(w * 64 + static_cast<size_t>(std::countr_zero(bits)));
    asked_bits[w] = 0;
  }
#ifdef KV_VERIFY_CACHES
  std::vector<size_t> sorted;
  for (const int hex : view->written)
    if (const int64_t i = g_basis.slot_of(hex, view->rows); i >= 0) sorted.push_back(static_cast<size_t>(i));
  if (g_basis.selected_hex != view->selected_hex)
    for (const int hex : {g_basis.selected_hex, view->selected_hex})
      if (const int64_t i = g_basis.slot_of(hex, view->rows); i >= 0) sorted.push_back(static_cast<size_t>(i));
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  KV_VERIFY_CACHE(sorted == *out, "the kept cells asked again, ascending and each once");
#endif
  return true;
}

// The parts of the pane to draw again, with the cells changed since the last
// draw looked up and measured (in the draw's order, as a draw of every cell
// meets them). False when so many changed that a draw of every cell is
// cheaper; nothing is measured or drawn then.
bool changed_parts(draw_context& d, std::vector<pane_rect>* parts, bool* relist) {
  // The changed cells' places among the kept ones, with their darkness.
  static std::vector<std::pair<size_t, bool>> changed;
  static std::vector<size_t> asked;
  changed.clear();
  tactical_map* view = d.view;
  // Past a third of the cells changed a draw of every cell costs less than
  // measuring them and drawing their parts; without pixels there are no
  // parts, and measuring a cell costs what drawing it does.
  const size_t limit = d.pixels ? g_basis.cells.size() / 3 : g_basis.cells.size();
  const bool range_mode = d.range_mode(), strategic = (game_state.option_bits & OPT_STRATEGIC_MAP) != 0;
  // Nothing explored since: each cell is as dark as it was drawn.
  const bool explored_alike = g_basis.exploration == space_exploration_changes;
  if (written_cells(view, explored_alike, strategic, &asked)) {
    // Each cell not asked is drawn as it was.
    for (size_t k = 0; k < g_basis.columns.size(); ++k) {
      const drawn_column& c = g_basis.columns[k];
      if (c.count == 0) continue;
      const size_t first = static_cast<size_t>((g_basis.first_column + static_cast<int>(k)) * view->rows + c.first_row);
      std::memset(view->in_view.data() + first, 'Y', c.count);
    }
    for (const size_t i : asked) {
      drawn_cell& kept = g_basis.cells[i];
      const tactical_hex& c = view->cells[static_cast<size_t>(kept.hex)];
      if (drawn_alike(d, kept, c, kept.dark, range_mode, strategic)) {
        if (!d.pixels) kept.cell = c;
        continue;
      }
      if (changed.size() == limit) return false;
      changed.emplace_back(i, kept.dark);
    }
#ifdef KV_VERIFY_CACHES
    for (size_t i = 0, next = 0; i < g_basis.cells.size(); ++i) {
      if (next < asked.size() && asked[next] == i) {
        ++next;
        continue;
      }
      const drawn_cell& kept = g_basis.cells[i];
      KV_VERIFY_CACHE(
          drawn_alike(d, kept, view->cells[static_cast<size_t>(kept.hex)], kept.dark, range_mode, strategic),
          "a map cell not written since the last draw");
    }
#endif
  } else {
    for (size_t i = 0; i < g_basis.cells.size(); ++i) {
      drawn_cell& kept = g_basis.cells[i];
      const tactical_hex& c = view->cells[static_cast<size_t>(kept.hex)];
      view->in_view[static_cast<size_t>(kept.hex)] = 'Y';  // as the walk marks it, whatever cleared it since
      const bool dark = explored_alike ? kept.dark : unexplored(d, kept.hex);
      KV_VERIFY_CACHE(dark == unexplored(d, kept.hex), "the darkness of a map cell with nothing explored since");
      if (drawn_alike(d, kept, c, dark, range_mode, strategic)) {
        if (!d.pixels) kept.cell = c;
        continue;
      }
      if (changed.size() == limit) return false;
      changed.emplace_back(i, dark);
    }
  }
  for (const auto& [i, dark] : changed) {
    drawn_cell& kept = g_basis.cells[i];
    tactical_hex& c = view->cells[static_cast<size_t>(kept.hex)];
    const pane_rect was = kept.extent;
    const uint8_t was_bits = kept.bits;
    read_cell(d, kept.hex, c, kept.x, kept.y, dark, &kept);
    c.screen_x = kept.x;
    c.screen_y = kept.y;
    // Its files looked up and its cursor mark settled, its picture measured.
    d.extent = &kept.extent;
    d.measure = true;
    draw_either(d, kept.hex, c, kept.x, kept.y, dark);
    d.measure = false;
    d.extent = nullptr;
    kept.cell = c;
    if (kept.bits != was_bits) *relist = true;
    pane_rect part = was;
    part.add(kept.extent);
    if (!part.empty()) parts->push_back(part);
  }
  g_basis.exploration = space_exploration_changes;
  g_basis.blink_phase = g_blink_phase;
  g_basis.selected_hex = view->selected_hex;
  g_basis.forget_writes(view);
  return true;
}

#ifdef KV_VERIFY_CACHES
// The redraw against a draw of every cell from the same pixels: the same
// picture, animation lists, cells in view, cells and kept rectangles.
void verify_redraw(draw_context& d, const std::vector<uint8_t>& before) {
  const drawn_basis kept = g_basis;
  const std::vector<int> cycle = g_cycle_list, blink = g_blink_list, phase = g_phase_list;
  const std::vector<uint8_t> in_view = d.view->in_view;
  std::vector<uint8_t> after;
  if (d.pixels) {
    take_picture(back_buffer, kept.place.pane, &after);
    put_picture(back_buffer, kept.place.pane, before);
  }
  draw_all_cells(d, true, 0, 0, 0, 0);
  bool same_cells = kept.cells.size() == g_basis.cells.size();
  for (size_t i = 0; same_cells && i < kept.cells.size(); ++i) {
    const drawn_cell& a = kept.cells[i];
    const drawn_cell& b = g_basis.cells[i];
    same_cells = a.same_as(b, d.range_mode()) && a.bits == b.bits && a.extent == b.extent;
  }
  KV_VERIFY_CACHE(same_cells, "the kept cells of the last map draw");
  KV_VERIFY_CACHE(kept.first_column == g_basis.first_column && kept.columns == g_basis.columns,
                  "the kept columns of the last map draw");
  KV_VERIFY_CACHE(kept.blink_phase == g_basis.blink_phase && kept.selected_hex == g_basis.selected_hex,
                  "the blink step and cursor the kept cells were read at");
  KV_VERIFY_CACHE(cycle == g_cycle_list && blink == g_blink_list && phase == g_phase_list,
                  "the animation lists of a map redraw");
  KV_VERIFY_CACHE(kept.picture == g_basis.picture, "the kept picture of the map pane");
  KV_VERIFY_CACHE(in_view == d.view->in_view, "the cells in view of a map redraw");
  if (d.pixels) {
    std::vector<uint8_t> whole;
    take_picture(back_buffer, kept.place.pane, &whole);
    KV_VERIFY_CACHE(whole == after, "the pixels of a map redraw");
  }
}
#endif

// A draw of every cell where the last one left the view, with the pane's
// pixels as that draw left them but for the parts that changed since: the
// cells over each such part and over each changed cell are drawn again
// through that part alone, in the draw's order.
bool redraw_changes(draw_context& d) {
  static std::vector<pane_rect> parts, changes;
  parts.clear();
#ifdef KV_VERIFY_CACHES
  std::vector<uint8_t> before;
  if (d.pixels) take_picture(back_buffer, g_basis.place.pane, &before);
#endif
  bool relist = false;
  if (!changed_parts(d, &parts, &relist)) return false;
  if (relist) {
    g_cycle_list.clear();
    g_blink_list.clear();
    g_phase_list.clear();
    for (const drawn_cell& r : g_basis.cells) list_cell(r.hex, r.bits);
  }
  if (d.pixels) {
    const pane_rect pane = g_basis.place.pane;
    picture_changes(back_buffer, pane, g_basis.picture, &changes);
    parts.insert(parts.end(), changes.begin(), changes.end());
    // Neighbouring changes share their cells: each is drawn once.
    merge_parts(pane, &parts);
    for (const pane_rect& part : parts) {
      draw_context clipped = d;
      clipped.clip_to(part);
      for (const drawn_cell& r : g_basis.cells)
        if (r.extent.meets(part))
          draw_either(clipped, r.hex, d.view->cells[static_cast<size_t>(r.hex)], r.x, r.y, r.dark);
      take_picture_part(back_buffer, pane, part, &g_basis.picture);
    }
  }
#ifdef KV_VERIFY_CACHES
  verify_redraw(d, before);
#endif
  return true;
}

}  // namespace

void ui_tactical_map_forget_drawing(const tactical_map* view) {
  if (view != g_listed_view) return;
  g_listed_view = nullptr;
  g_basis.valid = false;
  g_in_view_list.clear();
  g_cycle_list.clear();
  g_blink_list.clear();
  g_phase_list.clear();
}

int ui_draw_tactical_map(tactical_map* view, int x0, int y0, int x1, int y1) {
  if (view == nullptr) return 0;  // no map built: nothing to draw
  KV_CHECK(is_shown(view), 3749);
  if (current_view != nullptr && (current_map == nullptr || current_view != current_map->view))
    current_view->tint_mode = 1;
  draw_context d(view);
  const bool whole = draws_every_cell(view, x0, y0, x1, y1);
  // Where the last draw kept this view, what the draw depends on now.
  const bool kept_view = whole && view == g_listed_view && g_basis.valid;
  const drawn_place here = kept_view ? place_of(d) : drawn_place{};
  if (kept_view && g_basis.place.same_as(here) &&
      (!d.pixels || std::memcmp(g_basis.remap, shape_remap_table, sizeof g_basis.remap) == 0) &&
      redraw_changes(d)) {
    draw_cursors(d);
    return 0;
  }
  const bool take_kept = kept_view && !d.pixels && g_basis.place.same_but_moved_or_lit(here);
  draw_all_cells(d, whole, x0, y0, x1, y1, take_kept);
#ifdef KV_VERIFY_CACHES
  if (take_kept) verify_redraw(d, {});
#endif
  draw_cursors(d);
  return 0;
}

namespace map_draw {

void draw_cursors(draw_context& d) {
  tactical_map* v = d.view;
  if (view_cell_in_view(v, v->selected_hex)) {
    const tactical_hex& c = v->cells[static_cast<size_t>(v->selected_hex)];
    d.shape(d.grid, v->selected_frame, c.screen_x, c.screen_y);
  }
  const int fire = game_state.defensive_fire_hex;
  if (fire >= 0 && view_cell_in_view(v, fire)) {
    const tactical_hex& c = v->cells[static_cast<size_t>(fire)];
    d.shape(d.grid, v->selected_frame, c.screen_x, c.screen_y);
  }
}

const std::vector<int>& listed_cells(const tactical_map* view, uint8_t listed) {
  static const std::vector<int> none;
  if (view != g_listed_view) return none;
  return listed == LISTED_CYCLE ? g_cycle_list : listed == LISTED_BLINK ? g_blink_list : g_phase_list;
}

}  // namespace map_draw
