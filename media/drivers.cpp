/*
 * Keeps the table of display routines in use and switches it between an empty table and native
 * drivers found by file name. A driver module's bytes are not run: register_display_driver checks
 * its entry offsets, keeps them as words, and installs the native table listed under the same
 * name. query_driver_name likewise recognises the detection routine's byte pattern and takes the
 * name from it. The window driver draws into the platform's 8-bit pixel buffer, and its palette
 * routines convert values by the DAC width held in the video BIOS state. The builders at the end
 * produce modules that these two checks accept.
 */
#include "media/drivers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/sdl_video.h"

namespace {

uint32_t word_at(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// ---- The empty table --------------------------------------------------------
display_mode_info g_no_mode{};
// Returns a zeroed record rather than null, so a caller can read the mode with no driver
// installed.
display_mode_info* none_describe() { return &g_no_mode; }
void none_void() {}
void none_fill(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void none_bitmap(const bitmap*, int32_t, int32_t, int32_t, int32_t) {}
void none_read(bitmap*, int32_t, int32_t, int32_t, int32_t) {}
// Writes black so that the caller's three bytes are not left unset.
void none_get_dac(int, uint8_t* rgb) { rgb[0] = rgb[1] = rgb[2] = 0; }
void none_set_dac(int, const uint8_t*) {}
void none_viewport(const viewport*, int32_t, int32_t, int32_t, int32_t) {}
void none_line(int32_t, int32_t, uint8_t** address, int32_t* left) {
  *address = nullptr;
  *left = 0;
}
// The entries are matched by position, so their order must follow the fields of
// display_driver_entries.
constexpr display_driver_entries kNoDriver = {
    none_describe, none_void,    none_void,    none_fill, none_void,     none_void, none_bitmap,
    none_read,     none_get_dac, none_set_dac, none_void, none_viewport, none_line,
};

// ---- The window driver --------------------------------------------------------
display_mode_info g_window_mode{640, 480, 1, 256, 1, 0, 0};

display_mode_info* window_describe() { return &g_window_mode; }
// The window takes its size from the same record that window_describe hands out.
void window_init() { platform::video_open(g_window_mode.scrn_width, g_window_mode.scrn_height); }
void window_shutdown() { platform::video_close(); }

// Both corners are inclusive and are clipped to the screen: columns -5 to 10 fill 0 to 10, which
// is 11 bytes per row.
void window_fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) {
  uint8_t* px = platform::video_pixels();
  if (!px) return;
  const int w = platform::video_width(), h = platform::video_height();
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, w - 1);
  y1 = std::min(y1, h - 1);
  // A rectangle wholly off the screen has crossed edges after clipping; without this test the
  // length passed to memset could turn into a huge unsigned number.
  if (x0 > x1 || y0 > y1) return;
  for (int32_t y = y0; y <= y1; ++y)
    std::memset(px + static_cast<size_t>(y) * w + x0, colour & 0xFF, x1 - x0 + 1);
  platform::video_update(x0, y0, x1, y1);
}

void window_wait_vblank() { platform::video_flush(); }
void window_wait_vblank_edge() { platform::video_wait_frame(); }

void window_refresh_viewport(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  uint8_t* px = platform::video_pixels();
  if (!px) return;
  scale_viewport_to_screen(vp, px, platform::video_width(), platform::video_height(), x0, y0, x1,
                           y1);
  platform::video_update(x0, y0, x1, y1);
}

void window_refresh_bitmap(const bitmap* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!b) return;
  // The viewport needs a non-const bitmap pointer, but scaling only reads through it. x_max and
  // y_max are the last column and row, so this covers the whole picture.
  viewport whole{const_cast<bitmap*>(b), 0, 0, b->x_max, b->y_max};
  window_refresh_viewport(&whole, x0, y0, x1, y1);
}

void window_read_screen(bitmap* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const uint8_t* px = platform::video_pixels();
  if (!px || !b || !b->data) return;
  const int w = platform::video_width(), h = platform::video_height();
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) {
      const int32_t bx = x - x0, by = y - y0;
      // Pixels off the screen or outside the bitmap are skipped, and the bitmap's bytes for them
      // keep their old values.
      if (x < 0 || y < 0 || x >= w || y >= h || bx > b->x_max || by > b->y_max) continue;
      b->data[static_cast<size_t>(by) * (b->x_max + 1) + bx] = px[static_cast<size_t>(y) * w + x];
    }
}

// DAC units to 8-bit components and back, at the converter's width.
uint8_t dac_to_8(uint8_t v) {
  // The width is looked up on each call, so a change through bios_vesa_dac_width affects later
  // palette calls but not colours already set.
  const int bits = video_bios().dac_bits;
  if (bits >= 8) return v;
  if (bits < 1) return 0;
  v &= static_cast<uint8_t>((1 << bits) - 1);
  // Up to 4 bits the refill shift below would be zero or negative, so the low bits stay 0.
  if (bits <= 4) return static_cast<uint8_t>(v << (8 - bits));
  // The value's top bits are repeated in the free low bits so that full intensity stays full: with
  // 6 bits, 63 gives 252 | 3 = 255.
  return static_cast<uint8_t>((v << (8 - bits)) | (v >> (2 * bits - 8)));
}
// Dropping the low bits undoes dac_to_8 for values within the width: with 6 bits, 255 gives 63
// again.
uint8_t dac_from_8(uint8_t v) {
  const int bits = video_bios().dac_bits;
  return bits >= 8 ? v : bits < 1 ? 0 : static_cast<uint8_t>(v >> (8 - bits));
}

void window_get_dac(int index, uint8_t* rgb) {
  platform::video_get_palette(index, rgb);
  for (int i = 0; i < 3; ++i) rgb[i] = dac_from_8(rgb[i]);
}

void window_set_dac(int index, const uint8_t* rgb) {
  platform::video_set_palette(index, dac_to_8(rgb[0]), dac_to_8(rgb[1]), dac_to_8(rgb[2]));
  platform::video_palette_changed();
}

void window_line_address(int32_t x, int32_t y, uint8_t** address, int32_t* left) {
  uint8_t* px = platform::video_pixels();
  const int w = platform::video_width(), h = platform::video_height();
  // Outside the screen, or without pixels, the result is a null address with 0 bytes left.
  if (!px || x < 0 || y < 0 || x >= w || y >= h) {
    *address = nullptr;
    *left = 0;
    return;
  }
  *address = px + static_cast<size_t>(y) * w + x;
  *left = static_cast<int32_t>(static_cast<size_t>(w) * h - (static_cast<size_t>(y) * w + x));
}

constexpr display_driver_entries kWindowDriver = {
    window_describe,       window_init,        window_shutdown,
    window_fill,           window_wait_vblank, window_wait_vblank_edge,
    window_refresh_bitmap, window_read_screen, window_get_dac,
    window_set_dac,        none_void,          window_refresh_viewport,
    window_line_address,
};

// ---- Built-in drivers by name ---------------------------------------------------
struct named_driver {
  std::string name;  // lower case
  // Not owned: find_builtin_driver hands out this same pointer, so the table must outlive its
  // place in the list.
  const display_driver_entries* entries;
};
// The list is built on first use, so it is ready even if another static initialiser asks for it.
// Callers change the one shared list through the reference.
std::vector<named_driver>& builtins() {
  static std::vector<named_driver> list{{"vesa480.dll", &kWindowDriver}};
  return list;
}

// Changes ASCII letters only, independent of the locale; a null name becomes an empty string.
std::string lower(const char* s) {
  std::string out(s ? s : "");
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

video_bios_state g_bios;

}  // namespace

// Starts with the empty table, so its entries can be called before a driver is registered.
display_driver_entries display_driver_table = kNoDriver;
uint32_t display_driver_words[DRIVER_ENTRY_COUNT] = {};
// Room for 12 characters and the terminating zero, the length of an 8.3 file name.
char driver_name_buffer[13] = "MCGA.DLL";

const display_driver_entries& window_driver() { return kWindowDriver; }

// The old entry is removed first, so a name appears once and a new table replaces the old one.
// Null entries just remove the name.
void set_builtin_driver(const char* file_name, const display_driver_entries* entries) {
  auto& list = builtins();
  const std::string key = lower(file_name);
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const named_driver& d) { return d.name == key; }),
             list.end());
  if (entries) list.push_back({key, entries});
}

const display_driver_entries* find_builtin_driver(const char* file_name) {
  const std::string key = lower(file_name);
  for (const named_driver& d : builtins())
    if (d.name == key) return d.entries;
  return nullptr;
}

void reset_builtin_drivers() {
  builtins().clear();
  set_builtin_driver("vesa480.dll", &kWindowDriver);
}

// All checks come before the first write to the globals, so a refused module leaves the current
// driver in place.
bool register_display_driver(const dll_image& image, const char* file_name) {
  if (!image.data || image.size < 4u * DRIVER_ENTRY_COUNT) return false;
  uint32_t words[DRIVER_ENTRY_COUNT];
  for (int i = 0; i < DRIVER_ENTRY_COUNT; ++i) {
    words[i] = word_at(image.data + 4 * i);
    // Loaded images are addressed from 0, so a fixed-up word is directly an offset that can be
    // compared with the image size.
    if (words[i] >= image.size) return false;  // a routine outside the image
  }
  const display_driver_entries* entries = find_builtin_driver(file_name);
  if (!entries) return false;
  std::memcpy(display_driver_words, words, sizeof words);
  display_driver_table = *entries;
  return true;
}

void unregister_display_driver() {
  display_driver_table = kNoDriver;
  std::memset(display_driver_words, 0, sizeof display_driver_words);
}

// Follows the first word to a routine that must be "mov eax, address; ret", and takes the address
// as the name's offset. For an image from detection_module the routine is at 4 and the name at 4 +
// 6 = 10.
const char* query_driver_name(const dll_image& detection) {
  const uint8_t* p = detection.data;
  const size_t size = detection.data ? detection.size : 0;
  if (size < 4) return nullptr;
  const uint32_t routine = word_at(p);
  // The six bytes are the opcode, its 4-byte operand and the ret. Subtracting after the first test
  // keeps the check from wrapping.
  if (routine > size || size - routine < 6) return nullptr;
  if (p[routine] != DETECT_MOV_EAX || p[routine + 5] != DETECT_RET) return nullptr;
  const uint32_t name = word_at(p + routine + 1);
  if (name >= size) return nullptr;
  // The search for the zero stops at the buffer's 13 bytes or at the end of the image, whichever
  // comes first.
  const size_t room = std::min<size_t>(sizeof driver_name_buffer, size - name);
  const void* nul = std::memchr(p + name, 0, room);
  if (!nul) return nullptr;  // longer than 12 characters, or cut off by the image
  // The name becomes "drv\" + name: it must stay a file of that folder.
  if (!platform::is_plain_file_name(std::string_view(reinterpret_cast<const char*>(p + name),
                                                      static_cast<const uint8_t*>(nul) - (p + name))))
    return nullptr;
  // Copies the terminating zero too. The buffer is shared: the next successful query overwrites
  // it, while a failed one leaves the earlier name there.
  std::memcpy(driver_name_buffer, p + name, static_cast<const uint8_t*>(nul) - (p + name) + 1);
  return driver_name_buffer;
}

void scale_viewport_to_screen(const viewport* vp, uint8_t* screen, int32_t screen_w,
                              int32_t screen_h, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!vp || !vp->bitmap || !vp->bitmap->data || !screen) return;
  const bitmap& b = *vp->bitmap;
  // Edges are inclusive, hence the + 1. 64 bits keep the differences and the products below from
  // overflowing.
  const int64_t src_w = int64_t{vp->x1} - vp->x0 + 1, src_h = int64_t{vp->y1} - vp->y0 + 1;
  const int64_t dst_w = int64_t{x1} - x0 + 1, dst_h = int64_t{y1} - y0 + 1;
  if (src_w <= 0 || src_h <= 0 || dst_w <= 0 || dst_h <= 0) return;
  // Clipping limits which pixels are drawn but not the mapping, which still counts from x0 and y0.
  // A picture that starts off the screen is therefore cut, not shifted.
  const int32_t ty0 = std::max(y0, 0), ty1 = std::min(y1, screen_h - 1);
  const int32_t tx0 = std::max(x0, 0), tx1 = std::min(x1, screen_w - 1);
  if (tx0 > tx1 || ty0 > ty1) return;
  const int64_t stride = int64_t{b.x_max} + 1;
  // Screen column tx shows picture column vp->x0 + (tx - x0) * src_w / dst_w,
  // the same on every row: the columns are worked out once. The column
  // rises with tx, so the screen columns that show a column of the picture
  // form one run.
  const auto column = [&](int32_t tx) { return vp->x0 + (tx - x0) * src_w / dst_w; };
  // Trimming both ends to columns the bitmap has means the inner loops need no test per pixel. For
  // a 320-wide view on 640 columns from x0 = 0, screen column 101 shows column 50 of the view.
  int32_t first = tx0, last = tx1;
  while (first <= last && column(first) < 0) ++first;
  while (last >= first && column(last) > b.x_max) --last;
  if (first > last) return;
  // With equal widths each screen column advances one picture column, so a row can be copied as
  // one block.
  const bool same_width = src_w == dst_w;
  std::vector<int64_t> columns;
  if (!same_width) {
    columns.resize(static_cast<size_t>(last - first + 1));
    for (int32_t tx = first; tx <= last; ++tx) columns[static_cast<size_t>(tx - first)] = column(tx);
  }
  for (int32_t ty = ty0; ty <= ty1; ++ty) {
    const int64_t sy = vp->y0 + (ty - y0) * src_h / dst_h;
    // A row outside the bitmap is skipped, and the screen keeps what it showed there.
    if (sy < 0 || sy > b.y_max) continue;
    const uint8_t* src = b.data + sy * stride;
    uint8_t* dst = screen + static_cast<size_t>(ty) * screen_w;
    if (same_width) {
      std::memcpy(dst + first, src + column(first), static_cast<size_t>(last - first + 1));
    } else {
      for (int32_t tx = first; tx <= last; ++tx) dst[tx] = src[columns[static_cast<size_t>(tx - first)]];
    }
  }
}

// ---- Video BIOS ------------------------------------------------------------------

video_bios_state& video_bios() { return g_bios; }
void reset_video_bios() { g_bios = video_bios_state{}; }

void bios_get_video_mode(uint8_t* mode, uint8_t* page) {
  *mode = g_bios.mode;
  *page = g_bios.page;
}
void bios_set_video_mode(uint8_t mode) { g_bios.mode = mode; }
void bios_set_display_page(uint8_t page) { g_bios.page = page; }

// A bl of 1 reads the width and other values set it. The status comes from the state record, and
// 0x004F is the VESA success code; with another status neither *bh nor the width changes. A read
// reports dac_read_bh, not the width last set.
uint16_t bios_vesa_dac_width(uint8_t bl, uint8_t* bh) {
  if (bl == 1) {
    if (g_bios.dac_read_ax == 0x004F) *bh = g_bios.dac_read_bh;
    return g_bios.dac_read_ax;
  }
  if (g_bios.dac_set_ax == 0x004F) {
    g_bios.dac_bits = *bh;
    return 0x004F;
  }
  return g_bios.dac_set_ax;
}

// ---- Driver files ------------------------------------------------------------------

std::vector<uint8_t> display_driver_module(const std::string& description) {
  std::vector<uint16_t> targets;
  std::vector<uint8_t> code;
  for (int i = 0; i < DRIVER_ENTRY_COUNT; ++i) {
    // Taken before the push, so each entry points at its own one-byte ret. The offsets run 0, 1, 2
    // and so on, with the description text after the last.
    targets.push_back(static_cast<uint16_t>(code.size()));
    code.push_back(DETECT_RET);
  }
  code.insert(code.end(), description.begin(), description.end());
  code.push_back(0);
  return lx_module_bytes(lx_table_module(targets, code));
}

std::vector<uint8_t> detection_module(const std::string& name) {
  // mov eax, offset name ; ret ; name
  std::vector<uint8_t> code = {DETECT_MOV_EAX, 0, 0, 0, 0, DETECT_RET};
  for (char c : name) code.push_back(static_cast<uint8_t>(c));
  code.push_back(0);
  // The pair {1, 6} fixes up the operand of the mov, at code offset 1, to point at the name, which
  // follows the six code bytes. query_driver_name accepts names of at most 12 characters.
  return lx_module_bytes(lx_table_module({0}, code, {{1, 6}}));
}
