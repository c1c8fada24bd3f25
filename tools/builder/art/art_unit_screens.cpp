// The shape files of the unit screens: the transport screen
// "shapes\landing.shp", the purchase screen "shapes\purch.shp", the ship
// information "shapes\shipinf.shp", the unit information
// "shapes\unitinf.shp", and the backgrounds and buttons of these screens in
// "shapes\screens.shp". Sizes follow the screens' layouts: the reduced map
// pane on the left, the panels on the right.
#include <functional>
#include <string>
#include <vector>

#include "media/shapes.h"
#include "tools/builder/art/art_painter.h"
#include "tools/builder/art/art_palette.h"
#include "tools/builder/art/art_unit_screens.h"
#include "tools/builder/mkdata.h"

namespace mkdata {
namespace {

using Frame = std::vector<uint8_t>;

// Paints each picture on a Painter of fixed size and encodes it into the bytes of one shape frame,
// with colours given as a palette ramp plus a shade offset. The numbered frame functions map a
// frame index to a picture by calling shared builders such as well, arrow_pair and step_button.
// Pictures leave by two routes: write_unit_screen_shapes builds four whole shape files, while
// unit_screens_frame hands out single frames of the shared screens file and reports whether the
// number is one it knows. Within a picture later fills cover earlier ones, so drawing order
// matters throughout.
Points rect(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// A flat plate with a two-tone rim: lit above, shaded below.
void plate(Painter& p, double x, double y, double w, double h, int ramp, int shade) {
  // The rim reaches from shade - 3 to shade + 6, so shade must leave room for both within the
  // ramp. The callers pass 5, which gives a face at 5, a top edge at 11 and a bottom edge at 2.
  p.fill_rect(x, y, w, h, ramp + shade);
  // The half pixel puts the middle of a one-pixel line in the centre of its row, so it spans y to
  // y + 1 instead of straddling two rows.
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
  // This covers the whole 640 by 480 picture, so console must run before a plate or button is
  // drawn on it.
  p.fill_rect(0, 0, 640, 480, pal::kSteel + 3);
  ArtRng rng(seed);
  for (int i = 0; i < 160; ++i) {
    // Each speckle takes x, then y, then its shade from the generator. Changing that order or the
    // count changes the pattern a seed gives.
    const double x = rng.range(0, 639), y = rng.range(0, 479);
    p.fill_rect(x, y, 2, 1, pal::kSteel + 2 + rng.range(0, 2));
  }
  // The frame is a filled block four pixels larger on each side, and the pane painted over it
  // leaves only the border. Swapping the two fills would hide the pane.
  p.fill_rect(pane_x - 4, pane_y - 4, pane_w + 8, pane_h + 8, pal::kSteel + 9);
  p.fill_rect(pane_x, pane_y, pane_w, pane_h, pal::kSpace);
  for (int k = 0; k < 6; ++k) {
    const double y = 40 + k * 70;
    // The studs stand 14 pixels right of the pane at y 40, 110 and so on to 390. For the transport
    // screen the centre is 16 + 362 + 14 = 392, so with radius 3 they end at 395, just before the
    // plate at 396.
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
  // The dots fall at x 536, 544.5, 553, 561.5 and 570 and y 18, 31, 44, 27 and 40. The remainder
  // keeps y below 48, inside the button, which ends at 57.
  for (int k = 0; k < 5; ++k) p.fill_circle(536 + k * 8.5, 18 + (k * 13) % 30, 2, pal::kUiGrey + 10 + k);
  p.line(536, 18, 570, 44, 1, pal::kAmber + 3);
  return p.encode(0, 0);
}

// Both states share size and face and differ only in the rim, so one can replace the other in
// place.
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
  // A lit value of 1 marks the upper arrow and 2 the lower; 0 leaves both plain.
  const int up = lit == 1 ? pal::kAmber + 7 : pal::kSteel + 11;
  const int down = lit == 2 ? pal::kAmber + 7 : pal::kSteel + 11;
  p.fill_poly({{5, 24}, {20, 6}, {35, 24}}, up);
  p.fill_poly({{5, 29}, {35, 29}, {20, 47}}, down);
  return p.encode(0, 0);
}

// The case numbers are positions in the shape file, so renumbering one changes which picture a
// given index yields. The arrow pairs run plain, lower lit, upper lit here, unlike in purch_frame.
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

// ---- "shapes\purch.shp" ------------------------------------------------------------

// A pair of arrows side by side in a narrow column; lit: 1 the upper, 2 the lower.
Frame tech_arrows(int lit) {
  Painter p(32, 56);
  p.fill_rect(0, 0, 32, 56, pal::kSteel + 4);
  // The upper triangle spans y 8 to 24 and the lower 33 to 49, both with their tips at x 18.
  p.fill_poly({{8, 24}, {18, 8}, {28, 24}}, lit == 1 ? pal::kAmber + 7 : pal::kSteel + 11);
  p.fill_poly({{8, 33}, {28, 33}, {18, 49}}, lit == 2 ? pal::kAmber + 7 : pal::kSteel + 11);
  return p.encode(0, 0);
}

Frame slot_frame(int rim) {
  Painter p(68, 64);
  p.fill_rect(0, 0, 68, 64, pal::kPanel + 3);
  p.outline(rect(1, 1, 66, 62), 2, rim);
  return p.encode(0, 0);
}

Frame purch_frame(int n) {
  switch (n) {
    case 0: return tech_arrows(2);
    case 1: return tech_arrows(1);
    case 2: return tech_arrows(0);
    case 3: return slot_frame(pal::kSteel + 9);
    case 4: return arrow_pair(2);
    case 5: return arrow_pair(1);
    case 6: return arrow_pair(0);
    case 7: return slot_frame(pal::kAmber + 7);
    case 12: return well(120, 190, pal::kSteel + 9);
    case 13: return well(58, 190, pal::kSteel + 9);
    case 14: return slot_frame(pal::kAlert + 3);
    case 15: return well(300, 16, pal::kSteel + 7, pal::kSteel + 3);
    // Indexes 8 to 11 have no case and get this small well, which fills the gap so that 12 to 15
    // keep their positions.
    default: return well(8, 8, pal::kUiGrey + 4);
  }
}

// ---- "shapes\shipinf.shp" ----------------------------------------------------------

Frame ship_info_background() {
  Painter p(640, 480);
  console(p, 25, 27, 420, 350, 91);
  plate(p, 455, 16, 176, 336, pal::kSteel, 5);
  // The panel lies inside the plate just drawn and leaves a margin of eight or nine pixels of it
  // on each side.
  p.fill_rect(463, 25, 159, 319, pal::kPanel);
  p.fill_rect(500, 366, 88, 74, pal::kBronze + 6);
  p.fill_rect(90, 386, 170, 60, pal::kSteel + 6);
  return p.encode(0, 0);
}

// A step button: a triangle pointing left or right, or up or down; pressed lit.
Frame step_button(int w, int h, int dir, bool pressed) {
  // dir is 0 for left, 1 for right, 2 for up and 3 for down; another value leaves a blank face. A
  // 22 by 35 button with dir 0 gets corners (19, 3) and (19, 32) and its tip at (3, 17.5).
  Painter p(w, h);
  p.fill_rect(0, 0, w, h, pressed ? pal::kSteel + 9 : pal::kSteel + 5);
  const int ink = pressed ? pal::kAmber + 7 : pal::kSteel + 12;
  // Dividing by 2.0 keeps the half pixel for odd sizes, so the tip stays centred.
  const double cx = w / 2.0, cy = h / 2.0;
  if (dir == 0) p.fill_poly({{w - 3.0, 3}, {w - 3.0, h - 3.0}, {3, cy}}, ink);
  if (dir == 1) p.fill_poly({{3, 3}, {3, h - 3.0}, {w - 3.0, cy}}, ink);
  if (dir == 2) p.fill_poly({{3, h - 3.0}, {w - 3.0, h - 3.0}, {cx, 3}}, ink);
  if (dir == 3) p.fill_poly({{3, 3}, {w - 3.0, 3}, {cx, h - 3.0}}, ink);
  return p.encode(0, 0);
}

Frame pause_button(bool pressed) {
  Painter p(27, 25);
  p.fill_rect(0, 0, 27, 25, pressed ? pal::kSteel + 9 : pal::kSteel + 5);
  // The bars cover x 8 to 12 and 15 to 19, which leaves eight pixels on either side of the 27.
  p.fill_rect(8, 5, 4, 15, pressed ? pal::kAmber + 7 : pal::kSteel + 12);
  p.fill_rect(15, 5, 4, 15, pressed ? pal::kAmber + 7 : pal::kSteel + 12);
  return p.encode(0, 0);
}

// In each button pair the pressed picture comes first, at the lower index.
Frame shipinf_frame(int n) {
  switch (n) {
    case 0: return ship_info_background();
    case 1: return pause_button(true);
    case 2: return pause_button(false);
    case 3: return step_button(22, 35, 0, true);
    case 4: return step_button(22, 35, 0, false);
    case 5: return step_button(22, 35, 1, true);
    case 6: return step_button(22, 35, 1, false);
    case 7: return step_button(34, 26, 2, true);
    case 8: return step_button(34, 26, 2, false);
    case 9: return step_button(34, 26, 3, true);
    case 10: return step_button(34, 26, 3, false);
    case 11: return well(420, 18, pal::kSteel + 7, pal::kSteel + 3);
    default: return well(8, 8, pal::kUiGrey + 4);
  }
}

// ---- "shapes\unitinf.shp" ----------------------------------------------------------

Frame unitinf_frame(int n) {
  if (n == 0) return well(220, 22, pal::kSteel + 7, pal::kSteel + 3);
  return well(150, 22, pal::kSteel + 7, pal::kSteel + 3);
}

// ---- "shapes\screens.shp": these screens' backgrounds and buttons ------------------

Frame screen_background(double pane_w, double pane_h, uint32_t seed, double panel_x) {
  Painter p(640, 480);
  console(p, 16, 28, pane_w, pane_h, seed);
  // The plate runs from panel_x to the right edge and is drawn last, so the pane and its border
  // must end before panel_x. For frame 1 the border ends at 16 + 301 + 4 = 321, left of 326.
  plate(p, panel_x, 0, 640 - panel_x, 480, pal::kSteel, 5);
  return p.encode(0, 0);
}

// The two list screens share this layout and differ only in the seed of their speckles.
Frame list_background(uint32_t seed) {
  Painter p(640, 480);
  p.fill_rect(0, 0, 640, 480, pal::kSteel + 3);
  ArtRng rng(seed);
  for (int i = 0; i < 200; ++i) p.fill_rect(rng.range(0, 639), rng.range(0, 479), 2, 1, pal::kSteel + 2 + rng.range(0, 2));
  p.fill_rect(14, 20, 612, 420, pal::kSteel + 5);
  p.fill_rect(20, 60, 310, 330, pal::kPanel);
  return p.encode(0, 0);
}

Frame small_button(int w, int h, int dir, bool pressed) { return step_button(w, h, dir, pressed); }

Frame labelled(int w, int h, const char* text, int ramp) {
  Painter p(w, h);
  p.fill_rect(0, 0, w, h, ramp + 5);
  p.outline(rect(1, 1, w - 2, h - 2), 2, ramp + 10);
  p.label(w / 2.0, h / 2.0, 11, text, pal::kGrey + 15);
  return p.encode(0, 0);
}

// No background is filled here, unlike in the other builders, so the corners around the circle are
// left as the Painter starts them.
Frame pip(bool lit) {
  Painter p(6, 6);
  p.fill_circle(3, 3, 2.5, lit ? pal::kAmber + 7 : pal::kSteel + 8);
  return p.encode(0, 0);
}

}  // namespace

// The numbers are sparse because the shape file also holds frames from elsewhere. On false *out is
// left untouched; on true it is replaced, so out must point to a vector.
bool unit_screens_frame(int n, std::vector<uint8_t>* out) {
  switch (n) {
    case 1: *out = screen_background(301, 427, 120, 326); return true;
    case 3: *out = screen_background(361, 426, 122, 386); return true;
    case 4: *out = list_background(123); return true;
    case 5: *out = list_background(150); return true;
    case 9: *out = well(120, 200, pal::kSteel + 9); return true;
    case 10: *out = well(90, 200, pal::kSteel + 9); return true;
    case 12: *out = well(100, 60, pal::kSteel + 8, pal::kSteel + 4); return true;
    case 13: *out = small_button(36, 22, 1, false); return true;
    case 14: *out = small_button(36, 22, 1, true); return true;
    case 16: *out = well(64, 50, pal::kBronze + 9, pal::kSpace); return true;
    case 18: *out = small_button(36, 22, 0, false); return true;
    case 19: *out = small_button(36, 22, 0, true); return true;
    // From here the pressed arrow has the lower number, the reverse of 13 and 14 or 18 and 19.
    case 27: *out = small_button(40, 24, 2, true); return true;
    case 28: *out = small_button(40, 24, 2, false); return true;
    case 31: *out = small_button(40, 24, 3, true); return true;
    case 32: *out = small_button(40, 24, 3, false); return true;
    case 57: case 58: case 63: case 64: *out = well(70, 70, pal::kSteel + 9, pal::kSpace); return true;
    case 62: *out = well(130, 70, pal::kSteel + 7, pal::kSteel + 3); return true;
    case 72: *out = well(230, 340, pal::kSteel + 9); return true;
    case 78: *out = labelled(72, 28, "", pal::kAmber); return true;
    case 79: *out = well(580, 22, pal::kSteel + 7, pal::kSteel + 3); return true;
    case 80: *out = labelled(72, 28, "SPACE", pal::kSteel); return true;
    case 82: *out = well(16, 16, pal::kAlert + 6, pal::kAlert + 3); return true;
    case 83: *out = well(16, 16, pal::kSteel + 8, pal::kSteel + 4); return true;
    case 84: *out = slot_frame(pal::kAmber + 7); return true;
    case 85: *out = slot_frame(pal::kSteel + 9); return true;
    case 86: *out = labelled(72, 28, "GROUND", pal::kSteel); return true;
    case 87: *out = labelled(72, 28, "GO TO", pal::kSteel); return true;
    case 88: *out = pip(true); return true;
    case 89: *out = pip(false); return true;
    default: return false;
  }
}

namespace {

bool write_unit_screen_shapes(const Output& out) {
  // Frames are made in order from 0, so the index passed to fn becomes the position in the file.
  // The count must reach the highest case of the frame function, or the last pictures are dropped.
  auto file = [&](const char* path, int frames, const std::function<Frame(int)>& fn) {
    std::vector<Frame> shapes;
    for (int i = 0; i < frames; ++i) shapes.push_back(fn(i));
    return out.write(path, build_shape_file(shapes));
  };
  // The files are written in this order, and the first failure stops the rest and makes the result
  // false.
  return file("shapes\\landing.shp", 12, landing_frame) && file("shapes\\purch.shp", 16, purch_frame) &&
         file("shapes\\shipinf.shp", 12, shipinf_frame) && file("shapes\\unitinf.shp", 2, unitinf_frame);
}

// Nothing here calls the writer by name; this object passes it to the builder during static
// initialisation.
Register reg{"unit screens", 33, &write_unit_screen_shapes};

}  // namespace
}  // namespace mkdata
