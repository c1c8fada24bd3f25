// Readers that draw published picture formats (IFF ILBM/PBM, PCX, GIF),
// loaded whole into memory, into a viewport from its top-left corner.
// Every reader checks the picture against its real size before reading a
// pixel and returns PICTURE_MALFORMED when it does not fit.
#pragma once
#include <cstddef>
#include <cstdint>

#include "media/bitmap.h"

inline constexpr int PICTURE_MALFORMED = -6;
inline constexpr int kPictureRowMax = 3328;     // pixels of one row
inline constexpr int kPicturePackedMax = 1536;  // bytes of one packed ILBM row

// Writes pixels from the viewport's column 0 of row y, clipped; negative
// when nothing could be written.
int put_scanline(const viewport* vp, int32_t y, const uint8_t* pixels, int32_t count);

// The data of the IFF chunk with the tag, or null; its length in *length.
const uint8_t* find_iff_chunk(const char* tag, const uint8_t* image, size_t size,
                              uint32_t* length = nullptr);
int draw_ilbm(const viewport* vp, const uint8_t* image, size_t size);
int ilbm_palette(const uint8_t* image, size_t size, uint8_t* palette768);
uint32_t ilbm_size(const uint8_t* image, size_t size);

int draw_pcx(const viewport* vp, const uint8_t* image, size_t size);
int pcx_palette(const uint8_t* image, size_t size, uint8_t* palette768);
uint32_t pcx_size(const uint8_t* image, size_t size);

// The GIF decoder's work area.
struct gif_work {
  uint16_t prefix[4096];
  uint8_t last[4096];
  uint8_t first[4096];
  uint8_t stack[4097];
  uint8_t row[kPictureRowMax];
};
int draw_gif(const viewport* vp, const uint8_t* image, size_t size, gif_work* work);
int gif_palette(const uint8_t* image, size_t size, uint8_t* palette768);
uint32_t gif_size(const uint8_t* image, size_t size);
