/*
 * Keeps a running total and an address range for zero-filled blocks, and runs the idle pump that
 * keeps input, video, music and the map moving during waits and long loops. Waits call the pump
 * repeatedly, and a guard stops it from entering itself. Fast mode skips waits and thins out the
 * passes. The rest are small helpers for text and the back buffer.
 */
#include "app/memory.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "app/exception.h"
#include "app/game_state.h"
#include "media/music.h"
#include "media/standins.h"
#include "ui/standins.h"
#include "media/bitmap.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "platform/clock.h"

int32_t bytes_in_use = 0;
// The bounds start crossed, so no address counts as a heap pointer until the first block sets
// both.
uintptr_t heap_low = UINTPTR_MAX;
uintptr_t heap_high = 0;

namespace {
bool pump_guard = false;
int fast_counter = 0;
int passes = 0;

bool fast_mode() { return (game_state.option_bits2 & OPT2_FAST_MODE) != 0; }
}  // namespace

// ---- Memory ----------------------------------------------------------------

void* mem_alloc_named(size_t size, const char* /*tag*/) {
  bytes_in_use += static_cast<int32_t>(size);
  // calloc of 0 bytes may give null; a block of one byte keeps callers simple.
  void* block = std::calloc(size ? size : 1, 1);
  KV_CHECK(block != nullptr, 3856);
  uintptr_t a = reinterpret_cast<uintptr_t>(block);
  // Both bounds follow every block, so that the range covers all of them
  // whichever way the heap grows.
  if (a < heap_low) heap_low = a;
  // The range only grows; freeing a block does not narrow it. A 16-byte block at 0x1000 gives
  // 0x1000 to 0x1010, so a hit means inside the range, not inside a live block.
  if (a + size > heap_high) heap_high = a + size;
  return block;
}

void mem_free_sized(void* block, size_t size, int /*code*/) {
  // The size is not looked up, so a wrong one leaves the total off for good.
  bytes_in_use -= static_cast<int32_t>(size);
  std::free(block);
}

int is_heap_pointer(uintptr_t address) { return heap_low <= address && address <= heap_high ? 1 : 0; }

char* dup_text(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(mem_alloc_named(n, "dup_text"));
  std::memcpy(copy, text, n);
  return copy;
}

// ---- Timing ----------------------------------------------------------------

void wait_ms(int ms, int pump, int animate) {
  // Checked ahead of the fast-mode exit, so a bad length fails in either mode. The loop runs at
  // least once and ends only when the difference exceeds ms: a wait of 5 ends at 6.
  KV_CHECK(ms >= 0 && ms < 20000, 3855);
  if (fast_mode()) return;
  uint32_t start = platform::now_ms();
  do {
    if (pump) idle_pump(animate);
  } while (platform::now_ms() - start <= static_cast<uint32_t>(ms));
}

void delay_ms(int ms) { wait_ms(ms, 1, 1); }

void idle_tick() { idle_pump(1); }

int idle_pump(int animate) {
  if (pump_guard) return 0;
  if (fast_mode()) {
    // In fast mode 99 calls return at once and the 100th does a pass.
    if (++fast_counter < 100) return 0;
    fast_counter = 0;
  }
  // Set before any service is called, since one of them may come back here. An exception that
  // leaves the pass skips the reset below, and idle_pump_clear_guard is then needed.
  pump_guard = true;
  ++passes;
  poll_event();
  bool cursor_only = cursor_dirty() != 0;
  bool full = false;
  movie_pane_service(&the_movie_pane);
  music_poll(&music);
  if (animate) {
    tactical_map* view = shown_map_view();
    if (view && animate_tactical_map(view)) full = true;
  }
  // A moved map redraws everything, which makes the separate cursor refresh unnecessary.
  if (full)
    refresh_screen();
  else if (cursor_only)
    refresh_rect(0, 0, -1, -1);
  pump_guard = false;
  return full ? 1 : 0;
}

int idle_pump_running() { return pump_guard ? 1 : 0; }

void idle_pump_clear_guard() { pump_guard = false; }

void reset_idle_pump() {
  pump_guard = false;
  fast_counter = 0;
  passes = 0;
}

int idle_pump_passes() { return passes; }

// ---- Text and screen shortcuts -------------------------------------------

int text_width(const font* f, const char* text) {
  int width = 0;
  // Read as unsigned so that characters above 127 do not become negative glyph codes.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    width += glyph_width(f, *p);
  return width;
}

int centre_text_in_shape(const shape_table* shapes, int shape, const font* f, const char* text) {
  // The width is the upper half of the extent word: 0x00280010 gives 40, and a text 16 wide then
  // starts at 12. Text wider than the shape gives a negative offset.
  int shape_width = static_cast<int>(shape_extent_word(shapes, shape) >> 16);
  return (shape_width - text_width(f, text)) / 2;
}

void draw_text_nonempty(viewport* vp, int x, int y, const font* f, const char* text,
                        const uint8_t* colours) {
  if (text && *text) draw_text(vp, x, y, f, text, colours);
}

char* upper_text(char* text) {
  for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
  return text;
}

void refresh_screen() {
  refresh_rect(screen_viewport.x0, screen_viewport.y0, screen_viewport.x1, screen_viewport.y1);
}

int shape_file_count(const shape_table* shapes) { return shape_count(shapes); }

void dump_screen_pcx(const char* file_name) {
  // The maxima are the last valid column and row, so 639 becomes a width of 640.
  pcx_write(file_name, back_buffer.data, palette_bmp_buffer(), back_buffer.x_max + 1,
            back_buffer.y_max + 1);
}
