// The game palette ("PALETTE.BMP") and the eight planet colour tables
// (movement range and placement tints for Mars, Venus, Earth and Moon).
#include "tools/builder/art/art_palette.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/builder/mkdata.h"

namespace mkdata {
namespace {

Rgb mix(Rgb a, Rgb b, double t) {
  auto m = [t](int x, int y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
  return Rgb{m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// n colours from dark to light through a middle tone.
void ramp(std::array<Rgb, 256>& p, int first, int n, Rgb dark, Rgb mid, Rgb light) {
  for (int i = 0; i < n; ++i) {
    const double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0.0;
    p[first + i] = t < 0.5 ? mix(dark, mid, t * 2) : mix(mid, light, (t - 0.5) * 2);
  }
}

std::array<Rgb, 256> build_palette() {
  std::array<Rgb, 256> p{};
  p[0] = Rgb{0, 0, 0};
  for (int i = 1; i <= 15; ++i) p[i] = Rgb{uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)};
  ramp(p, pal::kMars, 8, {60, 18, 8}, {170, 70, 35}, {240, 170, 120});
  ramp(p, pal::kVenus, 8, {70, 55, 10}, {190, 160, 60}, {250, 235, 160});
  ramp(p, pal::kEarth, 8, {15, 50, 12}, {70, 140, 50}, {180, 225, 130});
  ramp(p, pal::kWater, 8, {5, 20, 70}, {30, 90, 180}, {150, 205, 250});
  ramp(p, pal::kMoon, 8, {40, 42, 50}, {125, 128, 140}, {225, 228, 235});
  ramp(p, pal::kRock, 8, {45, 30, 20}, {120, 90, 60}, {215, 195, 170});
  ramp(p, pal::kForest, 8, {5, 30, 10}, {25, 90, 35}, {110, 170, 90});
  ramp(p, pal::kNebula, 8, {30, 8, 45}, {120, 50, 160}, {230, 170, 250});
  ramp(p, pal::kRift, 8, {5, 40, 45}, {30, 160, 170}, {190, 250, 250});
  // Space: deep to dim cool blue, then the range green, which must stand
  // apart from lit space at a glance.
  ramp(p, pal::kSpace, 4, {4, 6, 18}, {12, 18, 40}, {30, 42, 84});
  ramp(p, pal::kSpace + 4, 4, {40, 150, 100}, {70, 185, 130}, {150, 230, 185});
  const Rgb race_mid[7] = {{200, 30, 40},  {40, 90, 220},  {40, 170, 60}, {235, 120, 20},
                           {225, 190, 30}, {150, 60, 200}, {30, 180, 180}};
  for (int r = 0; r < 7; ++r)
    ramp(p, pal::kRace + 8 * r, 8, mix(race_mid[r], Rgb{0, 0, 0}, 0.75), race_mid[r],
         mix(race_mid[r], Rgb{255, 255, 255}, 0.7));
  ramp(p, pal::kFire, 32, {40, 0, 0}, {240, 120, 10}, {255, 255, 230});
  ramp(p, pal::kSteel, 16, {25, 30, 38}, {115, 125, 140}, {235, 240, 250});
  ramp(p, pal::kBronze, 16, {40, 25, 10}, {150, 105, 50}, {250, 220, 160});
  ramp(p, pal::kAlert, 8, {80, 0, 0}, {230, 30, 20}, {255, 160, 150});
  ramp(p, pal::kAmber, 8, {90, 55, 0}, {240, 170, 20}, {255, 235, 150});
  ramp(p, pal::kUiGrey, 16, {20, 22, 28}, {110, 115, 125}, {245, 245, 240});
  p[248] = Rgb{28, 34, 52};
  p[249] = Rgb{48, 58, 86};
  p[250] = Rgb{70, 84, 120};
  p[251] = Rgb{100, 120, 165};
  p[252] = Rgb{18, 20, 30};
  p[253] = Rgb{10, 12, 18};
  p[254] = Rgb{200, 210, 235};
  p[255] = Rgb{255, 0, 255};
  return p;
}

// Movement-range and placement tints of a terrain set, in table order
// mars, earth, moon, venus.
struct tint {
  const char* file;
  Rgb colour;
  double amount;
};

bool write_palette(const Output& out) {
  const auto& p = game_palette();
  // A 16 x 16 swatch picture, one pixel per colour, bottom row first.
  Bytes bmp;
  const uint32_t pixels = 16 * 16, offset = 14 + 40 + 1024;
  bmp.u8('B');
  bmp.u8('M');
  bmp.u32(offset + pixels);
  bmp.u32(0);
  bmp.u32(offset);
  bmp.u32(40);
  bmp.i32(16);
  bmp.i32(16);
  bmp.u16(1);
  bmp.u16(8);
  bmp.u32(0);
  bmp.u32(pixels);
  bmp.i32(2835);
  bmp.i32(2835);
  bmp.u32(256);
  bmp.u32(0);
  for (const Rgb& c : p) {
    bmp.u8(c.b);
    bmp.u8(c.g);
    bmp.u8(c.r);
    bmp.u8(0);
  }
  for (int y = 15; y >= 0; --y)
    for (int x = 0; x < 16; ++x) bmp.u8(static_cast<uint32_t>(y * 16 + x));
  if (!out.write("PALETTE.BMP", bmp.data)) return false;

  const tint tints[8] = {
      {"shapes\\mars_m.lk", {255, 240, 160}, 0.35},  {"shapes\\mars_p.lk", {60, 140, 255}, 0.45},
      {"shapes\\earth_m.lk", {255, 255, 200}, 0.35}, {"shapes\\earth_p.lk", {120, 60, 255}, 0.45},
      {"shapes\\moon_m.lk", {255, 230, 120}, 0.35},  {"shapes\\moon_p.lk", {60, 200, 255}, 0.45},
      {"shapes\\venus_m.lk", {200, 255, 255}, 0.35}, {"shapes\\venus_p.lk", {90, 120, 255}, 0.45}};
  for (const tint& t : tints) {
    std::vector<uint8_t> table(256);
    for (int c = 0; c < 256; ++c) {
      const Rgb m = mix(p[c], t.colour, t.amount);
      table[c] = static_cast<uint8_t>(c == pal::kKey ? c : nearest_colour(m.r, m.g, m.b));
    }
    if (!out.write(t.file, table)) return false;
  }
  return true;
}

Register reg{"palette", 20, &write_palette};

}  // namespace

const std::array<Rgb, 256>& game_palette() {
  static const std::array<Rgb, 256> p = build_palette();
  return p;
}

int nearest_colour(int r, int g, int b) {
  // Colours are matched per bucket of 4 x 4 x 4 values, by the bucket's
  // centre, so the answer never depends on the order of the questions.
  static std::vector<int16_t> cache(64 * 64 * 64, -1);
  r = std::clamp(r, 0, 255) >> 2;
  g = std::clamp(g, 0, 255) >> 2;
  b = std::clamp(b, 0, 255) >> 2;
  int16_t& slot = cache[static_cast<size_t>(r << 12 | g << 6 | b)];
  if (slot >= 0) return slot;
  const auto& p = game_palette();
  const long cr = r * 4 + 2, cg = g * 4 + 2, cb = b * 4 + 2;
  int best = 0;
  long best_d = -1;
  for (int i = 0; i < 255; ++i) {
    const long dr = p[i].r - cr, dg = p[i].g - cg, db = p[i].b - cb;
    const long d = 2 * dr * dr + 4 * dg * dg + db * db;
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = i;
    }
  }
  slot = static_cast<int16_t>(best);
  return best;
}

}  // namespace mkdata
