// The shape files of the front screens and message boxes: the common screen
// pictures "shapes\screens.shp" and "shapes\screens2.shp" (backgrounds,
// buttons, pressed looks, help lines, the briefing's boxes and the race
// portraits), the message box frame "shapes\popup.shp", the title
// "shapes\init2.shp" and the battle selection "shapes\battles.shp". Sizes
// follow the screens' layouts so that every form fits the 640 x 480 screen.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "media/shapes.h"
#include "tools/builder/art/art_painter.h"
#include "tools/builder/art/art_setup_screens.h"
#include "tools/builder/art/art_palette.h"
#include "tools/builder/art/art_unit_screens.h"
#include "tools/builder/mkdata.h"

namespace mkdata {
namespace {

using Frame = std::vector<uint8_t>;

constexpr double kPi = 3.14159265358979323846;
constexpr int kButtonW = 72, kButtonH = 28;  // the common buttons and their pressed looks
constexpr int kSmallW = 76, kSmallH = 24;    // the battle selection's buttons

// The corners run round the rectangle in order and the first is not repeated at the end. Swapping
// two neighbours would turn the filled figure into a bow tie.
Points box(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// A raised panel: face, light top and left edge, dark bottom and right edge.
void bevel(Painter& p, double x, double y, double w, double h, int face_ramp, int face = 6) {
  // The face goes down first and the edges over it, bottom and right last, so those two win the
  // corners they share with the light edges. With the default face of 6 on kSteel (184) the face
  // is 190, the light edges 195 and 194, the dark ones 186 and 187. The offsets reach 5 above the
  // face, so they need a 16-colour ramp such as kSteel or kBronze; an 8-colour ramp would run into
  // its neighbour.
  p.fill_rect(x, y, w, h, face_ramp + face);
  p.fill_rect(x, y, w, 2, face_ramp + face + 5);
  p.fill_rect(x, y, 2, h, face_ramp + face + 4);
  p.fill_rect(x, y + h - 2, w, 2, face_ramp + face - 4);
  p.fill_rect(x + w - 2, y, 2, h, face_ramp + face - 3);
}

// The label is painted last and centred on the face. Without Cairo, label draws nothing and the
// button comes out as a blank raised face of the same size.
Frame button(int w, int h, const char* text, int ramp = pal::kSteel, double size = 12) {
  Painter p(w, h);
  bevel(p, 0, 0, w, h, ramp);
  p.label(w / 2.0, h / 2.0, size, text, pal::kGrey + 15);
  return p.encode(0, 0);
}

// A button with a chevron ("go on").
Frame go_button() {
  Painter p(kButtonW, kButtonH);
  bevel(p, 0, 0, kButtonW, kButtonH, pal::kSteel);
  for (int k = 0; k < 2; ++k) {
    const double x = 26 + k * 12;
    // The fourth point, 4 pixels in from the left, cuts the notch that makes a chevron of the
    // triangle. The two figures span x = 26 to 47, about the middle of the 72-pixel button.
    p.fill_poly({{x, 6}, {x + 9, 14}, {x, 22}, {x + 4, 14}}, pal::kAmber + 6);
  }
  return p.encode(0, 0);
}

// The pressed look drawn over a button: sunken edges and a lit rim; its
// middle stays transparent, so the label shows through.
Frame pressed_ring(int w, int h, int glow) {
  Painter p(w, h);
  p.outline(box(1, 1, w - 2, h - 2), 2, glow);
  // The edges reverse those of bevel: dark (185) at the top and left, bright (196) at the bottom
  // and right, which makes the button look sunken. The size has to equal that of the button
  // underneath, or the raised edges would show beside these.
  p.fill_rect(0, 0, w, 2, pal::kSteel + 1);
  p.fill_rect(0, 0, 2, h, pal::kSteel + 1);
  p.fill_rect(0, h - 2, w, 2, pal::kSteel + 12);
  p.fill_rect(w - 2, 0, 2, h, pal::kSteel + 12);
  return p.encode(0, 0);
}

// A dark box for text, with a thin border.
Frame text_panel(int w, int h, int border = pal::kUiGrey + 6) {
  Painter p(w, h);
  p.fill_rect(0, 0, w, h, pal::kPanel + 4);
  // A line is centred on its path, so a path half a pixel inside the edge puts a one-pixel border
  // exactly on the outermost row and column. A path at 0 would lose half its width outside the
  // picture.
  p.outline(box(0.5, 0.5, w - 1, h - 1), 1, border);
  return p.encode(0, 0);
}

// A stand-in for numbers no screen of the program draws.
Frame spare() {
  // A shape's number is its position in the file, so unused numbers still need a picture; leaving
  // one out would shift the number of every later shape.
  Painter p(8, 8);
  p.fill_circle(4, 4, 3, pal::kUiGrey + 4);
  return p.encode(0, 0);
}

// Stars, nebula glow and a planet over the whole screen.
void space_scene(Painter& p, uint32_t seed, double planet_x, double planet_y, double planet_r, int ramp) {
  // Unpainted pixels become the transparent index 255, so the whole screen is filled before
  // anything else is drawn on it.
  p.fill_rect(0, 0, 640, 480, pal::kSpace);
  ArtRng rng(seed);
  for (int i = 0; i < 6; ++i) {
    // The three draws happen in this order, and the generator is shared with the stars below. An
    // extra draw here, or another number of glows, changes the whole star field for the same seed.
    // The radius comes out between 50 and 100.
    const double x = rng.range(0, 639), y = rng.range(0, 479), r = 50 + rng.range(0, 50);
    p.shaded_circle(x, y, r, x, y, pal::kNebula + 1, pal::kSpace);
  }
  // Stars come after the glows so that they shine through them, and before the planet so that it
  // hides those behind it. Their greys lie in 8 to 15, the lighter half of the grey ramp.
  for (int i = 0; i < 420; ++i)
    p.fill_circle(rng.range(0, 639), rng.range(0, 479), 0.5 + rng.unit(), pal::kGrey + 8 + rng.range(0, 7));
  // A radius of zero or less leaves the planet out. Otherwise its bright spot sits 0.4 of the
  // radius up and left of the centre: for a planet at (560, 440) of radius 130 that is (508, 388).
  // The ramp must have 8 colours, since both its ends are used.
  if (planet_r > 0)
    p.shaded_circle(planet_x, planet_y, planet_r, planet_x - planet_r * 0.4, planet_y - planet_r * 0.4, ramp + 7, ramp);
}

// A frame of steel bars around a rectangle of the screen.
void steel_frame(Painter& p, double x, double y, double w, double h, double t = 6) {
  // The bars lie outside the given rectangle, which stays free for content. Top and bottom bars
  // are longer by t at each end and so fill the corners. For (62, 16, 512, 366) with t = 6 the
  // frame covers x = 56 to 580 and y = 10 to 388.
  bevel(p, x - t, y - t, w + 2 * t, t, pal::kSteel, 5);
  bevel(p, x - t, y + h, w + 2 * t, t, pal::kSteel, 5);
  bevel(p, x - t, y, t, h, pal::kSteel, 5);
  bevel(p, x + w, y, t, h, pal::kSteel, 5);
}

// ---- "shapes\screens.shp" ------------------------------------------------------------

Frame video_background() {
  Painter p(640, 480);
  space_scene(p, 61, 560, 440, 130, pal::kMars);
  steel_frame(p, 62, 16, 512, 366);
  bevel(p, 0, 400, 640, 80, pal::kSteel, 3);
  return p.encode(0, 0);
}

Frame help_line_box() { return text_panel(280, 22); }

Frame title_ornament() {
  Painter p(282, 30);
  bevel(p, 0, 8, 282, 14, pal::kBronze, 6);
  // Seven knobs 40 apart run from x = 21 to 261, leaving 21 pixels at either end of the 282. Their
  // colours cycle through three ambers by k % 3. The rows above and below the bar stay
  // transparent.
  for (int k = 0; k < 7; ++k) p.fill_circle(21 + k * 40, 15, 5, pal::kAmber + 4 + k % 3);
  return p.encode(0, 0);
}

Frame cancel_button() {
  Painter p(kButtonW, kButtonH);
  bevel(p, 0, 0, kButtonW, kButtonH, pal::kSteel);
  // Both strokes cross at (36, 14), the middle of the 72 x 28 button.
  p.line(29, 7, 43, 21, 3, pal::kAlert + 5);
  p.line(43, 7, 29, 21, 3, pal::kAlert + 5);
  return p.encode(0, 0);
}

// The war status report: its background, the emblem frame, the text
// columns and the title lines.
Frame report_background() {
  Painter p(640, 480);
  space_scene(p, 83, 60, 430, 120, pal::kRock);
  steel_frame(p, 76, 171, 490, 228, 4);
  bevel(p, 0, 392, 640, 88, pal::kSteel, 3);
  return p.encode(0, 0);
}

Frame emblem_box() {
  Painter p(44, 44);
  bevel(p, 0, 0, 44, 44, pal::kBronze, 4);
  // The well is inset 4 pixels on each side, so the bronze bevel remains as a rim around a 36 x 36
  // space.
  p.fill_rect(4, 4, 36, 36, pal::kPanel);
  return p.encode(0, 0);
}

// Maps a shape number to its picture. The numbers handled here come first, then those of
// unit_screens_frame, then those of setup_screens_frame, and spare takes the rest. If two of them
// knew the same number, the earlier one would win without any notice.
Frame screens_frame(int n) {
  switch (n) {
    case 2: return report_background();
    case 43: return emblem_box();
    case 59: return text_panel(150, 228);
    case 60: return text_panel(112, 228);
    case 61: return text_panel(112, 228);
    case 66: return text_panel(300, 24, pal::kBronze + 10);
    case 6: return video_background();
    case 8: return button(kButtonW, kButtonH, "EXIT", pal::kSteel);
    // The three pressed looks 17, 33 and 44 share the size of the common buttons, so each fits
    // over EXIT, the chevron button and the cancel button alike.
    case 17: return pressed_ring(kButtonW, kButtonH, pal::kAlert + 5);
    case 33: return pressed_ring(kButtonW, kButtonH, pal::kRift + 6);
    case 44: return pressed_ring(kButtonW, kButtonH, pal::kAmber + 6);
    case 51: return go_button();
    case 55: return help_line_box();
    case 56: return title_ornament();
    case 81: return cancel_button();
    default: {
      Frame f;
      if (unit_screens_frame(n, &f)) return f;
      return setup_screens_frame(n, &f) ? f : spare();
    }
  }
}

// ---- "shapes\screens2.shp" ----------------------------------------------------------

Frame briefing_background() {
  Painter p(640, 480);
  space_scene(p, 73, 80, 60, 110, pal::kEarth);
  // The openings match other shapes of this file: 370 x 265 is the size of text panel 6, and the
  // two 80 x 100 openings that of the portraits and of ring 43. Change these sizes together.
  steel_frame(p, 130, 116, 370, 265, 5);
  steel_frame(p, 38, 196, 80, 100, 4);
  steel_frame(p, 545, 196, 80, 100, 4);
  bevel(p, 0, 440, 640, 40, pal::kSteel, 3);
  return p.encode(0, 0);
}

Frame interstitial() {
  Painter p(640, 480);
  space_scene(p, 97, 420, 250, 170, pal::kVenus);
  p.fill_ellipse(420, 250, 260, 30, pal::kRift + 2);
  // The planet is drawn a second time over the ellipse, which hides the ellipse's middle and makes
  // it look like a disc around the planet. The ellipse reaches 260 pixels from the centre and the
  // planet 170, so 90 pixels stick out on the left.
  p.shaded_circle(420, 250, 170, 350, 180, pal::kVenus + 7, pal::kVenus);
  return p.encode(0, 0);
}

// A race's face, drawn from simple shapes in its colours.
Frame portrait(int race) {
  // The race must be 0 to 6: a 7 would take its colours from the fire ramp, which follows the race
  // ramps directly.
  Painter p(80, 100);
  p.fill_rect(0, 0, 80, 100, pal::race(race, 0));
  // The centre lies below the picture's bottom edge, so just the top of the disc, from y = 64
  // down, shows as shoulders.
  p.shaded_circle(40, 110, 46, 30, 80, pal::race(race, 3), pal::race(race, 1));
  // Size and features vary by remainders of the race number, so that faces differ in shape as well
  // as colour. Race 0 has a head of 20 x 28 (half axes), race 5 one of 30 x 34. The tallest heads
  // put the crest or antennae tips at y = 2, just inside the picture.
  const double head_w = 20 + race * 2, head_h = 28 + (race % 3) * 3;
  p.fill_ellipse(40, 46, head_w, head_h, pal::race(race, 4));
  p.fill_ellipse(34, 38, head_w * 0.5, head_h * 0.5, pal::race(race, 5));
  const double eye_y = 40 + (race % 2) * 4, eye_dx = 8 + race % 3 * 2;
  p.fill_ellipse(40 - eye_dx, eye_y, 5, 3 + race % 2, pal::kGrey + 15);
  p.fill_ellipse(40 + eye_dx, eye_y, 5, 3 + race % 2, pal::kGrey + 15);
  p.fill_circle(40 - eye_dx, eye_y, 2, pal::kBlack);
  p.fill_circle(40 + eye_dx, eye_y, 2, pal::kBlack);
  if (race % 2 == 0) {  // crest
    p.fill_poly({{40, 46 - head_h - 10}, {46, 46 - head_h + 6}, {34, 46 - head_h + 6}}, pal::race(race, 6));
  } else {  // antennae
    p.line(32, 46 - head_h + 4, 24, 46 - head_h - 10, 2, pal::race(race, 6));
    p.line(48, 46 - head_h + 4, 56, 46 - head_h - 10, 2, pal::race(race, 6));
  }
  // The right end of the mouth is shifted by -1, 0 or 1 pixel, which tilts it up, leaves it level
  // or tilts it down.
  p.line(32, 60, 48, 60 + (race % 3) - 1, 2, pal::race(race, 1));
  p.outline(box(0.5, 0.5, 79, 99), 1, pal::race(race, 6));
  return p.encode(0, 0);
}

Frame screens2_frame(int n) {
  // Races 0..6 have the portraits 22, 36, 13, 18, 32, 27, 42.
  const int portrait_race[] = {2, 3, 0, 5, 4, 1, 6};
  // The two arrays run in parallel, ordered by shape number: shape 22 is at position 2, where
  // portrait_race holds race 0. An entry added to one needs its partner in the other, and the loop
  // count with it.
  const int portrait_shape[] = {13, 18, 22, 27, 32, 36, 42};
  for (int k = 0; k < 7; ++k)
    if (n == portrait_shape[k]) return portrait(portrait_race[k]);
  switch (n) {
    case 3: return briefing_background();
    case 5: return interstitial();
    case 6: return text_panel(370, 265);
    case 43: return pressed_ring(80, 100, pal::kAmber + 6);
    case 57: return text_panel(258, 40, pal::kBronze + 10);
    case 59: return text_panel(570, 22);
    default: {
      Frame f;
      return setup_screens2_frame(n, &f) ? f : spare();
    }
  }
}

// ---- "shapes\popup.shp" and "shapes\init2.shp" -------------------------------------

// The message box frame: drawn at (0, 0) over the whole screen; only the box
// has pixels.
Frame popup_frame(int) {
  Painter p(640, 480);
  bevel(p, 110, 150, 420, 160, pal::kSteel, 4);
  p.fill_rect(118, 158, 404, 144, pal::kPanel);
  // This one-pixel line runs just outside the inner panel, on column 117 at the left and 522 at
  // the right, so it separates the steel from the panel without taking room from the text.
  p.outline(box(117.5, 157.5, 405, 145), 1, pal::kSteel + 10);
  return p.encode(0, 0);
}

Frame title_background() {
  Painter p(640, 480);
  // The planet's centre is below the screen; with a radius of 300 its upper edge rises to y = 220
  // like a horizon.
  space_scene(p, 11, 320, 520, 300, pal::kWater);
  // A crest of the seven races over the planet.
  for (int r = 0; r < 7; ++r) {
    // The angle runs from 0.15 to 0.85 of a half turn in equal steps, and the minus signs place
    // race 0 at the left with the arc bulging upwards. Race 0 lands near (142, 182), race 6
    // mirrored near (498, 182).
    const double a = kPi * (0.15 + 0.7 * r / 6.0);
    const double x = 320 - std::cos(a) * 200, y = 250 - std::sin(a) * 150;
    p.fill_circle(x, y, 22, pal::race(r, 2));
    p.fill_circle(x, y, 16, pal::race(r, 5));
  }
  p.fill_poly({{320, 40}, {380, 150}, {320, 260}, {260, 150}}, pal::kBronze + 8);
  p.fill_poly({{320, 70}, {360, 150}, {320, 230}, {280, 150}}, pal::kAmber + 5);
  bevel(p, 0, 392, 640, 88, pal::kSteel, 3);
  return p.encode(0, 0);
}

// Number 0 is the title and any other number the credits button; the writer asks for 0 and 1.
Frame init2_frame(int n) {
  if (n == 0) return title_background();
  return button(kButtonW, kButtonH, "CREDITS", pal::kSteel, 11);
}

// ---- "shapes\battles.shp" --------------------------------------------------------------

Frame battles_background() {
  Painter p(640, 480);
  space_scene(p, 37, 600, 40, 90, pal::kMoon);
  bevel(p, 0, 340, 640, 140, pal::kSteel, 3);
  return p.encode(0, 0);
}

Frame battle_frame(bool selected) {
  Painter p(155, 72);
  // A selected frame has a lighter fill and an amber border, but the same size and divider, so
  // either look can replace the other in place.
  p.fill_rect(0, 0, 155, 72, pal::kPanel + (selected ? 2 : 4));
  p.outline(box(1, 1, 153, 70), 2, selected ? pal::kAmber + 6 : pal::kSteel + 7);
  p.line(77.5, 8, 77.5, 64, 1, pal::kSteel + 4);
  return p.encode(0, 0);
}

Frame side_button(const char* text) { return button(90, 16, text, pal::kSteel, 9); }

Frame row_of_five() {
  Painter p(90, 12);
  for (int i = 0; i < 5; ++i) {
    // Cells are 14 wide at a step of 18, which leaves transparent gaps of 4 pixels. The row marker
    // has the size of one cell, 14 x 12, and is meant to be stepped by the same 18.
    bevel(p, i * 18, 0, 14, 12, pal::kSteel, 4);
    p.label(i * 18 + 7, 6, 9, std::to_string(i + 1).c_str(), pal::kGrey + 15);
  }
  return p.encode(0, 0);
}

Frame row_marker() {
  Painter p(14, 12);
  p.outline(box(0.5, 0.5, 13, 11), 2, pal::kAmber + 7);
  return p.encode(0, 0);
}

// A page or scroll arrow, pointing up or down, raised or pressed.
Frame arrow(int w, int h, bool up, bool pressed) {
  Painter p(w, h);
  bevel(p, 0, 0, w, h, pal::kSteel, pressed ? 3 : 6);
  // The triangle takes the middle half of the height and 60 percent of the width, so it scales
  // with the button: for 36 x 30 the tip is at (18, 7.5) and the base at y = 22.5.
  const double m = w / 2.0, t = h * 0.25, b = h * 0.75;
  const int ink = pressed ? pal::kAmber + 7 : pal::kGrey + 15;
  if (up)
    p.fill_poly({{m, t}, {w * 0.8, b}, {w * 0.2, b}}, ink);
  else
    p.fill_poly({{w * 0.2, t}, {w * 0.8, t}, {m, b}}, ink);
  return p.encode(0, 0);
}

Frame side_marker() {
  Painter p(92, 18);
  // This is a solid plate one pixel larger on every side than the 90 x 16 side buttons. Drawn
  // beneath one it shows as a rim; drawn on top it would hide the label.
  p.fill_rect(0, 0, 92, 18, pal::kAmber + 6);
  return p.encode(0, 0);
}

// A race's small picture for the battle list: a ship in its colours.
Frame race_picture(int race) {
  Painter p(40, 34);
  // Hull and fins are mirrored about y = 17. When a point is changed, its partner has to move the
  // other way: the fin tips at 2 + race and 32 - race always average 17.
  const Points hull = {{4, 17}, {14, 8 + race % 3}, {34, 13}, {38, 17}, {34, 21}, {14, 26 - race % 3}};
  p.fill_poly(hull, pal::race(race, 4));
  p.outline(hull, 1, pal::race(race, 1));
  p.fill_poly({{16, 12}, {22, 2 + race}, {26, 12}}, pal::race(race, 6));
  p.fill_poly({{16, 22}, {22, 32 - race}, {26, 22}}, pal::race(race, 6));
  p.fill_circle(30, 17, 2.5, pal::kRift + 6);
  return p.encode(0, 0);
}

Frame battles_frame(int n) {
  // Races 0..6 have the pictures 30, 33, 32, 31, 29, 28, 34.
  if (n >= 28 && n <= 34) {
    // The range test above keeps the index within 0 to 6; shape 30, for example, reads entry 2 and
    // gives race 0.
    const int race_of[] = {5, 4, 0, 3, 2, 1, 6};
    return race_picture(race_of[n - 28]);
  }
  switch (n) {
    case 0: return battles_background();
    case 1: return battle_frame(true);
    case 2: return battle_frame(false);
    case 3: return side_button("COMPUTER");
    case 4: return row_marker();
    case 5: return side_button("HUMAN");
    case 6: return button(kSmallW, kSmallH, "RP ONLY", pal::kSteel, 10);
    case 7: return arrow(36, 30, true, false);
    case 8: return arrow(36, 30, true, true);
    case 9: return button(kSmallW, kSmallH, "LOAD", pal::kSteel, 11);
    case 10: return row_of_five();
    case 11: return arrow(36, 30, false, false);
    case 12: return arrow(36, 30, false, true);
    case 14: return button(kSmallW, kSmallH, "RANDOM", pal::kSteel, 11);
    case 15: return button(kSmallW, kSmallH, "EXIT", pal::kSteel, 11);
    case 16: return text_panel(270, 36, pal::kBronze + 10);
    case 17: return button(kSmallW, kSmallH, "BEGIN", pal::kBronze, 11);
    case 18: return arrow(18, 20, true, false);
    case 19: return arrow(18, 20, true, true);
    case 20: return pressed_ring(48, 40, pal::kAmber + 6);
    case 21: return side_marker();
    case 22: return pressed_ring(kSmallW, kSmallH, pal::kAmber + 6);
    case 23: return text_panel(270, 297);
    case 24: return arrow(18, 20, false, false);
    case 25: return arrow(18, 20, false, true);
    case 26: {
      Painter p(48, 40);
      bevel(p, 0, 0, 48, 40, pal::kSteel, 3);
      return p.encode(0, 0);
    }
    case 27: return text_panel(570, 22);
    default: return spare();
  }
}

bool write_screen_shapes(const Output& out) {
  auto file = [&](const char* path, int frames, const std::function<Frame(int)>& fn) {
    std::vector<Frame> shapes;
    // The loop index is both the number passed to fn and the place in the file, so the frames have
    // to be built in rising order and without gaps.
    for (int i = 0; i < frames; ++i) shapes.push_back(fn(i));
    return out.write(path, build_shape_file(shapes));
  };
  // The counts set how many numbers each file holds; a case at or above its count would not be
  // written. The && stops at the first file that fails, so later ones are then not attempted and
  // the writer reports false.
  return file("shapes\\screens.shp", 90, screens_frame) && file("shapes\\screens2.shp", 61, screens2_frame) &&
         file("shapes\\popup.shp", 1, popup_frame) && file("shapes\\init2.shp", 2, init2_frame) &&
         file("shapes\\battles.shp", 35, battles_frame);
}

// No code here calls the writer directly; it is handed over through this object, with a name and a
// number.
Register reg{"screens", 32, &write_screen_shapes};

}  // namespace
}  // namespace mkdata
