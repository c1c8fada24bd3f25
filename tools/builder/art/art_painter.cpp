/*
 * Draws figures on a canvas, turns the result into palette indices and packs those as a shape. Two
 * versions of Painter share one interface: with cairo, drawing is in blended true colour and
 * indices picks the nearest palette colour for each pixel at the end; without it, Impl::paint
 * writes palette indices directly by testing pixel centres. In both, pixels never drawn on keep
 * pal::kKey, and encode works from the result of indices, so it serves either version.
 */
#include "tools/builder/art/art_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/bitmap.h"
#include "media/shape_xform.h"
#include "tools/builder/art/art_palette.h"

#ifdef MKDATA_HAVE_CAIRO
#include <cairo.h>
#endif

namespace mkdata {

namespace {

// Counts the edges crossed to the right of the point; an odd count means inside. Using the same
// strict test on both ends counts a shared corner once and skips level edges, so the division
// never has a zero yj - yi. For the square (0, 0) to (4, 4) and the point (1.5, 1.5), only the
// edge at x = 4 toggles.
bool inside(const Points& pts, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const auto [xi, yi] = pts[i];
    const auto [xj, yj] = pts[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Projects the point onto the line and clamps t to stay between the ends. For (0, 0) to (4, 0) and
// the point (6, 0), t is 24 / 16 = 1.5, cut to 1, and the distance is 2. A segment of no length
// gives the distance to its start.
double seg_distance(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = x0 + t * dx - px, ey = y0 + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

}  // namespace

#ifdef MKDATA_HAVE_CAIRO

// The font configuration library that finds the labels' face keeps its
// caches until the process ends; the leak checker of the test build is told
// so.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
// Stops the sanitizer from listing the suppressions it matched; it finds this hook by its
// unmangled name, hence the C linkage.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

struct Painter::Impl {
  cairo_surface_t* surface;
  cairo_t* cr;
  void colour(int index) {
    const Rgb c = game_palette()[static_cast<size_t>(index & 0xFF)];
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
  }
  void path(const Points& pts) {
    cairo_new_path(cr);
    for (size_t i = 0; i < pts.size(); ++i)
      (i ? cairo_line_to : cairo_move_to)(cr, pts[i].first, pts[i].second);
    cairo_close_path(cr);
  }
};

Painter::Painter(int width, int height) : w_(width), h_(height), impl_(new Impl) {
  impl_->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  impl_->cr = cairo_create(impl_->surface);
}

Painter::~Painter() {
  cairo_destroy(impl_->cr);
  cairo_surface_destroy(impl_->surface);
  delete impl_;
}

void Painter::fill_rect(double x, double y, double w, double h, int colour) {
  impl_->colour(colour);
  cairo_rectangle(impl_->cr, x, y, w, h);
  cairo_fill(impl_->cr);
}

void Painter::fill_poly(const Points& pts, int colour) {
  impl_->colour(colour);
  impl_->path(pts);
  cairo_fill(impl_->cr);
}

void Painter::fill_circle(double cx, double cy, double r, int colour) {
  fill_ellipse(cx, cy, r, r, colour);
}

void Painter::fill_ellipse(double cx, double cy, double rx, double ry, int colour) {
  // A zero radius would make the scaling matrix singular and put the context in an error state,
  // after which it draws nothing more.
  if (rx <= 0 || ry <= 0) return;
  cairo_t* cr = impl_->cr;
  impl_->colour(colour);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // The path is already held in canvas coordinates, so undoing the scaling before the fill leaves
  // the ellipse as it is.
  cairo_restore(cr);
  cairo_fill(cr);
}

void Painter::shaded_circle(double cx, double cy, double r, double fx, double fy, int inner,
                            int outer) {
  cairo_t* cr = impl_->cr;
  const Rgb a = game_palette()[static_cast<size_t>(inner)];
  const Rgb b = game_palette()[static_cast<size_t>(outer)];
  // Runs from inner at the focus (fx, fy) to outer on the rim; the blends between are matched to
  // the palette later, in indices.
  cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(p, 0, a.r / 255.0, a.g / 255.0, a.b / 255.0);
  cairo_pattern_add_color_stop_rgb(p, 1, b.r / 255.0, b.g / 255.0, b.b / 255.0);
  cairo_set_source(cr, p);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Painter::line(double x0, double y0, double x1, double y1, double width, int colour) {
  cairo_t* cr = impl_->cr;
  impl_->colour(colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

void Painter::outline(const Points& pts, double width, int colour) {
  impl_->colour(colour);
  cairo_set_line_width(impl_->cr, width);
  impl_->path(pts);
  cairo_stroke(impl_->cr);
}

void Painter::label(double cx, double cy, double size, const char* text, int colour, bool bold) {
  cairo_t* cr = impl_->cr;
  impl_->colour(colour);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  // Centres the inked box, not the advance: with width 20 and x_bearing 1 at cx = 50, the pen
  // starts at 39 and the ink runs from 40 to 60.
  cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
  cairo_show_text(cr, text);
}

// Successive clips intersect, so reset_clip has to come before an unrelated one.
void Painter::clip(const Points& pts) {
  impl_->path(pts);
  cairo_clip(impl_->cr);
}

void Painter::reset_clip() { cairo_reset_clip(impl_->cr); }

std::vector<uint8_t> Painter::indices() const {
  cairo_surface_flush(impl_->surface);
  const uint8_t* data = cairo_image_surface_get_data(impl_->surface);
  const int stride = cairo_image_surface_get_stride(impl_->surface);
  std::vector<uint8_t> out(static_cast<size_t>(w_ * h_), pal::kKey);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      uint32_t px;
      std::memcpy(&px, data + y * stride + 4 * x, 4);
      const uint32_t a = px >> 24;
      // A pixel less than half covered stays the key colour, since an index cannot be partly
      // transparent. This also keeps a zero alpha out of the division below.
      if (a < 128) continue;
      // Cairo stores colours multiplied by alpha, so it is divided out again: 64 at alpha 128
      // gives 64 * 255 / 128 = 127.
      auto un = [a](uint32_t c) { return static_cast<int>(std::min<uint32_t>(255, c * 255 / a)); };
      out[static_cast<size_t>(y * w_ + x)] = static_cast<uint8_t>(
          nearest_colour(un((px >> 16) & 0xFF), un((px >> 8) & 0xFF), un(px & 0xFF)));
    }
  return out;
}

#else  // a plain rasteriser: flat colours, hard edges

struct Painter::Impl {
  std::vector<uint8_t> pixels;
  Points clip;
  int w = 0;
  template <typename Test>
  void paint(int colour, Test&& test) {
    const int h = static_cast<int>(pixels.size()) / w;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double px = x + 0.5, py = y + 0.5;
        if (test(px, py) && (clip.empty() || inside(clip, px, py)))
          pixels[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(colour);
      }
  }
};

Painter::Painter(int width, int height) : w_(width), h_(height), impl_(new Impl) {
  impl_->pixels.assign(static_cast<size_t>(width * height), pal::kKey);
  impl_->w = width;
}
Painter::~Painter() { delete impl_; }

void Painter::fill_rect(double x, double y, double w, double h, int colour) {
  // The far edges are excluded: x = 0 with w = 2 takes the centres 0.5 and 1.5, so rectangles that
  // touch do not overlap.
  impl_->paint(colour, [&](double px, double py) { return px >= x && px < x + w && py >= y && py < y + h; });
}
void Painter::fill_poly(const Points& pts, int colour) {
  impl_->paint(colour, [&](double px, double py) { return inside(pts, px, py); });
}
void Painter::fill_circle(double cx, double cy, double r, int colour) { fill_ellipse(cx, cy, r, r, colour); }
void Painter::fill_ellipse(double cx, double cy, double rx, double ry, int colour) {
  if (rx <= 0 || ry <= 0) return;
  impl_->paint(colour, [&](double px, double py) {
    const double dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
  });
}
// Paints shrinking discs over one another, each one palette index nearer to inner and closer to
// the focus. With outer 17 and inner 20 there are 4 steps: the full circle in 17 first, a quarter
// of the radius in 20 last. The indices between the two must therefore form a colour ramp.
void Painter::shaded_circle(double cx, double cy, double r, double fx, double fy, int inner, int outer) {
  const int steps = std::abs(outer - inner) + 1;
  for (int k = 0; k < steps; ++k) {
    const double t = 1.0 - static_cast<double>(k) / steps;
    fill_circle(fx + (cx - fx) * t, fy + (cy - fy) * t, r * t, outer + (inner > outer ? k : -k));
  }
}
void Painter::line(double x0, double y0, double x1, double y1, double width, int colour) {
  impl_->paint(colour, [&](double px, double py) {
    // At least half a pixel on each side, so that a very thin line does not slip between the pixel
    // centres.
    return seg_distance(px, py, x0, y0, x1, y1) <= std::max(0.5, width / 2);
  });
}
void Painter::outline(const Points& pts, double width, int colour) {
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++)
    line(pts[j].first, pts[j].second, pts[i].first, pts[i].second, width, colour);
}
// This version draws no text, so a picture keeps only the figures around its labels.
void Painter::label(double, double, double, const char*, int, bool) {}
// An empty list means no clip, which is how reset_clip lifts it.
void Painter::clip(const Points& pts) { impl_->clip = pts; }
void Painter::reset_clip() { impl_->clip.clear(); }
std::vector<uint8_t> Painter::indices() const { return impl_->pixels; }

#endif

std::vector<uint8_t> Painter::encode(int origin_x, int origin_y) const {
  std::vector<uint8_t> px = indices();
  bitmap b;
  b.data = px.data();
  b.x_max = w_ - 1;
  b.y_max = h_ - 1;
  const viewport vp{&b, 0, 0, w_ - 1, h_ - 1};
  // The first call has no buffer and only yields the size; the second writes the shape with the
  // same arguments. The bitmap points into px, which must live until both are done, and its limits
  // are inclusive: a 640 wide canvas has x_max 639.
  const int32_t size = encode_shape(&vp, pal::kKey, origin_x, origin_y, nullptr);
  std::vector<uint8_t> out(static_cast<size_t>(std::max(size, 24)));
  encode_shape(&vp, pal::kKey, origin_x, origin_y, out.data());
  (void)seg_distance;
  (void)inside;
  return out;
}

}  // namespace mkdata
