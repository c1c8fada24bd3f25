/*
 * Brings up a display driver from the drv folder, owns the 640 x 480 back buffer and pushes parts
 * of it to the screen. The fills and scrolls here touch only the back buffer; a refresh adds
 * overlays and the cursor, scales the rectangle to the driver's mode and calls the driver through
 * display_driver_table. Driver, mode, palette width and scratch memory live in the one state
 * object g. display_init must succeed before a refresh or palette change; display_shutdown undoes
 * it, while the scratch screen lasts until reset_display.
 */
#include "media/display.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/config.h"
#include "base/exception.h"
#include "base/streams.h"
#include "media/media_files.h"
#include "media/palette_fade.h"
#include "platform/paths.h"

bitmap back_buffer;
viewport screen_viewport;
cursor_rect drawn_cursor_rect;


namespace {

const char* const kDefaultDriver = "vesa480.dll";
const char* const kDetector = "VFXSCAN.DLL";

struct display_state {
  display_mode_info* mode = nullptr;
  int scrn_width = 640, scrn_height = 480;
  int dac_width = 6;
  uint8_t saved_mode = 3, saved_page = 0;
  bool driver_registered = false;
  dll_image driver_image;
  uint8_t* scratch = nullptr;
  bool scratch_taken = false;
};
display_state g;

void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));
void log_line(const char* format, ...) {
  if (!log_stream) return;
  va_list args;
  va_start(args, format);
  log_stream->vprint(format, args);
  va_end(args);
  log_stream->flush();
}

std::string driver_path(const char* name) { return std::string("drv\\") + name; }

// The palette reader, the fade and the viewport list reach the driver
// through these.
void hook_get_dac(int index, uint8_t* rgb) { display_driver_table.drv_get_dac(index, rgb); }
void hook_set_dac(int index, const uint8_t* rgb) { display_driver_table.drv_set_dac(index, rgb); }
void hook_wait_edge() { display_driver_table.drv_wait_vblank_edge(); }
// The rectangle goes to the driver unscaled, unlike in display_refresh_rect, so it must already be
// in screen coordinates.
void hook_show(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  display_driver_table.drv_refresh_viewport(vp, x0, y0, x1, y1);
}

void install_hooks() {
  fade_hooks fh;
  fh.get_dac = hook_get_dac;
  fh.set_dac = hook_set_dac;
  fh.wait_vblank_edge = hook_wait_edge;
  set_fade_hooks(fh);
  set_viewport_show_hook(hook_show);
  // This hook takes 8-bit components and narrows them; the fade's set_dac passes its bytes to the
  // driver as they are.
  set_palette_entry_hook(set_palette_entry);
}

// Asks the detection module for the driver's name; a result code or 0.
int detect_driver(dll_image* detector_file, dll_image* detector, std::string* name) {
  *detector_file = dll_read_file(driver_path(kDetector).c_str());
  if (!detector_file->data) {
    log_line("KVVFX: Failed to read VFXSCAN.DLL\n");
    return DISPLAY_NO_DETECTOR_FILE;
  }
  *detector = load_driver_dll({detector_file->data, detector_file->size, nullptr},
                              DLL_FROM_MEMORY | DLL_ALLOCATE);
  if (!detector->data) {
    log_line("KVVFX: Failed to load DLL VFXSCAN.DLL\n");
    dll_free(*detector_file);
    return DISPLAY_BAD_DETECTOR;
  }
  // From here on both images are loaded: a failure frees them, success leaves them for
  // display_init to free.
  const char* picked = query_driver_name(*detector);
  if (!picked) {
    // The name was no file name of at most 12 characters in "drv\".
    log_line("KVVFX: VFXSCAN.DLL named no usable driver\n");
    dll_free(*detector_file);
    dll_free(*detector);
    return DISPLAY_BAD_DETECTOR;
  }
  log_line("KVVFX: picked driver %s\n", picked);
  *name = picked;
  return DISPLAY_OK;
}

void palette_width() {
  g.dac_width = 6;
  if (!cfg_vesa) return;
  uint8_t bh = 0;
  const uint16_t ax = bios_vesa_dac_width(1, &bh);
  // A VBE call answers 0x4F in the low byte when the function exists and 0 in the high byte when
  // it worked, so 0x004F is full success.
  if (ax == 0x004F) {
    g.dac_width = bh;
    uint8_t want = 8;
    const uint16_t set_ax = bios_vesa_dac_width(0, &want);
    if (set_ax == 0x004F) {
      g.dac_width = 8;
      log_line("KVVFX: Successfully set palette width to 8\n");
    } else {
      log_line("KVVFX: Palette width set failed; using reported width of %d bits\n", g.dac_width);
      if ((set_ax & 0xFF) != 0x4F) log_line("KVVFX: Palette width set not supported by BIOS\n");
    }
  } else {
    log_line("KVVFX: Palette width inquiry failed stat=0x%x\n", ax);
    log_line("KVVFX: Assuming 6 bit palette width\n");
    if ((ax & 0xFF) != 0x4F) log_line("KVVFX: Palette inquiry not supported by BIOS\n");
  }
  // set_palette_entry shifts by 8 - dac_width, so a width above 8 would give a negative shift.
  if (g.dac_width > 8) {
    log_line("KVVFX: Huh? Palette width reported at %d; forcing 8\n", g.dac_width);
    g.dac_width = 8;
  }
}

}  // namespace

int display_init() {
  std::string name = graphics_driver_name ? *graphics_driver_name : kDefaultDriver;
  const bool guess = graphics_driver_name && *graphics_driver_name == "GUESS";
  if (!guess) {
    log_line("KVVFX: using specified driver %s\n", name.c_str());
    // The name becomes "drv\" + name: only a file of that folder is taken.
    if (!platform::is_plain_file_name(name)) {
      log_line("KVVFX: %s is not a driver file name\n", name.c_str());
      return DISPLAY_NO_DRIVER_FILE;
    }
  }

  dll_image detector_file, detector;
  if (guess) {
    const int r = detect_driver(&detector_file, &detector, &name);
    if (r != DISPLAY_OK) return r;
  }

  dll_image file = dll_read_file(driver_path(name.c_str()).c_str());
  // The detector served only to pick the name; freeing it before the file check covers the failure
  // return too.
  dll_free(detector_file);
  dll_free(detector);
  if (!file.data) {
    log_line("KVVFX: Failed to read %s\n", name.c_str());
    return DISPLAY_NO_DRIVER_FILE;
  }

  g.driver_image = load_driver_dll({file.data, file.size, nullptr}, DLL_FROM_MEMORY | DLL_ALLOCATE);
  // A module whose routines are not all inside it, or whose name has no
  // driver built in, cannot be run either.
  if (!g.driver_image.data || !register_display_driver(g.driver_image, name.c_str())) {
    log_line("KVVFX: Failed to load DLL %s\n", name.c_str());
    dll_free(file);
    dll_free(g.driver_image);
    return DISPLAY_BAD_DRIVER;
  }
  dll_free(file);
  g.driver_registered = true;
  install_hooks();

  g.mode = display_driver_table.drv_describe();
  log_line("KVVFX: info scrn_width=%d scrn_height=%d\n", g.mode->scrn_width, g.mode->scrn_height);
  log_line("KVVFX: info bytes_per_pixel=%d ncolors=%d npages=%d\n", g.mode->bytes_per_pixel,
           g.mode->ncolors, g.mode->npages);
  log_line("KVVFX: info flags=0x%x\n", static_cast<unsigned>(g.mode->flags));
  g.scrn_width = g.mode->scrn_width;
  g.scrn_height = g.mode->scrn_height;

  // Checked before drv_init, so backing out needs no drv_shutdown.
  if (g.mode->bytes_per_pixel != 1) {
    dll_free(g.driver_image);
    g.mode = nullptr;
    g.driver_registered = false;
    unregister_display_driver();
    return DISPLAY_NOT_8_BIT;
  }

  // Read before drv_init changes the mode, or display_shutdown would restore the driver's own.
  if (cfg_savevmode) bios_get_video_mode(&g.saved_mode, &g.saved_page);
  display_driver_table.drv_init();

  std::free(back_buffer.data);
  back_buffer = bitmap{};
  back_buffer.data = static_cast<uint8_t*>(std::malloc(640 * 480));
  KV_CHECK(back_buffer.data != nullptr, 2007);
  back_buffer.x_max = 639;
  back_buffer.y_max = 479;
  screen_viewport = viewport{&back_buffer, 0, 0, 639, 479};

  // Comes after drv_init because a VBE mode set returns the DAC to 6 bits.
  palette_width();
  return DISPLAY_OK;
}

void display_shutdown() {
  std::free(back_buffer.data);
  back_buffer = bitmap{};
  screen_viewport = viewport{};
  // The driver is shut down while its image is still loaded, and the BIOS mode is set after that
  // so the driver cannot undo it. driver_registered is tested twice and so is cleared last.
  if (g.driver_registered) display_driver_table.drv_shutdown();
  g.mode = nullptr;
  dll_free(g.driver_image);
  if (cfg_savevmode && g.driver_registered) {
    bios_set_video_mode(g.saved_mode);
    bios_set_display_page(g.saved_page);
  }
  g.driver_registered = false;
  unregister_display_driver();
}

int display_refresh_rect(int x0, int y0, int x1, int y1) {
  clip_rect r{x0, y0, x1, y1};
  if (cfg_fullblt) r = {0, 0, 639, 479};
  // Must precede the empty test, since the cursor can turn an empty rectangle into one to copy.
  const int cursor = redraw_cursor(&drawn_cursor_rect, &r);
  if (r.x0 > r.x1 || r.y0 > r.y1) return 1;
  if (!back_buffer.data) return 0;
  const int64_t w = g.scrn_width, h = g.scrn_height;
  // Products are 64-bit and round down: in an 800 x 600 mode logical (320, 240) becomes (400,
  // 300).
  const int32_t sx0 = static_cast<int32_t>(r.x0 * w / 640),
                sy0 = static_cast<int32_t>(r.y0 * h / 480);
  const int32_t sx1 = static_cast<int32_t>(r.x1 * w / 640),
                sy1 = static_cast<int32_t>(r.y1 * h / 480);
  if (cfg_wvblank) display_driver_table.drv_wait_vblank_edge();
  const viewport vp{&back_buffer, r.x0, r.y0, r.x1, r.y1};
  display_driver_table.drv_refresh_viewport(&vp, sx0, sy0, sx1, sy1);
  // The cursor was drawn into the back buffer just for this copy; taking it out again keeps later
  // drawing from mixing with it.
  if (cursor) cursor_restore_under();
  return 0;
}

void refresh_rect(int x0, int y0, int x1, int y1) {
  if (key_help_on) draw_key_help();
  debug_lines_draw(&screen_viewport);
  display_refresh_rect(x0, y0, x1, y1);
}

void refresh_viewport(const viewport* vp) {
  KV_CHECK(vp != nullptr, 3176);
  refresh_rect(vp->x0, vp->y0, vp->x1, vp->y1);
}

void clear_screen() {
  fill_viewport(&screen_viewport, 0);
  refresh_viewport(&screen_viewport);
}

void set_palette_entry(int index, uint8_t red, uint8_t green, uint8_t blue) {
  // At 6 bits the shift is 2 and 255 becomes 63; at 8 bits the value passes unchanged.
  const int shift = 8 - g.dac_width;
  const uint8_t rgb[3] = {static_cast<uint8_t>(red >> shift), static_cast<uint8_t>(green >> shift),
                          static_cast<uint8_t>(blue >> shift)};
  display_driver_table.drv_set_dac(index, rgb);
}

void fill_rect(int x0, int y0, int x1, int y1, int colour) {
  const viewport vp{&back_buffer, x0, y0, x1, y1};
  fill_viewport(&vp, colour);
}

void fill_rect_black(int x0, int y0, int x1, int y1) { fill_rect(x0, y0, x1, y1, 0); }

void fill_viewport_rect(const viewport* vp, int colour) {
  // Only the rectangle of vp is used: the fill goes to back_buffer whatever bitmap vp names.
  if (vp) fill_rect(vp->x0, vp->y0, vp->x1, vp->y1, colour);
}

void scroll_rect(const viewport* vp, int dx, int dy) {
  KV_CHECK(vp != nullptr, 3181);
  // Source and target spans of the columns and the rows.
  int sx0 = dx > 0 ? vp->x0 : vp->x0 - dx, sx1 = dx > 0 ? vp->x1 - dx : vp->x1;
  // For columns 0..99, dx 10 copies 0..89 to 10..99, and dx -10 copies 10..99 to 0..89.
  int tx0 = dx > 0 ? vp->x0 + dx : vp->x0, tx1 = dx > 0 ? vp->x1 : vp->x1 + dx;
  int sy0 = dy > 0 ? vp->y0 : vp->y0 - dy, sy1 = dy > 0 ? vp->y1 - dy : vp->y1;
  int ty0 = dy > 0 ? vp->y0 + dy : vp->y0, ty1 = dy > 0 ? vp->y1 : vp->y1 + dy;
  KV_CHECK(sy1 - sy0 == ty1 - ty0, 983);
  KV_CHECK(sx1 - sx0 == tx1 - tx0, 984);
  // A move as wide or tall as the rectangle leaves a source span with its end before its start, so
  // nothing is copied.
  if (!back_buffer.data || sx1 < sx0 || sy1 < sy0) return;
  // The rows always have 640 bytes: cut both spans, source and target alike,
  // to the back buffer; a span that leaves nothing copies nothing.
  auto cut = [](int* s0, int* s1, int* t0, int* t1, int limit) {
    // lo and hi are the first and last offsets at which source and target both lie in 0..limit.
    // Source -5..84 with target 5..94 gives lo 5 and hi 89, so 0..84 goes to 10..94.
    const int lo = std::max({0, -*s0, -*t0});
    const int hi = std::min({*s1 - *s0, limit - *s0, limit - *t0});
    *s1 = *s0 + hi;
    *t1 = *t0 + hi;
    *s0 += lo;
    *t0 += lo;
    return lo <= hi;
  };
  if (!cut(&sx0, &sx1, &tx0, &tx1, 639) || !cut(&sy0, &sy1, &ty0, &ty1, 479)) return;
  const size_t width = static_cast<size_t>(sx1 - sx0 + 1);
  const int rows = sy1 - sy0 + 1;
  auto row = [](int y, int x) { return back_buffer.data + static_cast<size_t>(y) * 640 + x; };
  // Rows go bottom up when moving down and top down when moving up, so each source row is read
  // before it is overwritten.
  if (ty0 > sy0) {
    for (int i = rows - 1; i >= 0; --i) std::memcpy(row(ty0 + i, tx0), row(sy0 + i, sx0), width);
  } else if (ty0 < sy0) {
    for (int i = 0; i < rows; ++i) std::memcpy(row(ty0 + i, tx0), row(sy0 + i, sx0), width);
  } else {
    // Within one row the spans can overlap, which memcpy does not allow.
    for (int i = 0; i < rows; ++i) std::memmove(row(ty0 + i, tx0), row(sy0 + i, sx0), width);
  }
}

uint8_t* lock_scratch() {
  KV_CHECK(!g.scratch_taken, 3775);
  // Allocated on first use and kept through unlocks, so the next borrower finds the last one's
  // pixels.
  if (!g.scratch) g.scratch = static_cast<uint8_t*>(std::malloc(SCRATCH_BYTES));
  KV_CHECK(g.scratch != nullptr, 3775);
  g.scratch_taken = true;
  return g.scratch;
}

void unlock_scratch() {
  KV_CHECK(g.scratch_taken, 3453);
  g.scratch_taken = false;
}

const display_mode_info* display_mode() { return g.mode; }
// display_shutdown leaves the size of the last mode in place; display_mode is the one that tells
// whether a driver runs.
int physical_width() { return g.scrn_width; }
int physical_height() { return g.scrn_height; }
int dac_width() { return g.dac_width; }

void reset_display() {
  // Runs before g is replaced, because the shutdown needs the driver state; the scratch memory
  // likewise must be freed before its pointer is lost.
  if (g.driver_registered || back_buffer.data) display_shutdown();
  std::free(g.scratch);
  g = display_state{};
  drawn_cursor_rect = cursor_rect{};
}
