// The display layer: picks and loads the chipset driver, keeps the 640 x 480
// back buffer (media/bitmap.h: back_buffer, screen_viewport) and copies
// changed rectangles of it to the screen, scaled to the driver's mode, with
// the mouse cursor drawn in for the length of the copy. Every coordinate
// outside this layer is logical 640 x 480.
#pragma once
#include <cstdint>

#include "media/bitmap.h"
#include "media/drivers.h"

// Results of display_init.
enum : int {
  DISPLAY_OK = 0,
  DISPLAY_NO_DETECTOR_FILE = 1,  // "VFXSCAN.DLL" unreadable
  DISPLAY_BAD_DETECTOR = 2,      // detection module not loadable (or named no driver)
  DISPLAY_NO_DRIVER_FILE = 3,    // driver file unreadable, or GRAPHICS no plain file name
  DISPLAY_BAD_DRIVER = 4,        // driver not loadable
  DISPLAY_NOT_8_BIT = 5,         // the driver's mode is not one byte per pixel
};

// Loads the driver named by GRAPHICS ("vesa480.dll" when unset, the
// detection module's choice with "GUESS"), starts its mode and creates the
// back buffer. Logs "KVVFX: ..." lines; never raises a fatal error itself.
int display_init();
// Driver off, memory freed, video mode restored.
void display_shutdown();

// Copies a logical rectangle (inclusive) to the screen; 1 when it is empty
// (after the cursor had its say), else 0.
int display_refresh_rect(int x0, int y0, int x1, int y1);
// Overlays (key help, debug lines), then display_refresh_rect. An empty
// rectangle (x1 < x0) shows only the cursor's move.
void refresh_rect(int x0, int y0, int x1, int y1);
// refresh_rect of the viewport's rectangle (fatal 3176 for null).
void refresh_viewport(const viewport* vp);
// Fills the screen with colour 0 and shows it.
void clear_screen();

// Sets one palette entry from 8-bit components.
void set_palette_entry(int index, uint8_t red, uint8_t green, uint8_t blue);

void fill_rect(int x0, int y0, int x1, int y1, int colour);
void fill_rect_black(int x0, int y0, int x1, int y1);
void fill_viewport_rect(const viewport* vp, int colour);
// Moves the viewport's rectangle of the back buffer by (dx, dy); the strip
// it uncovers keeps its pixels (fatal 3181 for null, 983/984 for a move
// larger than the rectangle).
void scroll_rect(const viewport* vp, int dx, int dy);

// The one 640 x 480 scratch screen, lent to one user at a time (fatal 3775
// when already lent, 3453 when given back unlent).
constexpr int SCRATCH_BYTES = 640 * 480;
uint8_t* lock_scratch();
void unlock_scratch();

// The driver's mode (null while no driver runs), its physical size, the
// palette converter width.
const display_mode_info* display_mode();
int physical_width();
int physical_height();
int dac_width();

// A cursor rectangle (inclusive), with the mouse position and the serial of
// the cursor drawn there. Empty: x1 < x0 or y1 < y0.
struct cursor_rect {
  int32_t x0 = 1, y0 = 1, x1 = 0, y1 = 0;
  int32_t mouse_x = 0, mouse_y = 0;
  int32_t serial = 0;
};
// Where the cursor was drawn last (kept by the mouse-cursor code).
extern cursor_rect drawn_cursor_rect;

// The screen framework's parts of a copy (ui/cursor.h: the mouse cursor;
// the map screen's key-help overlay).
// redraw_cursor: bit 0 the cursor was drawn into the back buffer, bit 1 it
// moved or changed; it may grow the copy rectangle.
int redraw_cursor(cursor_rect* drawn, clip_rect* copy);
void cursor_restore_under();
extern int32_t key_help_on;
void draw_key_help();

// Back to the state before display_init (tests).
void reset_display();
