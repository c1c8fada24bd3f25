// Bitmap fonts and text. Font file: 8 bytes not read, i32 line height h,
// i32 background colour, 256 x u32 glyph offsets; glyph: i32 width w, then
// w x h pixel bytes row by row. A colour table maps glyph pixel c to
// table[c]; 255 leaves the target pixel unchanged.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "media/bitmap.h"

// Check number of a malformed font file.
inline constexpr int kBadFontFileCheck = 7104;

// A loaded font; checked when taken in (font_adopt).
struct font {
  uint8_t* data = nullptr;  // the whole file (owned)
  uint32_t size = 0;
  int32_t height = 0;       // line height
  int32_t background = 0;   // background colour of the glyphs
};

// Empty text when the font file is sound, else what is wrong.
std::string font_file_problem(const uint8_t* data, size_t size);
// Takes ownership of a whole-file block (read_whole_file) and checks it; a malformed
// file is fatal (kBadFontFileCheck) with a hint naming the file.
font* font_adopt(uint8_t* data, uint32_t size, const char* name);
// read_whole_file + font_adopt.
font* read_font_file(const char* game_path);
void font_free(font* f);

int32_t font_height(const font* f);
int32_t glyph_width(const font* f, int code);
// The glyph's full width, or -1 / -2 for an invalid viewport.
int draw_glyph(const viewport* vp, int32_t x, int32_t y, const font* f, int code,
               const uint8_t* table);
// Result of the last draw_glyph; an empty text draws nothing and returns 0.
int draw_text(const viewport* vp, int32_t x, int32_t y, const font* f, const char* text,
              const uint8_t* table);
// The sum of the glyph widths of the text's bytes.
int text_width(const font* f, const char* text);
// draw_text when text is neither null nor empty.
void draw_text_nonempty(const viewport* vp, int x, int y, const font* f, const char* text,
                        const uint8_t* colours);
struct shape_table;
// x offset that centres text on a shape: (shape width - text width) / 2,
// the width being the upper half of the shape's extent word.
int centre_text_in_shape(const shape_table* shapes, int shape, const font* f, const char* text);
