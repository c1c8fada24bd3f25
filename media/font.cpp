// Bitmap fonts: checking a loaded font file, measuring and drawing glyphs.
#include "media/font.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "base/memory.h"
#include "media/shapes.h"
#include "media/media_files.h"

namespace {

// The bytes are joined low byte first, so p needs no alignment, which matters because a glyph
// offset may be any byte position in the file.
uint32_t rd_u32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The glyph of a character: its width word, then the pixels.
const uint8_t* glyph_of(const font* f, int code) {
  // Masking keeps the index within the 256 table entries for any int: code 65 reads the offset at
  // byte 16 + 260 = 276. The offset itself is not tested here, so the data must have passed
  // font_file_problem.
  return f->data + rd_u32(f->data + 16 + 4 * static_cast<size_t>(code & 0xFF));
}

}  // namespace

std::string font_file_problem(const uint8_t* data, size_t size) {
  if (!data || size < 16 + 4 * 256) return "file shorter than its header";
  const int32_t h = static_cast<int32_t>(rd_u32(data + 8));
  if (h < 0 || h > 1024) return "line height out of range";
  for (int c = 0; c < 256; ++c) {
    const uint64_t off = rd_u32(data + 16 + 4 * static_cast<size_t>(c));
    // The offset is held in 64 bits, so a value near 2^32 cannot wrap in off + 4 and slip under
    // size.
    if (off + 4 > size) return "glyph " + std::to_string(c) + " outside the file";
    const int32_t w = static_cast<int32_t>(rd_u32(data + off));
    if (w < 0 || w > 1024) return "glyph " + std::to_string(c) + " width out of range";
    // A glyph at 1040 with w = 8 and h = 16 needs 1040 + 4 + 128 = 1172 bytes. The drawing code
    // relies on this test and reads pixels without further bounds checks.
    if (off + 4 + static_cast<uint64_t>(w) * static_cast<uint64_t>(h) > size)
      return "glyph " + std::to_string(c) + " runs past the end";
  }
  return {};
}

font* font_adopt(uint8_t* data, uint32_t size, const char* name) {
  const std::string problem = font_file_problem(data, size);
  if (!problem.empty()) {
    // Static storage keeps the text behind c_str() alive after this function returns.
    static std::string hint;
    hint = std::string("Malformed font file\n") + (name ? name : "") + "\n" + problem;
    if (data) mem_free_sized(data, size_t{size} + 1, 0);  // nothing is kept of a bad file
    exception_hint(kBadFontFileCheck, hint.c_str());
    return nullptr;
  }
  auto* f = new font;
  f->data = data;
  f->size = size;
  f->height = static_cast<int32_t>(rd_u32(data + 8));
  f->background = static_cast<int32_t>(rd_u32(data + 12));
  return f;
}

// A null block needs no test here, because font_adopt reports it as malformed.
font* read_font_file(const char* game_path) {
  uint32_t size = 0;
  uint8_t* data = read_whole_file(game_path, &size);
  return font_adopt(data, size, game_path);
}

void font_free(font* f) {
  if (!f) return;
  if (f->data) free_whole_file(f->data, f->size);
  delete f;
}

int32_t font_height(const font* f) { return f->height; }

int32_t glyph_width(const font* f, int code) {
  return static_cast<int32_t>(rd_u32(glyph_of(f, code)));
}

// The returned width ignores clipping, so draw_text can advance by it even when the glyph lies
// outside the clip rectangle.
int draw_glyph(const viewport* vp, int32_t x, int32_t y, const font* f, int code,
               const uint8_t* table) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  const uint8_t* g = glyph_of(f, code);
  const int32_t w = static_cast<int32_t>(rd_u32(g));
  if (w == 0) return 0;
  const uint8_t* pixels = g + 4;
  // The sums are 64-bit so that a large x or y cannot overflow before clipping.
  const int64_t gx = int64_t{x} + vp->x0, gy = int64_t{y} + vp->y0;
  const int64_t x0 = std::max<int64_t>(gx, c.x0), x1 = std::min<int64_t>(gx + w - 1, c.x1);
  const int64_t y0 = std::max<int64_t>(gy, c.y0), y1 = std::min<int64_t>(gy + f->height - 1, c.y1);
  if (x1 < x0 || y1 < y0) return w;
  const size_t pitch = static_cast<size_t>(vp->bitmap->x_max) + 1;
  for (int64_t py = y0; py <= y1; ++py) {
    // Skips the clipped rows and columns: with gx = -3 and a clip edge at 0, each row starts at
    // its fourth pixel.
    const uint8_t* src = pixels + static_cast<size_t>(py - gy) * static_cast<size_t>(w) + (x0 - gx);
    uint8_t* dst = vp->bitmap->data + static_cast<size_t>(py) * pitch + x0;
    const size_t n = static_cast<size_t>(x1 - x0 + 1);
    if (!table) {
      std::memcpy(dst, src, n);
      continue;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint8_t out = table[src[i]];
      // The test is on the mapped value, not the glyph pixel. Without a table, 255 is copied like
      // any other value.
      if (out != 255) dst[i] = out;
    }
  }
  return w;
}

int draw_text(const viewport* vp, int32_t x, int32_t y, const font* f, const char* text,
              const uint8_t* table) {
  int result = 0;
  if (!text) return result;
  for (const char* p = text; *p; ++p) {
    result = draw_glyph(vp, x, y, f, static_cast<uint8_t>(*p), table);
    // Negative results are viewport errors, so the text stops there; a width of 0 simply leaves x
    // in place.
    if (result < 0) return result;
    x += result;
  }
  return result;
}

// The text must not be null, unlike in draw_text.
int text_width(const font* f, const char* text) {
  int width = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    width += glyph_width(f, *p);
  return width;
}

void draw_text_nonempty(const viewport* vp, int x, int y, const font* f, const char* text,
                        const uint8_t* colours) {
  if (text && *text) draw_text(vp, x, y, f, text, colours);
}

int centre_text_in_shape(const shape_table* shapes, int shape, const font* f, const char* text) {
  const int shape_width = static_cast<int>(shape_extent_word(shapes, shape) >> 16);
  // A shape 100 wide and a text 61 wide give 39 / 2 = 19; a text wider than the shape gives a
  // negative offset.
  return (shape_width - text_width(f, text)) / 2;
}
