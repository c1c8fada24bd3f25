/*
 * Keeps an 8-bit screen in memory, converts it through a palette into a 32-bit copy, and draws
 * that copy scaled into an SDL window. The functions share one state record. A caller writes
 * pixels and reports the rectangle with video_update, or writes palette entries and reports them
 * with video_palette_changed. Both mark the change as pending, and show_pending converts and
 * presents it once 14 ms have passed since the last picture; a change that comes sooner waits for
 * a later call or a flush.
 */
#include "platform/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/clock.h"
#include "platform/sdl_system.h"

namespace platform {
namespace {

struct video_state {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // the 8-bit screen
  std::vector<uint32_t> shown;  // the screen through the palette, 0xRRGGBB
  uint32_t palette[256] = {};
  bool palette_pending = false;  // a palette change not shown yet
  // The part of the screen changed since it was last shown (inclusive).
  bool dirty = false;
  int dirty_x0 = 0, dirty_y0 = 0, dirty_x1 = 0, dirty_y1 = 0;
  bool open = false;
  uint32_t last_present = 0;
};
video_state g;

constexpr uint32_t kFrameMs = 14;  // one frame of a 70 Hz display

// Converts a rectangle of the screen through the palette.
void convert(int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; ++y) {
    const uint8_t* src = g.pixels.data() + static_cast<size_t>(y) * g.width;
    uint32_t* dst = g.shown.data() + static_cast<size_t>(y) * g.width;
    for (int x = x0; x <= x1; ++x) dst[x] = g.palette[src[x]];
  }
}

void present() {
  // The time is stamped even without a window, so the frame pacing also holds when headless.
  g.last_present = now_ms();
  if (!g.renderer || !g.texture) return;
  SDL_UpdateTexture(g.texture, nullptr, g.shown.data(), g.width * 4);
  int ww = 0, wh = 0;
  SDL_GetRendererOutputSize(g.renderer, &ww, &wh);
  const video_placement p = video_place(ww, wh, g.width, g.height);
  // Clearing to black paints the bars left around the picture when the window's shape differs from
  // the screen's.
  SDL_SetRenderDrawColor(g.renderer, 0, 0, 0, 255);
  SDL_RenderClear(g.renderer);
  const SDL_Rect dst{p.x, p.y, p.w, p.h};
  SDL_RenderCopy(g.renderer, g.texture, nullptr, &dst);
  SDL_RenderPresent(g.renderer);
}

// Converts and shows what changed since the picture was last shown: the
// whole screen after a palette change, else the changed part.
void show_pending() {
  // A full conversion also covers any changed rectangle, so the dirty flag can be cleared in both
  // cases.
  if (g.palette_pending) {
    g.palette_pending = false;
    convert(0, 0, g.width - 1, g.height - 1);
  } else if (g.dirty) {
    convert(g.dirty_x0, g.dirty_y0, g.dirty_x1, g.dirty_y1);
  }
  g.dirty = false;
  present();
}

// Destroying a renderer frees its textures too, so the texture has to go first. The cleared
// pointers make a second call harmless.
void destroy_window() {
  if (g.texture) SDL_DestroyTexture(g.texture);
  if (g.renderer) SDL_DestroyRenderer(g.renderer);
  if (g.window) SDL_DestroyWindow(g.window);
  g.texture = nullptr;
  g.renderer = nullptr;
  g.window = nullptr;
}

// On false, whatever was already made stays in g, and the caller must release it with
// destroy_window.
bool create_window(const char* title) {
  if (!sdl_start(SDL_INIT_VIDEO)) return false;
  // SDL reads this hint when a texture is created, so it must be set before that; 0 selects
  // nearest-neighbour scaling.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Twice the screen's size when the desktop has room for it.
  int scale = 1;
  SDL_Rect desk;
  // Both doubled sides must fit in nine tenths of the usable desktop: a 640 x 480 screen needs
  // 1280 x 960, which 1920 x 1080 (1728 x 972) allows and 1366 x 768 does not.
  if (SDL_GetDisplayUsableBounds(0, &desk) == 0 && desk.w * 9 / 10 >= 2 * g.width &&
      desk.h * 9 / 10 >= 2 * g.height)
    scale = 2;
  g.window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * g.width,
                       scale * g.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!g.window) return false;
  g.renderer = SDL_CreateRenderer(g.window, -1, 0);
  if (!g.renderer) g.renderer = SDL_CreateRenderer(g.window, -1, SDL_RENDERER_SOFTWARE);
  if (!g.renderer) return false;
  g.texture = SDL_CreateTexture(g.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                g.width, g.height);
  if (!g.texture) return false;
  SDL_ShowCursor(SDL_DISABLE);
  return true;
}

}  // namespace

bool video_open(int width, int height, const char* title) {
  video_close();
  g.width = std::max(1, width);
  g.height = std::max(1, height);
  g.pixels.assign(static_cast<size_t>(g.width) * g.height, 0);
  // Opening and closing leave the palette alone, so the blank screen takes whatever colour entry 0
  // holds.
  g.shown.assign(g.pixels.size(), g.palette[0]);
  g.open = true;
  g.palette_pending = false;
  g.dirty = false;
  // Only the window objects are released on failure. g.open stays true, so drawing goes on in
  // memory.
  if (!create_window(title)) {
    destroy_window();
    return false;
  }
  present();
  return true;
}

void video_close() {
  destroy_window();
  g.open = false;
  g.pixels.clear();
  g.shown.clear();
  g.width = g.height = 0;
}

bool video_window_open() { return g.window != nullptr; }
// The pointer is good only until the next video_open or video_close, which refill or empty the
// buffer.
uint8_t* video_pixels() { return g.open ? g.pixels.data() : nullptr; }
int video_width() { return g.width; }
int video_height() { return g.height; }
const uint32_t* video_shown_rgb() {
  if (!g.open) return nullptr;
  // Changed pixels are shown now; a palette change alone still waits for its
  // frame.
  if (g.dirty) show_pending();
  return g.shown.data();
}

// Only the table changes here; pixels take the new colour when they are next converted. The
// components 255, 128, 0 are stored as 0xFF8000.
void video_set_palette(int index, uint8_t r, uint8_t gr, uint8_t b) {
  if (index < 0 || index > 255) return;
  g.palette[index] = (uint32_t{r} << 16) | (uint32_t{gr} << 8) | b;
}

void video_get_palette(int index, uint8_t rgb[3]) {
  const uint32_t c = (index >= 0 && index <= 255) ? g.palette[index] : 0;
  rgb[0] = static_cast<uint8_t>(c >> 16);
  rgb[1] = static_cast<uint8_t>(c >> 8);
  rgb[2] = static_cast<uint8_t>(c);
}

void video_update(int x0, int y0, int x1, int y1) {
  if (!g.open) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, g.width - 1);
  y1 = std::min(y1, g.height - 1);
  if (x0 <= x1 && y0 <= y1) {
    if (!g.dirty) {
      g.dirty = true;
      g.dirty_x0 = x0, g.dirty_y0 = y0, g.dirty_x1 = x1, g.dirty_y1 = y1;
    } else {
      // One bounding box holds all waiting changes: (0,0)-(9,9) and (100,100)-(109,109) together
      // become (0,0)-(109,109).
      g.dirty_x0 = std::min(g.dirty_x0, x0), g.dirty_y0 = std::min(g.dirty_y0, y0);
      g.dirty_x1 = std::max(g.dirty_x1, x1), g.dirty_y1 = std::max(g.dirty_y1, y1);
    }
  }
  // A display shows a frame at a time: changes made within a frame of the
  // last one shown are shown together, at the next frame or flush.
  if (now_ms() - g.last_present >= kFrameMs) show_pending();
}

void video_palette_changed() {
  if (!g.open) return;
  g.palette_pending = true;
  if (now_ms() - g.last_present >= kFrameMs) video_flush();
}

void video_flush() {
  if (!g.open || (!g.palette_pending && !g.dirty)) return;
  show_pending();
}

void video_show_due() {
  if (now_ms() - g.last_present >= kFrameMs) video_flush();
}

// Skips the frame pacing. A palette change waiting alone is not converted here and stays pending.
void video_redraw() {
  if (!g.open) return;
  if (g.dirty) show_pending();
  else present();
}

void video_wait_frame() {
  video_flush();
  const uint32_t now = now_ms();
  // Sleeps to the next multiple of 14 on the clock: at 1000 the remainder is 6, so it sleeps 8 ms.
  // Exactly on a multiple it sleeps the full 14.
  sleep_ms(kFrameMs - now % kFrameMs);
}

video_placement video_place(int window_w, int window_h, int screen_w, int screen_h) {
  if (window_w <= 0 || window_h <= 0 || screen_w <= 0 || screen_h <= 0) return {0, 0, 0, 0};
  // The largest picture of the screen's shape that fits the window.
  int w = window_w;
  // A 640 x 480 screen in a 1000 x 600 window first gives a height of 750, which is too tall, so
  // the height becomes 600 and the width 800, placed at x 100. The 64-bit products avoid overflow.
  int h = static_cast<int>(static_cast<int64_t>(window_w) * screen_h / screen_w);
  if (h > window_h) {
    h = window_h;
    w = static_cast<int>(static_cast<int64_t>(window_h) * screen_w / screen_h);
  }
  return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

void video_window_to_screen(int wx, int wy, int window_w, int window_h, int screen_w, int screen_h,
                            int* sx, int* sy) {
  const video_placement p = video_place(window_w, window_h, screen_w, screen_h);
  int x = 0, y = 0;
  if (p.w > 0 && p.h > 0) {
    // With that 800-wide picture at x 100, window x 500 gives (500 - 100) * 640 / 800 = 320.
    // Positions in the bars end up on the nearest edge.
    x = static_cast<int>(static_cast<int64_t>(wx - p.x) * screen_w / p.w);
    y = static_cast<int>(static_cast<int64_t>(wy - p.y) * screen_h / p.h);
    if (wx < p.x) x = 0;
    if (wy < p.y) y = 0;
  }
  *sx = std::clamp(x, 0, std::max(0, screen_w - 1));
  *sy = std::clamp(y, 0, std::max(0, screen_h - 1));
}

void video_map_mouse(int wx, int wy, int* sx, int* sy) {
  int ww = g.width, wh = g.height;
  // Uses the window's size, not the renderer's output size, because SDL gives mouse positions in
  // window units and the two differ on high-density displays. Without a window the mapping is one
  // to one.
  if (g.window) SDL_GetWindowSize(g.window, &ww, &wh);
  video_window_to_screen(wx, wy, ww, wh, g.width, g.height, sx, sy);
}

}  // namespace platform
