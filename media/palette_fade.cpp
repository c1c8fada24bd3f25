// Palette fade over the colours a bitmap uses, and the shift-register
// dissolve.
#include "media/palette_fade.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

fade_hooks g_hooks;

// Feedback masks for registers of 2 to 32 bits, indexed by width minus 2. An area of 200 rows and
// 320 columns needs 8 + 9 = 17 bits and so takes entry 15, 0x12000.
constexpr uint32_t kTaps[31] = {
    0x3,      0x6,       0xC,       0x14,      0x30,      0x60,       0xB8,       0x110,
    0x240,    0x500,     0xCA0,     0x1B00,    0x3500,    0x6000,     0xB400,     0x12000,
    0x20400,  0x72000,   0x90000,   0x140000,  0x300000,  0x420000,   0xD80000,   0x1200000,
    0x3880000, 0x7200000, 0x9000000, 0x14000000, 0x32800000, 0x48000000, 0xA3000000};

int bit_length(int64_t v) {
  int n = 0;
  while (v > 0) {
    ++n;
    v >>= 1;
  }
  return n;
}

}  // namespace

void set_fade_hooks(const fade_hooks& hooks) { g_hooks = hooks; }

int fade_bitmap_colors(const bitmap* b, const uint8_t* target, int32_t retraces) {
  if (!b || !b->data || b->x_max < 0 || b->y_max < 0 || !g_hooks.get_dac || !g_hooks.set_dac)
    return 0;
  bool seen[256] = {};
  int list[256];
  int listed = 0;
  const size_t n = static_cast<size_t>(b->x_max + 1) * static_cast<size_t>(b->y_max + 1);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = b->data[i];
    if (!seen[c]) {
      seen[c] = true;
      list[listed++] = c;
    }
  }
  uint8_t current[768];
  int distance[768], direction[768], error[768];
  int M = 0;
  for (int i = 0; i < listed; ++i) {
    const int c = list[i];
    g_hooks.get_dac(c, current + 3 * c);
    for (int k = 0; k < 3; ++k) {
      const int cur = current[3 * c + k], tgt = target[3 * c + k];
      distance[3 * c + k] = std::abs(cur - tgt);
      direction[3 * c + k] = cur < tgt ? 1 : -1;
      M = std::max(M, distance[3 * c + k]);
    }
  }
  if (M == 0) return 0;
  // Each component adds its distance to an error sum and moves when the sum reaches M, so all of
  // them arrive together after M steps. With M = 10 and a distance of 3, the sum goes 5, 8, 11 and
  // the moves fall on steps 2, 5 and 9.
  for (int i = 0; i < listed; ++i)
    for (int k = 0; k < 3; ++k) error[3 * list[i] + k] = M / 2;
  int64_t counter = 32768;  // 16.16, starts at one half
  // Spreads the waits over the steps: 30 retraces over 60 steps give 32768, so a wait follows
  // every second step, beginning with the first.
  const int64_t per_step = (int64_t{retraces} * 65536) / M;
  for (int step = 0; step < M; ++step) {
    for (int i = listed - 1; i >= 0; --i) {
      const int c = list[i];
      for (int k = 0; k < 3; ++k) {
        const int j = 3 * c + k;
        error[j] += distance[j];
        if (error[j] >= M) {
          error[j] -= M;
          current[j] = static_cast<uint8_t>(current[j] + direction[j]);
        }
      }
      g_hooks.set_dac(c, current + 3 * c);
    }
    counter += per_step;
    while (counter >= 65536) {
      counter -= 65536;
      if (g_hooks.wait_vblank_edge) g_hooks.wait_vblank_edge();
    }
  }
  return M;
}

int64_t dissolve_viewport(const viewport* src, const viewport* dst, int32_t count, uint32_t state) {
  clip_rect sc, dc;
  if (int r = viewport_clip(src, &sc)) return r;
  if (int r = viewport_clip(dst, &dc)) return r;
  const int64_t rows = std::min(int64_t{src->y1} - src->y0, int64_t{dst->y1} - dst->y0) + 1;
  const int64_t cols = std::min(int64_t{src->x1} - src->x0, int64_t{dst->x1} - dst->x0) + 1;
  if (rows <= 0 || cols <= 0) return -2;
  const int r = bit_length(rows), c = bit_length(cols);
  // Both lengths are at least 1 here, so this bound keeps the table index within 0 to 30 and r
  // below 32, where the shifts are defined.
  if (r + c > 32) return -2;
  const uint32_t taps = kTaps[r + c - 2];
  const uint32_t row_mask = (uint32_t{1} << r) - 1;
  int64_t left = count;
  // The low r bits give the row and the rest the column: with r = 8, 0x305 is column 3, row 5. A
  // position that is clipped away still uses up one of count.
  auto take = [&](uint32_t v) {
    const int64_t col = v >> r, row = v & row_mask;
    const int64_t sx = col + src->x0, sy = row + src->y0, tx = col + dst->x0, ty = row + dst->y0;
    if (sx >= sc.x0 && sx <= sc.x1 && sy >= sc.y0 && sy <= sc.y1 && tx >= dc.x0 && tx <= dc.x1 &&
        ty >= dc.y0 && ty <= dc.y1) {
      dst->bitmap->data[static_cast<size_t>(ty) * (static_cast<size_t>(dst->bitmap->x_max) + 1) + tx] =
          src->bitmap->data[static_cast<size_t>(sy) * (static_cast<size_t>(src->bitmap->x_max) + 1) + sx];
    }
    --left;
  };
  // A nonzero register never becomes zero, so the top-left pixel is copied separately before the
  // register starts at 1.
  if (state == 0) {
    state = 1;
    take(0);
    if (left < 0) return state;
  }
  for (;;) {
    const bool out = state & 1;
    state >>= 1;
    if (out) state ^= taps;
    // Back at 1 the register has gone round, so the next position taken ends this call.
    if (state == 1) left = 0;
    if ((state >> r) >= cols || (state & row_mask) >= rows) continue;
    take(state);
    if (left < 0) return state;
  }
}
