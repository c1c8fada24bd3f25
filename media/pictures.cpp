// Picture readers: IFF ILBM/PBM, PCX and GIF drawn into a viewport row by
// row. Every reader checks the picture against the bytes present first.
#include "media/pictures.h"

#include <algorithm>
#include <cstring>

namespace {

// Work buffers shared by the readers.
uint8_t g_row[kPictureRowMax];
// Holds one ILBM row after run-length decoding, before it becomes pixels in g_row. Both buffers
// are static, so draw_ilbm and draw_pcx must not run at the same time; draw_gif keeps its row in
// gif_work.
uint8_t g_packed[kPicturePackedMax];

uint32_t be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

struct bmhd {
  int32_t w, h, masking, compression, transparent;
};

// Demands the full 20-byte header, which covers the reads up to byte 13. Of the 16-bit transparent
// colour just the low byte is kept.
bool read_bmhd(const uint8_t* image, size_t size, bmhd* out) {
  uint32_t len = 0;
  const uint8_t* p = find_iff_chunk("BMHD", image, size, &len);
  if (!p || len < 20) return false;
  *out = bmhd{be16(p), be16(p + 2), p[9], p[10], p[13]};
  return true;
}

}  // namespace

// Clips by moving both ends of the span and skipping the source pixels left of the clip. With x0 =
// -10, a clip from column 0 and 50 pixels, columns 0 to 39 receive pixels 10 to 49.
int put_scanline(const viewport* vp, int32_t y, const uint8_t* pixels, int32_t count) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  const int64_t row = int64_t{y} + vp->y0;
  if (row < c.y0 || row > c.y1) return DRAW_OUTSIDE;
  int64_t from = vp->x0, to = int64_t{vp->x0} + count - 1;
  to = std::min<int64_t>(to, c.x1);
  int64_t skip = 0;
  if (from < c.x0) {
    skip = c.x0 - from;
    from = c.x0;
  }
  if (to < from) return DRAW_OUTSIDE;
  std::memcpy(vp->bitmap->data + static_cast<size_t>(row) * (static_cast<size_t>(vp->bitmap->x_max) + 1) + from,
              pixels + skip, static_cast<size_t>(to - from + 1));
  return DRAW_DONE;
}

const uint8_t* find_iff_chunk(const char* tag, const uint8_t* image, size_t size, uint32_t* length) {
  if (!image || size < 12) return nullptr;
  size_t at = 12;
  for (;;) {
    while (at < size && image[at] == 0) ++at;  // pad bytes of odd chunks
    if (at + 8 > size) return nullptr;
    // Keeps the low 16 bits, so a body of 70000 bytes is reported as 4464. For this reason
    // draw_ilbm does not use the length it gets for BODY.
    const uint32_t len = be32(image + at + 4) & 0xFFFF;
    if (std::memcmp(image + at, tag, 4) == 0) {
      if (at + 8 + len > size) return nullptr;
      if (length) *length = len;
      return image + at + 8;
    }
    at += 8 + size_t{len};
  }
}

int draw_ilbm(const viewport* vp, const uint8_t* image, size_t size) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  bmhd h;
  if (!read_bmhd(image, size, &h)) return PICTURE_MALFORMED;
  if (h.masking == 1) return 0;
  uint32_t body_len = 0;
  const uint8_t* body = find_iff_chunk("BODY", image, size, &body_len);
  // The FORM length's high bits are ignored by the chunk walk: take the body
  // to the end of the file.
  if (!body) return PICTURE_MALFORMED;
  const size_t body_size = size - static_cast<size_t>(body - image);
  const bool planar = std::memcmp(image + 8, "ILBM", 4) == 0;
  const int32_t row_bytes = h.w + (h.w & 1);
  if (h.w <= 0 || row_bytes > kPictureRowMax || row_bytes > kPicturePackedMax) return PICTURE_MALFORMED;
  // With a multiple of 16 the eight planes of w / 8 bytes fill exactly w bytes, so row_bytes holds
  // for both layouts: 320 pixels are 8 * 40 bytes.
  if (planar && h.w % 16 != 0) return PICTURE_MALFORMED;
  const int32_t rows = std::min<int64_t>(h.h, int64_t{vp->y1} - vp->y0 + 1);
  const int32_t per_row = static_cast<int32_t>(std::min<int64_t>(h.w, int64_t{vp->x1} - vp->x0 + 1));
  size_t at = 0;
  for (int32_t y = 0; y < rows; ++y) {
    // Control bytes 0 to 127 copy that many bytes plus one, 129 to 255 repeat the next byte 257 -
    // ctl times (254 gives 3), and 128 does nothing.
    if (h.compression == 1) {
      int32_t n = 0;
      while (n < row_bytes) {
        if (at >= body_size) return PICTURE_MALFORMED;
        const uint8_t ctl = body[at++];
        if (ctl < 128) {
          // The copy is cut at the end of the row, but the input moves past the whole packet, so
          // the next row starts on a control byte.
          const int32_t k = std::min(ctl + 1, row_bytes - n);
          if (at + static_cast<size_t>(ctl) + 1 > body_size) return PICTURE_MALFORMED;
          std::memcpy(g_packed + n, body + at, static_cast<size_t>(k));
          at += size_t{ctl} + 1;
          n += k;
        } else if (ctl > 128) {
          if (at >= body_size) return PICTURE_MALFORMED;
          const int32_t k = std::min(257 - ctl, row_bytes - n);
          std::memset(g_packed + n, body[at++], static_cast<size_t>(k));
          n += k;
        }
      }
    } else {
      if (at + static_cast<size_t>(row_bytes) > body_size) return PICTURE_MALFORMED;
      std::memcpy(g_packed, body + at, static_cast<size_t>(row_bytes));
      at += static_cast<size_t>(row_bytes);
    }
    if (planar) {
      const int32_t plane = ((h.w + 7) / 8 + 1) & ~1;
      // Bit k of a pixel comes from plane k, leftmost pixel in the top bit. Pixel 10 is bit 0x20
      // of byte 1 in each plane; set in planes 0 and 3 it gives colour 9.
      for (int32_t x = 0; x < h.w; ++x) {
        uint8_t v = 0;
        for (int k = 0; k < 8; ++k)
          if (g_packed[k * plane + x / 8] & (0x80 >> (x % 8))) v |= static_cast<uint8_t>(1 << k);
        g_row[x] = v;
      }
    } else {
      std::memcpy(g_row, g_packed, static_cast<size_t>(row_bytes));
    }
    if (per_row > 0) put_scanline(vp, y, g_row, per_row);
  }
  return h.transparent & 0xFF;
}

int ilbm_palette(const uint8_t* image, size_t size, uint8_t* palette768) {
  uint32_t len = 0;
  const uint8_t* p = find_iff_chunk("CMAP", image, size, &len);
  if (!p || len < 768) return PICTURE_MALFORMED;
  // Scales 8-bit components to the 6-bit range of the DAC: 255 becomes 63.
  for (int i = 0; i < 768; ++i) palette768[i] = p[i] >> 2;
  return 0;
}

uint32_t ilbm_size(const uint8_t* image, size_t size) {
  bmhd h;
  if (!read_bmhd(image, size, &h)) return 0;
  return static_cast<uint32_t>(h.w) << 16 | static_cast<uint32_t>(h.h);
}

int draw_pcx(const viewport* vp, const uint8_t* image, size_t size) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  if (!image || size < 128) return PICTURE_MALFORMED;
  const int32_t rows = le16(image + 10) - le16(image + 6) + 1;
  const int32_t line = le16(image + 66);
  if (rows <= 0 || line <= 0 || line > kPictureRowMax) return PICTURE_MALFORMED;
  size_t at = 128;
  for (int32_t y = 0; y < rows; ++y) {
    int32_t n = 0;
    while (n < line) {
      if (at >= size) return PICTURE_MALFORMED;
      const uint8_t b = image[at++];
      // Bytes below 192 are pixels; above that the low six bits are a repeat count for the next
      // byte, so 0xC5 0x07 gives five pixels of colour 7. What a run has beyond the line's end is
      // dropped.
      if (b < 192) {
        g_row[n++] = b;
        continue;
      }
      if (at >= size) return PICTURE_MALFORMED;
      const uint8_t v = image[at++];
      for (int k = 0; k < (b & 0x3F) && n < line; ++k) g_row[n++] = v;
    }
    put_scanline(vp, y, g_row, line);
  }
  return 0;
}

int pcx_palette(const uint8_t* image, size_t size, uint8_t* palette768) {
  if (!image || size < 128 + 768) return PICTURE_MALFORMED;
  // The palette is found from the end of the data, so size must be the exact file size.
  for (int i = 0; i < 768; ++i) palette768[i] = image[size - 768 + i] >> 2;
  return 0;
}

uint32_t pcx_size(const uint8_t* image, size_t size) {
  if (!image || size < 128) return 0;
  const uint32_t w = static_cast<uint32_t>(le16(image + 8) - le16(image + 4) + 1);
  const uint32_t h = static_cast<uint32_t>(le16(image + 10) - le16(image + 6) + 1);
  // The mask keeps a height that came out negative from spilling into the width half.
  return w << 16 | (h & 0xFFFF);
}

namespace {

// Where the image descriptor starts, or 0 when the file is too short.
size_t gif_descriptor(const uint8_t* image, size_t size) {
  if (!image || size < 13 || std::memcmp(image, "GIF", 3) != 0) return 0;
  size_t at = 13;
  if (image[10] & 0x80) at += 3 * (size_t{1} << ((image[10] & 7) + 1));
  // The image descriptor must follow the header and global colour table directly; a file with an
  // extension block in between yields 0 as well.
  if (at + 10 > size || image[at] != 0x2C) return 0;
  return at;
}

// The LZW decoder over the data sub-blocks.
struct gif_decoder {
  const uint8_t* image;
  size_t size;
  size_t at;          // next byte of the file
  size_t block_left;  // bytes left in the current sub-block
  bool ended = false;
  uint32_t bits = 0;
  int nbits = 0;

  // Joins the sub-blocks into one stream: each starts with its length, and a zero length ends the
  // data. The end is remembered, so later calls keep returning -1.
  int next_byte() {
    if (ended) return -1;
    if (block_left == 0) {
      if (at >= size) return ended = true, -1;
      block_left = image[at++];
      if (block_left == 0) return ended = true, -1;
    }
    if (at >= size) return ended = true, -1;
    --block_left;
    return image[at++];
  }
  // Codes are packed from the low bit up and may cross bytes. At width 3, the bytes 0x8C 0x2D give
  // 4, then 1, then 6, whose top bit comes from the second byte.
  int read_code(int width) {
    while (nbits < width) {
      const int b = next_byte();
      if (b < 0) return -1;
      bits |= static_cast<uint32_t>(b) << nbits;
      nbits += 8;
    }
    const int code = static_cast<int>(bits & ((1u << width) - 1));
    bits >>= width;
    nbits -= width;
    return code;
  }
};

}  // namespace

int draw_gif(const viewport* vp, const uint8_t* image, size_t size, gif_work* work) {
  clip_rect c;
  if (int r = viewport_clip(vp, &c)) return r;
  size_t at = gif_descriptor(image, size);
  if (!at || !work) return PICTURE_MALFORMED;
  const int32_t w = le16(image + at + 5), h = le16(image + at + 7);
  const uint8_t flags = image[at + 9];
  at += 10;
  if (flags & 0x80) at += 3 * (size_t{1} << ((flags & 7) + 1));
  if (w <= 0 || h <= 0 || w > kPictureRowMax || at + 1 > size) return PICTURE_MALFORMED;
  const int min_size = image[at++];
  // The upper limit keeps the first code width at 12 bits or less and the clear and end codes
  // inside the 4096 entries.
  if (min_size < 1 || min_size > 11) return PICTURE_MALFORMED;
  const bool interlaced = flags & 0x40;
  const int clear = 1 << min_size, end = clear + 1;

  gif_decoder dec{image, size, at, 0};
  int width = min_size + 1, next_free = clear + 2, prev = -1;
  int32_t row = 0, col = 0, pass = 1;
  auto put_pixel_out = [&](uint8_t p) {
    if (row >= h) return;
    work->row[col++] = p;
    if (col < w) return;
    put_scanline(vp, row, work->row, w);
    col = 0;
    if (!interlaced) {
      row = row + 1 < h ? row + 1 : 0;  // data beyond the last row starts again at the top
      return;
    }
    static const int32_t kStep[5] = {0, 8, 8, 4, 2};
    static const int32_t kStart[5] = {0, 0, 4, 2, 1};
    // With 10 rows the passes draw rows 0 and 8, then 4, then 2 and 6, then the odd ones. The loop
    // may skip a pass: with 3 rows, pass 2 would start at row 4. After pass 4 the row stays at h
    // or beyond and further pixels are dropped.
    row += kStep[pass];
    while (row >= h && pass < 4) {
      ++pass;
      row = kStart[pass];
    }
  };
  for (;;) {
    const int code = dec.read_code(width);
    if (code < 0 || code == end) break;
    if (code == clear) {
      width = min_size + 1;
      next_free = clear + 2;
      prev = -1;
      continue;
    }
    auto first_of = [&](int k) { return k < clear ? static_cast<uint8_t>(k) : work->first[k]; };
    int sp = 0;
    if (prev < 0) {
      if (code >= clear) return PICTURE_MALFORMED;
      work->stack[sp++] = static_cast<uint8_t>(code);
    } else {
      // Accepting no code above next_free means every prefix is smaller than its own entry, so the
      // walk below must end at a plain colour and fits the stack.
      if (code > next_free || (code == next_free && next_free >= 4096)) return PICTURE_MALFORMED;
      int cur = code;
      uint8_t first;
      // The stack is emptied backwards, so the repeated first byte goes in first to come out last.
      // With min_size 2, code 1 followed by code 6 draws 1 and then 1, 1.
      if (code == next_free) {  // not in the table yet: previous string + its first byte
        first = first_of(prev);
        work->stack[sp++] = first;
        cur = prev;
      } else {
        first = first_of(code);
      }
      while (cur >= clear) {
        work->stack[sp++] = work->last[cur];
        cur = work->prefix[cur];
      }
      work->stack[sp++] = static_cast<uint8_t>(cur);
      if (next_free < 4096) {
        work->prefix[next_free] = static_cast<uint16_t>(prev);
        work->last[next_free] = first;
        work->first[next_free] = first_of(prev);
        ++next_free;
        // With min_size 8 the codes have 9 bits until entry 511 is filled, then 10. Once all 4096
        // entries are used, the table stays as it is until a clear code.
        if (next_free >= (1 << width) && width < 12) ++width;
      }
    }
    while (sp > 0) put_pixel_out(work->stack[--sp]);
    prev = code;
  }
  return image[11];
}

// The image's own colour table is applied after the global one and so wins. Entries that neither
// table covers keep the caller's values.
int gif_palette(const uint8_t* image, size_t size, uint8_t* palette768) {
  const size_t at = gif_descriptor(image, size);
  if (!at) return PICTURE_MALFORMED;
  if (image[10] & 0x80) {
    const size_t n = 3 * (size_t{1} << ((image[10] & 7) + 1));
    for (size_t i = 0; i < n && i < 768; ++i) palette768[i] = image[13 + i] >> 2;
  }
  const uint8_t flags = image[at + 9];
  if (flags & 0x80) {
    const size_t n = 3 * (size_t{1} << ((flags & 7) + 1));
    if (at + 10 + n > size) return PICTURE_MALFORMED;
    for (size_t i = 0; i < n && i < 768; ++i) palette768[i] = image[at + 10 + i] >> 2;
  }
  return 0;
}

uint32_t gif_size(const uint8_t* image, size_t size) {
  const size_t at = gif_descriptor(image, size);
  if (!at) return 0;
  return uint32_t{le16(image + at + 5)} << 16 | le16(image + at + 7);
}
