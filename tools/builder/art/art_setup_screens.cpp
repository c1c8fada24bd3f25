// The war setup screen "shapes\wars.shp", the race statistics pictures
// "shapes\casual.shp", the diplomacy markers "shapes\diplom.shp", and the
// frames these screens, the save and load screen and the network screens
// take from the common screen files. Sizes follow the screens' layouts.
#include "tools/builder/art/art_setup_screens.h"

#include <functional>
#include <string>
#include <vector>

#include "media/shapes.h"
#include "tools/builder/art/art_painter.h"
#include "tools/builder/art/art_palette.h"
#include "tools/builder/mkdata.h"

namespace mkdata {
namespace {

using Frame = std::vector<uint8_t>;

// Same corner order as a drawn rectangle: clockwise on screen from the top left, without repeating
// the first point.
Points quad(double x, double y, double w, double h) { return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}; }

// A key: face, lit top edge, shaded bottom edge, an optional label.
Frame key(int w, int h, const char* text, int ramp = pal::kSteel, double size = 10) {
  // The highlight is ramp + 12, so the ramp needs 16 colours; kSteel and kBronze have them, while
  // an 8-colour ramp would spill into the next one. The shaded right edge is painted last and
  // takes both corners of its column.
  Painter p(w, h);
  p.fill_rect(0, 0, w, h, ramp + 7);
  p.fill_rect(0, 0, w, 1, ramp + 12);
  p.fill_rect(0, h - 1, w, 1, ramp + 2);
  p.fill_rect(w - 1, 0, 1, h, ramp + 3);
  // Null and the empty string both give a blank key; the null test has to come first because the
  // second test reads the text.
  if (text && *text) p.label(w / 2.0, h / 2.0, size, text, pal::kGrey + 15);
  return p.encode(0, 0);
}

// A rim only: the middle stays transparent.
Frame ring(int w, int h, int colour, double width = 2) {
  Painter p(w, h);
  // The path is moved in by half the line width so that the whole line stays inside the picture.
  // With width 6 on a 20 x 20 ring the path starts at 3, the rim covers 6 pixels per side and an 8
  // x 8 hole is left.
  p.outline(quad(width / 2, width / 2, w - width, h - width), width, colour);
  return p.encode(0, 0);
}

// A dark well for text.
Frame well(int w, int h, int rim = pal::kUiGrey + 6) {
  Painter p(w, h);
  p.fill_rect(0, 0, w, h, pal::kPanel + 4);
  // The half-pixel inset places the one-pixel rim exactly on the outermost pixels, over the dark
  // fill.
  p.outline(quad(0.5, 0.5, w - 1, h - 1), 1, rim);
  return p.encode(0, 0);
}

// A label plate with its text.
Frame plate(int w, int h, const char* text, double size = 10) {
  Painter p(w, h);
  p.fill_rect(0, 0, w, h, pal::kSteel + 4);
  p.label(w / 2.0, h / 2.0, size, text, pal::kAmber + 7);
  return p.encode(0, 0);
}

// A row of cells 14 pixels wide, each with a pip.
Frame cell_row(int cells) {
  Painter p(14 * cells, 12);
  for (int i = 0; i < cells; ++i) {
    // Each cell paints 12 of its 14 pixels, so neighbours are parted by a transparent gap of 2.
    p.fill_rect(i * 14 + 1, 0, 12, 12, pal::kSteel + 6);
    // Pips grow by 0.4 per cell to suggest a rising value: from 1.5 in the first to 3.1 in the
    // fifth and 3.5 in the sixth.
    p.fill_circle(i * 14 + 7, 6, 1.5 + i * 0.4, pal::kGrey + 14);
  }
  return p.encode(0, 0);
}

// Raised and pressed looks differ in colour alone; size and arrow stay put, so one can be drawn
// over the other without leaving traces. On a 40 x 40 key the upward arrow has its tip at (20, 8)
// and its base at y = 32.
Frame arrow_key(int w, int h, bool up, bool pressed) {
  Painter p(w, h);
  p.fill_rect(0, 0, w, h, pal::kSteel + (pressed ? 3 : 7));
  p.outline(quad(0.5, 0.5, w - 1, h - 1), 1, pal::kSteel + 11);
  const int ink = pressed ? pal::kAmber + 7 : pal::kGrey + 15;
  if (up)
    p.fill_poly({{w / 2.0, h * 0.2}, {w * 0.8, h * 0.8}, {w * 0.2, h * 0.8}}, ink);
  else
    p.fill_poly({{w * 0.2, h * 0.2}, {w * 0.8, h * 0.2}, {w / 2.0, h * 0.8}}, ink);
  return p.encode(0, 0);
}

Frame sign_key(bool plus, bool pressed) {
  Painter p(16, 14);
  p.fill_rect(0, 0, 16, 14, pal::kSteel + (pressed ? 3 : 7));
  const int ink = pressed ? pal::kAmber + 7 : pal::kGrey + 15;
  // The bar is shared by both signs, and a plus adds the upright. Both are 8 by 2 and cross at (8,
  // 7), the middle of the key.
  p.fill_rect(4, 6, 8, 2, ink);
  if (plus) p.fill_rect(7, 3, 2, 8, ink);
  return p.encode(0, 0);
}


// A small face of a race for the player set-up rows.
Frame small_portrait(int race) {
  Painter p(44, 36);
  p.fill_rect(0, 0, 44, 36, pal::race(race, 0));
  // The head widens by one pixel per race, from a half width of 10 to 16, while the eyes stay 5
  // pixels from the centre, so they fit on the narrowest head too.
  p.fill_ellipse(22, 18, 10 + race, 13, pal::race(race, 4));
  p.fill_circle(17, 16, 2.5, pal::kGrey + 15);
  p.fill_circle(27, 16, 2.5, pal::kGrey + 15);
  p.outline(quad(0.5, 0.5, 43, 35), 1, pal::race(race, 6));
  return p.encode(0, 0);
}

// A race emblem for the diplomacy panels: a shield in the race's colours.
Frame shield(int race) {
  Painter p(40, 40);
  const Points s = {{4, 4}, {36, 4}, {36, 20}, {20, 37}, {4, 20}};
  // Fill first, outline second: the line straddles the shield's edge, and its inner half would be
  // lost under the fill in the other order.
  p.fill_poly(s, pal::race(race, 4));
  p.outline(s, 2, pal::race(race, 7));
  p.fill_circle(20, 17, 6 + race % 3, pal::race(race, 1));
  return p.encode(0, 0);
}

// The unnamed namespace keeps this function apart from the one of the same name in the front
// screens' code. It fills the numbers that have no picture, so that the following shapes keep
// theirs.
Frame spare() {
  Painter p(8, 8);
  p.fill_circle(4, 4, 3, pal::kUiGrey + 4);
  return p.encode(0, 0);
}

// ---- "shapes\wars.shp" ------------------------------------------------------------------

Frame war_background() {
  Painter p(640, 480);
  // The fill makes the background opaque; pixels left unpainted would be transparent. Stars
  // follow, then the three columns, which cover the stars behind them, then the captions.
  p.fill_rect(0, 0, 640, 480, pal::kSpace);
  ArtRng rng(211);
  for (int i = 0; i < 260; ++i)
    p.fill_circle(rng.range(0, 639), rng.range(0, 479), 0.5 + rng.unit(), pal::kGrey + 8 + rng.range(0, 7));
  p.fill_rect(50, 24, 192, 376, pal::kSteel + 2);
  p.fill_rect(288, 24, 150, 376, pal::kSteel + 2);
  p.fill_rect(450, 24, 180, 376, pal::kSteel + 2);
  // Headings and captions are part of the background rather than shapes of their own, so a control
  // moved in the screen's layout needs its caption moved here as well. They depend on Cairo;
  // without it the columns stay bare.
  p.label(146, 14, 12, "RACES", pal::kAmber + 7);
  p.label(362, 14, 12, "THE MAP", pal::kAmber + 7);
  p.label(540, 14, 12, "FORCES", pal::kAmber + 7);
  p.label(496, 57, 9, "GROUND TURNS", pal::kGrey + 14);
  p.label(320, 182, 9, "EXP", pal::kGrey + 14);
  p.label(385, 182, 9, "NORM", pal::kGrey + 14);
  p.label(320, 238, 9, "51%", pal::kGrey + 14);
  p.label(385, 238, 9, "ALL", pal::kGrey + 14);
  p.label(362, 160, 9, "EXPANSION", pal::kGrey + 12);
  p.label(362, 216, 9, "VICTORY", pal::kGrey + 12);
  p.fill_rect(0, 440, 640, 40, pal::kSteel + 3);
  return p.encode(0, 0);
}

Frame race_plate() {
  Painter p(110, 45);
  p.fill_rect(0, 0, 110, 45, pal::kSteel + 5);
  p.outline(quad(0.5, 0.5, 109, 44), 1, pal::kSteel + 11);
  return p.encode(0, 0);
}

Frame tick() {
  Painter p(13, 13);
  // The two strokes share the point (5, 11), which forms the corner of the tick. The picture is 13
  // x 13 like ring 25, so it fits that box at the same position.
  p.line(2, 7, 5, 11, 2, pal::kAmber + 7);
  p.line(5, 11, 11, 2, 2, pal::kAmber + 7);
  return p.encode(0, 0);
}

// Many of these numbers work in pairs of equal size: ring 17 fits the keys 5 and 13, ring 22 the
// keys 23 and 26, ring 34 the keys 28 and 29, and ring 11 one cell of the rows 2, 3 and 18.
// Resizing a key means resizing its ring.
Frame wars_frame(int n) {
  switch (n) {
    case 0: return war_background();
    case 2: return cell_row(5);
    case 3: return cell_row(4);
    case 5: return key(56, 16, "COMPUTER", pal::kSteel, 8);
    case 6: return race_plate();
    case 8: return well(60, 42);
    // In each pair of sign keys the lower number is the pressed look: 9 and 10 for plus, 14 and 15
    // for minus.
    case 9: return sign_key(true, true);
    case 10: return sign_key(true, false);
    case 11: return ring(14, 12, pal::kAmber + 7);
    case 12: return well(26, 16);
    case 13: return key(56, 16, "HUMAN", pal::kSteel, 8);
    case 14: return sign_key(false, true);
    case 15: return sign_key(false, false);
    case 17: return ring(56, 16, pal::kAmber + 7);
    case 18: return cell_row(6);
    case 19: return tick();
    case 20: return plate(120, 18, "PLANET DENSITY");
    case 21: return plate(120, 18, "SPACE MAP SIZE");
    case 22: return ring(90, 28, pal::kAmber + 6, 3);
    case 23: return key(90, 28, "BATTLES", pal::kSteel, 11);
    case 25: return ring(13, 13, pal::kGrey + 12, 1);
    case 26: return key(90, 28, "BEGIN WAR", pal::kBronze, 11);
    case 27: return plate(36, 22, "DIPL", 8);
    case 28: return key(38, 20, "ON", pal::kSteel, 9);
    case 29: return key(38, 20, "OFF", pal::kSteel, 9);
    case 30: {
      Painter p(110, 52);
      p.fill_rect(0, 0, 110, 52, pal::kSteel + 4);
      // The text is centred at y = 44 of 52, which keeps the upper part of the plate free.
      p.label(55, 44, 9, "RANDOM AI", pal::kAmber + 7);
      return p.encode(0, 0);
    }
    case 31: return plate(100, 18, "GROUND TECH");
    case 32: return plate(100, 18, "SPACE TECH");
    case 33: return plate(100, 18, "EXPERIENCE");
    case 34: return ring(38, 20, pal::kAmber + 7);
    case 35: return well(500, 22);
    default: return spare();
  }
}

// ---- "shapes\casual.shp" and "shapes\diplom.shp" ---------------------------------------

Frame kind_picture(bool ground) {
  Painter p(91, 41);
  p.fill_rect(0, 0, 91, 41, pal::kSteel + 4);
  // The lighter half marks the chosen kind: x = 0 to 45 for space, 46 to 91 for ground. Column 45
  // keeps the darker colour when ground is lit.
  p.fill_rect(ground ? 46 : 0, 0, 45, 41, pal::kSteel + 8);
  p.label(22, 20, 9, "SPACE", pal::kGrey + 15);
  p.label(68, 20, 9, "GROUND", pal::kGrey + 15);
  return p.encode(0, 0);
}

Frame casual_frame(int n) {
  switch (n) {
    // Two blank keys of one size that differ in ramp alone, bronze for 0 and steel for 1, so they
    // can stand for two states of the same spot.
    case 0: return key(18, 20, "", pal::kBronze);
    case 1: return key(18, 20, "", pal::kSteel);
    case 2: return kind_picture(true);
    case 3: return kind_picture(false);
    case 4: return well(220, 434);
    case 6:
    case 7: return well(220, 16, pal::kSteel + 8);
    case 8: {
      Painter p(124, 60);
      p.fill_rect(0, 0, 124, 60, pal::kSteel + 3);
      p.outline(quad(0.5, 0.5, 123, 59), 1, pal::kBronze + 8);
      return p.encode(0, 0);
    }
    default: return spare();
  }
}

// The radius of 3.5 keeps the disc half a pixel clear of the picture's edge; the corners stay
// transparent, so the marker can sit on any ground.
Frame marker(int colour) {
  Painter p(8, 8);
  p.fill_circle(4, 4, 3.5, colour);
  return p.encode(0, 0);
}

// ---- Frames of the common screen files -------------------------------------------------

Frame diplomacy_panel() {
  Painter p(184, 140);
  p.fill_rect(0, 0, 184, 140, pal::kPanel + 3);
  p.outline(quad(0.5, 0.5, 183, 139), 1, pal::kSteel + 9);
  // An upright triangle, symmetric about x = 111, which is to the right of the panel's middle
  // (92).
  const Points t = {{111, 36}, {151, 104}, {71, 104}};
  p.fill_poly(t, pal::kPanel + 1);
  p.outline(t, 1.5, pal::kSteel + 12);
  return p.encode(0, 0);
}

// Pages differ by seed, planet ramp and title alone. The ramp must have 8 colours, as ramp + 7
// lights the planet. A null title leaves the heading out.
Frame page_background(uint32_t seed, int ramp, const char* title) {
  Painter p(640, 480);
  p.fill_rect(0, 0, 640, 480, pal::kSpace);
  ArtRng rng(seed);
  for (int i = 0; i < 240; ++i)
    p.fill_circle(rng.range(0, 639), rng.range(0, 479), 0.5 + rng.unit(), pal::kGrey + 8 + rng.range(0, 7));
  p.shaded_circle(560, 420, 90, 530, 390, ramp + 7, ramp);
  if (title) p.label(320, 20, 14, title, pal::kAmber + 7);
  return p.encode(0, 0);
}

}  // namespace

// Returns true and fills *out for a number it knows; otherwise returns false and leaves *out
// untouched, which lets the caller fall back on another picture. The pointer is written without a
// test, so it must not be null. It stands outside the unnamed namespace because the front screens'
// writer calls it.
bool setup_screens_frame(int n, std::vector<uint8_t>* out) {
  // Indexed by race, with shape numbers as values: race 0 has emblem 54, race 1 has 48. The loop
  // searches for n and, on a match, stores the shield and returns true through the comma operator.
  const int emblem_of[7] = {54, 48, 46, 53, 50, 52, 47};
  for (int r = 0; r < 7; ++r)
    if (n == emblem_of[r]) return *out = shield(r), true;
  switch (n) {
    case 0: *out = page_background(401, pal::kEarth, nullptr); return true;
    case 7: *out = page_background(409, pal::kMars, nullptr); return true;
    case 11: *out = key(52, 28, "KILLS", pal::kSteel, 9); return true;
    // Ring 20 is 4 pixels larger each way than the 52 x 28 keys 11, 21 and 23, so placed 2 pixels
    // up and left it surrounds them without covering their faces.
    case 20: *out = ring(56, 32, pal::kAmber + 7); return true;
    case 21: *out = key(52, 28, "ECONOMY", pal::kSteel, 8); return true;
    // The same rim in the colour of empty space: drawn where ring 20 was, it paints that ring out
    // again.
    case 22: *out = ring(56, 32, pal::kSpace); return true;
    case 23: *out = key(52, 28, "UNITS", pal::kSteel, 9); return true;
    case 27: *out = arrow_key(40, 40, true, true); return true;
    case 28: *out = arrow_key(40, 40, true, false); return true;
    case 30: *out = ring(56, 28, pal::kAmber + 6, 3); return true;
    case 31: *out = arrow_key(40, 40, false, true); return true;
    case 32: *out = arrow_key(40, 40, false, false); return true;
    case 36: *out = key(72, 24, "SEND", pal::kBronze, 10); return true;
    case 40: *out = key(56, 28, "EXIT", pal::kSteel, 10); return true;
    case 65: *out = diplomacy_panel(); return true;
    // The small arrows do not follow the pressed-then-raised order of the large ones: up is 67
    // pressed and 73 raised, down is 69 raised and 74 pressed.
    case 67: *out = arrow_key(18, 16, true, true); return true;
    case 68: *out = well(60, 26); return true;
    case 69: *out = arrow_key(18, 16, false, false); return true;
    case 71: {
      Painter p(40, 40);
      // A plain square with the size of a shield and the face colour of the diplomacy panel, so it
      // can blank an emblem on that panel.
      p.fill_rect(0, 0, 40, 40, pal::kPanel + 3);
      *out = p.encode(0, 0);
      return true;
    }
    case 73: *out = arrow_key(18, 16, true, false); return true;
    case 74: *out = arrow_key(18, 16, false, true); return true;
    case 75: *out = well(184, 20); return true;
    case 76: *out = well(540, 22); return true;
    case 77: *out = well(540, 110); return true;
    default: return false;
  }
}

// Follows the same contract as setup_screens_frame, for the second common file: true with *out
// filled, or false with it unchanged.
bool setup_screens2_frame(int n, std::vector<uint8_t>* out) {
  // Indexed by race again; these are the small 44 x 36 faces, not the large portraits, which the
  // caller handles itself before asking here. Blank key 34 has the same size.
  const int portrait_of[7] = {19, 15, 9, 26, 28, 23, 11};
  for (int r = 0; r < 7; ++r)
    if (n == portrait_of[r]) return *out = small_portrait(r), true;
  switch (n) {
    case 1: *out = page_background(421, pal::kVenus, nullptr); return true;
    case 2: *out = page_background(433, pal::kWater, nullptr); return true;
    case 4: *out = page_background(445, pal::kMoon, nullptr); return true;
    case 10: *out = well(100, 18); return true;
    case 12: *out = well(150, 18); return true;
    case 14: *out = well(340, 22); return true;
    case 16: *out = key(180, 40, "IPX", pal::kSteel, 12); return true;
    case 17: *out = key(180, 40, "MODEM", pal::kSteel, 12); return true;
    case 20: *out = key(180, 40, "TCP", pal::kSteel, 12); return true;
    case 21: *out = well(180, 40); return true;
    case 29: *out = key(36, 18, "", pal::kSteel); return true;
    // Ring 31 matches the 180 x 40 connection keys 16, 17 and 20. In the same way 33 fits key 29,
    // 41 fits key 38, 53 fits the keys 45 and 46, and 55 fits the keys 48 and 51.
    case 31: *out = ring(180, 40, pal::kAmber + 7); return true;
    case 33: *out = ring(36, 18, pal::kAmber + 7); return true;
    case 34: *out = key(44, 36, "", pal::kSteel); return true;
    case 35: *out = plate(120, 20, "JOIN EXISTING", 9); return true;
    case 37: *out = plate(90, 18, "GAME NAME", 9); return true;
    case 38: *out = key(140, 30, "", pal::kSteel); return true;
    case 39: *out = plate(120, 20, "CREATE NEW", 9); return true;
    case 40: *out = well(120, 34); return true;
    case 41: *out = ring(140, 30, pal::kAmber + 7, 3); return true;
    case 45: *out = key(40, 30, "HUMAN", pal::kSteel, 8); return true;
    case 46: *out = key(40, 30, "AI", pal::kSteel, 9); return true;
    // Rings 47 and 50 are the same thick rim in green and in grey, so they can be swapped in place
    // to show two states.
    case 47: *out = ring(20, 20, pal::kForest + 7, 6); return true;
    case 48: *out = key(72, 28, "CANCEL", pal::kSteel, 10); return true;
    case 49: *out = well(140, 30); return true;
    case 50: *out = ring(20, 20, pal::kUiGrey + 6, 6); return true;
    case 51: *out = key(72, 28, "OK", pal::kBronze, 11); return true;
    case 53: *out = ring(40, 30, pal::kAmber + 7); return true;
    case 55: *out = ring(72, 28, pal::kAmber + 6, 3); return true;
    case 60: *out = well(312, 24, pal::kBronze + 10); return true;
    default: return false;
  }
}

namespace {

bool write_setup_shapes(const Output& out) {
  auto file = [&](const char* path, int frames, const std::function<Frame(int)>& fn) {
    // Position in this vector becomes the shape number, so each number up to the count gets a
    // frame, with spare standing in for unused ones.
    std::vector<Frame> shapes;
    for (int i = 0; i < frames; ++i) shapes.push_back(fn(i));
    return out.write(path, build_shape_file(shapes));
  };
  // Each count is one more than the highest number its function handles, 35 for wars_frame and 8
  // for casual_frame, and has to grow with a new case. A failed write ends the chain and makes the
  // result false.
  return file("shapes\\wars.shp", 36, wars_frame) && file("shapes\\casual.shp", 9, casual_frame) &&
         file("shapes\\diplom.shp", 2, [](int n) { return marker(n == 0 ? pal::kAmber + 7 : pal::kRift + 6); });
}

Register reg{"setup screens", 34, &write_setup_shapes};

}  // namespace
}  // namespace mkdata
