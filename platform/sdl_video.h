// The window: an 8-bit screen of the driver's size shown through a 256-entry
// palette, scaled to the window with its aspect kept (nearest neighbour),
// with the system's mouse pointer hidden (the program draws its own).
// Without a display the same calls work on memory alone.
#pragma once
#include <cstdint>

namespace platform {

// Opens the window for a screen of width x height pixels (replacing an open
// one). False when no window could be made; the screen memory exists anyway.
bool video_open(int width, int height, const char* title = "kvdos");
void video_close();
bool video_window_open();

// The screen memory: width x height bytes, rows top to bottom; null while closed.
uint8_t* video_pixels();
int video_width();
int video_height();

// Palette entries in 8-bit components.
void video_set_palette(int index, uint8_t r, uint8_t g, uint8_t b);
void video_get_palette(int index, uint8_t rgb[3]);

// The screen rectangle (inclusive) changed: shows it now, or together with
// the frame's other changes at the next frame when one was shown less than a
// frame ago (or at the next flush, input poll or wait for a frame).
void video_update(int x0, int y0, int x1, int y1);
// Shows a palette change now, or at the next flush when one was shown
// less than a frame ago (a fade writes hundreds of entries in a row).
void video_palette_changed();
// Shows whatever is still waiting to be shown.
void video_flush();
// The same once a frame has passed since the last picture was shown (the
// input poll: a busy loop polls far more often than frames are shown).
void video_show_due();
// Waits for the start of the next display frame (1/70 s), showing what waits.
void video_wait_frame();

// Where the picture lies in a window: aspect kept, centred.
struct video_placement {
  int x, y, w, h;
};
video_placement video_place(int window_w, int window_h, int screen_w, int screen_h);
// A window position to a screen pixel, clamped to the screen.
void video_window_to_screen(int wx, int wy, int window_w, int window_h, int screen_w, int screen_h,
                            int* sx, int* sy);
// The same for the open window (its current size).
void video_map_mouse(int wx, int wy, int* sx, int* sy);

// The picture shown, as 0xRRGGBB per screen pixel (tests, screenshots):
// changed pixels still waiting for their frame are shown first.
const uint32_t* video_shown_rgb();

}  // namespace platform
