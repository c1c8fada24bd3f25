// The shape files that start-up and the map need: interface bits (misc,
// experience pips, race emblems, cursors), hex frames and owner colours,
// terrain and overlays of space and the four planet kinds, strength and
// tech badges, unit pictures, explosions and the ion storm. All drawn here
// with the painter and encoded with the game's own shape encoder.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "media/shapes.h"
#include "tools/builder/art/art_painter.h"
#include "tools/builder/art/art_palette.h"
#include "tools/builder/mkdata.h"
#include "tools/builder/defs/units.h"

namespace mkdata {
namespace {

// Turns numbered frame functions into shape files. write_shapes goes through the list of files,
// and for each one write_file calls a frame function once per index, packs the results in that
// order and hands them to the Output. A frame function makes its own Painter and takes its variety
// from a random generator seeded by the frame or variant number, so frames share no drawing state
// and can be changed one at a time. The order inside a frame matters, because later shapes cover
// earlier ones and a clip holds only until it is reset. The registration object at the end is the
// way in from outside.
constexpr double kPi = 3.14159265358979323846;
// The drawing code below writes this cell out as plain numbers: centre (30, 25), columns 0 to 59,
// rows 0 to 49. Changing these constants alone would resize the canvas but leave the pictures
// where they are.
constexpr int kCellW = 60, kCellH = 50;  // the map's hex cell
// The turning overlays divide a full circle by this number, so the step after frame 31 lands
// exactly on frame 0 and the loop shows no jump.
constexpr int kCycleFrames = 32;         // overlay animations run through 0..31

using Frame = std::vector<uint8_t>;
using FrameFn = std::function<Frame(int frame)>;

// Corners of a flat-topped hexagon that touches all four sides of the cell. The inset pulls the
// outline inwards so that a stroke stays inside the tile: with 0.5 the top edge runs from (15.25,
// 0.5) to (43.75, 0.5) and the right corner moves from x = 59 to 58.5.
Points hex_points(double inset = 0) {
  return {{15 + inset * 0.5, inset},       {44 - inset * 0.5, inset},
          {59 - inset, 25},                {44 - inset * 0.5, 49 - inset},
          {15 + inset * 0.5, 49 - inset},  {inset, 25}};
}

// A frame's place in the file is the index passed to fn, so the functions can treat their argument
// as the final shape number. All frames are held in memory until the file is built. The frame
// count must not be negative, since it is cast to an unsigned size for reserve.
bool write_file(const Output& out, const std::string& path, int frames, const FrameFn& fn) {
  std::vector<Frame> shapes;
  shapes.reserve(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) shapes.push_back(fn(i));
  return out.write(path, build_shape_file(shapes));
}

// ---- Terrain -----------------------------------------------------------------

// A hex tile of a ramp with speckles.
void ground_tile(Painter& p, int ramp, uint32_t seed, int base_shade = 3) {
  // The seed alone decides the speckles, so a tile comes out the same on each run. Speckle shades
  // are clamped to 0..7 to stay inside the ramp, because one step further would pick a colour of a
  // neighbouring ramp. The base fill is not clamped, so base_shade itself has to lie in 0..7. The
  // clip is cleared on the way out, and callers that draw over the ground near the edge must set
  // it again.
  ArtRng rng(seed);
  p.fill_poly(hex_points(), ramp + base_shade);
  p.clip(hex_points());
  for (int i = 0; i < 26; ++i)
    p.fill_circle(rng.range(0, 59), rng.range(0, 49), 1 + rng.unit() * 3.5,
                  ramp + std::clamp(base_shade + rng.range(-2, 2), 0, 7));
  p.reset_clip();
}

Frame plain_tile(int ramp, uint32_t seed, int shade = 3) {
  Painter p(kCellW, kCellH);
  ground_tile(p, ramp, seed, shade);
  return p.encode(0, 0);
}

Frame star_tile(int frame) {
  Painter p(kCellW, kCellH);
  ArtRng rng(9000 + static_cast<uint32_t>(frame));
  p.fill_poly(hex_points(), pal::kBlack);
  p.clip(hex_points());
  // A draw of zero in the colour choice below gives a star from the water ramp, and other draws
  // give one from the upper greys, kGrey + 11 to kGrey + 15.
  const int stars = rng.range(3, 9);
  for (int i = 0; i < stars; ++i) {
    const int shade = rng.range(3, 7);
    p.fill_circle(rng.range(2, 57), rng.range(2, 47), 0.6 + rng.unit() * 0.9,
                  rng.range(0, 3) ? pal::kGrey + 8 + shade : pal::kWater + shade);
  }
  p.reset_clip();
  return p.encode(0, 0);
}

Frame mountain_tile(int ground, int frame) {
  Painter p(kCellW, kCellH);
  // The ground and the peaks use separate seeds, so changing how one draws random numbers leaves
  // the other as it was. The ground ramp is not part of the seed: frame 3 has the same layout on
  // Mars, Venus, Earth and the Moon and differs only in ground colour.
  ground_tile(p, ground, 100 + static_cast<uint32_t>(frame));
  p.clip(hex_points());
  ArtRng rng(200 + static_cast<uint32_t>(frame));
  for (int i = 0; i < 3; ++i) {
    const double cx = 14 + i * 15 + rng.range(-3, 3), base = 40 - (i % 2) * 8, h = 18 + rng.range(0, 8);
    // Each peak is a full triangle, then a darker sliver on its right flank, then a light cap, and
    // the order is what keeps the shade and cap visible. At h = 18 the cap, 6 down and 4 to each
    // side, meets the flanks exactly, as 12 * 6 / 18 = 4. The middle peak stands on base 32 and
    // the outer two on 40.
    p.fill_poly({{cx - 12, base}, {cx, base - h}, {cx + 12, base}}, pal::kRock + 2);
    p.fill_poly({{cx, base - h}, {cx + 12, base}, {cx + 3, base}}, pal::kRock + 1);
    p.fill_poly({{cx - 4, base - h + 6}, {cx, base - h}, {cx + 4, base - h + 6}}, pal::kGrey + 13);
  }
  p.reset_clip();
  return p.encode(0, 0);
}

Frame forest_tile(int ground, int trees, int frame) {
  Painter p(kCellW, kCellH);
  ground_tile(p, ground, 300 + static_cast<uint32_t>(frame));
  p.clip(hex_points());
  ArtRng rng(400 + static_cast<uint32_t>(frame));
  for (int i = 0; i < 9; ++i) {
    const double x = rng.range(8, 51), y = rng.range(8, 42), r = 4 + rng.unit() * 3;
    // The darkest tree shade, moved by one pixel, goes down first and leaves a shadow at the lower
    // right of each crown. Crowns use shades 2 to 4 of the tree ramp, so a tree ramp equal to the
    // ground ramp would let them sink into the speckles.
    p.fill_circle(x + 1, y + 1, r, trees + 0);
    p.fill_circle(x, y, r, trees + 2 + rng.range(0, 2));
  }
  p.reset_clip();
  return p.encode(0, 0);
}

Frame lake_tile(int ground, int frame) {
  Painter p(kCellW, kCellH);
  ground_tile(p, ground, 500 + static_cast<uint32_t>(frame));
  ArtRng rng(600 + static_cast<uint32_t>(frame));
  // No clip is needed here: the largest lake, 23 by 16 in half-axes, reaches from x = 7 to 53 and
  // y = 9 to 41, which lies inside the hexagon. Larger radii would need one.
  p.fill_ellipse(30, 25, 20 + rng.range(-3, 3), 14 + rng.range(-2, 2), pal::kWater + 2);
  p.fill_ellipse(27, 22, 13, 8, pal::kWater + 4);
  return p.encode(0, 0);
}

Frame crater_tile(int ground, int frame) {
  Painter p(kCellW, kCellH);
  ground_tile(p, ground, 700 + static_cast<uint32_t>(frame));
  ArtRng rng(800 + static_cast<uint32_t>(frame));
  const double r = 11 + rng.range(0, 5);
  // The discs go from large to small, rim, bowl and floor, because each covers the middle of the
  // one before. The floor sits two pixels down and right of the centre, which leaves the bowl's
  // upper left wall wider.
  p.fill_circle(30, 25, r + 2, ground + 5);
  p.fill_circle(30, 25, r, ground + 1);
  p.fill_circle(32, 27, r * 0.6, ground + 2);
  return p.encode(0, 0);
}

// A river across the hex; the direction follows the frame.
void river(Painter& p, int frame, double width, int colour) {
  // The direction turns by 60 degrees per frame and repeats after six. The river comes in from
  // beyond the hex, reaches the centre and turns a right angle: in frame 0, dx is 32 and dy is 0,
  // so it runs from (-2, 25) to (30, 25) and then up to (30, 5.8). The caller must have set the
  // hex clip, or the first leg paints outside the tile.
  const double a = (frame % 6) * kPi / 3;
  const double dx = std::cos(a) * 32, dy = std::sin(a) * 28;
  p.line(30 - dx, 25 - dy, 30, 25, width, colour);
  p.line(30, 25, 30 + dy * 0.6, 25 - dx * 0.6, width, colour);
}

Frame river_tile(int ground, int frame) {
  Painter p(kCellW, kCellH);
  ground_tile(p, ground, 900 + static_cast<uint32_t>(frame));
  p.clip(hex_points());
  river(p, frame, 7, pal::kWater + 3);
  p.reset_clip();
  return p.encode(0, 0);
}

// The river overlay of Mars: a flowing channel, animated over 32 frames.
Frame river_overlay(int frame) {
  Painter p(kCellW, kCellH);
  p.clip(hex_points());
  // Both calls must use the same direction number so that the narrow light line lies along the
  // middle of the wide dark one. Only the light line changes shade from frame to frame, in a cycle
  // of three.
  river(p, frame / 6 % 6, 7, pal::kWater + 2);
  river(p, frame / 6 % 6, 3, pal::kWater + 4 + frame % 3);
  p.reset_clip();
  return p.encode(0, 0);
}

// ---- Space overlays -------------------------------------------------------------

Frame nebula_overlay(int frame) {
  Painter p(kCellW, kCellH);
  // There are eight cloud layouts, repeated four times. Each repeat moves the colours on by one:
  // circle 0 uses kNebula + 1 in frame 0 and kNebula + 2 in frame 8, with the same position and
  // size.
  ArtRng rng(1000 + static_cast<uint32_t>(frame % 8));
  p.clip(hex_points(2));
  for (int i = 0; i < 7; ++i)
    p.fill_circle(rng.range(10, 50), rng.range(8, 42), 6 + rng.unit() * 6,
                  pal::kNebula + 1 + (i + frame / 8) % 4);
  p.reset_clip();
  return p.encode(0, 0);
}

Frame rift_overlay(int frame) {
  Painter p(kCellW, kCellH);
  ArtRng rng(1100 + static_cast<uint32_t>(frame % 8));
  double x = 8, y = rng.range(15, 35);
  // Steps of 7 from x = 8 give seven segments, the last ending at 57. The clamp keeps the zigzag
  // between y = 6 and 44, since random steps could otherwise carry it out of the cell. A thin
  // bright line over each thick one forms the core.
  while (x < 52) {
    const double nx = x + 7, ny = std::clamp(y + rng.range(-8, 8), 6.0, 44.0);
    p.line(x, y, nx, ny, 3, pal::kRift + 3 + (frame / 8) % 3);
    p.line(x, y, nx, ny, 1, pal::kRift + 7);
    x = nx;
    y = ny;
  }
  return p.encode(0, 0);
}

Frame planet_overlay(int kind, int frame) {
  static const int kRamps[4] = {pal::kMars, pal::kVenus, pal::kEarth, pal::kMoon};
  // Kinds count from 1 and go four to a ramp: 1 to 4 are Mars, 5 to 8 Venus, 9 to 12 Earth and 13
  // to 16 the Moon. Within a group the radius differs, for example 16.5 for kind 1 and 15 for kind
  // 4.
  const int ramp = kRamps[(kind - 1) / 4 % 4];
  Painter p(kCellW, kCellH);
  const double r = 15 + (kind % 4) * 1.5;
  p.shaded_circle(30, 25, r, 24, 19, ramp + 6, ramp + 1);
  p.clip({{30 - r, 25 - r}, {30 + r, 25 - r}, {30 + r, 25 + r}, {30 - r, 25 + r}});
  // Bands drift across the disc as the planet turns.
  for (int b = 0; b < 4; ++b) {
    const double y = 25 - r + (b + 0.5) * r / 2;
    // This is half the width of the disc at height y, and the band's centre travels that chord
    // from left to right and wraps. For r = 15 the top band lies at y = 13.75 with half = 9.92.
    // The max keeps rounding from passing a negative number to sqrt, and the tiny addition below
    // keeps fmod from dividing by zero.
    const double half = std::sqrt(std::max(0.0, r * r - (y - 25) * (y - 25)));
    const double shift = std::fmod(frame * 1.2 + b * 7 + kind * 3, 2 * half + 1e-9);
    p.fill_ellipse(30 - half + shift, y, 4, 1.5, ramp + 3);
  }
  p.reset_clip();
  // The ring is drawn after the clip is cleared because it reaches from x = 8 to 52, wider than
  // the box around the largest disc.
  if (kind % 3 == 0) p.outline({{8, 28}, {52, 22}, {52, 23}, {8, 29}}, 1, pal::kGrey + 11);
  return p.encode(0, 0);
}

Frame black_hole_overlay(int frame) {
  Painter p(kCellW, kCellH);
  for (int arm = 0; arm < 3; ++arm)
    for (int k = 0; k < 10; ++k) {
      // An arm is ten dots, each 0.35 radians further round and 1.6 closer in, from radius 20 down
      // to 5.6. The arms make one full turn per cycle, and the factor 0.8 on y flattens them. The
      // black disc comes last so that it covers the inner ends.
      const double a = frame * 2 * kPi / kCycleFrames + arm * 2 * kPi / 3 + k * 0.35;
      const double rr = 20 - k * 1.6;
      p.fill_circle(30 + std::cos(a) * rr, 25 + std::sin(a) * rr * 0.8, 2.2, pal::kNebula + 7 - k / 2);
    }
  p.fill_circle(30, 25, 7, pal::kBlack);
  return p.encode(0, 0);
}

Frame asteroid_overlay(int which, int frame) {
  Painter p(kCellW, kCellH);
  // Seeding by which and not by frame keeps the rocks in place and at the same size through the
  // whole cycle, so that only the turn changes.
  ArtRng rng(1200 + static_cast<uint32_t>(which));
  const int rocks = 2 + which % 3;
  for (int i = 0; i < rocks; ++i) {
    const double cx = 18 + rng.range(0, 24), cy = 14 + rng.range(0, 22), r = 5 + rng.range(0, 5);
    Points pts;
    const double turn = frame * 2 * kPi / kCycleFrames * (i % 2 ? 1 : -1);
    for (int k = 0; k < 7; ++k) {
      // The radius depends on the corner number and not on the angle, so the lumpy outline turns
      // as a rigid body. It varies between 0.75 and 1 of r: corner 0 of asteroid 1 gets 0.75 +
      // 0.25 * 1 / 4 = 0.8125. The highlight drawn afterwards stays at the upper left, as if lit
      // from a fixed side.
      const double a = turn + k * 2 * kPi / 7, rr = r * (0.75 + 0.25 * ((k * 37 + which) % 5) / 4.0);
      pts.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
    }
    p.fill_poly(pts, pal::kRock + 2);
    p.fill_circle(cx - r * 0.25, cy - r * 0.25, r * 0.35, pal::kRock + 4);
  }
  return p.encode(0, 0);
}

Frame city_overlay(int frame) {
  Painter p(kCellW, kCellH);
  ArtRng rng(1300 + static_cast<uint32_t>(frame % 8));
  for (int i = 0; i < 7; ++i) {
    const double x = 14 + i * 5 + rng.range(-1, 1), h = 8 + rng.range(0, 12);
    p.fill_rect(x, 36 - h, 5, h, pal::kSteel + 4 + i % 3);
    // Windows light up on every third tower and the pattern moves along by one each frame. They
    // sit two pixels below the roof, which the minimum height of 8 leaves room for.
    if ((i + frame) % 3 == 0) p.fill_rect(x + 1, 38 - h, 2, 2, pal::kAmber + 6);
  }
  p.fill_rect(12, 36, 38, 3, pal::kSteel + 2);
  return p.encode(0, 0);
}

Frame landing_zone_overlay(int frame) {
  Painter p(kCellW, kCellH);
  p.fill_ellipse(30, 26, 18, 12, pal::kSteel + 3);
  p.fill_ellipse(30, 26, 13, 8, pal::kSteel + 6);
  for (int k = 0; k < 4; ++k) {
    // The lamps sit on the diagonals, the first near (41, 33). One of the four is bright in each
    // frame, and as 32 is a multiple of 4 the light runs on smoothly when the cycle restarts.
    const double a = k * kPi / 2 + kPi / 4;
    p.fill_circle(30 + std::cos(a) * 16, 26 + std::sin(a) * 10, 1.8,
                  k == frame % 4 ? pal::kAlert + 6 : pal::kAlert + 2);
  }
  p.line(24, 26, 36, 26, 2, pal::kAmber + 5);
  p.line(30, 21, 30, 31, 2, pal::kAmber + 5);
  return p.encode(0, 0);
}

// ---- Map frames and badges ----------------------------------------------------------

// Grid frames: 0 Moon, 1 Venus, 2 Earth, 3 Mars, 4 space, 5 selected,
// 6 target mark, 7-13 spare outlines, 14 unexplored space, 15 spare.
Frame hexline_frame(int frame) {
  Painter p(kCellW, kCellH);
  static const int kColours[16] = {pal::kMoon + 2,  pal::kVenus + 1, pal::kEarth + 1, pal::kMars + 1,
                                   pal::kSpace + 3, pal::kAmber + 7, pal::kAlert + 5, pal::kUiGrey + 8,
                                   pal::kUiGrey + 10, pal::kRace + 4, pal::kRace + 12, pal::kRace + 20,
                                   pal::kRace + 28, pal::kRace + 36, pal::kUiGrey + 2, pal::kUiGrey + 12};
  if (frame == 14) {
    p.fill_poly(hex_points(), pal::kUiGrey + 1);
    p.clip(hex_points());
    // The hatching slants by 50 pixels over the height of the cell, so the lines have to start at
    // x = -50 to reach the lower left of the hex.
    for (int k = -50; k < 60; k += 6) p.line(k, 0, k + 50, 50, 1, pal::kUiGrey + 2);
    p.reset_clip();
  } else if (frame == 6) {
    p.outline({{22, 17}, {38, 17}, {38, 33}, {22, 33}}, 2, kColours[6]);
    p.line(30, 10, 30, 40, 1.5, kColours[6]);
    p.line(15, 25, 45, 25, 1.5, kColours[6]);
  } else {
    p.outline(hex_points(0.5), frame == 5 ? 2.5 : 1, kColours[frame]);
  }
  return p.encode(0, 0);
}

Frame hexcol_frame(int frame) {
  Painter p(kCellW, kCellH);
  // Frames 0 to 6 take the race colours and frame 7 a neutral grey. The outline uses colour + 2,
  // which relies on the shades of a race lying next to each other in the palette.
  const int colour = frame < 7 ? pal::race(frame, 3) : pal::kUiGrey + 6;
  p.clip(hex_points());
  for (int y = 0; y < kCellH; y += 2)  // a screen of lines lets the map show through
    p.fill_rect(0, y, kCellW, 1, colour);
  p.reset_clip();
  p.outline(hex_points(1), 2, colour + 2);
  return p.encode(0, 0);
}

// Digits of a 3 x 5 pixel font for the badges.
void tiny_number(Painter& p, double x, double y, int value, int colour) {
  static const char* kDigits[10] = {"111101101101111", "010110010010111", "111001111100111",
                                    "111001111001111", "101101111001001", "111100111001111",
                                    "111100111101111", "111001001001001", "111101111101111",
                                    "111101111001111"};
  const std::string text = std::to_string(value);
  for (char ch : text) {
    const char* bits = kDigits[ch - '0'];
    for (int i = 0; i < 15; ++i)
      if (bits[i] == '1') p.fill_rect(x + i % 3, y + i / 3, 1, 1, colour);
    x += 4;
  }
}

// A badge of a race showing a number; the alternate set swaps the colours.
Frame badge(const int* bases, int sets, int frame, bool alternate, bool tech) {
  // The bases must be ascending: the last one not above the frame names the race, and the distance
  // from it, counted from 1, is the number shown. With the strength bases, frame 32 belongs to
  // race 2, which starts at 30, and shows 3.
  int race = 0;
  for (int r = 0; r < sets; ++r)
    if (frame >= bases[r]) race = r;
  const int value = frame - bases[race] + 1;
  Painter p(kCellW, kCellH);
  const int back = alternate ? pal::kGrey + 14 : pal::race(race, 2);
  const int ink = alternate ? pal::race(race, 1) : pal::kGrey + 15;
  // The plate grows to the left for two digits while its right edge stays at x = 46. One digit
  // gives a plate from 37 and text from 39, two digits give 33 and 35. Three digits would not fit.
  const double w = value >= 10 ? 11 : 7;
  p.fill_rect(44 - w, 36, w + 2, 9, back);
  if (tech) p.fill_rect(44 - w, 36, w + 2, 1, pal::kAmber + 6);
  tiny_number(p, 46 - w, 38, value, ink);
  return p.encode(0, 0);
}

// Interface shapes of "shapes\misc.shp": 0 and 1 icons, 2-8 city owner
// badges, 10-16 cargo badges, 18 the merchant ship; the rest small marks.
Frame misc_frame(int frame);

// Declared ahead of its definition because the merchant picture among the interface shapes is an
// ordinary ship drawing.
Frame ship(int race, int cls, int frame_seed);

Frame misc_frame(int frame) {
  // This has to come before the small canvas is made, since the merchant fills a whole 60 by 50
  // map cell while the other shapes here are 16 by 16.
  if (frame == kMiscFrameMerchant) return ship(6, 27, 27);
  Painter p(16, 16);
  if (frame == 0 || frame == 1) {
    p.fill_circle(6, 6, 5, frame ? pal::kAmber + 5 : pal::kRift + 5);
    p.fill_circle(6, 6, 2.5, pal::kGrey + 15);
  } else if (frame >= 2 && frame <= 8) {
    const int race = frame - 2;
    p.fill_rect(1, 1, 2, 12, pal::kSteel + 10);
    p.fill_poly({{3, 1}, {12, 3.5}, {3, 7}}, pal::race(race, 4));
  } else if (frame >= 10 && frame <= 16) {
    const int race = frame - 10;
    p.fill_rect(0, 0, 9, 7, pal::race(race, 2));
    p.outline({{0.5, 0.5}, {8.5, 0.5}, {8.5, 6.5}, {0.5, 6.5}}, 1, pal::race(race, 6));
  } else {
    p.fill_circle(4, 4, 2, pal::kUiGrey + 10);
  }
  return p.encode(0, 0);
}

Frame pip_frame(int frame) {
  Painter p(7, 7);
  p.fill_circle(3.5, 3.5, 3.4, pal::kUiGrey + 3);
  if (frame > 0) {
    // The pip fills from the bottom in fifths by clipping a second disc over the dark one. Frame 2
    // puts the top of the clip at 7 - 2.8 = 4.2, and frame 5 uncovers the full disc. The 7.0
    // matters, as whole-number division would round the levels.
    p.clip({{0, 7 - 7.0 * frame / 5}, {7, 7 - 7.0 * frame / 5}, {7, 7}, {0, 7}});
    p.fill_circle(3.5, 3.5, 3.4, pal::kAmber + 5);
    p.reset_clip();
  }
  return p.encode(0, 0);
}

// Race emblems: frames 0-6 small, 7-13 large.
Frame emblem_frame(int frame) {
  const int race = frame % 7;
  const int size = frame < 7 ? 16 : 32;
  // The emblem is designed on a 16 by 16 grid and s doubles it for the large set, so both sizes
  // come from one set of coordinates.
  const double s = size / 16.0;
  Painter p(size, size);
  p.fill_circle(8 * s, 8 * s, 7.5 * s, pal::race(race, 1));
  p.fill_circle(8 * s, 8 * s, 6 * s, pal::race(race, 4));
  const int ink = pal::kGrey + 15;
  switch (race) {
    case 0: p.fill_poly({{8 * s, 3 * s}, {13 * s, 12 * s}, {3 * s, 12 * s}}, ink); break;
    case 1: p.fill_rect(4.5 * s, 4.5 * s, 7 * s, 7 * s, ink); break;
    case 2: p.fill_circle(8 * s, 8 * s, 3.5 * s, ink); break;
    case 3: p.fill_poly({{8 * s, 3 * s}, {13 * s, 8 * s}, {8 * s, 13 * s}, {3 * s, 8 * s}}, ink); break;
    case 4: p.line(4 * s, 4 * s, 12 * s, 12 * s, 2 * s, ink); p.line(12 * s, 4 * s, 4 * s, 12 * s, 2 * s, ink); break;
    case 5: p.fill_poly({{3 * s, 4 * s}, {13 * s, 4 * s}, {8 * s, 13 * s}}, ink); break;
    default: p.line(8 * s, 3 * s, 8 * s, 13 * s, 2 * s, ink); p.line(3 * s, 8 * s, 13 * s, 8 * s, 2 * s, ink); break;
  }
  return p.encode(0, 0);
}

// Cursors: 0 arrow, 1 space attack, 2 ground attack, 3 go-to, 4 busy.
// The origin is the hot spot.
Frame cursor_frame(int frame) {
  Painter p(20, 20);
  if (frame == 0) {
    const Points arrow = {{1, 1}, {1, 15}, {5, 11}, {8, 17}, {10, 16}, {7, 10}, {12, 10}};
    p.fill_poly(arrow, pal::kGrey + 15);
    p.outline(arrow, 1, pal::kBlack);
    // The origin given to encode is the arrow's tip at (1, 1). Moving the tip means changing both.
    return p.encode(1, 1);
  }
  if (frame == 1 || frame == 2) {
    const int c = frame == 1 ? pal::kAlert + 5 : pal::kAmber + 6;
    p.outline({{3, 3}, {16, 3}, {16, 16}, {3, 16}}, 1.5, c);
    p.line(9.5, 0, 9.5, 19, 1.5, c);
    p.line(0, 9.5, 19, 9.5, 1.5, c);
    return p.encode(9, 9);
  }
  if (frame == 3) {
    p.fill_poly({{2, 8}, {12, 8}, {12, 3}, {18, 10}, {12, 17}, {12, 12}, {2, 12}}, pal::kEarth + 6);
    p.outline({{2, 8}, {12, 8}, {12, 3}, {18, 10}, {12, 17}, {12, 12}, {2, 12}}, 1, pal::kBlack);
    return p.encode(9, 9);
  }
  p.fill_poly({{4, 2}, {15, 2}, {9.5, 10}}, pal::kAmber + 5);
  p.fill_poly({{9.5, 10}, {15, 18}, {4, 18}}, pal::kAmber + 5);
  // The corners are listed in crossing order, so the edges run diagonally through the waist and
  // trace an hourglass. Listed around the outside they would draw a box.
  p.outline({{4, 2}, {15, 2}, {4, 18}, {15, 18}}, 1, pal::kBlack);
  return p.encode(9, 9);
}

// ---- Units ---------------------------------------------------------------------------

// A warship seen from above, nose to the right; bigger classes are longer.
Frame ship(int race, int cls, int frame_seed) {
  Painter p(kCellW, kCellH);
  ArtRng rng(2000 + static_cast<uint32_t>(frame_seed));
  // The class number is folded by several small moduli, so length, width, hull metal and outline
  // vary independently. Class 3 gives a length of 22.8, a half-width of 9.2, steel and the last
  // outline. Length starts again at 18 with class 14. The seed affects only the brightness of the
  // two engine glows.
  const double len = 18 + (cls % 14) * 1.6, half = 5 + (cls % 5) * 1.4;
  const double x0 = 30 - len / 2, x1 = 30 + len / 2;
  const int hull = cls % 2 ? pal::kSteel + 6 : pal::kBronze + 7;
  const int style = cls % 4;
  Points body;
  if (style == 0)
    body = {{x0, 25 - half}, {x1 - 6, 25 - half * 0.6}, {x1, 25}, {x1 - 6, 25 + half * 0.6}, {x0, 25 + half}};
  else if (style == 1)
    body = {{x0, 25 - half * 0.5}, {x1, 25 - 1}, {x1, 25 + 1}, {x0, 25 + half * 0.5}, {x0 + 4, 25}};
  else if (style == 2)
    body = {{x0, 25 - half}, {x0 + len * 0.4, 25 - half * 0.3}, {x1, 25}, {x0 + len * 0.4, 25 + half * 0.3}, {x0, 25 + half}, {x0 + 5, 25}};
  else
    body = {{x0 + 3, 25 - half * 0.7}, {x1 - 3, 25 - half * 0.7}, {x1, 25}, {x1 - 3, 25 + half * 0.7}, {x0 + 3, 25 + half * 0.7}, {x0, 25}};
  p.fill_poly(body, hull);
  p.outline(body, 1, hull - 4);
  // Wings and race trim.
  p.fill_poly({{x0 + len * 0.2, 25 - half * 0.5}, {x0 + len * 0.45, 25 - half - 4}, {x0 + len * 0.55, 25 - half * 0.5}}, pal::race(race, 3));
  p.fill_poly({{x0 + len * 0.2, 25 + half * 0.5}, {x0 + len * 0.45, 25 + half + 4}, {x0 + len * 0.55, 25 + half * 0.5}}, pal::race(race, 3));
  p.fill_rect(x0 + len * 0.35, 24, len * 0.35, 2, pal::race(race, 5));
  p.fill_circle(x1 - len * 0.25, 25, 1.6, pal::kRift + 6);
  p.fill_circle(x0 + 0.5, 25 - half * 0.3, 1.3, pal::kFire + 20 + rng.range(0, 6));
  p.fill_circle(x0 + 0.5, 25 + half * 0.3, 1.3, pal::kFire + 20 + rng.range(0, 6));
  return p.encode(0, 0);
}

// A ground unit: tanks, walkers, artillery, aircraft and infantry by class.
Frame ground_unit(int race, int cls) {
  Painter p(kCellW, kCellH);
  const int trim = pal::race(race, 4), dark = pal::race(race, 1);
  switch (cls % 5) {
    case 0:  // tank
      p.fill_rect(17, 28, 26, 8, pal::kSteel + 3);
      p.fill_rect(19, 22, 22, 7, trim);
      p.fill_circle(30, 23, 5, dark);
      p.line(30, 23, 46, 21, 2.5, pal::kSteel + 8);
      break;
    case 1:  // walker
      p.fill_rect(22, 16, 16, 10, trim);
      p.line(24, 26, 20, 38, 2.5, pal::kSteel + 6);
      p.line(36, 26, 40, 38, 2.5, pal::kSteel + 6);
      p.line(38, 20, 47, 20, 2, pal::kSteel + 9);
      break;
    case 2:  // artillery
      p.fill_rect(18, 30, 22, 6, pal::kSteel + 4);
      p.fill_circle(23, 37, 3, pal::kSteel + 2);
      p.fill_circle(35, 37, 3, pal::kSteel + 2);
      p.line(27, 30, 47, 16, 3, trim);
      break;
    case 3: {  // aircraft
      const Points plane = {{14, 25}, {30, 21}, {36, 10}, {39, 10}, {37, 22}, {46, 24}, {46, 26}, {37, 28}, {39, 40}, {36, 40}, {30, 29}};
      p.fill_poly(plane, trim);
      p.outline(plane, 1, dark);
      break;
    }
    default:  // infantry
      for (int k = 0; k < 3; ++k) {
        const double x = 21 + k * 8, y = 22 + (k % 2) * 6;
        p.fill_circle(x, y, 2.5, pal::kRock + 5);
        p.fill_rect(x - 2.5, y + 2, 5, 8, trim);
        p.line(x + 2, y + 4, x + 7, y + 1, 1.2, pal::kSteel + 8);
      }
      break;
  }
  // Classes five apart share a picture, and the position of this small mark tells them apart:
  // class 0 has it at x = 16 and class 5 at x = 21. The pair of picture and mark repeats after 35
  // classes.
  p.fill_rect(16 + (cls % 7), 40, 3, 3, pal::race(race, 6));
  return p.encode(0, 0);
}

Frame building(int frame) {
  Painter p(kCellW, kCellH);
  // The kind changes every four frames and the race stripe with each frame. Frame 30 has kind 7
  // and race 2: odd, so steel, and 7 % 3 = 1, so a plant with chimneys.
  const int kind = frame / 4 % 12, race = frame % 7;
  const int wall = kind % 2 ? pal::kSteel + 5 : pal::kBronze + 6;
  if (kind % 3 == 0) {  // dome
    p.fill_ellipse(30, 32, 16, 12, wall);
    p.fill_ellipse(26, 28, 7, 5, pal::kRift + 5);
  } else if (kind % 3 == 1) {  // plant with chimneys
    p.fill_rect(15, 24, 30, 14, wall);
    p.fill_rect(19, 12, 4, 12, pal::kSteel + 3);
    p.fill_rect(31, 15, 4, 9, pal::kSteel + 3);
  } else {  // factory hall
    p.fill_poly({{14, 38}, {14, 24}, {22, 18}, {22, 24}, {30, 18}, {30, 24}, {38, 18}, {46, 24}, {46, 38}}, wall);
  }
  p.fill_rect(16, 38, 28, 2, pal::race(race, 4));
  return p.encode(0, 0);
}

// Frames 0 and 1 show the bomb; from frame 2 on the blast grows into a
// flash with a shock ring and fades, within one hex cell.
Frame nuke(int frame) {
  Painter p(kCellW, kCellH);
  if (frame < 2) {
    p.fill_ellipse(30, 25, 13, 6, pal::kSteel + 7);
    p.fill_poly({{40, 25}, {47, 18}, {47, 32}}, pal::kAlert + 4);
    p.fill_circle(22, 25, 3, pal::kAmber + 6);
    return p.encode(0, 0);
  }
  // Time runs from just above 0 at frame 2 to exactly 1 at the last frame, so the frame count must
  // be greater than 2. Halfway, the ring is 14 wide, the heat 21 and the white core 3.5. At the
  // end the ring is 24, just inside the 25 pixels between the centre and the cell's edge, and the
  // core is held at 1.
  const double t = (frame - 1.0) / (kNukeFrameCount - 2);
  const double cx = kCellW / 2.0, cy = kCellH / 2.0;
  const double ring = 4 + t * 20;
  const int heat = static_cast<int>(31 - t * 20);
  p.shaded_circle(cx, cy, ring, cx - ring * 0.2, cy - ring * 0.2, pal::kFire + heat,
                  pal::kFire + std::max(0, heat - 12));
  if (t > 0.3) p.outline({{cx - ring, cy}, {cx, cy - ring * 0.8}, {cx + ring, cy}, {cx, cy + ring * 0.8}}, 1.5,
                         pal::kGrey + 15);
  p.fill_circle(cx, cy, std::max(1.0, ring * (1.0 - t) * 0.5), pal::kGrey + 15);
  return p.encode(0, 0);
}

// ---- Explosions and the ion storm ---------------------------------------------------

Frame explosion(int variant, int frame, int frames, int size) {
  Painter p(size, size);
  // Adding one makes the first frame show a fireball already and the last reach t = 1. Frame 5 of
  // 12 at size 60 has t = 0.5, radius 30 * 0.6 = 18 and heat 19, with the rim 14 shades darker.
  // The heat falls from 31 towards 7, and the clamps keep darker rims and sparks inside the 32
  // fire shades.
  const double t = (frame + 1.0) / frames, c = size / 2.0;
  // Multiplying by 64 gives each variant its own block of seeds, so no two explosions share sparks
  // as long as they have at most 64 frames.
  ArtRng rng(3000 + static_cast<uint32_t>(variant * 64 + frame));
  const double r = c * (0.25 + 0.7 * t);
  const int heat = static_cast<int>(31 - t * 24);
  p.shaded_circle(c, c, r, c - r * 0.2, c - r * 0.2, pal::kFire + heat, pal::kFire + std::max(0, heat - 14));
  for (int k = 0; k < 10; ++k) {
    const double a = rng.unit() * 2 * kPi, d = r * (0.8 + rng.unit() * 0.5);
    p.fill_circle(c + std::cos(a) * d, c + std::sin(a) * d, 1 + rng.unit() * 2.5,
                  pal::kFire + std::clamp(heat - 6 + rng.range(0, 8), 0, 31));
  }
  return p.encode(0, 0);
}

Frame ion_storm(int frame) {
  Painter p(100, 110);
  ArtRng rng(4000 + static_cast<uint32_t>(frame));
  for (int k = 0; k < 8; ++k)
    p.fill_circle(30 + rng.range(0, 40), 30 + rng.range(0, 50), 10 + rng.range(0, 8), pal::kWater + 1 + k % 3);
  for (int bolt = 0; bolt < 3; ++bolt) {
    double x = 35 + rng.range(0, 30), y = 25;
    // A bolt goes down 8 to 14 pixels at a time and stops once it passes y = 95, so it ends no
    // lower than 108 on the 110-pixel canvas.
    while (y < 95) {
      const double nx = x + rng.range(-9, 9), ny = y + 8 + rng.range(0, 6);
      p.line(x, y, nx, ny, 2.5, pal::kRift + 5);
      p.line(x, y, nx, ny, 1, pal::kGrey + 15);
      x = nx;
      y = ny;
    }
  }
  return p.encode(0, 0);
}

// ---- The files ---------------------------------------------------------------------------

bool write_shapes(const Output& out) {
  bool ok = true;
  // The first failed write stops the rest: once ok is false, later calls neither draw nor write,
  // and the caller gets false. Files already written stay.
  auto file = [&](const std::string& path, int frames, const FrameFn& fn) {
    ok = ok && write_file(out, path, frames, fn);
  };
  // Interface.
  file("shapes\\misc.shp", 20, misc_frame);
  file("shapes\\exppips.shp", 6, pip_frame);
  file("shapes\\emblems.shp", 14, emblem_frame);
  file("shapes\\cursors.shp", 5, cursor_frame);
  // Hex frames and owner colours.
  file("shapes\\hexlines.shp", 16, hexline_frame);
  file("shapes\\hexcol.shp", 8, hexcol_frame);
  // Space.
  file("shapes\\stars.shp", 60, star_tile);
  file("shapes\\neb1.shp", kCycleFrames, nebula_overlay);
  file("shapes\\str1.shp", kCycleFrames, rift_overlay);
  file("shapes\\blackh.shp", kCycleFrames, black_hole_overlay);
  for (int a = 1; a <= 8; ++a)
    file("shapes\\Ast_" + std::to_string(a) + ".shp", kCycleFrames,
         [a](int f) { return asteroid_overlay(a, f); });
  for (int k = 1; k <= 16; ++k)
    file("shapes\\planets\\pln_" + std::to_string(k) + ".shp", kCycleFrames,
         [k](int f) { return planet_overlay(k, f); });
  // Planet terrain.
  const struct {
    const char* path;
    int ramp;
  } plains[] = {{"shapes\\marshex.shp", pal::kMars}, {"shapes\\venushex.shp", pal::kVenus},
                {"shapes\\earthhex.shp", pal::kEarth}, {"shapes\\moonhex.shp", pal::kMoon}};
  for (const auto& pl : plains) {
    const int ramp = pl.ramp;
    // Fifty seeds are set apart for each ramp and 31 are used, so no two planets share a speckle
    // layout.
    file(pl.path, 31, [ramp](int f) { return plain_tile(ramp, 50 * static_cast<uint32_t>(ramp) + static_cast<uint32_t>(f)); });
  }
  file("shapes\\marsmnt1.shp", 8, [](int f) { return mountain_tile(pal::kMars, f); });
  file("shapes\\mrscrat1.shp", 8, [](int f) { return crater_tile(pal::kMars, f); });
  file("shapes\\mrsriv1.shp", kCycleFrames, river_overlay);
  file("shapes\\vmnt1.shp", 8, [](int f) { return mountain_tile(pal::kVenus, f); });
  file("shapes\\vfor1.shp", 8, [](int f) { return forest_tile(pal::kVenus, pal::kEarth, f); });
  file("shapes\\vlake1.shp", 8, [](int f) { return lake_tile(pal::kVenus, f); });
  file("shapes\\emnt1.shp", 8, [](int f) { return mountain_tile(pal::kEarth, f); });
  file("shapes\\efor1.shp", 8, [](int f) { return forest_tile(pal::kEarth, pal::kForest, f); });
  file("shapes\\elake1.shp", 8, [](int f) { return lake_tile(pal::kEarth, f); });
  file("shapes\\eriv1.shp", 8, [](int f) { return river_tile(pal::kEarth, f); });
  file("shapes\\moncrat1.shp", 8, [](int f) { return crater_tile(pal::kMoon, f); });
  file("shapes\\moonmnt1.shp", 8, [](int f) { return mountain_tile(pal::kMoon, f); });
  file("shapes\\ctytile.shp", kCycleFrames, city_overlay);
  file("shapes\\lzone.shp", kCycleFrames, landing_zone_overlay);
  // Badges: strength by race from {0, 15, 30, 50, 65, 80, 95}, tech
  // levels from {0, 6, 12, ...}.
  static const int kStrength[7] = {0, 15, 30, 50, 65, 80, 95};
  static const int kTech[7] = {0, 6, 12, 18, 24, 30, 36};
  file("shapes\\strn.shp", 110, [](int f) { return badge(kStrength, 7, f, false, false); });
  file("shapes\\strn1.shp", 110, [](int f) { return badge(kStrength, 7, f, true, false); });
  file("shapes\\tech.shp", 42, [](int f) { return badge(kTech, 7, f, false, true); });
  file("shapes\\tech1.shp", 42, [](int f) { return badge(kTech, 7, f, true, true); });
  // Units.
  const std::vector<UnitFrame> space = space_unit_frames();
  file("shapes\\spcunit1.shp", space_unit_frame_count(), [&space](int f) {
    // The list is indexed by frame number, and a frame past its end takes a default UnitFrame. A
    // negative race marks a slot without a unit, which is still filled, here with a ship made from
    // the frame number and in the ground file with a building. Capturing the list by reference
    // works because the file is written before the call returns.
    const UnitFrame u = f < static_cast<int>(space.size()) ? space[f] : UnitFrame{};
    return u.race < 0 ? ship(f % 7, f % 26, f) : ship(u.race, u.unit_class, f);
  });
  const std::vector<UnitFrame> ground = ground_unit_frames();
  file("shapes\\gndunt1.shp", ground_unit_frame_count(), [&ground](int f) {
    const UnitFrame u = f < static_cast<int>(ground.size()) ? ground[f] : UnitFrame{};
    return u.race < 0 ? building(f) : ground_unit(u.race, u.unit_class);
  });
  file("shapes\\econ.shp", kEconFrameCount, building);
  file("shapes\\nuke.shp", kNukeFrameCount, nuke);
  // Explosions.
  file("shapes\\t-exp.shp", 12, [](int f) { return explosion(7, f, 12, 60); });
  // The order is the race number, which also sets the seed and the size: the pictures grow from
  // 100 pixels for race 0 to 124 for race 6.
  const char* kRaceExplosions[7] = {"cexp1", "dexp1", "fexp1", "hexp1", "kexp1", "sexp1", "xexp1"};
  for (int r = 0; r < 7; ++r)
    file(std::string("shapes\\") + kRaceExplosions[r] + ".shp", 16,
         [r](int f) { return explosion(r, f, 16, 100 + 4 * r); });
  file("shapes\\ionstorm.shp", 8, ion_storm);
  return ok;
}

// Built when the program starts, this object passes on the address of write_shapes. The function
// lives in an unnamed namespace, so other source files cannot call it by name.
Register reg{"shapes", 22, &write_shapes};

}  // namespace
}  // namespace mkdata
