/*
 * Turns a tactical map view into a block of bytes and back. Saving writes a fixed-size object of
 * 32-bit fields and then a record of varying length for each cell; loading checks the counts
 * first, rebuilds the cells in the same order and gives its verdict on the whole block at the end.
 * Shape file names are not written in place: saving takes ids from a shared shape_name_table, and
 * loading looks them up in the list of names made from it. Both directions must keep the same
 * order and the same test for which layers carry an id, or what follows is read out of step.
 */
#include "world/tactical_map_file.h"

#include "world/tactical_map.h"

namespace {

// The most cells a block may claim, tested before the loader reserves room for them.
constexpr int kMaxCells = 15625;

// View flags.
constexpr uint32_t VIEW_HEXSIDES = 1u << 0;
constexpr uint32_t VIEW_RANGE_TINT_MODE = 1u << 1;
constexpr uint32_t VIEW_MARKERS = 1u << 2;
constexpr uint32_t VIEW_LOCKED = 1u << 3;

// Cell flags as packed in the file (mirror bits moved down by one).
enum : uint32_t {
  CELL_ANIMATED = 1u << 0,
  CELL_PHASED = 1u << 1,
  CELL_BLINK = 1u << 2,
  CELL_TINT = 1u << 3,
  CELL_RANGE_TINT = 1u << 4,
  CELL_UNITS_VISIBLE = 1u << 5,
  CELL_OVERLAY_SHOWN = 1u << 6,
  CELL_SELECTED = 1u << 7,
  // Two bits, 8 and 9: phase 2 is stored as 512.
  CELL_PHASE_SHIFT = 8,
  CELL_ICON_B = 1u << 10,
  CELL_ICON_A = 1u << 11,
  // Three bits, 12 to 14: level 5 is stored as 5 << 12 = 20480.
  CELL_LEVEL_SHIFT = 12,
  CELL_UNIT_MIRROR = 1u << 15,
  CELL_UNIT2_MIRROR = 1u << 16,
};

// A frame has one byte in the file. A negative frame becomes NO_FRAME and a large one keeps its
// low eight bits, so 300 is stored as 44. For terrain and overlay it is this byte, not the int,
// that decides whether a shape id follows.
uint8_t frame_byte(int frame) { return frame < 0 ? NO_FRAME : static_cast<uint8_t>(frame & 255); }

uint32_t cell_flags(const tactical_map* v, const tactical_hex& c, int hex) {
  uint32_t f = 0;
  if (c.animated) f |= CELL_ANIMATED;
  if (c.phased) f |= CELL_PHASED;
  if (c.blink) f |= CELL_BLINK;
  if (c.tint) f |= CELL_TINT;
  if (c.range_tint) f |= CELL_RANGE_TINT;
  if (c.units_visible) f |= CELL_UNITS_VISIBLE;
  if (c.overlay_shown) f |= CELL_OVERLAY_SHOWN;
  if (v->selected_hex == hex) f |= CELL_SELECTED;
  f |= static_cast<uint32_t>(c.phase & 3) << CELL_PHASE_SHIFT;
  if (c.icon2) f |= CELL_ICON_B;
  if (c.icon1) f |= CELL_ICON_A;
  f |= static_cast<uint32_t>(c.level & 7) << CELL_LEVEL_SHIFT;
  if (c.unit_mirror) f |= CELL_UNIT_MIRROR;
  if (c.unit2_mirror) f |= CELL_UNIT2_MIRROR;
  return f;
}

// Undoes cell_flags bit by bit, except for CELL_SELECTED: the selection belongs to the view, and
// loading takes it from the view object.
void apply_cell_flags(tactical_hex& c, uint32_t f) {
  c.animated = f & CELL_ANIMATED;
  c.phased = f & CELL_PHASED;
  c.blink = f & CELL_BLINK;
  c.tint = f & CELL_TINT;
  c.range_tint = f & CELL_RANGE_TINT;
  c.units_visible = f & CELL_UNITS_VISIBLE;
  c.overlay_shown = f & CELL_OVERLAY_SHOWN;
  c.phase = static_cast<int>((f >> CELL_PHASE_SHIFT) & 3);
  c.icon2 = (f & CELL_ICON_B) ? 1 : 0;
  c.icon1 = (f & CELL_ICON_A) ? 1 : 0;
  c.level = static_cast<int>((f >> CELL_LEVEL_SHIFT) & 7);
  count_tactical_level_write();
  c.unit_mirror = f & CELL_UNIT_MIRROR;
  c.unit2_mirror = f & CELL_UNIT2_MIRROR;
}

// The marker shape files of the view: its own, else those of its first cell
// with a marker.
struct view_markers {
  shape_name normal, alt;
};
view_markers markers_of(const tactical_map* v) {
  if (!v->marker_shapes.empty()) return {v->marker_shapes, v->alt_marker_shapes};
  // The view object has room for one pair of marker files, so the first marked cell speaks for all
  // of them.
  for (const tactical_hex& c : v->cells)
    if (c.marker_frame != NO_FRAME) return {c.marker_shapes, c.marker_alt_shapes};
  return {};
}

}  // namespace

uint32_t shape_name_table::id_of(const std::string& name) {
  if (name.empty()) return 0;
  // A shortcut past the hash lookup: a run of cells with the same file costs one string compare
  // each.
  if (last_ != 0 && names[last_ - 1] == name) return last_;
  auto it = index_.find(name);
  if (it == index_.end()) {
    names.push_back(name);
    // The size is taken after the push, so the first name gets id 1 and 0 stays free for "no
    // name".
    it = index_.emplace(name, static_cast<uint32_t>(names.size())).first;
  }
  last_ = it->second;
  return last_;
}

const std::string* shape_name_table::name_of(uint32_t id) const {
  if (id == 0 || id > names.size()) return nullptr;
  return &names[id - 1];
}

std::vector<shape_name> shape_name_table::shape_names() const { return {names.begin(), names.end()}; }

// Asks for the names in the order save_tactical_map does and under the same conditions, so
// collecting first gives the ids that saving alone would have given.
void collect_view_shape_names(const tactical_map* v, shape_name_table& names) {
  const view_markers m = markers_of(v);
  if (!m.normal.empty()) names.id_of(m.normal);
  if (!m.alt.empty()) names.id_of(m.alt);
  if (!v->grid_shapes.empty()) names.id_of(v->grid_shapes);
  for (const tactical_hex& c : v->cells) {
    if (frame_byte(c.terrain_frame) != NO_FRAME) names.id_of(c.terrain_shapes);
    if (frame_byte(c.overlay_frame) != NO_FRAME) names.id_of(c.overlay_shapes);
    if (c.unit_frame != NO_FRAME) names.id_of(c.unit_shapes);
    if (c.unit2_frame != NO_FRAME) names.id_of(c.unit2_shapes);
  }
}

void save_tactical_map(const tactical_map* v, kv::byte_writer& out, shape_name_table& names) {
  const size_t at = out.reserve(VIEW_OBJECT_SIZE);
  // This points into the writer's buffer, which may move when it grows, so the object's fields are
  // all put before the first cell byte is appended.
  uint8_t* o = out.data.data() + at;
  auto put = [&o](size_t off, int64_t value) { kv::put_le(o + off, static_cast<uint64_t>(value), 4); };
  const view_markers m = markers_of(v);
  if (!m.normal.empty()) put(0, names.id_of(m.normal));
  if (!m.alt.empty()) put(4, names.id_of(m.alt));
  put(8, v->cell_width);
  put(12, v->cell_height);
  put(16, v->centre_x);
  put(20, v->centre_y);
  put(24, v->column_part_a);
  put(28, v->column_part_b);
  put(32, v->column_pitch);
  put(36, v->columns);
  put(40, v->rows);
  put(44, v->pane_x);
  put(48, v->pane_y);
  put(52, v->visible_columns);
  put(56, v->visible_rows);
  put(60, v->scroll.first_col);
  put(64, v->scroll.first_row);
  put(68, v->cells.empty() ? 0 : 1);
  // The pane's corner is written a second time; loading reads this copy, not the one at 44 and 48.
  put(76, v->pane_x);
  put(80, v->pane_y);
  // Edges, not sizes: a pane at x 10 that is 300 wide stores 310, and loading subtracts the corner
  // again.
  put(84, v->pane_x + v->pane_w);
  put(88, v->pane_y + v->pane_h);
  put(92, static_cast<int64_t>(v->cells.size()));
  put(96, v->scroll.sub_x);
  put(100, v->scroll.sub_y);
  put(104, v->max_first_row);
  put(108, v->max_first_column);
  put(116, v->selected_hex);
  put(120, v->grid_frame);
  put(124, v->selected_frame);
  if (!v->grid_shapes.empty()) put(128, names.id_of(v->grid_shapes));
  uint32_t flags = 0;
  if (v->hexsides) flags |= VIEW_HEXSIDES;
  // One bit holds the mode: 2 sets it, and a clear bit is loaded as 1.
  if (v->tint_mode == 2) flags |= VIEW_RANGE_TINT_MODE;
  if (v->markers_shown) flags |= VIEW_MARKERS;
  if (v->locked) flags |= VIEW_LOCKED;
  put(132, flags);
  for (size_t h = 0; h < v->cells.size(); ++h) {
    const tactical_hex& c = v->cells[h];
    const uint8_t terrain = frame_byte(c.terrain_frame), overlay = frame_byte(c.overlay_frame);
    out.u8(static_cast<uint8_t>(c.terrain_class & 255));
    out.u8(terrain);
    out.u8(overlay);
    out.u8(c.unit_frame);
    out.u8(c.unit2_frame);
    out.u8(frame_byte(c.marker_frame));
    out.u32(cell_flags(v, c, static_cast<int>(h)));
    // Only a layer with a frame is followed by an id, so a cell takes 10 bytes plus 4 for each
    // such layer: terrain and one unit make 18.
    if (terrain != NO_FRAME) out.u32(names.id_of(c.terrain_shapes));
    if (overlay != NO_FRAME) out.u32(names.id_of(c.overlay_shapes));
    if (c.unit_frame != NO_FRAME) out.u32(names.id_of(c.unit_shapes));
    if (c.unit2_frame != NO_FRAME) out.u32(names.id_of(c.unit2_shapes));
  }
}

bool load_tactical_map(kv::byte_reader& in, const std::vector<shape_name>& names, tactical_map* v) {
  const uint8_t* o = in.take(VIEW_OBJECT_SIZE);
  if (o == nullptr) return false;
  auto get = [o](size_t off) { return static_cast<int32_t>(kv::get_le(o + off, 4)); };
  const int columns = get(36), rows = get(40), count = get(92);
  // The product is taken in 64 bits: 65536 columns by 65536 rows would wrap to 0 in 32 bits and
  // agree with a count of 0.
  if (columns < 0 || rows < 0 || count < 0 || count > kMaxCells ||
      static_cast<int64_t>(columns) * rows != count) {
    in.fail();
    return false;
  }
  // A shape id of the table, or "" for 0; a bad id fails the block.
  bool bad = false;
  auto name = [&names, &bad](uint32_t id) -> shape_name {
    if (id == 0) return {};
    if (id > names.size()) {
      // Reading goes on with an empty name, and the flag is looked at after the last cell.
      bad = true;
      return {};
    }
    return names[id - 1];
  };
  const shape_name marker = name(static_cast<uint32_t>(get(0)));
  const shape_name marker_alt = name(static_cast<uint32_t>(get(4)));
  // The cells are built as they are read, each written once.
  v->columns = columns;
  v->rows = rows;
  v->cells.reserve(static_cast<size_t>(count));
  v->in_view.assign(static_cast<size_t>(count), 0);
  note_every_cell_written(v);
  v->cell_width = get(8);
  v->cell_height = get(12);
  v->centre_x = get(16);
  v->centre_y = get(20);
  v->column_part_a = get(24);
  v->column_part_b = get(28);
  v->column_pitch = get(32);
  v->visible_columns = get(52);
  v->visible_rows = get(56);
  v->max_first_row = get(104);
  v->max_first_column = get(108);
  v->grid_frame = get(120);
  v->selected_frame = get(124);
  v->grid_shapes = name(static_cast<uint32_t>(get(128)));
  v->marker_shapes = marker;
  v->alt_marker_shapes = marker_alt;
  v->pane_x = get(76);
  v->pane_y = get(80);
  // The pane's right and bottom edges are stored: its size is their distance
  // from its corner, which a bad block may put beyond any int.
  const auto extent = [&bad](int32_t from, int32_t to) {
    // From -2000000000 to 2000000000 is 4000000000, which needs the 64-bit difference; it fails
    // the block, as does an edge that lies before the corner.
    const int64_t d = static_cast<int64_t>(to) - from;
    if (d < 0 || d > INT32_MAX) bad = true;
    return bad ? 0 : static_cast<int>(d);
  };
  v->pane_w = extent(v->pane_x, get(84));
  v->pane_h = extent(v->pane_y, get(88));
  v->scroll.first_col = get(60);
  v->scroll.first_row = get(64);
  v->scroll.sub_x = get(96);
  v->scroll.sub_y = get(100);
  v->selected_hex = get(116);
  const uint32_t flags = static_cast<uint32_t>(get(132));
  v->hexsides = flags & VIEW_HEXSIDES;
  v->tint_mode = (flags & VIEW_RANGE_TINT_MODE) ? 2 : 1;
  v->markers_shown = flags & VIEW_MARKERS;
  v->locked = flags & VIEW_LOCKED;
  v->range_tints_on = 0;
  for (const tactical_hex& c : v->cells) v->range_tints_on += c.range_tint ? 1 : 0;
  for (int k = 0; k < count; ++k) {
    const uint8_t* b = in.take(VIEW_CELL_SIZE);
    // Input that ends early leaves fewer cells than count; the test after the loop settles the
    // result.
    if (b == nullptr) break;
    tactical_hex& c = v->cells.emplace_back();
    c.terrain_class = b[0];
    c.terrain_frame = b[1];
    c.overlay_frame = b[2];
    c.unit_frame = b[3];
    c.unit2_frame = b[4];
    c.marker_frame = b[5];
    apply_cell_flags(c, static_cast<uint32_t>(kv::get_le(b + 6, 4)));
    // Counted as the cells come in, so that the view's total agrees with their range_tint.
    if (c.range_tint) ++v->range_tints_on;
    // The raw frame bytes tell which ids follow, in the order they were written: terrain, overlay,
    // first unit, second unit.
    if (b[1] != NO_FRAME) c.terrain_shapes = name(in.u32());
    if (b[2] != NO_FRAME) c.overlay_shapes = name(in.u32());
    if (b[3] != NO_FRAME) c.unit_shapes = name(in.u32());
    if (b[4] != NO_FRAME) c.unit2_shapes = name(in.u32());
    // The cell record has no marker id; each marked cell gets the view's pair.
    if (c.marker_frame != NO_FRAME) {
      c.marker_shapes = marker;
      c.marker_alt_shapes = marker_alt;
    }
  }
  // A bad id or edge, a short read and a field that tactical_map_fields_valid refuses all end here
  // alike, with the view already filled in part or whole.
  if (bad || !in.ok() || !tactical_map_fields_valid(v)) {
    in.fail();
    return false;
  }
  return true;
}
