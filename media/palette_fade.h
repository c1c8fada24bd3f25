// Screen transitions: a palette fade over the colours a bitmap uses, and a
// pixel-by-pixel dissolve from one viewport onto another.
#pragma once
#include <cstdint>

#include "media/bitmap.h"

// The palette services the fade uses (the display layer installs them).
struct fade_hooks {
  void (*get_dac)(int index, uint8_t* rgb) = nullptr;        // 3 bytes
  void (*set_dac)(int index, const uint8_t* rgb) = nullptr;  // 3 bytes
  void (*wait_vblank_edge)() = nullptr;
};
void set_fade_hooks(const fade_hooks& hooks);

// Moves the colours the bitmap uses toward the target (768 bytes, DAC
// units) over the given number of retraces. Returns the number of steps.
int fade_bitmap_colors(const bitmap* b, const uint8_t* target, int32_t retraces);

// Copies up to count pixels from src to dst in a pseudo-random order; state
// 0 starts a new dissolve. Returns the state to continue with, or -1 / -2.
int64_t dissolve_viewport(const viewport* src, const viewport* dst, int32_t count, uint32_t state);
