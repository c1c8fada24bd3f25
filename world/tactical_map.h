// The map view's record: one cell per hex with the pictures the world puts
// into it. This holds the cell data only; drawing belongs to the map screen.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

struct shape_table;

// The frame number of a cell layer that shows nothing (terrain, overlay,
// marker and both unit layers alike; the saved cell keeps the same byte).
constexpr uint8_t NO_FRAME = 255;

// The name of a shape file a cell draws from. Names are interned: a cell
// holds one pointer, so building, copying and loading a view of 15625 cells
// copies no text. The default name is empty (no file).
class shape_name {
 public:
  shape_name() = default;
  shape_name(const char* name);  // NOLINT: assigned from texts everywhere
  shape_name(const std::string& name);  // NOLINT
  const std::string& str() const { return *name_; }
  operator const std::string&() const { return *name_; }  // NOLINT
  const char* c_str() const { return name_->c_str(); }
  bool empty() const { return name_->empty(); }
  void clear() { name_ = &kEmpty; }
  friend bool operator==(const shape_name& a, const shape_name& b) { return a.name_ == b.name_; }
  friend bool operator==(const shape_name& a, const std::string& b) { return *a.name_ == b; }
  friend bool operator==(const shape_name& a, const char* b) { return *a.name_ == b; }

 private:
  static const std::string kEmpty;
  const std::string* name_ = &kEmpty;
};
std::ostream& operator<<(std::ostream& out, const shape_name& name);

// A remembered scroll position of a view.
struct tactical_scroll {
  int32_t sub_x = 0;
  int32_t sub_y = 0;
  int32_t first_col = 1;
  int32_t first_row = 1;
};

// The fields go by size, with no room between them: a huge map's view holds
// 15625 cells, which loading, saving and every sweep go through.
struct tactical_hex {
  shape_name terrain_shapes;
  shape_name overlay_shapes;
  shape_name unit_shapes;
  shape_name unit2_shapes;
  shape_name marker_shapes;
  shape_name marker_alt_shapes;
  int terrain_class = 0;
  int terrain_frame = NO_FRAME;
  int overlay_frame = NO_FRAME;
  int marker_frame = NO_FRAME;
  int level = 0;
  int icon1 = 0;
  int icon2 = 0;
  int phase = 0;  // 0..3 in a four-frame overlay cycle
  // Where the last full draw placed the cell (pane-relative top-left corner).
  int16_t screen_x = 0;
  int16_t screen_y = 0;
  uint8_t unit_frame = NO_FRAME;
  uint8_t unit2_frame = NO_FRAME;
  bool animated = false;
  bool phased = false;
  bool overlay_shown = false;  // the overlay is drawn, its frames cycling with the map animation
  bool unit_mirror = false;
  bool unit2_mirror = false;
  bool units_visible = false;
  bool blink = false;
  bool target = false;
  bool tint = false;
  bool range_tint = false;
  bool selected = false;  // the cell carries the cursor
};

struct tactical_map {
  int columns = 0;
  int rows = 0;
  std::vector<tactical_hex> cells;
  // How many cells show their range tint, as the view's own calls set and
  // clear them: a sweep of a view without any passes over no cell.
  int range_tints_on = 0;
  bool locked = false;
  bool markers_shown = false;
  bool hexsides = false;
  int tint_mode = 1;  // which mark asks for tinted drawing: 1 sight tint, 2 range tint
  int selected_hex = -1;
  tactical_scroll scroll;
  int pane_x = 0, pane_y = 0, pane_w = 0, pane_h = 0;
  // Cell geometry: picture size, centre, the two parts of the column pitch.
  int cell_width = 59;
  int cell_height = 50;
  int centre_x = 29;
  int centre_y = 25;
  int column_part_a = 30;
  int column_part_b = 15;
  int column_pitch = 45;
  int visible_columns = 0;
  int visible_rows = 0;
  int max_first_column = 1;
  int max_first_row = 1;
  // 'Y' for each cell the last full draw placed in or next to the pane.
  std::vector<uint8_t> in_view;
  // The hexes whose cells were written since the map screen last took the
  // cells for a draw, as written (a hex may come more than once): a redraw
  // at the same place asks only these again. Only the hexes within the
  // columns and rows the map screen keeps are listed. Every cell counts as
  // written once the list is full, a sweep or a load went over the view, or
  // it is new.
  std::vector<int> written;
  bool every_cell_written = true;
  int kept_first_column = 0, kept_last_column = -1, kept_first_row = 0, kept_last_row = -1;
  int grid_frame = -1;      // grid frame drawn over every cell with hexsides on
  int selected_frame = -1;  // the cursor
  shape_name grid_shapes;  // grid lines and cursors
  // The marker shapes of every cell (the alternate one in blink steps).
  shape_name marker_shapes;
  shape_name alt_marker_shapes;
};

// The hex is one of the view's cells.
inline bool view_has_hex(const tactical_map* v, int hex) {
  return v != nullptr && hex >= 0 && static_cast<size_t>(hex) < v->cells.size();
}
// The hex is a cell the view's last draw placed in or next to its pane.
inline bool view_cell_in_view(const tactical_map* v, int hex) {
  return view_has_hex(v, hex) && static_cast<size_t>(hex) < v->in_view.size() &&
         v->in_view[static_cast<size_t>(hex)] == 'Y';
}

// How many written hexes a view lists before it counts every cell written.
constexpr size_t kWrittenCellsListed = 256;
inline void note_cell_written(tactical_map* view, int hex) {
  // The kept columns' hexes run on from the first column's first one.
  if (view->every_cell_written || hex < view->kept_first_column * view->rows ||
      hex >= (view->kept_last_column + 1) * view->rows)
    return;
  const int row = hex % view->rows;
  if (row < view->kept_first_row || row > view->kept_last_row) return;
  if (view->written.size() == kWrittenCellsListed) {
    view->every_cell_written = true;
    return;
  }
  view->written.push_back(hex);
}
inline void note_every_cell_written(tactical_map* view) { view->every_cell_written = true; }
// The map screen took the cells and keeps those within the columns and rows
// given: none written since.
inline void forget_cell_writes(tactical_map* view, int first_column, int last_column, int first_row, int last_row) {
  view->written.clear();
  view->every_cell_written = false;
  view->kept_first_column = first_column;
  view->kept_last_column = last_column;
  view->kept_first_row = first_row;
  view->kept_last_row = last_row;
}

// Standard geometry of the game's map views.
constexpr int kMapPaneX = 24, kMapPaneY = 28, kMapPaneWidth = 510, kMapPaneHeight = 400;

// Whether the view's fields describe a view the game can show: geometry as
// the builders set it, first column and row within 1..their maxima, the
// selection a cell or -1 and the pane on the screen (a saved view is checked
// with it).
bool tactical_map_fields_valid(const tactical_map* view);
// The pane rectangle (x0, y0, x1, y1 on the back buffer).
void tactical_map_pane_rect(const tactical_map* view, int* x0, int* y0, int* x1, int* y1);

// The view the map screen shows (null when none).
tactical_map* shown_view();
void set_shown_view(tactical_map* view);

tactical_map* tactical_map_create(int columns, int rows);
void tactical_map_free(tactical_map* view);
void tactical_map_lock(tactical_map* view, int on);
int tactical_map_locked(const tactical_map* view);
void tactical_map_show_markers(tactical_map* view, int on);
int tactical_map_toggle_hexsides(tactical_map* view);
void tactical_map_set_pane(tactical_map* view, int x, int y, int width, int height);
// Fills the record (a new one when null) with the view's scroll position.
tactical_scroll* tactical_map_get_scroll(tactical_map* view, tactical_scroll* record);
// Applies the record (a new default {0, 0, 1, 1} when null) and returns it.
tactical_scroll* tactical_map_set_scroll(tactical_map* view, tactical_scroll* record);

// Sweeps over every cell. Marks: the phase, blink, tint, range tint, units
// drawn, overlay animation and both icons (the selection stays). Tints: tint,
// range tint and units drawn.
void tactical_map_clear_marks(tactical_map* view);
void tactical_map_clear_tints(tactical_map* view);
void tactical_map_clear_range_tints(tactical_map* view);
// The view's selected cell (-1 none) and dropping it.
void tactical_map_unselect(tactical_map* view);
int tactical_map_selected_hex(const tactical_map* view);
// Selects one cell (the previous selection goes) or unselects it.
void tactical_map_select_hex(tactical_map* view, int hex, int on);
// Which cell mark is drawn tinted: 1 the sight tint (fog, placement), 2 the
// movement-range tint. Ignored for a locked view and for a view that is
// neither the shown one nor the space map's.
void tactical_map_set_tint_mode(tactical_map* view, int mode);

// Cell setters. A hex outside the view is a fatal check. A locked view
// ignores the overlay, its animation and whether it shows, the tints, blink
// and whether units are drawn; it takes every picture, marker, icon, level
// and move. A unit, unit2, marker (in either marker file) or overlay frame
// past the pictures of its shape file is fatal too; a file whose picture
// count is not known (not in the game folder) limits no frame.
// A terrain frame past its file shows the file's first picture; a negative
// frame other than -1 (none) takes a random picture of the file.
void tactical_hex_set_terrain(tactical_map* view, int hex, int terrain_class, int frame, const char* shapes);
void tactical_hex_set_overlay(tactical_map* view, int hex, int frame, const char* shapes);
void tactical_hex_clear_overlay(tactical_map* view, int hex);
// Clears the overlay and its animation, also on a locked view.
void tactical_hex_remove_overlay(tactical_map* view, int hex);
// Exchanges the overlays and terrain classes of two cells (no check; both
// hexes must lie on the map).
void tactical_hex_swap_overlay(tactical_map* view, int hex_a, int hex_b);
// The overlay's shape file (fatal when the cell has none).
shape_name tactical_hex_overlay_shapes(const tactical_map* view, int hex);
void tactical_hex_set_animated(tactical_map* view, int hex, int on);
void tactical_hex_set_phased(tactical_map* view, int hex, int on);
// Shows the cell's overlay, its frames cycling with the map animation (on), or
// hides it.
void tactical_hex_set_cycling(tactical_map* view, int hex, int on);
void tactical_hex_set_unit(tactical_map* view, int hex, int frame, const char* shapes);
void tactical_hex_set_unit2(tactical_map* view, int hex, int frame, const char* shapes);
void tactical_hex_clear_unit(tactical_map* view, int hex);
void tactical_hex_clear_unit2(tactical_map* view, int hex);
void tactical_hex_set_unit_mirror(tactical_map* view, int hex, int on);
void tactical_hex_set_unit2_mirror(tactical_map* view, int hex, int on);
void tactical_hex_set_units_visible(tactical_map* view, int hex, int on);
int tactical_hex_units_visible(const tactical_map* view, int hex);
void tactical_hex_set_blink(tactical_map* view, int hex, int on);
void tactical_hex_set_icons(tactical_map* view, int hex, int first, int second);
// The second icon of a planet's space hex while a ground battle is fought there.
constexpr int kBattleIcon = 1;
void tactical_hex_set_marker(tactical_map* view, int hex, int frame, const char* shapes, const char* alt_shapes);
void tactical_hex_set_level(tactical_map* view, int hex, int level);
void tactical_hex_add_level(tactical_map* view, int hex, int delta);
// Counts the writes of any view's cell levels (a level set or added, moved
// with a unit, put back, read from a file, a view made): levels seen at one
// count stand while it stays.
uint64_t tactical_level_writes();
// One more write of a cell level (the view's own files).
void count_tactical_level_write();
void tactical_hex_set_target(tactical_map* view, int hex, int on);
// The sight tint: ignored for a locked view and while the shown view is not
// the current map's, unless the view is the space map's (a hex outside the
// view fails check 750).
void tactical_hex_set_tint(tactical_map* view, int hex, int on);
// Whether tactical_hex_set_tint writes the view's cells now: it then sets
// or clears the cell's tint, and ignores the call otherwise.
bool tactical_map_takes_tints(const tactical_map* view);
// The movement-range tint: ignored for a locked view, for a view that is
// neither the shown one nor the space map's, and for a hex outside the view.
void tactical_hex_set_range_tint(tactical_map* view, int hex, int on);
// The same for each listed hex in turn, with what it asks of the view asked
// once.
void tactical_hexes_set_range_tint(tactical_map* view, const int32_t* hexes, int count, int on);
// Moves a cell's unit picture, marker, blink, selection and icons to another
// cell; the picture faces left when it moves to a lower column and right
// when it moves to a higher one.
void tactical_hex_move_unit(tactical_map* view, int from, int to);
// Mode 1 saves a cell's unit picture, marker, blink, icons, level and
// whether units are drawn before a moving unit is drawn over it, 0 restores
// them (nothing when they were not saved), -1 forgets every saved cell; up
// to three cells are kept at a time.
void tactical_hex_stash_unit(tactical_map* view, int hex, int mode);
// Whether a cell draws its unit picture facing left.
int tactical_hex_unit_mirrored(const tactical_map* view, int hex);
// Reads a cell (frames NO_FRAME when empty).
void tactical_hex_get_units(const tactical_map* view, int hex, int* unit_frame, int* unit2_frame, int* visible);

// Cell geometry and the grid's shape file and frames (drawing settings; the
// view keeps nothing of them until it draws).
void tactical_map_set_geometry(tactical_map* view, int cell_width, int cell_height, int centre_x, int centre_y,
                               int column_a, int column_b);
void tactical_map_set_grid_shapes(tactical_map* view, const char* shapes);
void tactical_map_set_grid_frames(tactical_map* view, int grid_frame, int selected_frame, int hexsides);

// Every cell of a view that shows its overlay must show a frame below 200 (check
// 3670; used after a scenario is built).
void tactical_map_check_cycling(const tactical_map* view);
