// Bitmaps, viewports and the rectangle primitives of the drawing library.
#include "media/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

viewport_show_fn g_show_hook = nullptr;

// Rows have no padding, so the stride is x_max + 1. Nothing is checked here: callers pass bitmap
// coordinates that are already clipped.
inline uint8_t* pixel_at(const bitmap* b, int32_t x, int32_t y) {
  return b->data + static_cast<size_t>(y) * static_cast<size_t>(b->x_max + 1) + x;
}

}  // namespace

// Intersects the viewport with its bitmap: corners x0 = 600, x1 = 700 on a bitmap 640 wide give
// 600..639. out is written only when the result is DRAW_DONE.
int viewport_clip(const viewport* vp, clip_rect* out) {
  const bitmap* b = vp ? vp->bitmap : nullptr;
  if (!b || !b->data || b->x_max < 0 || b->y_max < 0) return DRAW_BAD_BITMAP;
  clip_rect c{std::max(vp->x0, 0), std::max(vp->y0, 0), std::min(vp->x1, b->x_max),
              std::min(vp->y1, b->y_max)};
  if (c.x1 < c.x0 || c.y1 < c.y0) return DRAW_CLIP_EMPTY;
  *out = c;
  return DRAW_DONE;
}

// Returns the colour that was there before, 0..255, so a negative result is always one of the
// DRAW_ codes.
int put_pixel(const viewport* vp, int32_t x, int32_t y, int32_t colour) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  // The sum is made in 64 bits so that a large x or origin cannot wrap round and land inside the
  // clip rectangle.
  const int64_t ax = int64_t{x} + vp->x0, ay = int64_t{y} + vp->y0;
  if (ax < c.x0 || ax > c.x1 || ay < c.y0 || ay > c.y1) return DRAW_OUTSIDE;
  uint8_t* p = pixel_at(vp->bitmap, static_cast<int32_t>(ax), static_cast<int32_t>(ay));
  const int old = *p;
  *p = static_cast<uint8_t>(colour);
  return old;
}

int get_pixel(const viewport* vp, int32_t x, int32_t y) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  const int64_t ax = int64_t{x} + vp->x0, ay = int64_t{y} + vp->y0;
  if (ax < c.x0 || ax > c.x1 || ay < c.y0 || ay > c.y1) return DRAW_OUTSIDE;
  return *pixel_at(vp->bitmap, static_cast<int32_t>(ax), static_cast<int32_t>(ay));
}

int fill_viewport(const viewport* vp, int32_t colour) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  const size_t w = static_cast<size_t>(c.x1 - c.x0 + 1);
  for (int32_t y = c.y0; y <= c.y1; ++y)
    std::memset(pixel_at(vp->bitmap, c.x0, y), colour & 0xFF, w);
  return DRAW_DONE;
}

// Draws every second pixel and leaves the ones between as they were, clipping the rectangle first.
int fill_checkered_rect(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        int32_t colour) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  const int64_t left = std::max<int64_t>(int64_t{x0} + vp->x0, c.x0);
  const int64_t top = std::max<int64_t>(int64_t{y0} + vp->y0, c.y0);
  const int64_t right = std::min<int64_t>(int64_t{x1} + vp->x0, c.x1);
  const int64_t bottom = std::min<int64_t>(int64_t{y1} + vp->y0, c.y1);
  if (right < left || bottom < top) return DRAW_EMPTY;
  for (int64_t y = bottom; y >= top; --y) {
    // The pattern is anchored at the clipped bottom left corner: with left = 10 and bottom = 5,
    // row 5 gets x = 10, 12, 14 and row 4 gets 11, 13, 15. A clip that moves that corner by one
    // pixel therefore swaps the drawn and the skipped pixels.
    for (int64_t x = left + ((bottom - y) & 1); x <= right; x += 2)
      *pixel_at(vp->bitmap, static_cast<int32_t>(x), static_cast<int32_t>(y)) =
          static_cast<uint8_t>(colour);
  }
  return DRAW_DONE;
}

int copy_viewport(const viewport* src, int32_t sx, int32_t sy, const viewport* dst, int32_t tx,
                  int32_t ty, int32_t colour) {
  clip_rect sc, tc;
  if (int r = viewport_clip(src, &sc)) return r;
  if (int r = viewport_clip(dst, &tc)) return r;
  // Clip rectangles in their viewports' relative coordinates.
  const int64_t s_x0 = int64_t{sc.x0} - src->x0, s_x1 = int64_t{sc.x1} - src->x0;
  const int64_t s_y0 = int64_t{sc.y0} - src->y0, s_y1 = int64_t{sc.y1} - src->y0;
  const int64_t t_x0 = int64_t{tc.x0} - dst->x0, t_x1 = int64_t{tc.x1} - dst->x0;
  const int64_t t_y0 = int64_t{tc.y0} - dst->y0, t_y1 = int64_t{tc.y1} - dst->y0;
  // A target point plus (dx, dy) is its source point, so the target's clip rectangle can be
  // shifted into source coordinates and intersected there. With sx = 10, tx = 0, source columns
  // 0..99 and target columns 0..49, dx is 10 and the area is max(0, 10)..min(99, 59), that is
  // 10..59, 50 columns wide.
  const int64_t dx = int64_t{sx} - tx, dy = int64_t{sy} - ty;
  const int64_t ax0 = std::max(s_x0, t_x0 + dx), ax1 = std::min(s_x1, t_x1 + dx);
  const int64_t ay0 = std::max(s_y0, t_y0 + dy), ay1 = std::min(s_y1, t_y1 + dy);
  if (ax1 < ax0 || ay1 < ay0) return DRAW_OUTSIDE;
  const int32_t w = static_cast<int32_t>(ax1 - ax0 + 1);
  const int32_t h = static_cast<int32_t>(ay1 - ay0 + 1);
  // Bitmap coordinates of the two areas.
  const int32_t bsx = static_cast<int32_t>(ax0 + src->x0), bsy = static_cast<int32_t>(ay0 + src->y0);
  const int32_t btx = static_cast<int32_t>(ax0 - dx + dst->x0);
  const int32_t bty = static_cast<int32_t>(ay0 - dy + dst->y0);
  // In a fill the source gives only its limits: the area is cut to the source's clip rectangle as
  // in a copy, but none of its pixels are read.
  if (colour >= 0 && colour <= 255) {
    for (int32_t r = 0; r < h; ++r)
      std::memset(pixel_at(dst->bitmap, btx, bty + r), colour, static_cast<size_t>(w));
    return DRAW_DONE;
  }
  // Row order: top-down when the source lies below the target, else
  // bottom-up (compared on the bitmap, so viewports with different origins
  // on one bitmap are safe too); memmove keeps each row safe.
  const bool top_down = bsy > bty;
  for (int32_t i = 0; i < h; ++i) {
    const int32_t r = top_down ? i : h - 1 - i;
    std::memmove(pixel_at(dst->bitmap, btx, bty + r), pixel_at(src->bitmap, bsx, bsy + r),
                 static_cast<size_t>(w));
  }
  return DRAW_DONE;
}

// Draws the picture shifted by (dx, dy), then treats it as one tile of an endless plane and draws
// its eight neighbours, which cover the strips left open. With wrap they are copies of the
// picture, otherwise filled areas.
int scroll_viewport(const viewport* vp, int32_t dx, int32_t dy, int32_t wrap, int32_t fill_colour,
                    uint8_t* work) {
  const int64_t W = int64_t{vp->x1} + 1 - vp->x0, H = int64_t{vp->y1} + 1 - vp->y0;
  if (W <= 0 || H <= 0) return DRAW_CLIP_EMPTY;
  bitmap work_bitmap;
  viewport work_view;
  const viewport* source = vp;
  int32_t colour = fill_colour;
  if (wrap != 1) {
    // A shift by the full width or height leaves nothing of the old picture, so a plain fill is
    // enough.
    if (std::llabs(dx) >= W || std::llabs(dy) >= H) return fill_viewport(vp, fill_colour & 0xFF);
  } else {
    // A null work buffer is a size query: the viewport is not touched.
    if (!work) return static_cast<int>(W * H);
    work_bitmap.data = work;
    work_bitmap.x_max = static_cast<int32_t>(W - 1);
    work_bitmap.y_max = static_cast<int32_t>(H - 1);
    work_view = viewport{&work_bitmap, 0, 0, work_bitmap.x_max, work_bitmap.y_max};
    // The picture is saved before the viewport is drawn over, since the wrapped strips need pixels
    // that the main copy overwrites. Parts of the viewport outside its bitmap are clipped, so
    // those bytes of work keep their old contents.
    copy_viewport(vp, 0, 0, &work_view, 0, 0, -1);
    // The remainder keeps its sign and is smaller than the size, so the eight neighbours suffice.
    // With W = 100, dx = -130 becomes -30: target columns 0..69 show source columns 30..99, and
    // the neighbour {-w, 0} puts columns 0..29 into 70..99.
    dx = static_cast<int32_t>(dx % W);
    dy = static_cast<int32_t>(dy % H);
    source = &work_view;
    colour = -1;
  }
  if (dx == 0 && dy == 0) return DRAW_DONE;
  // Without wrap the source is the viewport itself, so this move has to come before the fills,
  // which would otherwise destroy pixels still to be moved.
  copy_viewport(source, 0, 0, vp, dx, dy, -1);
  const int32_t w = static_cast<int32_t>(W), h = static_cast<int32_t>(H);
  const int32_t around[8][2] = {{w, h}, {w, 0}, {w, -h}, {0, h}, {0, -h}, {-w, h}, {-w, 0}, {-w, -h}};
  // Neighbours that miss the viewport return DRAW_OUTSIDE, which is expected and ignored.
  for (const auto& s : around) copy_viewport(source, s[0], s[1], vp, dx, dy, colour);
  return DRAW_DONE;
}

// The pixels come from malloc and are not cleared, so a new bitmap has undefined contents until it
// is drawn on.
bitmap* bitmap_create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto* b = new (std::nothrow) bitmap;
  if (!b) return nullptr;
  b->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * static_cast<size_t>(height)));
  if (!b->data) {
    delete b;
    return nullptr;
  }
  b->x_max = width - 1;
  b->y_max = height - 1;
  return b;
}

// Frees data with free, so it must come from malloc, as in bitmap_create. The mask is not freed
// here, and viewports on the bitmap keep a dangling pointer.
void bitmap_destroy(bitmap* b) {
  if (!b) return;
  std::free(b->data);
  delete b;
}

// The viewport only refers to b: the bitmap must outlive its use, and viewport_destroy leaves it
// alone.
viewport* viewport_create(bitmap* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (x1 == x0 || y1 == y0) return nullptr;
  auto* vp = new (std::nothrow) viewport;
  if (!vp) return nullptr;
  *vp = viewport{b, x0, y0, x1, y1};
  return vp;
}

void viewport_destroy(viewport* vp) { delete vp; }

// Edges may touch, so two equal rectangles on one bitmap each lie within the other.
int viewport_within(const viewport* a, const viewport* b) {
  return a->bitmap == b->bitmap && a->x0 >= b->x0 && a->x1 <= b->x1 && a->y0 >= b->y0 &&
                 a->y1 <= b->y1
             ? 1
             : 0;
}

viewport_list* viewport_list_create(int32_t capacity) {
  if (capacity < 0) return nullptr;
  auto* list = new (std::nothrow) viewport_list;
  if (!list) return nullptr;
  const size_t n = static_cast<size_t>(capacity);
  list->entries = new (std::nothrow) viewport[n > 0 ? n : 1];
  list->states = new (std::nothrow) uint8_t[n > 0 ? n : 1];
  if (!list->entries || !list->states) {
    // This works on a half-built list because both pointers start as null or hold the result of
    // new, and delete[] ignores null.
    viewport_list_destroy(list);
    return nullptr;
  }
  list->capacity = capacity;
  std::memset(list->states, VPL_FREE, n);
  return list;
}

void viewport_list_destroy(viewport_list* list) {
  if (!list) return;
  delete[] list->entries;
  delete[] list->states;
  delete list;
}

void viewport_list_clear(viewport_list* list) {
  std::memset(list->states, VPL_FREE, static_cast<size_t>(list->capacity));
}

// Takes the lowest free slot and returns its number, or -1 when the list is full. Only the new
// entry's state is worked out; entries already in the list keep theirs, even if the new one covers
// them.
int viewport_list_add(viewport_list* list, bitmap* b, int32_t x0, int32_t y0, int32_t x1,
                      int32_t y1) {
  int32_t slot = -1;
  for (int32_t i = 0; i < list->capacity; ++i)
    if (list->states[i] == VPL_FREE) {
      slot = i;
      break;
    }
  if (slot < 0) return -1;
  list->entries[slot] = viewport{b, x0, y0, x1, y1};
  list->states[slot] = VPL_SHOWN;
  for (int32_t i = 0; i < list->capacity; ++i)
    if (i != slot && list->states[i] != VPL_FREE &&
        viewport_within(&list->entries[slot], &list->entries[i])) {
      list->states[slot] = VPL_COVERED;
      break;
    }
  return slot;
}

int viewport_list_add_viewport(viewport_list* list, const viewport* vp) {
  return viewport_list_add(list, vp->bitmap, vp->x0, vp->y0, vp->x1, vp->y1);
}

// An entry that lay inside the removed one is shown again unless another entry still contains it.
// With nested large, medium and small entries, removing the large one makes the medium one
// VPL_SHOWN, while the small one stays covered by the medium one.
void viewport_list_remove(viewport_list* list, int32_t slot) {
  if (slot < 0 || slot >= list->capacity || list->states[slot] == VPL_FREE) return;
  const viewport& removed = list->entries[slot];
  for (int32_t i = 0; i < list->capacity; ++i) {
    if (i == slot || list->states[i] == VPL_FREE) continue;
    if (!viewport_within(&list->entries[i], &removed)) continue;
    bool inside_third = false;
    for (int32_t k = 0; k < list->capacity && !inside_third; ++k)
      inside_third = k != i && k != slot && list->states[k] != VPL_FREE &&
                     viewport_within(&list->entries[i], &list->entries[k]);
    if (!inside_third) list->states[i] = VPL_SHOWN;
  }
  list->states[slot] = VPL_FREE;
}

// A null fn turns viewport_list_refresh into a no-op.
void set_viewport_show_hook(viewport_show_fn fn) { g_show_hook = fn; }

void viewport_list_refresh(const viewport_list* list) {
  if (!g_show_hook) return;
  for (int32_t i = 0; i < list->capacity; ++i)
    if (list->states[i] == VPL_SHOWN) {
      const viewport& e = list->entries[i];
      g_show_hook(&e, e.x0, e.y0, e.x1, e.y1);
    }
}

namespace {

// Walks the rows of a bitmap as maximal runs of key / non-key pixels and
// writes the tokens when out is not null; returns the token bytes.
size_t mask_tokens(const bitmap* b, uint8_t key, uint8_t* out, uint32_t* row_offsets) {
  size_t n = 0;
  const int32_t w = b->x_max + 1;
  for (int32_t y = 0; y <= b->y_max; ++y) {
    if (row_offsets) row_offsets[y] = static_cast<uint32_t>(n);
    const uint8_t* row = pixel_at(b, 0, y);
    int32_t x = 0;
    // Runs end at the row's edge, so each row can be decoded on its own from its offset.
    while (x < w) {
      const bool is_key = row[x] == key;
      int32_t run = 1;
      while (x + run < w && (row[x + run] == key) == is_key) ++run;
      x += run;
      while (run > 0) {
        // A token has the key flag in its top bit and the length in the low seven, so 127 is the
        // longest piece. A key run of 300 becomes 127 + 127 + 46, the bytes 0xFF, 0xFF, 0xAE.
        const int32_t piece = std::min(run, 127);
        if (out) out[n] = static_cast<uint8_t>((is_key ? 0x80 : 0) | piece);
        ++n;
        run -= piece;
      }
    }
  }
  return n;
}

}  // namespace

// A mask is a table of one 4-byte offset per row followed by the tokens; this pass only counts
// them.
size_t mask_size(const bitmap* b, int32_t key_colour) {
  return 4 * static_cast<size_t>(b->y_max + 1) +
         mask_tokens(b, static_cast<uint8_t>(key_colour), nullptr, nullptr);
}

uint8_t* encode_mask(const bitmap* b, uint8_t* buffer, int32_t key_colour) {
  const size_t need = mask_size(b, key_colour);
  const size_t rows = static_cast<size_t>(b->y_max + 1);
  const bool in_place = buffer != nullptr && buffer == b->data;
  // In place, the mask has to fit in the pixel area. One row of 8 pixels that alternate between
  // key and non-key needs 4 + 8 = 12 bytes, so it is refused and the pixels stay intact. Any other
  // buffer is not checked and must hold mask_size bytes.
  if (in_place && static_cast<size_t>(b->x_max + 1) * rows < need) return nullptr;
  uint8_t* out = buffer;
  if (!out) {
    out = static_cast<uint8_t*>(std::malloc(need));
    if (!out) return nullptr;
  }
  // Offsets are gathered aside so that an in-place build never overwrites
  // pixels it has not read yet: tokens of a row never outrun its pixels.
  uint32_t* offsets = new uint32_t[rows];
  const size_t tokens = mask_tokens(b, static_cast<uint8_t>(key_colour), out, offsets);
  // The tokens were written from the start of the buffer and now move up to make room for the
  // table; the two ranges can overlap, hence memmove.
  std::memmove(out + 4 * rows, out, tokens);
  for (size_t r = 0; r < rows; ++r) {
    // Stored offsets count from the start of the mask, table included: with 2 rows and 3 tokens in
    // the first, they are 8 and 11.
    const uint32_t off = offsets[r] + static_cast<uint32_t>(4 * rows);
    std::memcpy(out + 4 * r, &off, 4);
  }
  delete[] offsets;
  return out;
}

// Only for masks that encode_mask allocated itself; a caller's buffer or a bitmap's own pixels are
// released by their owner.
void mask_free(uint8_t* mask) { std::free(mask); }

// Scans rows from top to bottom but each row from right to left, which sets the order in out.
// There can be 256 distinct colours, so out needs that much room unless the count is known from a
// first call with null.
int viewport_color_list(const viewport* vp, int32_t* out) {
  bool seen[256] = {};
  int count = 0;
  for (int32_t y = vp->y0; y <= vp->y1; ++y)
    for (int32_t x = vp->x1; x >= vp->x0; --x) {
      const uint8_t c = *pixel_at(vp->bitmap, x, y);
      if (seen[c]) continue;
      seen[c] = true;
      if (out) out[count] = c;
      ++count;
    }
  return count;
}
