// Shape tables: checking a loaded file, drawing shapes with clipping and
// through the remap table, and the layout queries.
#include "media/shapes.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "base/memory.h"

// Takes in run-length coded shape files, then draws, recolours and measures shapes straight from
// the loaded bytes. shape_table_adopt passes a file through shape_file_problem before a table
// exists, and the later code relies on that: walk_row has no end-of-data test. Drawing,
// recolouring and measuring fetch a header with get_header, then go through the rows in order,
// since the start of a row is known only once the row before it has been walked.
// draw_shape_remapped and remap_shape_colors share one global translation table, which
// set_shape_remap must fill first.
uint8_t shape_remap_table[256];

namespace {

// Built byte by byte because strings of any length put later shapes at odd offsets, where a direct
// 32-bit load could be misaligned.
uint32_t rd_u32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
int32_t rd_i32(const uint8_t* p) { return static_cast<int32_t>(rd_u32(p)); }
void wr_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The header of one shape as it lies in the file.
struct shape_header {
  uint32_t extent, origin;
  // Inclusive bounds relative to the drawing position, so x_min may be negative and x_min == x_max
  // is one pixel wide.
  int32_t x_min, y_min, x_max, y_max;
  const uint8_t* rows;  // first row's tokens
  // Must be true before rows is walked: a shape without rows was accepted with nothing checked
  // after its header.
  bool has_rows() const { return x_max >= x_min && y_max >= y_min; }
};

// Entry n starts at byte 8 + 8n: for n = 2 the shape offset lies at 24 and the colour list offset
// at 28. Null means a missing table or a number outside it.
const uint8_t* shape_ptr(const shape_table* t, int32_t n) {
  if (!t || !t->data || n < 0 || n >= t->count) return nullptr;
  return t->data + rd_u32(t->data + 8 + 8 * static_cast<size_t>(n));
}

bool get_header(const shape_table* t, int32_t n, shape_header* h) {
  const uint8_t* p = shape_ptr(t, n);
  if (!p) return false;
  *h = shape_header{rd_u32(p),      rd_u32(p + 4),  rd_i32(p + 8), rd_i32(p + 12),
                    rd_i32(p + 16), rd_i32(p + 20), p + 24};
  return true;
}

// Null covers both a bad number and a shape without a colour list, whose stored offset is 0.
uint8_t* color_list_ptr(const shape_table* t, int32_t n) {
  if (!t || !t->data || n < 0 || n >= t->count) return nullptr;
  const uint32_t off = rd_u32(t->data + 12 + 8 * static_cast<size_t>(n));
  return off ? t->data + off : nullptr;
}

// Calls span(pos, count, colour_or_null, bytes) for every run (bytes null)
// and string of one row, pos counted from the row's first pixel; returns the
// byte after the row's end token. The table was checked when loaded.
template <typename Span>
const uint8_t* walk_row(const uint8_t* p, Span&& span) {
  // Skips count here too, and the loader does not hold them to the width, so pos may end a row
  // beyond it.
  int64_t pos = 0;
  for (;;) {
    const uint8_t t = *p++;
    if (t == 0) return p;
    if (t == 1) {
      pos += *p++;
    } else if ((t & 1) == 0) {
      // An even token such as 6 is three pixels of one colour: pos moves by 3, the source by a
      // single byte.
      span(pos, t / 2, p, false);
      pos += t / 2;
      p += 1;
    } else {
      // An odd token such as 7 carries three literal bytes, so position and source move together.
      const int n = (t - 1) / 2;
      span(pos, n, p, true);
      pos += n;
      p += n;
    }
  }
}

template <bool kRemap>
int draw_impl(const viewport* vp, const shape_table* t, int32_t n, int32_t x, int32_t y) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  shape_header h;
  if (!get_header(t, n, &h)) return DRAW_NO_SHAPE;
  // 64-bit sums keep a position near the int32 limits from wrapping before it is clipped.
  const int64_t ax = int64_t{x} + vp->x0, ay = int64_t{y} + vp->y0;
  if (!h.has_rows()) return DRAW_EMPTY;
  const int64_t sx0 = ax + h.x_min, sy0 = ay + h.y_min, sx1 = ax + h.x_max, sy1 = ay + h.y_max;
  auto code = [&](int64_t px, int64_t py) {
    return (px < c.x0 ? 8 : 0) | (px > c.x1 ? 4 : 0) | (py < c.y0 ? 2 : 0) | (py > c.y1 ? 1 : 0);
  };
  // A bit set for both corners puts the whole box beyond one side. With a clip of 0..639, a shape
  // at 650..660 gives 4 & 4 and is dropped; one at 630..660 gives 0 & 4 and is drawn.
  if (code(sx0, sy0) & code(sx1, sy1)) return DRAW_OUTSIDE;
  bitmap* b = vp->bitmap;
  // x_max is the last column, so a bitmap with x_max 639 has 640 bytes per line.
  const size_t pitch = static_cast<size_t>(b->x_max) + 1;
  const uint8_t* p = h.rows;
  // Rows above the clip are still walked, without drawing, because they store no length to jump
  // by. Rows below it can be left out, as nothing follows that needs p.
  for (int64_t row = sy0; row <= sy1 && row <= c.y1; ++row) {
    const bool visible = row >= c.y0;
    uint8_t* line = visible ? b->data + static_cast<size_t>(row) * pitch : nullptr;
    p = walk_row(p, [&](int64_t pos, int count, const uint8_t* src, bool string) {
      if (!visible) return;
      const int64_t from = sx0 + pos, to = from + count - 1;
      // Clips the span to the inclusive window. Ten pixels from column -3 reach column 6; with a
      // left edge of 0, lo is 0 and seven remain.
      const int64_t lo = std::max<int64_t>(from, c.x0), hi = std::min<int64_t>(to, c.x1);
      if (lo > hi) return;
      // The shape's bytes, the remap table and the bitmap lie apart: a span
      // is copied or filled whole.
      uint8_t* out = line + lo;
      const auto n = static_cast<size_t>(hi - lo + 1);
      if (!string) {
        // A run has a single source byte, so clipping changes just its length and the colour is
        // translated once.
        std::memset(out, kRemap ? shape_remap_table[src[0]] : src[0], n);
        return;
      }
      // Skips the string bytes cut off at the left, three in the case of a span starting at -3.
      const uint8_t* in = src + (lo - from);
      if constexpr (kRemap) {
        for (size_t i = 0; i < n; ++i) out[i] = shape_remap_table[in[i]];
      } else {
        std::memcpy(out, in, n);
      }
    });
  }
  // Also the answer when the box overlaps the clip but no pixel lands inside it; only the bounds
  // decide DRAW_OUTSIDE.
  return DRAW_DONE;
}

}  // namespace

namespace {

// Checks the rows of the shape at off, which must all lie before limit (the
// next shape or colour list, or the end of the file). Empty text when sound.
std::string shape_rows_problem(const uint8_t* data, uint64_t off, uint64_t limit) {
  // off is 64 bits wide, so adding the 24 header bytes cannot wrap near the top of the 32-bit
  // range.
  if (off + 24 > limit) return "header runs into the next shape or past the end";
  const uint8_t* p = data + off;
  const int32_t x_min = rd_i32(p + 8), y_min = rd_i32(p + 12);
  const int32_t x_max = rd_i32(p + 16), y_max = rd_i32(p + 20);
  if (x_max < x_min || y_max < y_min) return {};  // empty: no rows
  for (int32_t v : {x_min, y_min, x_max, y_max})
    if (v < -32768 || v > 32767) return "bounds out of range";
  // The range test above comes first and keeps the product small. 640 x 480 is exactly the limit
  // and passes; 641 x 480 is refused.
  const int64_t width = int64_t{x_max} - x_min + 1, height = int64_t{y_max} - y_min + 1;
  // Rotated and scaled drawing unpacks the bounds into a scratch image, and
  // the bounds measures pack each side into 16 bits.
  if (width > 0x8000 || height > 0x8000 || width * height > kMaxShapePixels)
    return "bounds larger than a screen";
  uint64_t q = off + 24;
  for (int64_t row = 0; row < height; ++row) {
    int64_t pos = 0;
    for (;;) {
      // Each read is preceded by its own test against limit, so a row without an end token is
      // refused before any byte beyond the limit is read.
      if (q >= limit) return "row runs into the next shape or past the end";
      const uint8_t t = data[q++];
      if (t == 0) break;
      if (t == 1) {
        if (q >= limit) return "skip runs into the next shape or past the end";
        pos += data[q++];
        continue;
      }
      const int64_t n = (t & 1) == 0 ? t / 2 : (t - 1) / 2;
      const int64_t bytes = (t & 1) == 0 ? 1 : n;
      if (q + static_cast<uint64_t>(bytes) > limit) return "row runs into the next shape or past the end";
      // With a width of 10, a run of 3 at position 8 would end at 11 and is refused. Drawing
      // relies on this, since it rejects shapes by their bounds alone.
      if (pos + n > width) return "row wider than its bounds";
      pos += n;
      q += static_cast<uint64_t>(bytes);
    }
  }
  return {};
}

}  // namespace

// Shapes and colour lists may be shared between entries, but the bytes of
// different ones never overlap, nor the header and offset table: the colour
// remap rewrites pixel bytes in place, and must not touch bytes that anything
// reads as a token, a bound, a count or an offset.
std::string shape_file_problem(const uint8_t* data, size_t size) {
  // Collects every start offset, sorts them and takes the next start as the limit of each item. An
  // item that stays below its limit cannot overlap another, so no pairs need comparing.
  if (!data || size < 8) return "file shorter than its header";
  const int32_t count = rd_i32(data + 4);
  if (count < 0) return "negative shape count";
  // 64-bit arithmetic, so a huge count cannot wrap to a small table. Three shapes give 8 + 24 =
  // 32, the lowest offset a shape may have.
  const uint64_t table_end = 8 + 8 * static_cast<uint64_t>(count);
  if (table_end > size) return "shape table runs past the end";
  enum : uint8_t { kShape = 1, kColours = 2 };
  std::vector<std::pair<uint64_t, uint8_t>> starts;  // offset, kinds there
  starts.reserve(2 * static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t off = rd_u32(data + 8 + 8 * static_cast<size_t>(i));
    const uint64_t col = rd_u32(data + 12 + 8 * static_cast<size_t>(i));
    if (off < table_end || off >= size)
      return "shape " + std::to_string(i) + ": offset outside the shapes' part of the file";
    starts.emplace_back(off, kShape);
    if (col != 0) {
      if (col < table_end || col >= size)
        return "shape " + std::to_string(i) + ": colour list outside the shapes' part of the file";
      starts.emplace_back(col, kColours);
    }
  }
  // Sorting brings equal offsets together; entries sharing a shape then merge into one item that
  // is checked once.
  std::sort(starts.begin(), starts.end());
  for (size_t k = 0; k < starts.size();) {
    const uint64_t at = starts[k].first;
    uint8_t kinds = 0;
    while (k < starts.size() && starts[k].first == at) kinds |= starts[k++].second;
    // k already stands past the duplicates here, so this is the next different offset, or the
    // file's end for the last item.
    const uint64_t limit = k < starts.size() ? starts[k].first : size;
    const std::string where = "offset " + std::to_string(at) + ": ";
    if (kinds == (kShape | kColours)) return where + "a shape and a colour list share their bytes";
    if (kinds == kColours) {
      if (at + 4 > limit) return where + "colour list runs into the next shape or past the end";
      const int32_t n = rd_i32(data + at);
      // A list of 3 colours takes 4 + 12 = 16 bytes. The negative test must come first, as the
      // cast would turn -1 into a huge number.
      if (n < 0 || at + 4 + 4 * static_cast<uint64_t>(n) > limit)
        return where + "colour list runs into the next shape or past the end";
      continue;
    }
    const std::string problem = shape_rows_problem(data, at, limit);
    if (!problem.empty()) return where + problem;
  }
  return {};
}

// Owns data from the call on: a sound file passes it to the table, a malformed one has it freed
// here, so the caller must not touch it after either outcome.
shape_table* shape_table_adopt(uint8_t* data, uint32_t size, const char* name) {
  const std::string problem = shape_file_problem(data, size);
  if (!problem.empty()) {
    // Static, so the text handed over by pointer outlives this call; the next malformed file
    // replaces it.
    static std::string hint;
    hint = std::string("Malformed shape file\n") + (name ? name : "") + "\n" + problem;
    if (data) mem_free_sized(data, size_t{size} + 1, 0);  // nothing is kept of a bad file
    exception_hint(kBadShapeFileCheck, hint.c_str());
    return nullptr;
  }
  // Ids go 0x10000, 0x10100, 0x10200 in the order files are accepted. Changing the loading order
  // therefore changes the ids that saved games refer to.
  static uint32_t next_id = 0x10000;
  auto* t = new shape_table;
  t->data = data;
  t->size = size;
  t->count = rd_i32(data + 4);
  t->id = next_id;
  next_id += 0x100;
  return t;
}

void shape_table_free(shape_table* t) {
  if (!t) return;
  // The size is widened before adding 1 and matches the amount freed in shape_table_adopt for the
  // same kind of block.
  if (t->data) mem_free_sized(t->data, size_t{t->size} + 1, 0);
  delete t;
}

bool shape_exists(const shape_table* t, int32_t n) { return shape_ptr(t, n) != nullptr; }

bool shape_has_rows(const shape_table* t, int32_t n) {
  shape_header h;
  return get_header(t, n, &h) && h.has_rows();
}

// Copies all 256 entries, so later changes to the caller's table have no effect until the next
// call.
void set_shape_remap(const uint8_t* table) { std::memcpy(shape_remap_table, table, 256); }

int draw_shape(const viewport* vp, const shape_table* t, int32_t n, int32_t x, int32_t y) {
  return draw_impl<false>(vp, t, n, x, y);
}

int draw_shape_remapped(const viewport* vp, const shape_table* t, int32_t n, int32_t x,
                        int32_t y) {
  return draw_impl<true>(vp, t, n, x, y);
}

// Changes the loaded bytes for good: entries sharing the shape change with it, and a second call
// translates the already translated colours again.
int remap_shape_colors(shape_table* t, int32_t n) {
  shape_header h;
  if (!get_header(t, n, &h) || !h.has_rows()) return 0;
  const uint8_t* p = h.rows;
  for (int32_t row = h.y_min; row <= h.y_max; ++row)
    p = walk_row(p, [&](int64_t, int count, const uint8_t* src, bool string) {
      // walk_row hands out read-only bytes, but they belong to the writable table. Only pixel
      // bytes are written, so the tokens still to be walked stay intact.
      uint8_t* w = const_cast<uint8_t*>(src);
      for (int i = 0; i < (string ? count : 1); ++i) w[i] = shape_remap_table[w[i]];
    });
  return 0;
}

int shape_drawn_rect(const shape_table* t, int32_t n, int32_t x, int32_t y, int32_t mirror,
                     shape_rect* out) {
  shape_header h;
  if (!get_header(t, n, &h) || !h.has_rows()) {
    *out = shape_rect{0, 0, 0, 0};
    return 0;
  }
  // Starts inverted so the first span sets all four. A shape with rows but no pixels keeps these
  // values, which the tests before mirroring recognise.
  int64_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  const uint8_t* p = h.rows;
  for (int32_t row = h.y_min; row <= h.y_max; ++row) {
    const int64_t ry = int64_t{y} + row;
    p = walk_row(p, [&](int64_t pos, int count, const uint8_t*, bool) {
      const int64_t from = int64_t{x} + h.x_min + pos;
      x0 = std::min(x0, from);
      // x1 is one past the last pixel, while y1 is the last row itself.
      x1 = std::max(x1, from + count);
      y0 = std::min(y0, ry);
      y1 = std::max(y1, ry);
    });
  }
  // Reflection about x swaps the ends: with x = 100, the range 90..105 becomes 95..110.
  if (x0 <= x1 && (mirror & 1)) {
    const int64_t a = 2 * int64_t{x} - x1, b = 2 * int64_t{x} - x0;
    x0 = a;
    x1 = b;
  }
  if (y0 <= y1 && (mirror & 2)) {
    const int64_t a = 2 * int64_t{y} - y1, b = 2 * int64_t{y} - y0;
    y0 = a;
    y1 = b;
  }
  *out = shape_rect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1),
                    static_cast<int32_t>(y1)};
  return 0;
}

uint32_t shape_extent_word(const shape_table* t, int32_t n) {
  shape_header h;
  return get_header(t, n, &h) ? h.extent : 0;
}

uint32_t shape_origin_word(const shape_table* t, int32_t n) {
  shape_header h;
  return get_header(t, n, &h) ? h.origin : 0;
}

uint32_t shape_bounds_size(const shape_table* t, int32_t n) {
  shape_header h;
  if (!get_header(t, n, &h)) return 0;
  const uint32_t w = static_cast<uint32_t>(int64_t{h.x_max} - h.x_min + 1);
  const uint32_t hh = static_cast<uint32_t>(int64_t{h.y_max} - h.y_min + 1);
  // 640 x 480 packs to 0x028001E0. The loader's limit of 0x8000 per side lets both halves fit for
  // a shape with rows.
  return w << 16 | (hh & 0xFFFF);
}

uint32_t shape_min_word(const shape_table* t, int32_t n) {
  shape_header h;
  if (!get_header(t, n, &h)) return 0;
  // The mask stops a negative y_min from spreading its sign bits over the x half: -5, -3 gives
  // 0xFFFBFFFD.
  return static_cast<uint32_t>(h.x_min) << 16 | (static_cast<uint32_t>(h.y_min) & 0xFFFF);
}

int32_t shape_count(const shape_table* t) { return t ? t->count : 0; }

// Call with a null out to learn the count, then with room for that many entries.
int32_t get_shape_colors(const shape_table* t, int32_t n, shape_color* out) {
  const uint8_t* p = color_list_ptr(t, n);
  if (!p) return 0;
  const int32_t count = rd_i32(p);
  if (out && count > 0) std::memcpy(out, p + 4, 4 * static_cast<size_t>(count));
  return count;
}

// The count comes from the file and cannot change, so entries must hold that many. Shapes sharing
// the list change together.
int32_t set_shape_colors(shape_table* t, int32_t n, const shape_color* entries) {
  uint8_t* p = color_list_ptr(t, n);
  if (!p) return 0;
  const int32_t count = rd_i32(p);
  if (count > 0) std::memcpy(p + 4, entries, 4 * static_cast<size_t>(count));
  return count;
}

void shape_colors_to_palette(const shape_table* t, int32_t n, uint8_t* palette768) {
  const uint8_t* p = color_list_ptr(t, n);
  if (!p) return;
  const int32_t count = rd_i32(p);
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* e = p + 4 + 4 * static_cast<size_t>(i);
    // The index picks the palette slot: 255 writes bytes 765 to 767, the last ones. Slots not
    // listed keep their colours, and a repeated index leaves the later entry.
    std::memcpy(palette768 + 3 * size_t{e[0]}, e + 1, 3);
  }
}

namespace {

// Shapes whose word at `field` (0 data offset, 4 colour list) no lower
// numbered shape shares.
int32_t distinct_by(const shape_table* t, size_t field, int32_t* out) {
  // Compares each entry with those before it, so time grows with the square of the count. out may
  // be null to count first; otherwise it needs room for up to t->count numbers.
  int32_t found = 0;
  for (int32_t i = 0; i < t->count; ++i) {
    const uint32_t v = rd_u32(t->data + 8 + field + 8 * static_cast<size_t>(i));
    bool shared = false;
    for (int32_t k = 0; k < i && !shared; ++k)
      shared = rd_u32(t->data + 8 + field + 8 * static_cast<size_t>(k)) == v;
    if (shared) continue;
    if (out) out[found] = i;
    ++found;
  }
  return found;
}

}  // namespace

int32_t distinct_shapes(const shape_table* t, int32_t* out) { return distinct_by(t, 0, out); }
int32_t distinct_color_lists(const shape_table* t, int32_t* out) { return distinct_by(t, 4, out); }

std::vector<uint8_t> build_shape_file(const std::vector<std::vector<uint8_t>>& shapes,
                                      const std::vector<std::vector<shape_color>>& colors) {
  const size_t n = shapes.size();
  // Zero filling matters: shapes without colours keep list offset 0, which readers take as none.
  std::vector<uint8_t> out(8 + 8 * n, 0);
  wr_u32(out.data() + 4, static_cast<uint32_t>(n));
  for (size_t i = 0; i < n; ++i) {
    // The current size is where the next shape will land, so it is stored before the bytes are
    // appended. With two shapes the first offset is 24.
    wr_u32(out.data() + 8 + 8 * i, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), shapes[i].begin(), shapes[i].end());
  }
  for (size_t i = 0; i < n && i < colors.size(); ++i) {
    if (colors[i].empty()) continue;
    wr_u32(out.data() + 12 + 8 * i, static_cast<uint32_t>(out.size()));
    const size_t at = out.size();
    out.resize(at + 4 + 4 * colors[i].size());
    // Goes through out.data() afresh because the resize may have moved the buffer.
    wr_u32(out.data() + at, static_cast<uint32_t>(colors[i].size()));
    std::memcpy(out.data() + at + 4, colors[i].data(), 4 * colors[i].size());
  }
  return out;
}
