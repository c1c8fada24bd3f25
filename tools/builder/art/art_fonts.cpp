// The two bitmap fonts "shapes\kvfnt1.fnt" (text, drawn through a colour
// table: background 0, strokes 1) and "shapes\kvfnt3.fnt" (labels, drawn as
// they are: background 255, which every table keeps transparent, strokes in
// the text colour), rendered from DejaVu Sans over the whole code page.
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/codepage.h"
#include "tools/builder/art/art_palette.h"
#include "tools/builder/mkdata.h"

#ifdef MKDATA_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace mkdata {
namespace {

constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct FontSpec {
  const char* path;
  int height;      // line height in pixels
  int pixel_size;  // em size handed to the renderer
  int baseline;    // row of the baseline
  uint8_t background;
  uint8_t ink;
};

// One glyph: width and height x width pixels (background or ink).
struct Glyph {
  int width = 0;
  std::vector<uint8_t> pixels;
};

// Stand-in glyphs when no renderer is at hand: a box per printable code.
Glyph box_glyph(const FontSpec& f, int code) {
  Glyph g;
  if (code < 32 || code == 127) return g;
  g.width = code == 32 ? 3 : 6;
  g.pixels.assign(static_cast<size_t>(g.width * f.height), f.background);
  if (code == 32) return g;
  for (int y = 2; y < f.height - 2; ++y)
    for (int x = 0; x < 5; ++x)
      if (y == 2 || y == f.height - 3 || x == 0 || x == 4)
        g.pixels[static_cast<size_t>(y * g.width + x)] = f.ink;
  return g;
}

std::vector<Glyph> render_glyphs(const FontSpec& f) {
  std::vector<Glyph> glyphs(256);
#ifdef MKDATA_HAVE_FREETYPE
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, kFontFile, 0, &face) == 0 &&
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(f.pixel_size)) == 0) {
    for (int code = 0; code < 256; ++code) {
      Glyph& g = glyphs[code];
      if (code < 32 || code == 127) continue;  // control codes draw nothing
      const char32_t u = kv::codepage_to_unicode(static_cast<uint8_t>(code));
      if (FT_Load_Char(face, u, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
        g = box_glyph(f, code);
        continue;
      }
      const FT_GlyphSlot s = face->glyph;
      const int left = s->bitmap_left > 0 ? s->bitmap_left : 0;
      int width = static_cast<int>((s->advance.x + 32) >> 6);
      width = std::max(width, left + static_cast<int>(s->bitmap.width));
      g.width = std::max(width, 1);
      g.pixels.assign(static_cast<size_t>(g.width * f.height), f.background);
      for (unsigned row = 0; row < s->bitmap.rows; ++row) {
        const int y = f.baseline - s->bitmap_top + static_cast<int>(row);
        if (y < 0 || y >= f.height) continue;
        const uint8_t* bits = s->bitmap.buffer + row * static_cast<unsigned>(s->bitmap.pitch);
        for (unsigned col = 0; col < s->bitmap.width; ++col) {
          const int x = left + static_cast<int>(col);
          if (x < g.width && (bits[col / 8] & (0x80 >> (col % 8))))
            g.pixels[static_cast<size_t>(y * g.width + x)] = f.ink;
        }
      }
    }
  } else {
    for (int code = 0; code < 256; ++code) glyphs[code] = box_glyph(f, code);
  }
  if (face) FT_Done_Face(face);
  if (lib) FT_Done_FreeType(lib);
#else
  for (int code = 0; code < 256; ++code) glyphs[code] = box_glyph(f, code);
#endif
  return glyphs;
}

std::vector<uint8_t> font_file(const FontSpec& f) {
  const std::vector<Glyph> glyphs = render_glyphs(f);
  Bytes b;
  b.fixed_string("KVFONT", 8);
  b.i32(f.height);
  b.i32(f.background);
  uint32_t at = 16 + 4 * 256;
  for (const Glyph& g : glyphs) {
    b.u32(at);
    at += 4 + static_cast<uint32_t>(g.pixels.size());
  }
  for (const Glyph& g : glyphs) {
    b.i32(g.width);
    b.raw(g.pixels.data(), g.pixels.size());
  }
  return b.data;
}

bool write_fonts(const Output& out) {
  // The text font's lines step 12 pixels: 23 lines of battle orders and 20
  // of a briefing fit their boxes.
  const FontSpec text{"shapes\\kvfnt1.fnt", 10, 9, 8, 0, pal::kTextInk};
  const FontSpec label{"shapes\\kvfnt3.fnt", 11, 9, 8, pal::kKey, 241};
  return out.write(text.path, font_file(text)) && out.write(label.path, font_file(label));
}

Register reg{"fonts", 21, &write_fonts};

}  // namespace
}  // namespace mkdata
