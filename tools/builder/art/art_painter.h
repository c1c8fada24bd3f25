// A small painter for the artwork writers: vector figures in palette
// colours, rendered by Cairo when it is at hand (smooth edges and gradients,
// quantised to the game palette) or by a plain rasteriser otherwise, and
// encoded as a shape in the game's own format.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace mkdata {

using Points = std::vector<std::pair<double, double>>;

class Painter {
 public:
  Painter(int width, int height);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  int width() const { return w_; }
  int height() const { return h_; }

  void fill_rect(double x, double y, double w, double h, int colour);
  void fill_poly(const Points& pts, int colour);
  void fill_circle(double cx, double cy, double r, int colour);
  void fill_ellipse(double cx, double cy, double rx, double ry, int colour);
  // A disc shaded from the inner colour at (fx, fy) to the outer colour at
  // its rim (both of one ramp).
  void shaded_circle(double cx, double cy, double r, double fx, double fy, int inner, int outer);
  void line(double x0, double y0, double x1, double y1, double width, int colour);
  void outline(const Points& pts, double width, int colour);
  // A line of text centred on (cx, cy), size the em size in pixels (Cairo's
  // sans face; nothing without Cairo).
  void label(double cx, double cy, double size, const char* text, int colour, bool bold = true);
  // Later figures are cut to the polygon until reset_clip.
  void clip(const Points& pts);
  void reset_clip();

  // Palette indices, row by row; 255 where nothing was painted.
  std::vector<uint8_t> indices() const;
  // The picture as a shape whose drawing position is (origin_x, origin_y).
  std::vector<uint8_t> encode(int origin_x, int origin_y) const;

 private:
  int w_, h_;
  struct Impl;
  Impl* impl_;
};

// Deterministic pseudo-random numbers for the artwork (fixed seeds).
class ArtRng {
 public:
  explicit ArtRng(uint32_t seed) : s_(seed * 2654435761u + 12345u) {
    if (!s_) s_ = 1;
  }
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
  double unit() { return (next() & 0xFFFFFF) / double(0x1000000); }

 private:
  uint32_t s_;
};

}  // namespace mkdata
