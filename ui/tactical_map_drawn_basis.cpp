/*
 * Finds what changed on a map pane since an earlier draw by comparing cells and pixels, and copies
 * pixels between the back buffer and a kept picture. take_picture packs the pane's rows tightly
 * into a vector, take_picture_part patches that copy, put_picture writes it back, and
 * picture_changes lists the bands of rows where buffer and copy differ; merge_parts turns such a
 * list into disjoint rectangles. The picture functions clip the pane to the bitmap through one
 * helper, so a picture only fits calls with the same pane and bitmap size. Nothing here keeps
 * state between calls.
 */
#include "ui/tactical_map_drawn_basis.h"

#include <algorithm>
#include <cstring>

namespace map_draw {

// Rectangles that do not meet give crossed bounds, which empty() reports: columns 0..10 within
// 20..30 become 20..10.
pane_rect pane_rect::within(const pane_rect& r) const {
  pane_rect out;
  out.x0 = std::max(x0, r.x0);
  out.y0 = std::max(y0, r.y0);
  out.x1 = std::min(x1, r.x1);
  out.y1 = std::min(y1, r.y1);
  return out;
}

// Works in place: kept never exceeds next, so storing a result never overwrites a rectangle still
// to be read.
void merge_parts(const pane_rect& pane, std::vector<pane_rect>* parts) {
  size_t kept = 0;  // parts[0, kept) meet no other
  for (size_t next = 0; next < parts->size(); ++next) {
    pane_rect r = (*parts)[next].within(pane);
    if (r.empty()) continue;
    // A grown rectangle may meet one it missed before: look again.
    for (size_t i = 0; i < kept;) {
      if (!(*parts)[i].meets(r)) {
        ++i;
        continue;
      }
      r.add((*parts)[i]);
      (*parts)[i] = (*parts)[--kept];
      // Columns 2..4, rows 0..5 miss a kept 5..8, rows 0..1, but after taking in 3..5, rows 4..5
      // they reach column 5 and meet it.
      i = 0;
    }
    (*parts)[kept++] = r;
  }
  parts->resize(kept);
}

// Darkness suppresses cycling and phases but not blinking: a cell with all three flags gives 7
// when lit and 2 when dark.
uint8_t listed_bits(const tactical_hex& c, bool dark) {
  uint8_t bits = 0;
  if (c.animated && !dark) bits |= LISTED_CYCLE;
  if (c.blink) bits |= LISTED_BLINK;
  if (c.phased && !dark) bits |= LISTED_PHASE;
  return bits;
}

// A field added to the cell must be compared here too.
static_assert(sizeof(tactical_hex) == 104, "same_cell compares every field of a cell");

// Stricter than same_drawn: a difference in terrain class, phase, target or either tint counts
// here even if the picture would be the same.
bool same_cell(const tactical_hex& a, const tactical_hex& b) {
  return a.terrain_shapes == b.terrain_shapes && a.overlay_shapes == b.overlay_shapes &&
         a.unit_shapes == b.unit_shapes && a.unit2_shapes == b.unit2_shapes && a.marker_shapes == b.marker_shapes &&
         a.marker_alt_shapes == b.marker_alt_shapes && a.terrain_class == b.terrain_class &&
         a.terrain_frame == b.terrain_frame && a.overlay_frame == b.overlay_frame &&
         a.marker_frame == b.marker_frame && a.level == b.level && a.icon1 == b.icon1 && a.icon2 == b.icon2 &&
         a.phase == b.phase && a.screen_x == b.screen_x && a.screen_y == b.screen_y &&
         a.unit_frame == b.unit_frame && a.unit2_frame == b.unit2_frame && a.animated == b.animated &&
         a.phased == b.phased && a.overlay_shown == b.overlay_shown && a.unit_mirror == b.unit_mirror &&
         a.unit2_mirror == b.unit2_mirror && a.units_visible == b.units_visible && a.blink == b.blink &&
         a.target == b.target && a.tint == b.tint && a.range_tint == b.range_tint && a.selected == b.selected;
}

namespace {

// The pane within the back buffer: the rows and columns a picture keeps.
pane_rect on_buffer(const bitmap& b, const pane_rect& pane) {
  pane_rect whole;
  whole.x0 = 0;
  whole.y0 = 0;
  whole.x1 = b.x_max;
  whole.y1 = b.y_max;
  return pane.within(whole);
}

// Both bounds are inclusive, hence the + 1. Test for an empty rectangle first, as a negative width
// would wrap to a huge size.
size_t picture_width(const pane_rect& p) { return static_cast<size_t>(p.x1 - p.x0 + 1); }

}  // namespace

void take_picture(const bitmap& b, const pane_rect& pane, std::vector<uint8_t>* picture) {
  const pane_rect p = on_buffer(b, pane);
  picture->clear();
  if (p.empty() || b.data == nullptr) return;
  // A buffer row is x_max + 1 bytes, one per pixel: with x_max 639, pixel (10, 2) lies at 2 * 640
  // + 10 = 1290.
  const size_t w = picture_width(p), pitch = static_cast<size_t>(b.x_max) + 1;
  picture->resize(w * static_cast<size_t>(p.y1 - p.y0 + 1));
  for (int y = p.y0; y <= p.y1; ++y)
    std::memcpy(picture->data() + static_cast<size_t>(y - p.y0) * w,
                b.data + static_cast<size_t>(y) * pitch + static_cast<size_t>(p.x0), w);
}

void put_picture(bitmap& b, const pane_rect& pane, const std::vector<uint8_t>& picture) {
  const pane_rect p = on_buffer(b, pane);
  if (p.empty() || b.data == nullptr) return;
  const size_t w = picture_width(p), pitch = static_cast<size_t>(b.x_max) + 1;
  // A picture of another size is ignored. Only the total is compared, so 4 by 6 passes for 6 by 4
  // and the caller must give the pane it was taken with.
  if (picture.size() != w * static_cast<size_t>(p.y1 - p.y0 + 1)) return;
  for (int y = p.y0; y <= p.y1; ++y)
    std::memcpy(b.data + static_cast<size_t>(y) * pitch + static_cast<size_t>(p.x0),
                picture.data() + static_cast<size_t>(y - p.y0) * w, w);
}

// Never resizes the picture, which must already hold the whole clipped pane.
void take_picture_part(const bitmap& b, const pane_rect& pane, const pane_rect& r, std::vector<uint8_t>* picture) {
  const pane_rect p = on_buffer(b, pane);
  const pane_rect part = r.within(p);
  if (part.empty() || b.data == nullptr) return;
  const size_t w = picture_width(p), pitch = static_cast<size_t>(b.x_max) + 1;
  const size_t n = static_cast<size_t>(part.x1 - part.x0 + 1);
  for (int y = part.y0; y <= part.y1; ++y)
    std::memcpy(picture->data() + static_cast<size_t>(y - p.y0) * w + static_cast<size_t>(part.x0 - p.x0),
                b.data + static_cast<size_t>(y) * pitch + static_cast<size_t>(part.x0), n);
}

void picture_changes(const bitmap& b, const pane_rect& pane, const std::vector<uint8_t>& picture,
                     std::vector<pane_rect>* out) {
  out->clear();
  const pane_rect p = on_buffer(b, pane);
  if (p.empty() || b.data == nullptr) return;
  const size_t w = picture_width(p), pitch = static_cast<size_t>(b.x_max) + 1;
  if (picture.size() != w * static_cast<size_t>(p.y1 - p.y0 + 1)) {
    out->push_back(p);
    return;
  }
  pane_rect band;
  for (int y = p.y0; y <= p.y1; ++y) {
    const uint8_t* now = b.data + static_cast<size_t>(y) * pitch + static_cast<size_t>(p.x0);
    const uint8_t* kept = picture.data() + static_cast<size_t>(y - p.y0) * w;
    // An unchanged row closes the band: if row 3 differs in columns 5..7, row 4 in column 9 and
    // row 5 nowhere, the band is columns 5..9, rows 3..4.
    if (std::memcmp(now, kept, w) == 0) {
      if (!band.empty()) out->push_back(band);
      band = pane_rect{};
      continue;
    }
    // memcmp found a difference, so both searches stop inside the row without a bounds test.
    size_t first = 0, last = w - 1;
    while (now[first] == kept[first]) ++first;
    while (now[last] == kept[last]) --last;
    pane_rect row;
    row.x0 = p.x0 + static_cast<int>(first);
    row.x1 = p.x0 + static_cast<int>(last);
    row.y0 = row.y1 = y;
    band.add(row);
  }
  // A band that reaches the last row has no unchanged row after it to close it.
  if (!band.empty()) out->push_back(band);
}

}  // namespace map_draw
