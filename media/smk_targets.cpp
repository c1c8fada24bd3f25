// Colour remap, memory decode targets and changed rectangles.
#include "media/smk_targets.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "media/smk_audio.h"
#include "media/smk_decode.h"
#include "media/smk_file.h"
#include "media/smk_trees.h"

// Connects the decoder with the caller's palette and pixel buffer. The remap calls rewrite colour
// indexes in the trees, so later frames decode straight into the caller's palette. smk_set_target
// works out the start address and line steps the decoder writes with. After a decode, the caller
// repeats smk_next_rect until it returns 0; it builds boxes from the runs that
// smk_next_changed_run reads off the target's change map. The map cursor in the target and the
// pending run in the video carry the position between calls.
void smk_remap_palette(uint32_t flags, uint32_t count, const uint8_t* palette, video* v) {
  if (!v || !palette || count == 0) return;
  count = std::min<uint32_t>(count, 256);
  const bool wide = flags & SMK_PALETTE_WIDE;
  const uint32_t entry_size = wide ? 8 : (flags & SMK_PALETTE_4_BYTES) ? 4 : 3;
  // Brings 0..255 components down to the 0..63 range of the video's palette: 255 >> 2 is 63.
  const int shift = wide || (flags & SMK_PALETTE_8_BITS) ? 2 : 0;
  const bool bgr = !wide && (flags & SMK_PALETTE_BGR);
  int given[256][3];
  for (uint32_t k = 0; k < count; ++k) {
    const uint8_t* e = palette + k * entry_size;
    if (wide) {
      given[k][0] = e[2], given[k][1] = e[4], given[k][2] = e[6];
    } else {
      given[k][0] = e[bgr ? 2 : 0], given[k][1] = e[1], given[k][2] = e[bgr ? 0 : 2];
    }
    for (int& c : given[k]) c >>= shift;
  }
  uint8_t remap[256];
  for (uint32_t i = 0; i < 256; ++i) {
    const int r = v->palette[3 * i], g = v->palette[3 * i + 1], b = v->palette[3 * i + 2];
    uint32_t best = 0;
    int best_distance = -1;
    // Starting at the colour's own index keeps it unchanged when the given palette holds the same
    // colour there, even if duplicates exist. With 16 entries, colour 20 starts at entry 4.
    for (uint32_t n = 0, k = i % count; n < count; ++n, k = (k + 1) % count) {
      const int dr = r - given[k][0], dg = g - given[k][1], db = b - given[k][2];
      const int d = dr * dr + dg * dg + db * db;
      if (best_distance < 0 || d < best_distance) {
        best_distance = d;
        best = k;
        if (d == 0) break;
      }
    }
    remap[i] = static_cast<uint8_t>(best);
  }
  // The leaves keep their original index in the low half and the remap is taken from that, so a
  // second call replaces the first instead of compounding it.
  smk_remap_leaves(v->work, remap);
}

void smk_remap_trees(const uint8_t remap[256], video* v) {
  if (v && remap) smk_remap_leaves(v->work, remap);
}

void smk_drop_target(video* v) {
  if (!v || !v->target) return;
  smk_free_counted(v, v->target, v->target_size);
  v->target = nullptr;
  v->target_size = 0;
}

int smk_set_target(int bottom_up, uint8_t* pixels, int32_t buffer_height, int32_t pitch, int32_t y, int32_t x,
                   video* v) {
  if (!v) return 0;
  const uint32_t width = v->header.width;
  const bool interlaced = v->flags & SMK_INTERLACED, doubled = v->flags & SMK_DOUBLED;
  // The video must lie wholly inside the buffer.
  if (!pixels || pitch <= 0 || buffer_height <= 0 || x < 0 || y < 0 || int64_t{x} + width > pitch ||
      int64_t{y} + v->header.height > buffer_height) {
    // A refused buffer also removes the earlier target, after which smk_decode_frame draws
    // nothing.
    smk_drop_target(v);
    return 0;
  }
  // A coded block row covers 4 lines, or 8 when doubled. Interlaced video keeps 4 but steps over
  // every other buffer line: 200 lines become 100 coded ones at twice the pitch.
  int32_t row = pitch, lines_less_one = 3;
  uint32_t coded_height = v->header.height;
  if (interlaced) {
    coded_height /= 2;
    row = 2 * pitch;
  } else if (doubled) {
    coded_height /= 2;
    lines_less_one = 7;
  }
  if (v->target && v->target->kind != SMK_TARGET_MEMORY) smk_drop_target(v);
  const uint32_t map_size = smk_change_map_size(width, coded_height);
  // The record and its change map share one block, so target_size covers both when smk_drop_target
  // frees it.
  const uint32_t size = static_cast<uint32_t>(sizeof(smk_memory_target)) + map_size;
  if (!v->target) {
    void* block = smk_alloc_counted(v, size);
    if (!block) return 0;
    std::memset(block, 0, size);
    v->target = new (block) smk_memory_target();
    v->target_size = size;
  }
  auto* t = static_cast<smk_memory_target*>(v->target);
  t->kind = SMK_TARGET_MEMORY;
  t->layout = doubled ? SMK_LAYOUT_DOUBLED : SMK_LAYOUT_NORMAL;
  v->target_x = x;
  v->target_y = y;
  // In a 480-row bottom-up buffer, y = 10 starts at stored row 469, and the negative step then
  // walks towards row 0.
  const int64_t first_row = bottom_up ? int64_t{buffer_height} - y - 1 : y;
  t->first_block = pixels + x + int64_t{pitch} * first_row;
  const int32_t step = bottom_up ? -row : row;
  t->blocks_per_row = static_cast<int32_t>(width / 4);
  t->block_rows = static_cast<int32_t>(coded_height / 4);
  t->back_step = lines_less_one * step - 4;
  t->rewind = lines_less_one * step;
  t->row_step = step;
  // Leads from the end of one block row to the start of the next: with pitch 640 and width 320 it
  // is 4 * 640 - 320 = 2240.
  t->next_row_step = (lines_less_one + 1) * step - static_cast<int32_t>(width);
  t->width = static_cast<int32_t>(width);
  t->coded_height = static_cast<int32_t>(coded_height);
  t->map_size = map_size;
  t->map_done = 1;  // nothing decoded yet
  return 1;
}

int smk_next_changed_run(smk_target* target, smk_rect* run) {
  if (!target || target->kind != SMK_TARGET_MEMORY || !run) return 0;
  auto* t = static_cast<smk_memory_target*>(target);
  if (t->map_done) return 0;
  if (!t->map_started) {
    t->map_started = 1;
    t->map_x = t->map_y = 0;
  }
  // Positions run along the block rows one after the other: a map byte
  // covers 64 of them (16 blocks).
  const uint64_t width = static_cast<uint64_t>(t->width);
  const uint64_t total = width * static_cast<uint64_t>(t->coded_height / 4);
  const uint8_t* map = t->change_map();
  uint64_t pos = static_cast<uint64_t>(t->map_y / 4) * width + static_cast<uint64_t>(t->map_x);
  while (pos < total && !map[pos / 64]) pos = (pos / 64 + 1) * 64;
  if (pos >= total) {
    t->map_done = 1;
    return 0;
  }
  // A map byte can straddle two block rows, so a run is cut at the row's end. At width 96, byte 1
  // covers positions 64..127: it yields x 64, w 32 in the first row, and the next call reads it
  // again for the start of the second.
  const uint64_t row = pos / width, row_end = (row + 1) * width;
  uint64_t end = pos;
  while (end < row_end && map[end / 64]) end = std::min((end / 64 + 1) * 64, row_end);
  run->x = static_cast<int32_t>(pos - row * width);
  run->y = static_cast<int32_t>(row * 4);
  run->w = static_cast<int32_t>(end - pos);
  run->h = 4;
  t->map_x = static_cast<int32_t>(end - (end / width) * width);
  t->map_y = static_cast<int32_t>(end / width * 4);
  return 1;
}

int smk_next_rect(int mode, video* v) {
  if (!v) return 0;
  smk_service_sound();
  if (v->rect_state == SMK_RECT_NONE || mode == 2) return 0;
  smk_rect run{};
  if (v->rect_state == SMK_RECT_NEW_FRAME) {
    const uint32_t now = smk_clock();
    v->blit_start_time = now;
    v->blit_start_set = 1;
    if (v->decode_start_set) {
      v->decode_ms += now - v->decode_start_time;
      v->decode_start_set = 0;
    }
    // With no changed pixels but a new palette, one empty rectangle is still reported so that the
    // caller learns of the frame.
    if (!smk_next_changed_run(v->target, &run)) {
      v->rect_state = SMK_RECT_NONE;
      if (!v->palette_changed) return 0;
      v->rect_x = v->rect_y = v->rect_w = v->rect_h = 0;
      return 1;
    }
    v->rect_state = SMK_RECT_RUNNING;
    v->pending_x = run.x, v->pending_y = run.y, v->pending_w = run.w, v->pending_h = run.h;
  }
  int64_t left = v->pending_x, right = int64_t{v->pending_x} + v->pending_w;
  int64_t top = v->pending_y, bottom = int64_t{v->pending_y} + 4;
  if (mode == 1) {
    // Runs arrive from top to bottom, so the top stays that of the first run and the bottom is
    // simply the latest.
    while (smk_next_changed_run(v->target, &run)) {
      left = std::min<int64_t>(left, run.x);
      right = std::max<int64_t>(right, int64_t{run.x} + run.w);
      bottom = int64_t{run.y} + run.h;
    }
    v->rect_state = SMK_RECT_NONE;
  } else {
    int64_t weight = (right - left) * 4 * 5 / 4;
    for (;;) {
      if (!smk_next_changed_run(v->target, &run)) {
        v->rect_state = SMK_RECT_NONE;
        break;
      }
      weight += int64_t{run.w} * run.h * 5 / 4;
      const int64_t l = std::min<int64_t>(left, run.x), r = std::max<int64_t>(right, int64_t{run.x} + run.w);
      const int64_t b = int64_t{run.y} + run.h;
      // A box may grow to 1.25 times its changed area. Two 64-wide runs one above the other weigh
      // 640 against a box of 512 and merge; at x 0 and x 256 in one row the box is 1280, so they
      // split. The run that did not fit stays pending and opens the next call's box.
      if (weight < (r - l) * (b - top)) {
        v->pending_x = run.x, v->pending_y = run.y, v->pending_w = run.w, v->pending_h = run.h;
        break;
      }
      left = l, right = r, bottom = b;
    }
  }
  if (v->flags & (SMK_INTERLACED | SMK_DOUBLED)) {
    top *= 2;
    bottom *= 2;
  }
  v->rect_x = static_cast<int32_t>(left + v->target_x);
  v->rect_y = static_cast<int32_t>(top + v->target_y);
  v->rect_w = static_cast<int32_t>(right - left);
  v->rect_h = static_cast<int32_t>(bottom - top);
  return 1;
}
