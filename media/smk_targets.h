// Mapping a video's colours onto a given palette, choosing where frames are
// decoded, and reading back which rectangles of the target a frame changed.
#pragma once
#include <cstdint>

#include "media/smk_video.h"

// Palette layouts of smk_remap_palette.
enum : uint32_t {
  SMK_PALETTE_4_BYTES = 1,  // 3-byte layouts widened to 4 bytes an entry
  SMK_PALETTE_8_BITS = 2,   // components 0..255 (taken / 4), else 0..63
  SMK_PALETTE_BGR = 4,      // blue, green, red
  SMK_PALETTE_WIDE = 8,     // 8 bytes an entry, components at bytes 2, 4, 6 (0..255)
};

// Maps each of the video's 256 colours (its palette now) to the nearest of
// the `count` given entries, searching from its own index upward (wrapping;
// the first smallest distance wins), and recolours the trees' leaves.
void smk_remap_palette(uint32_t flags, uint32_t count, const uint8_t* palette, video* v);
// Recolours the trees' leaves through the caller's table.
void smk_remap_trees(const uint8_t remap[256], video* v);

// Frames decode into pixels (rows pitch bytes apart, buffer_height rows;
// bottom_up: rows stored bottom first) with the video's top-left at (x, y).
// Null pixels remove the target. 1 when set; 0 (no target) when the video
// would not fit inside the buffer from (x, y).
int smk_set_target(int bottom_up, uint8_t* pixels, int32_t buffer_height, int32_t pitch, int32_t y, int32_t x,
                   video* v);
// Frees the video's target.
void smk_drop_target(video* v);

struct smk_rect {
  int32_t x, y, w, h;
};
// The next changed rectangle of the last decoded frame in the record's
// rect_x/y/w/h (target coordinates): 1, or 0 when none is left. Mode 0:
// economical boxes; 1: one box for the frame; 2: none.
int smk_next_rect(int mode, video* v);
// The next changed run of one block row (video coordinates, coded rows) from
// a memory target's change map: 1, or 0 when the map is exhausted.
int smk_next_changed_run(smk_target* target, smk_rect* run);
