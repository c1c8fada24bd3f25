// What the last full draw of a map view left behind: each cell as the draw
// read it with the rectangle its shapes may cover, and the pane's pixels as
// the cells left them. A full draw of the view at the same place redraws
// only where a cell or the pane's pixels changed since; the cells there are
// drawn again in the draw's order, clipped to the changed rectangle, which
// leaves every pixel as a draw of every cell does.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "media/bitmap.h"
#include "world/tactical_map.h"

struct shape_table;

namespace map_draw {

// An inclusive rectangle on the back buffer; empty when x0 > x1 or y0 > y1.
struct pane_rect {
  int x0 = 1, y0 = 1, x1 = 0, y1 = 0;
  bool empty() const { return x0 > x1 || y0 > y1; }
  void add(const pane_rect& r) {
    if (r.empty()) return;
    if (empty()) {
      *this = r;
      return;
    }
    x0 = x0 < r.x0 ? x0 : r.x0;
    y0 = y0 < r.y0 ? y0 : r.y0;
    x1 = x1 > r.x1 ? x1 : r.x1;
    y1 = y1 > r.y1 ? y1 : r.y1;
  }
  bool meets(const pane_rect& r) const {
    return !empty() && !r.empty() && x0 <= r.x1 && r.x0 <= x1 && y0 <= r.y1 && r.y0 <= y1;
  }
  pane_rect within(const pane_rect& r) const;
  friend bool operator==(const pane_rect& a, const pane_rect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
  }
};

// What a cell of the last full draw put on the animation lists, and whether
// it was dark.
enum : uint8_t { LISTED_CYCLE = 1, LISTED_BLINK = 2, LISTED_PHASE = 4 };
uint8_t listed_bits(const tactical_hex& c, bool dark);

// Every field of two cells the same.
bool same_cell(const tactical_hex& a, const tactical_hex& b);

// The fields a draw reads lie in three runs of the cell, with the cursor
// mark and the two tints after them; the cells are compared through a mask
// of those bytes (the file names are interned, so their addresses tell them
// apart), sixteen bytes at a time.
namespace drawn_runs {
constexpr size_t kNamesEnd = offsetof(tactical_hex, terrain_class);
constexpr size_t kFramesBegin = offsetof(tactical_hex, terrain_frame);
constexpr size_t kFramesEnd = offsetof(tactical_hex, phase);
constexpr size_t kPlaceBegin = offsetof(tactical_hex, screen_x);
constexpr size_t kPlaceEnd = offsetof(tactical_hex, target);
static_assert(offsetof(tactical_hex, terrain_shapes) == 0 && kNamesEnd == 6 * sizeof(shape_name) &&
                  sizeof(shape_name) == sizeof(uint64_t),
              "the file names come first, a word each, without gaps");
static_assert(kFramesBegin == kNamesEnd + sizeof(int) && kFramesEnd == kFramesBegin + 6 * sizeof(int) &&
                  sizeof(int) == sizeof(uint32_t),
              "the frames, level and icons follow the terrain class, without gaps");
static_assert(kPlaceBegin == kFramesEnd + sizeof(int) && kPlaceEnd == kPlaceBegin + 2 * sizeof(int16_t) + 9,
              "the place, unit frames and flags from animated to blink follow the phase, without gaps");
static_assert(offsetof(tactical_hex, tint) == kPlaceEnd + 1 && offsetof(tactical_hex, range_tint) == kPlaceEnd + 2 &&
                  offsetof(tactical_hex, selected) == kPlaceEnd + 3,
              "the tints and the cursor mark follow the target mark");

// The mask is read as six blocks of sixteen bytes and a last word.
constexpr size_t kBlocks = 6, kMaskSize = kBlocks * 16 + 8;
static_assert(sizeof(tactical_hex) == kMaskSize && offsetof(tactical_hex, selected) < kMaskSize,
              "the blocks cover the cell exactly");

struct byte_mask {
  alignas(16) uint8_t bytes[kMaskSize] = {};
};
// 0xFF on the bytes a draw reads: the runs, the cursor mark and, tinted, the
// tint the mode draws (the range tint in range mode, else the sight tint).
constexpr byte_mask drawn_mask(bool range_mode, bool tinted = true) {
  byte_mask m;
  for (size_t i = 0; i < kNamesEnd; ++i) m.bytes[i] = 0xFF;
  for (size_t i = kFramesBegin; i < kFramesEnd; ++i) m.bytes[i] = 0xFF;
  for (size_t i = kPlaceBegin; i < kPlaceEnd; ++i) m.bytes[i] = 0xFF;
  if (tinted) m.bytes[range_mode ? offsetof(tactical_hex, range_tint) : offsetof(tactical_hex, tint)] = 0xFF;
  m.bytes[offsetof(tactical_hex, selected)] = 0xFF;
  return m;
}
inline constexpr byte_mask kSightMask = drawn_mask(false), kRangeMask = drawn_mask(true),
                           kUntintedMask = drawn_mask(false, false);

template <typename T>
inline T at(const unsigned char* p, size_t offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}
// Whether the masked bytes of two cells are the same.
inline bool same_masked(const unsigned char* a, const unsigned char* b, const byte_mask& m) {
#if defined(__SSE2__)
  __m128i d = _mm_and_si128(_mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + kBlocks * 16)),
                                          _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + kBlocks * 16))),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(m.bytes + kBlocks * 16)));
  for (size_t o = 0; o < kBlocks * 16; o += 16)
    d = _mm_or_si128(d, _mm_and_si128(_mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + o)),
                                                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + o))),
                                      _mm_load_si128(reinterpret_cast<const __m128i*>(m.bytes + o))));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(d, _mm_setzero_si128())) == 0xFFFF;
#else
  uint64_t d = 0;
  for (size_t o = 0; o < kMaskSize; o += 8)
    d |= (at<uint64_t>(a, o) ^ at<uint64_t>(b, o)) & at<uint64_t>(m.bytes, o);
  return d == 0;
#endif
}
}  // namespace drawn_runs

// The fields a draw of the cells reads the same: all but the terrain class,
// the overlay phase, the target mark and the tint the tint mode does not
// draw (the sight tint in range mode, else the range tint).
inline bool same_drawn(const tactical_hex& a, const tactical_hex& b, bool range_mode) {
  return drawn_runs::same_masked(reinterpret_cast<const unsigned char*>(&a), reinterpret_cast<const unsigned char*>(&b),
                                 range_mode ? drawn_runs::kRangeMask : drawn_runs::kSightMask);
}

// The fields a draw without pixels reads the same: those of same_drawn but
// for the tints, which only choose between two ways of drawing nothing.
inline bool same_drawn_untinted(const tactical_hex& a, const tactical_hex& b) {
  return drawn_runs::same_masked(reinterpret_cast<const unsigned char*>(&a), reinterpret_cast<const unsigned char*>(&b),
                                 drawn_runs::kUntintedMask);
}

// A cell as the draw went over it: its fields after the draw, where the
// draw placed it, and what else its picture depends on.
struct drawn_cell {
  tactical_hex cell;
  int hex = 0;
  int16_t x = 0, y = 0;  // the pane position the draw gave it
  bool dark = false;
  bool at_cursor = false;  // the view's selected hex
  bool blink_alt = false;  // drawn in the blink step that shows the other marker
  int8_t owner = -1;       // the owner race the strategic map colours it with
  uint8_t bits = 0;        // its listed bits
  pane_rect extent;        // what its shapes may cover on the back buffer
  // Drawn the same way, the view in range mode or not.
  bool same_as(const drawn_cell& o, bool range_mode) const {
    return hex == o.hex && x == o.x && y == o.y && dark == o.dark && at_cursor == o.at_cursor &&
           blink_alt == o.blink_alt && owner == o.owner && same_drawn(cell, o.cell, range_mode);
  }
};

// What the view-wide part of a draw depends on: the view, its cells, the
// files of its grid and icons and the back buffer, with the view's place,
// geometry and marks, the viewer, the options and the pane in numbers.
struct drawn_place {
  const tactical_map* view = nullptr;
  const tactical_hex* cells = nullptr;
  const shape_table* grid = nullptr;
  const shape_table* misc = nullptr;
  const uint8_t* pixels = nullptr;  // the back buffer's, null without a picture
  shape_name marker_shapes, alt_marker_shapes;
  pane_rect pane;
  std::array<int64_t, 25> numbers{};
  // Where the numbers hold the view's scroll position, its tint mode and
  // the viewer whose exploration darkens cells.
  static constexpr size_t kScrollBegin = 2, kScrollEnd = 6, kTintMode = 16, kDarkRace = 17;
  bool same_as(const drawn_place& o) const { return same_but_moved_or_lit(o) && numbers == o.numbers; }
  // The same but maybe for the numbers a draw without pixels reads only
  // through where it places the cells, which tint it reads and which cells
  // are dark: the scroll position, the tint mode and the viewer.
  bool same_but_moved_or_lit(const drawn_place& o) const {
    if (!(view == o.view && cells == o.cells && grid == o.grid && misc == o.misc && pixels == o.pixels &&
          marker_shapes == o.marker_shapes && alt_marker_shapes == o.alt_marker_shapes && pane == o.pane))
      return false;
    for (size_t i = 0; i < numbers.size(); ++i)
      if ((i < kScrollBegin || i >= kScrollEnd) && i != kTintMode && i != kDarkRace && numbers[i] != o.numbers[i])
        return false;
    return true;
  }
};

// The cells one column of the draw kept: count of them from row first_row
// on, kept from cells[first].
struct drawn_column {
  int first_row = 0;
  size_t first = 0, count = 0;
  friend bool operator==(const drawn_column& a, const drawn_column& b) {
    return a.first_row == b.first_row && a.first == b.first && a.count == b.count;
  }
};

struct drawn_basis {
  bool valid = false;
  drawn_place place;
  std::vector<drawn_cell> cells;  // in the draw's order
  // The draw's columns from first_column on, one for each it went over.
  int first_column = 0;
  std::vector<drawn_column> columns;
  // The blink step and the view's selected hex every kept cell was read at.
  int blink_phase = 0;
  int selected_hex = -1;
  // The view lists the cells written from now on within the kept columns
  // and rows.
  void forget_writes(tactical_map* view) const {
    int first_row = 0, last_row = -1;
    for (const drawn_column& c : columns) {
      if (c.count == 0) continue;
      const int last = c.first_row + static_cast<int>(c.count) - 1;
      const bool none_yet = last_row < first_row;
      first_row = none_yet || c.first_row < first_row ? c.first_row : first_row;
      last_row = none_yet || last > last_row ? last : last_row;
    }
    forget_cell_writes(view, first_column, first_column + static_cast<int>(columns.size()) - 1, first_row, last_row);
  }
  // Where the cell of a hex lies among the kept ones, or -1 (rows: the
  // view's rows in a column).
  int64_t slot_of(int hex, int rows) const {
    if (hex < 0 || rows <= 0) return -1;
    const int64_t at = static_cast<int64_t>(hex / rows) - first_column;
    if (at < 0 || static_cast<size_t>(at) >= columns.size()) return -1;
    const drawn_column& c = columns[static_cast<size_t>(at)];
    const int64_t row = hex % rows - c.first_row;
    return row >= 0 && static_cast<size_t>(row) < c.count ? static_cast<int64_t>(c.first) + row : -1;
  }
  std::vector<uint8_t> picture;   // the pane's pixels as the cells left them, row by row
  uint64_t exploration = 0;       // the space map's exploration count the cells' darkness was read at
  uint8_t remap[256] = {};        // the shape remap table tinted cells were drawn with
};

// The rectangles within the pane, empty ones dropped and each pair that
// meets replaced by the rectangle around both until no two meet: every pixel
// of the rectangles given lies in exactly one of those left.
void merge_parts(const pane_rect& pane, std::vector<pane_rect>* parts);

// The pane's pixels, row by row.
void take_picture(const bitmap& b, const pane_rect& pane, std::vector<uint8_t>* picture);
// The part r (within the pane) of the pane's pixels into the kept picture.
void take_picture_part(const bitmap& b, const pane_rect& pane, const pane_rect& r, std::vector<uint8_t>* picture);
// The kept picture back into the pane.
void put_picture(bitmap& b, const pane_rect& pane, const std::vector<uint8_t>& picture);
// The rectangles where the back buffer's pane differs from the kept picture:
// one for each band of rows that differ, as wide as their differences.
void picture_changes(const bitmap& b, const pane_rect& pane, const std::vector<uint8_t>& picture,
                     std::vector<pane_rect>* out);

}  // namespace map_draw
