// The game's videos, drawn here and coded with the builder's own encoder:
// "shapes\x.smk" (its first palette is the game palette, so the colour
// remap of every video is exact), the intro, credits and end videos for the
// frame at (117, 51), and one looping ship video for every information video
// number of the unit definitions, for the pane at (25, 27) left of the panel
// at x 463. Every video uses the game palette; pictures change only where
// something moves, so later frames are small. The intro and end videos carry
// their sound in track 0 (compressed, 22050 Hz), a quarter of a second of it
// ahead in the first frame so that the sound never waits for the pictures.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tools/builder/art/art_painter.h"
#include "tools/builder/art/art_palette.h"
#include "tools/builder/mkdata.h"
#include "tools/builder/video/smk_audio_encoder.h"
#include "tools/builder/video/smk_encoder.h"
#include "tools/builder/defs/units.h"
#include "tools/builder/video/video_sounds.h"

namespace mkdata {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kPaneW = 400, kPaneH = 296;  // intro, credits and end videos
constexpr int kInfoW = 160, kInfoH = 120;  // ship information videos
constexpr int32_t kPanePeriod = -8333;     // 12 frames a second
constexpr double kSoundLead = 0.25;        // seconds of sound ahead in the first frame

SmkPalette video_palette() {
  SmkPalette p{};
  const auto& game = game_palette();
  for (size_t i = 0; i < 256; ++i)
    p[i] = SmkColour{static_cast<uint8_t>(game[i].r >> 2), static_cast<uint8_t>(game[i].g >> 2),
                     static_cast<uint8_t>(game[i].b >> 2)};
  return p;
}

// The playing time of a pane video of that many frames.
double seconds(int frames) { return frames * -kPanePeriod / 100000.0; }

// A picture of palette indexes.
struct Picture {
  int w, h;
  std::vector<uint8_t> px;
  Picture(int width, int height, uint8_t fill = pal::kBlack)
      : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}
  void set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(c);
  }
  // The painted pixels of a painter, its top-left corner at (x, y).
  void blit(const Painter& p, int x, int y) {
    const std::vector<uint8_t> src = p.indices();
    for (int sy = 0; sy < p.height(); ++sy)
      for (int sx = 0; sx < p.width(); ++sx) {
        const uint8_t c = src[static_cast<size_t>(sy * p.width() + sx)];
        if (c != pal::kKey) set(x + sx, y + sy, c);
      }
  }
};

Picture starfield(int w, int h, uint32_t seed) {
  Picture pic(w, h);
  ArtRng rng(seed);
  for (int k = 0; k < w * h / 90; ++k) {
    const int shade = rng.range(2, 7);
    pic.set(rng.range(0, w - 1), rng.range(0, h - 1), rng.range(0, 4) ? pal::kGrey + 7 + shade : pal::kWater + shade);
  }
  return pic;
}

Points transform(const Points& pts, double cx, double cy, double angle, double scale) {
  Points out;
  const double c = std::cos(angle), s = std::sin(angle);
  for (const auto& [x, y] : pts) out.push_back({cx + scale * (x * c - y * s), cy + scale * (x * s + y * c)});
  return out;
}

// A warship seen from above, nose along the angle: longer and wider by
// class, trimmed in the race's colours, its engines flickering by frame.
void draw_ship(Painter& p, int race, int cls, double cx, double cy, double angle, double scale, int frame) {
  const double len = 18 + (cls % 14) * 1.6, half = 5 + (cls % 5) * 1.4;
  const double x0 = -len / 2, x1 = len / 2;
  const int hull = cls % 2 ? pal::kSteel + 6 : pal::kBronze + 7;
  Points body;
  switch (cls % 4) {
    case 0: body = {{x0, -half}, {x1 - 6, -half * 0.6}, {x1, 0}, {x1 - 6, half * 0.6}, {x0, half}}; break;
    case 1: body = {{x0, -half * 0.5}, {x1, -1}, {x1, 1}, {x0, half * 0.5}, {x0 + 4, 0}}; break;
    case 2: body = {{x0, -half}, {x0 + len * 0.4, -half * 0.3}, {x1, 0}, {x0 + len * 0.4, half * 0.3}, {x0, half}, {x0 + 5, 0}}; break;
    default: body = {{x0 + 3, -half * 0.7}, {x1 - 3, -half * 0.7}, {x1, 0}, {x1 - 3, half * 0.7}, {x0 + 3, half * 0.7}, {x0, 0}}; break;
  }
  const Points wing_a = {{x0 + len * 0.2, -half * 0.5}, {x0 + len * 0.45, -half - 4}, {x0 + len * 0.55, -half * 0.5}};
  const Points wing_b = {{x0 + len * 0.2, half * 0.5}, {x0 + len * 0.45, half + 4}, {x0 + len * 0.55, half * 0.5}};
  const Points stripe = {{x0 + len * 0.35, -1}, {x0 + len * 0.7, -1}, {x0 + len * 0.7, 1}, {x0 + len * 0.35, 1}};
  auto at = [&](double x, double y) { return transform({{x, y}}, cx, cy, angle, scale)[0]; };
  // Engine flames behind the hull.
  const double flame = 3 + (frame % 3) * 1.5;
  for (double side : {-0.3, 0.3}) {
    const auto [fx, fy] = at(x0 - flame, half * side);
    p.fill_circle(fx, fy, scale * (1.2 + 0.3 * (frame % 2)), pal::kFire + 18 + frame % 5);
    const auto [ex, ey] = at(x0 - 0.5, half * side);
    p.fill_circle(ex, ey, scale * 1.4, pal::kFire + 26);
  }
  p.fill_poly(transform(body, cx, cy, angle, scale), hull);
  p.outline(transform(body, cx, cy, angle, scale), scale * 0.6, hull - 4);
  p.fill_poly(transform(wing_a, cx, cy, angle, scale), pal::race(race, 3));
  p.fill_poly(transform(wing_b, cx, cy, angle, scale), pal::race(race, 3));
  p.fill_poly(transform(stripe, cx, cy, angle, scale), pal::race(race, 5));
  const auto [kx, ky] = at(x1 - len * 0.25, 0);
  p.fill_circle(kx, ky, scale * 1.6, pal::kRift + 6);
}

// The pictures coded as a video; a sound, when given, becomes track 0.
std::vector<uint8_t> encode(int w, int h, int32_t frame_rate, bool ring, const std::vector<Picture>& pictures,
                            const std::vector<uint8_t>& sound = {}, const SmkAudioFormat& format = {}) {
  SmkOptions o;
  o.width = static_cast<uint32_t>(w);
  o.height = static_cast<uint32_t>(h);
  o.frame_rate = frame_rate;
  o.ring_frame = ring;
  std::vector<SmkFrame> frames(pictures.size());
  const SmkPalette palette = video_palette();
  for (size_t k = 0; k < pictures.size(); ++k) {
    frames[k].pixels = pictures[k].px;
    frames[k].palette = palette;
  }
  if (!sound.empty()) smk_add_audio_track(o, frames, 0, format, sound, kSoundLead);
  return encode_smk(o, frames);
}

// The palette source: one frame, a 16 x 16 swatch of the 256 colours.
std::vector<uint8_t> palette_video() {
  Picture pic(16, 16);
  for (int i = 0; i < 256; ++i) pic.set(i % 16, i / 16, i);
  return encode(16, 16, 100, false, {pic});
}

// A ship crosses the stars towards a planet, growing as it comes.
std::vector<uint8_t> intro_video() {
  Picture sky = starfield(kPaneW, kPaneH, 11);
  Painter planet(160, 160);
  planet.shaded_circle(80, 80, 76, 56, 56, pal::kWater + 6, pal::kWater + 1);
  planet.fill_ellipse(70, 60, 30, 14, pal::kEarth + 4);
  planet.fill_ellipse(96, 108, 22, 10, pal::kEarth + 3);
  sky.blit(planet, kPaneW - 150, 60);
  std::vector<Picture> frames;
  constexpr int kFrames = 36;
  for (int f = 0; f < kFrames; ++f) {
    Picture pic = sky;
    const double t = static_cast<double>(f) / (kFrames - 1);
    const double scale = 1.0 + 1.6 * t;
    Painter ship(120, 90);
    draw_ship(ship, 2, 24, 60, 45, -0.12, scale, f);
    pic.blit(ship, static_cast<int>(10 + 180 * t), static_cast<int>(170 - 60 * t));
    frames.push_back(std::move(pic));
  }
  SmkAudioFormat format;
  format.sixteen = true;
  return encode(kPaneW, kPaneH, kPanePeriod, false, frames, intro_sound(seconds(kFrames), kSoundLead), format);
}

// The seven race emblems light up one after the other.
std::vector<uint8_t> credits_video() {
  Picture sky = starfield(kPaneW, kPaneH, 23);
  std::vector<Picture> frames;
  constexpr int kFrames = 36;
  for (int f = 0; f < kFrames; ++f) {
    Picture pic = sky;
    for (int r = 0; r < 7; ++r) {
      const int lit = f - 4 * r;
      if (lit < 0) continue;
      Painter emblem(44, 44);
      const int shade = std::min(7, 2 + lit);
      emblem.shaded_circle(22, 22, 20, 16, 16, pal::race(r, shade), pal::race(r, std::max(0, shade - 4)));
      emblem.outline({{22, 6}, {36, 22}, {22, 38}, {8, 22}}, 2, pal::race(r, 7));
      const double a = 2 * kPi * r / 7 - kPi / 2;
      pic.blit(emblem, static_cast<int>(kPaneW / 2 - 22 + 110 * std::cos(a)),
               static_cast<int>(kPaneH / 2 - 22 + 110 * std::sin(a)));
    }
    frames.push_back(std::move(pic));
  }
  return encode(kPaneW, kPaneH, kPanePeriod, false, frames);
}

// The winning race's ships circle its planet.
std::vector<uint8_t> end_video(int race) {
  Picture sky = starfield(kPaneW, kPaneH, 40 + static_cast<uint32_t>(race));
  Painter planet(140, 140);
  planet.shaded_circle(70, 70, 64, 48, 48, pal::race(race, 6), pal::race(race, 1));
  sky.blit(planet, kPaneW / 2 - 70, kPaneH / 2 - 70);
  std::vector<Picture> frames;
  constexpr int kFrames = 24;
  for (int f = 0; f < kFrames; ++f) {
    Picture pic = sky;
    for (int k = 0; k < 3; ++k) {
      const double a = 2 * kPi * (static_cast<double>(f) / kFrames + k / 3.0);
      Painter ship(50, 50);
      draw_ship(ship, race, 3 * k + race, 25, 25, a + kPi / 2, 1.0, f);
      pic.blit(ship, static_cast<int>(kPaneW / 2 - 25 + 120 * std::cos(a)),
               static_cast<int>(kPaneH / 2 - 25 + 95 * std::sin(a)));
    }
    frames.push_back(std::move(pic));
  }
  return encode(kPaneW, kPaneH, kPanePeriod, false, frames, end_sound(race, seconds(kFrames), kSoundLead));
}

// A ship turning gently to and fro, looping through a ring frame.
std::vector<uint8_t> ship_video(int race, int cls, uint32_t seed) {
  const Picture sky = starfield(kInfoW, kInfoH, seed);
  std::vector<Picture> frames;
  constexpr int kFrames = 8;
  for (int f = 0; f < kFrames; ++f) {
    Picture pic = sky;
    Painter ship(112, 84);
    draw_ship(ship, race, cls, 56, 42, -0.5 + 0.12 * std::sin(2 * kPi * f / kFrames), 2.4, f);
    pic.blit(ship, (kInfoW - 112) / 2, (kInfoH - 84) / 2);
    frames.push_back(std::move(pic));
  }
  return encode(kInfoW, kInfoH, 100, true, frames);
}

bool write_videos(const Output& out) {
  if (!out.write("shapes\\x.smk", palette_video())) return false;
  if (!out.write("sinfo\\intro.smk", intro_video())) return false;
  if (!out.write("sinfo\\credits.smk", credits_video())) return false;
  for (int r = 0; r < 7; ++r)
    if (!out.write("sinfo\\end" + std::to_string(r) + ".smk", end_video(r))) return false;
  // One video per information video number. A number that is a space
  // unit's picture shows that ship; the others (pictures of ground units,
  // which the ship information screen never shows) share one video.
  const std::vector<UnitFrame> space = space_unit_frames();
  std::set<int> numbers;
  for (const unit_type& t : unit_definitions()) numbers.insert(t.info_video);
  const std::vector<uint8_t> shared = ship_video(3, 5, 299);
  for (int n : numbers) {
    if (n <= 0) continue;
    const size_t k = static_cast<size_t>(n - 1);
    const bool ship = k < space.size() && space[k].race >= 0;
    const std::string path = "sinfo\\sinfo" + std::to_string(n) + ".smk";
    if (!out.write(path, ship ? ship_video(space[k].race, space[k].unit_class, 300 + static_cast<uint32_t>(n)) : shared))
      return false;
  }
  return true;
}

Register reg{"videos", 30, &write_videos};

}  // namespace
}  // namespace mkdata
