// The full draw of the space view on a predefined battle: a hex the viewing
// player has not explored shows the dark picture, and which hexes are dark
// follows the viewer and the exploration from one draw to the next. A draw
// where the last one left the view shows, after every kind of change, the
// picture a draw of every cell shows.
#include "ui/tactical_map_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/game_state.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "tests/support/fatal.h"
#include "tests/support/hot_seat_battle.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/space_view_draw.h"
#include "media/shape_xform.h"
#include "ui/tactical_map_cell_draw.h"
#include "ui/tactical_map_drawn_basis.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_view_hooks.h"
#include "rules/movement.h"
#include "rules/relations.h"
#include "rules/unit_destruction.h"
#include "world/sight.h"
#include "world/space_map_file.h"
#include "world/tactical_map.h"
#include "world/unit.h"
#include "world/unit_selection.h"
#include "world/views.h"

namespace {

using kvtest::SpaceViewDraw;
using kvtest::SpaceViewRedraw;

// A mirrored unit drawn the map's way, once and again, shows the pixels of
// the shape unpacked and turned on its own, wherever the pane clips it, and
// its colours rewritten show at once.
TEST_F(SpaceViewDraw, AMirroredUnitShowsItsShapeTurnedWhereverThePaneClipsIt) {
  draw_tactical_map(space_map.view, 0, 0, 0, 0);
  tactical_map* v = space_map.view;
  // The loop has no break, so the last cell with both a frame and a shape file is the one used.
  const tactical_hex* unit_cell = nullptr;
  for (const tactical_hex& c : v->cells)
    if (c.unit_frame != NO_FRAME && !c.unit_shapes.empty()) unit_cell = &c;
  ASSERT_NE(nullptr, unit_cell);
  shape_table* t = load_shape_table(unit_cell->unit_shapes.c_str());
  const int frame = unit_cell->unit_frame;
  ASSERT_NE(nullptr, t);
  ASSERT_GT(shape_scratch_size(t, frame), 0u);
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  tactical_map_pane_rect(v, &x0, &y0, &x1, &y1);
  // Copies the pane row by row out of the 640 pixel wide back buffer. Both edges belong to the
  // pane, hence the + 1 in the row length.
  const auto pane_pixels = [&] {
    std::string out;
    for (int y = y0; y <= y1; ++y) out.append(reinterpret_cast<const char*>(back_buffer.data) + y * 640 + x0, x1 - x0 + 1);
    return out;
  };
  struct place_case {
    const char* where;
    int x, y;
  };
  // An x of -40 starts the picture left of the pane, and a y of pane_h - 20 leaves only twenty
  // rows for it. The clipped cases matter because a picture kept from an earlier draw must still
  // be cut at the right columns and rows.
  const place_case places[] = {
      {"inside the pane", 100, 80},
      {"over its left edge", -40, 80},
      {"over its bottom edge", 100, v->pane_h - 20},
  };
  // Draws the unit twice through one draw_context, then once more directly from the shape table
  // with a new scratch buffer, and compares the whole pane. The second mirrored call covers the
  // case where the turned picture is already at hand.
  const auto expect_as_unpacked_afresh = [&](const std::string& when) {
    for (const place_case& p : places) {
      fill_rect(x0, y0, x1, y1, 0);
      map_draw::draw_context d(v);
      d.mirrored(t, frame, p.x, p.y);
      d.mirrored(t, frame, p.x, p.y);
      const std::string kept = pane_pixels();
      fill_rect(x0, y0, x1, y1, 0);
      // The buffer is at least 3000 bytes and grows with the shape. It is made anew for each
      // place, so nothing unpacked earlier can reach the reference picture.
      std::vector<uint8_t> scratch(std::max<size_t>(3000, shape_scratch_size(t, frame)));
      const viewport vp = tactical_map_viewport(v);
      // The direct draw is given x + 60 where mirrored takes plain x: the place at 100 is passed
      // as 160 and the one at -40 as 20.
      draw_shape_scaled(&vp, t, frame, p.x + 60, p.y, scratch.data(), 0, map_draw::kMirrorScale, map_draw::kUnitScale,
                        0);
      // Comparing inside EXPECT_TRUE keeps a failure from printing two whole panes of raw bytes.
      EXPECT_TRUE(kept == pane_pixels()) << p.where << ", " << when;
      // Two blank panes would also be equal, so the picture must contain at least one pixel that
      // is not 0.
      EXPECT_NE(std::string(kept.size(), '\0'), kept) << p.where << ", " << when;
    }
  };
  expect_as_unpacked_afresh("as loaded");
  fill_rect(x0, y0, x1, y1, 0);
  map_draw::draw_context(v).mirrored(t, frame, 100, 80);
  const std::string before = pane_pixels();
  uint8_t kept_remap[256], swap[256];
  // The current table is saved first, because set_shape_remap replaces it and later draws depend
  // on it.
  std::memcpy(kept_remap, shape_remap_table, sizeof kept_remap);
  // The exclusive or is its own inverse, so applying this table twice restores every colour: 0x10
  // becomes 0x45, and 0x45 becomes 0x10 again.
  for (int i = 0; i < 256; ++i) swap[i] = static_cast<uint8_t>(i ^ 0x55);
  set_shape_remap(swap);
  // This rewrites the colours in the loaded shape itself. A turned copy made before this point is
  // out of date and must not be drawn again.
  remap_shape_colors(t, frame);
  expect_as_unpacked_afresh("its colours rewritten");
  fill_rect(x0, y0, x1, y1, 0);
  map_draw::draw_context(v).mirrored(t, frame, 100, 80);
  // Without this check the comparisons above would also pass if the rewriting had changed nothing.
  EXPECT_NE(before, pane_pixels());
  // Rewritten back, for the tests that follow.
  remap_shape_colors(t, frame);
  // The saved table may return only after the second rewrite, which needs the swapping table to
  // undo the first one.
  set_shape_remap(kept_remap);
  expect_as_unpacked_afresh("its colours rewritten back");
}

TEST_F(SpaceViewDraw, AHexTurnsDarkAndLightWithTheViewersExploration) {
  const int hex = empty_hex_in_pane();
  // A negative result means no suitable hex was found; going on would index the map with it.
  ASSERT_GE(hex, 0);
  game_state.viewing_slot = 0;
  // Each race has its own bit in a hex's exploration: race 2 gives the value 4. Setting or
  // clearing just this bit leaves what other races have explored untouched.
  const auto race_bit = static_cast<uint8_t>(1u << players[0].race);
  set_explored(hex, explored(hex) | race_bit);
  const std::string light = drawn_cell(hex);
  set_explored(hex, explored(hex) & ~race_bit);
  const std::string dark = drawn_cell(hex);
  EXPECT_NE(light, dark);
  set_explored(hex, explored(hex) | race_bit);
  // The light picture must come back exactly, which shows that nothing of the dark one is left in
  // the cell.
  EXPECT_EQ(light, drawn_cell(hex));
}

TEST_F(SpaceViewDraw, TheDarkHexesAreTheViewingPlayersOwn) {
  const int hex = empty_hex_in_pane();
  ASSERT_GE(hex, 0);
  // With equal races, the next step would set and clear the same bit, and both players would see
  // the hex alike.
  ASSERT_NE(players[0].race, players[1].race);
  // The hex becomes explored for player 1 and unexplored for player 0. From here on only
  // viewing_slot changes, so a difference in the picture can come only from the viewer.
  set_explored(hex, (explored(hex) | (1u << players[1].race)) & ~(1u << players[0].race));
  game_state.viewing_slot = 1;
  const std::string light = drawn_cell(hex);
  game_state.viewing_slot = 0;
  const std::string dark = drawn_cell(hex);
  EXPECT_NE(light, dark);
  // With no viewing player nothing is dark.
  game_state.viewing_slot = -1;
  EXPECT_EQ(light, drawn_cell(hex));
  game_state.viewing_slot = 0;
  EXPECT_EQ(dark, drawn_cell(hex));
}

// The files a draw found are looked up again after the shape cache is
// emptied: the next draw loads them anew and shows the same picture.
TEST_F(SpaceViewDraw, AfterTheShapeCacheIsEmptiedTheMapIsDrawnFromItsFilesAgain) {
  const int hex = empty_hex_in_pane();
  ASSERT_GE(hex, 0);
  const std::string before = drawn_cell(hex);
  // Shows that the draw really filled the cache; otherwise emptying it would prove nothing.
  ASSERT_GT(shape_cache_count(), 0);
  reset_shape_cache();
  ASSERT_EQ(0, shape_cache_count());
  // The tables found by the earlier draw are gone at this point, so the same picture can come only
  // from loading the files again.
  EXPECT_EQ(before, drawn_cell(hex));
  EXPECT_GT(shape_cache_count(), 0);
}


TEST_F(SpaceViewRedraw, EveryDrawShowsWhatADrawOfEveryCellShows) {
  // This first draw gives the later ones something to build on. Redraws are then compared as
  // changes to a picture already in the pane, not as first draws.
  draw_tactical_map(v, 0, 0, 0, 0);
  const std::vector<int> units = hexes_in_pane(true), empty = hexes_in_pane(false);
  ASSERT_GE(units.size(), 2u);
  ASSERT_GE(empty.size(), 6u);
  // a and b hold units, while e, f, g and h start empty. Later changes reuse these hexes, so the
  // state of one entry carries over into the next.
  const int a = units[0], b = units[1], e = empty[0], f = empty[1], g = empty[2], h = empty[3];
  // A unit with an empty hex beneath it in the pane, and the hexes of the
  // pane's middle: changes of neighbouring cells.
  int mover = -1;
  // The hex beneath has the next higher index. It must be in view and without a unit, so that both
  // the cell left and the cell entered are drawn and their pictures overlap.
  for (const int hex : units)
    if (hex != a && hex != b && v->in_view[static_cast<size_t>(hex) + 1] == 'Y' &&
        v->cells[static_cast<size_t>(hex) + 1].unit_frame == NO_FRAME)
      mover = hex;
  ASSERT_GE(mover, 0);
  const auto race_bit = static_cast<uint8_t>(1u << players[0].race);
  std::vector<int> block;
  for (int hex = 0; hex <= space_map.last_hex; ++hex) {
    const tactical_hex& c = v->cells[static_cast<size_t>(hex)];
    // Takes cells less than two column pitches and two cell heights from the pane's middle. Such
    // cells touch one another, so a redraw has to get the drawing order right where neighbours
    // change together.
    if (v->in_view[static_cast<size_t>(hex)] == 'Y' && std::abs(c.screen_x - v->pane_w / 2) < 2 * v->column_pitch &&
        std::abs(c.screen_y - v->pane_h / 2) < 2 * v->cell_height)
      block.push_back(hex);
  }
  ASSERT_GE(block.size(), 8u);
  shape_table* grid = tactical_map_grid_table(v);
  ASSERT_NE(nullptr, grid);
  // The order of the entries matters: moves come as pairs there and back, and a unit made
  // invisible is shown again by the next entry. The loop below runs each change twice, so each one
  // must also bear being repeated on its own result.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"nothing changed", [] {}},
      {"a unit moves", [&] { tactical_hex_move_unit(v, a, e); }},
      {"it moves back", [&] { tactical_hex_move_unit(v, e, a); }},
      {"a unit steps to the hex beneath", [&] { tactical_hex_move_unit(v, mover, mover + 1); }},
      {"and back", [&] { tactical_hex_move_unit(v, mover + 1, mover); }},
      {"a unit is mirrored", [&] { tactical_hex_set_unit_mirror(v, b, tactical_hex_unit_mirrored(v, b) ? 0 : 1); }},
      {"a unit dies", [&] { tactical_hex_clear_unit(v, b); }},
      {"a unit is no longer seen", [&] { tactical_hex_set_units_visible(v, a, 0); }},
      {"and seen again", [&] { tactical_hex_set_units_visible(v, a, 1); }},
      {"sight tints", [&] {
         for (int hex : {e, f, g}) tactical_hex_set_tint(v, hex, 1);
       }},
      {"a block of neighbouring hexes explored and tinted", [&] {
         for (const int hex : block) {
           explore_space_hex(space_map.hexes[static_cast<size_t>(hex)], players[0].race);
           tactical_hex_set_tint(v, hex, 1);
         }
       }},
      {"a hex turns dark", [&] {
         // Clearing the bit directly goes round explore_space_hex, so the change has to be
         // announced by hand. The entries that explore through that function make no such call.
         space_map.hexes[static_cast<size_t>(f)].explored &= ~race_bit;
         note_space_exploration_change();
       }},
      {"and light", [&] { explore_space_hex(space_map.hexes[static_cast<size_t>(f)], players[0].race); }},
      {"a dark hex explored by sight", [&] {
         space_map.hexes[static_cast<size_t>(g)].explored &= ~race_bit;
         note_space_exploration_change();
         // The draw in between puts the dark hex on the screen first. Only then does mark_hex_seen
         // explore it, so the redraw has to replace a dark picture that was really shown.
         draw_tactical_map(v, 0, 0, 0, 0);
         mark_hex_seen(g, 0, 1, 0, players[0].race, 1);
       }},
      {"a hex seen again, nothing explored", [&] { mark_hex_seen(e, 0, 1, 0, players[0].race, 1); }},
      {"the cursor", [&] { tactical_map_select_hex(v, g, 1); }},
      {"the cursor moves", [&] { tactical_map_select_hex(v, h, 1); }},
      {"a cargo badge", [&] { tactical_hex_add_level(v, a, 3); }},
      {"a box over the pane", [&] { fill_rect(pane.x0 + 30, pane.y0 + 40, pane.x0 + 200, pane.y0 + 90, 7); }},
      {"a shape at a cell", [&] { tactical_hex_draw_shape(v, e, grid, v->selected_frame, 0, 5, 3); }},
      {"one cell drawn over its neighbours", [&] { redraw_tactical_hex(v, f, 0); }},
      {"the animations", [&] {
         // The three animation steps run together before one draw, so a cell may have to show
         // several of them at once.
         tactical_map_cycle_step(v, 0);
         tactical_map_phase_step(v, 0);
         tactical_map_blink_step(v, 0);
       }},
      {"the markers hidden", [&] { tactical_map_show_markers(v, 0); }},
      {"the grid toggled", [&] { tactical_map_toggle_hexsides(v); }},
      {"the range tint", [&] {
         tactical_map_set_tint_mode(v, 2);
         for (int hex : {a, e, h}) tactical_hex_set_range_tint(v, hex, 1);
       }},
      {"the strategic map", [&] { game_state.option_bits |= OPT_STRATEGIC_MAP; }},
      {"the normal map", [&] { game_state.option_bits &= ~OPT_STRATEGIC_MAP; }},
      {"a scroll", [&] {
         // The scroll is copied, changed and handed back through tactical_map_set_scroll. As the
         // change runs twice, it asks for two columns in all, and the entry after next asks for
         // two more once the one between has gone back.
         tactical_scroll s = v->scroll;
         s.first_col += 1;
         tactical_map_set_scroll(v, &s);
       }},
      {"a hex turns dark and the view scrolls back", [&] {
         // Exploration and scroll change before the same draw. Pixels carried over from the last
         // picture would still show this hex light, so moving them is not enough.
         space_map.hexes[static_cast<size_t>(h)].explored &= ~race_bit;
         note_space_exploration_change();
         tactical_scroll s = v->scroll;
         s.first_col -= 1;
         tactical_map_set_scroll(v, &s);
       }},
      {"it is explored and the view scrolls on", [&] {
         explore_space_hex(space_map.hexes[static_cast<size_t>(h)], players[0].race);
         tactical_scroll s = v->scroll;
         s.first_col += 1;
         tactical_map_set_scroll(v, &s);
       }},
      {"the whole pane cleared", [&] { fill_rect(pane.x0, pane.y0, pane.x1, pane.y1, 0); }},
      {"the cells in view cleared", [&] { std::fill(v->in_view.begin(), v->in_view.end(), 0); }},
  };
  // Each change is drawn twice the game's way, the second time compared, so
  // that draws following draws of changed parts are checked too.
  for (const auto& [what, change] : changes) {
    // The second run starts from the state the first one left: a scroll moves on by another
    // column, while a tint is written with the value it already has.
    change();
    draw_tactical_map(v, 0, 0, 0, 0);
    expect_as_whole_draw(what + ", drawn once");
    change();
    expect_as_whole_draw(what + ", drawn again");
  }
}

// The view lists the cells written since its last draw, and a redraw where
// that draw left it asks only those again: after the rules' moves, deaths
// and sight, writes outside the pane, more writes than the list holds,
// sweeps, cursor and blink changes and scrolls, every draw shows what a draw
// of every cell shows.
TEST_F(SpaceViewRedraw, ARedrawAskingOnlyTheWrittenCellsShowsWhatADrawOfEveryCellShows) {
  draw_tactical_map(v, 0, 0, 0, 0);
  // The starting condition: after a full draw no cell counts as written. Only then does the next
  // redraw depend on the list, which is what this test is about.
  EXPECT_FALSE(v->every_cell_written);
  EXPECT_TRUE(v->written.empty());
  const std::vector<int> empty = hexes_in_pane(false);
  ASSERT_GE(empty.size(), 4u);
  // Ships of the space map standing in the pane.
  const std::vector<unit*> ships = ships_in_pane();
  // Three different ships are needed, since one of them is killed while the other two go on being
  // used.
  ASSERT_GE(ships.size(), 3u);
  unit* walker = ships[0];
  unit* seer = ships[1];
  unit* doomed = ships[2];
  // The walker's hex is noted before any change runs. The later entries use this fixed number to
  // move the picture away and back, whatever the unit's own field says by then.
  const int start = walker->hex, e = empty[0], f = empty[1];
  // The hexes the seer sees, their sight tints cleared one by one.
  std::vector<int> seen;
  // Distance 1 or less means the ship's own hex and its neighbours, at most seven, and fewer where
  // the pane's edge cuts them off.
  for (int hex = 0; hex <= space_map.last_hex; ++hex)
    if (v->in_view[static_cast<size_t>(hex)] == 'Y' &&
        the_rules.map_hex_distance(&space_map, hex, seer->hex) <= 1)
      seen.push_back(hex);
  ASSERT_GE(seen.size(), 2u);
  // Hexes outside the pane.
  std::vector<int> away;
  // The search stops as soon as three hexes outside the pane are found.
  for (int hex = 0; hex <= space_map.last_hex && away.size() < 3; ++hex)
    if (v->in_view[static_cast<size_t>(hex)] != 'Y') away.push_back(hex);
  ASSERT_EQ(3u, away.size());
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"nothing written", [] {}},
      {"a ship's picture walks a step", [&] { move_unit_picture(walker, start, e); }},
      {"and back", [&] { move_unit_picture(walker, e, start); }},
      {"the sight tints around a ship cleared", [&] {
         // Clearing the tints here gives the next entry something to do: unit_spot has to write
         // them again through the rules.
         for (const int hex : seen) tactical_hex_set_tint(v, hex, 0);
       }},
      {"the ship's sight tints them again", [&] { unit_spot(seer, 1, 0, 0, 0); }},
      {"a ship dies", [&] {
         // Each change runs twice, so the guard keeps the ship from being killed a second time.
         if (doomed->live() && !doomed->has(UNIT_DEAD)) kill_unit(&unit_selection, doomed, 1);
       }},
      {"cells written outside the pane", [&] {
         // These cells are written although none of them is in view. The pane must stay the same,
         // and the draw must still take them off the list.
         tactical_hex_set_unit(v, away[0], 0, "shapes\\spcunit1.shp");
         tactical_hex_set_units_visible(v, away[0], 1);
         tactical_hex_move_unit(v, away[0], away[1]);
         tactical_hex_set_tint(v, away[2], 1);
       }},
      {"more cells written than the list holds", [&] {
         // The loop includes kWrittenCellsListed itself, which makes one write more than the list
         // has room for. The hexes repeat in turn, and the tint switches between 1 and 0 from one
         // write to the next.
         for (size_t k = 0; k <= kWrittenCellsListed; ++k) {
           const int hex = empty[k % empty.size()];
           tactical_hex_set_tint(v, hex, k % 2 == 0 ? 1 : 0);
         }
         // This write comes after the limit has been passed, so the list alone cannot be relied on
         // to name it; the tint must appear all the same.
         tactical_hex_set_tint(v, f, 1);
       }},
      {"a sweep over the tints", [&] { tactical_map_clear_tints(v); }},
      {"the cursor set", [&] { tactical_map_select_hex(v, start, 1); }},
      {"the cursor gone", [&] { tactical_map_unselect(v); }},
      {"the cursor set by the view alone", [&] { v->selected_hex = e; }},
      {"a blinking ship and a blink step", [&] {
         // The blink is set and stepped before the same draw. The entry after it steps alone, so
         // there the change must be noticed without any new setting of the cell.
         tactical_hex_set_blink(v, start, 1);
         tactical_map_blink_step(v, 0);
       }},
      {"a blink step alone", [&] { tactical_map_blink_step(v, 0); }},
      {"a cell drawn alone", [&] { redraw_tactical_hex(v, start, 0); }},
      {"a ship walks and the view scrolls", [&] {
         // The picture moves from one cell to another while the whole view shifts by a row. Both
         // the cells written and the rows scrolled into view have to be right in the same draw.
         move_unit_picture(walker, start, e);
         tactical_scroll s = v->scroll;
         s.first_row += 1;
         tactical_map_set_scroll(v, &s);
       }},
      {"the view scrolls back", [&] {
         // Only the scroll is undone here: the ship's picture stays at e, so this is not a return
         // to an earlier picture.
         tactical_scroll s = v->scroll;
         s.first_row -= 1;
         tactical_map_set_scroll(v, &s);
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    draw_tactical_map(v, 0, 0, 0, 0);
    // Holds for every entry, including the one with more writes than the list takes: a single draw
    // has to return the view to an empty list with the flag down.
    EXPECT_FALSE(v->every_cell_written) << what;
    EXPECT_TRUE(v->written.empty()) << what;
    expect_as_whole_draw(what + ", drawn once");
    // No plain draw follows this second run, so the comparison starts with the change still
    // waiting to be drawn.
    change();
    expect_as_whole_draw(what + ", drawn again");
  }
}

}  // namespace
