// The game's 256-colour palette as the artwork writers use it: named colour
// ramps, and the nearest palette colour of any RGB value.
#pragma once
#include <array>
#include <cstdint>

namespace mkdata {

struct Rgb {
  uint8_t r, g, b;
};

// Palette layout (index ranges; each ramp runs dark to light).
namespace pal {
constexpr int kBlack = 0;
constexpr int kTextInk = 1;          // drawing colour of glyph strokes
constexpr int kGrey = 0;             // grey ramp: kGrey + 0 black .. kGrey + 15 white
constexpr int kMars = 16;            // 8 each from here on
constexpr int kVenus = 24;
// The space ramp: 32..35 dark to dim cool blues (34 and 35 are what the
// game's in-sight tint turns empty space into: lit space), 36..39 the clear
// green that its movement-range tint gives empty space.
constexpr int kSpace = 32;
constexpr int kWater = 40;
constexpr int kMoon = 48;
constexpr int kRock = 56;
constexpr int kForest = 64;
constexpr int kNebula = 72;
constexpr int kRift = 80;
constexpr int kEarth = 88;
constexpr int kRace = 96;            // 7 races x 8
constexpr int kFire = 152;           // 32-step fire ramp
constexpr int kSteel = 184;          // 16
constexpr int kBronze = 200;         // 16
constexpr int kAlert = 216;          // 8 reds (220 the warning red)
constexpr int kAmber = 224;          // 8
constexpr int kUiGrey = 232;         // 16 interface greys, 241 the text colour
constexpr int kPanel = 248;          // 248 panel fill, 249..254 accents
constexpr int kKey = 255;            // never drawn: transparent while encoding
inline int race(int r, int shade) { return kRace + 8 * r + shade; }
}  // namespace pal

const std::array<Rgb, 256>& game_palette();
// The nearest palette colour (indices 0..254) of an RGB value.
int nearest_colour(int r, int g, int b);

}  // namespace mkdata
