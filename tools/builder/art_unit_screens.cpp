// The shape files of the unit screens: the transport screen
// "shapes\landing.shp". Sizes follow the screens' layouts: the reduced map
// pane on the left, the panels on the right.
#include <functional>
#include <string>
#include <vector>

#include "media/shapes.h"
#include "tools/builder/art_painter.h"
#include "tools/builder/art_palette.h"
#include "tools/builder/mkdata.h"

namespace mkdata {
namespace {

using Frame = std::vector<uint8_t>;

Points rect(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// A flat plate with a two-tone rim: lit above, shaded below.
void plate(Painter& p, double x, double y, double w, double h, int ramp, int shade) {
  p.fill_rect(x, y, w, h, ramp + shade);
  p.line(x, y + 0.5, x + w, y + 0.5, 1, ramp + shade + 6);
  p.line(x, y + h - 0.5, x + w, y + h - 0.5, 1, ramp + shade - 3);
}

// An inset well for text or a picture, rimmed in the given colour.
Frame well(int w, int h, int rim, int fill = pal::kPanel + 4) {
  Painter p(w, h);
  p.fill_rect(0, 0, w, h, fill);
  p.outline(rect(1, 1, w - 2, h - 2), 2, rim);
  return p.encode(0, 0);
}

// The right-hand console with a frame for a map pane on the left.
void console(Painter& p, double pane_x, double pane_y, double pane_w, double pane_h, uint32_t seed) {
  p.fill_rect(0, 0, 640, 480, pal::kSteel + 3);
  ArtRng rng(seed);
  for (int i = 0; i < 160; ++i) {
    const double x = rng.range(0, 639), y = rng.range(0, 479);
    p.fill_rect(x, y, 2, 1, pal::kSteel + 2 + rng.range(0, 2));
  }
  p.fill_rect(pane_x - 4, pane_y - 4, pane_w + 8, pane_h + 8, pal::kSteel + 9);
  p.fill_rect(pane_x, pane_y, pane_w, pane_h, pal::kSpace);
  for (int k = 0; k < 6; ++k) {
    const double y = 40 + k * 70;
    p.fill_circle(pane_x + pane_w + 14, y, 3, pal::kSteel + 11);
  }
}

// ---- "shapes\landing.shp" ---------------------------------------------------------

Frame landing_background() {
  Painter p(640, 480);
  console(p, 16, 28, 362, 427, 83);
  plate(p, 396, 0, 244, 480, pal::kSteel, 5);
  // The strategic map button: a small star chart at (528, 7).
  p.fill_rect(528, 7, 50, 50, pal::kSpace + 1);
  p.outline(rect(528.5, 7.5, 49, 49), 1, pal::kAmber + 5);
  for (int k = 0; k < 5; ++k) p.fill_circle(536 + k * 8.5, 18 + (k * 13) % 30, 2, pal::kUiGrey + 10 + k);
  p.line(536, 18, 570, 44, 1, pal::kAmber + 3);
  return p.encode(0, 0);
}

Frame cargo_slot(bool selected) {
  Painter p(58, 44);
  p.fill_rect(0, 0, 58, 44, pal::kPanel + 3);
  p.outline(rect(1, 1, 56, 42), 2, selected ? pal::kAmber + 7 : pal::kSteel + 8);
  return p.encode(0, 0);
}

// Two arrows, one above the other; the pressed one lit.
Frame arrow_pair(int lit) {
  Painter p(40, 52);
  p.fill_rect(0, 0, 40, 52, pal::kSteel + 4);
  const int up = lit == 1 ? pal::kAmber + 7 : pal::kSteel + 11;
  const int down = lit == 2 ? pal::kAmber + 7 : pal::kSteel + 11;
  p.fill_poly({{5, 24}, {20, 6}, {35, 24}}, up);
  p.fill_poly({{5, 29}, {35, 29}, {20, 47}}, down);
  return p.encode(0, 0);
}

Frame landing_frame(int n) {
  switch (n) {
    case 0: return landing_background();
    case 1: return well(150, 140, pal::kSteel + 9);
    case 2: return well(76, 140, pal::kSteel + 9);
    case 3: return cargo_slot(false);
    case 4: return cargo_slot(true);
    case 5: return well(260, 22, pal::kSteel + 7, pal::kSteel + 3);
    case 6: return well(128, 22, pal::kSteel + 7, pal::kSteel + 3);
    case 7: return well(60, 60, pal::kBronze + 9, pal::kSpace);
    case 8: return arrow_pair(0);
    case 9: return arrow_pair(2);
    case 10: return arrow_pair(1);
    case 11: return well(190, 20, pal::kSteel + 7, pal::kSteel + 3);
    default: return well(8, 8, pal::kUiGrey + 4);
  }
}

bool write_unit_screen_shapes(const Output& out) {
  auto file = [&](const char* path, int frames, const std::function<Frame(int)>& fn) {
    std::vector<Frame> shapes;
    for (int i = 0; i < frames; ++i) shapes.push_back(fn(i));
    return out.write(path, build_shape_file(shapes));
  };
  return file("shapes\\landing.shp", 12, landing_frame);
}

Register reg{"unit screens", 33, &write_unit_screen_shapes};

}  // namespace
}  // namespace mkdata
