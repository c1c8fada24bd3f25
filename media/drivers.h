// The chipset driver interface: the mode record, the 13 entry points of the
// loaded driver, the driver name from the detection module, and the drivers
// built into this program that stand behind the driver files of "drv\".
//
// A driver file here is a small LX module whose first object starts with 13
// routine addresses (offsets into the loaded image). The code behind them is
// built in: the driver is chosen by the file's name ("vesa480.dll" is the
// window at 640 x 480), and registering the loaded image binds its 13
// entries to that driver.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/bitmap.h"
#include "media/driver_loader.h"

struct display_mode_info {
  int32_t scrn_width = 0;
  int32_t scrn_height = 0;
  int32_t bytes_per_pixel = 0;
  int32_t ncolors = 0;
  int32_t npages = 0;
  int32_t flags = 0;
  int32_t reserved = 0;
};

constexpr int DRIVER_ENTRY_COUNT = 13;

// The driver's entry points in slot order.
struct display_driver_entries {
  display_mode_info* (*drv_describe)();
  void (*drv_init)();
  void (*drv_shutdown)();
  void (*drv_fill_rect)(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour);
  void (*drv_wait_vblank)();
  void (*drv_wait_vblank_edge)();
  void (*drv_refresh_bitmap)(const bitmap* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void (*drv_read_screen)(bitmap* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void (*drv_get_dac)(int index, uint8_t* rgb);
  void (*drv_set_dac)(int index, const uint8_t* rgb);
  void (*drv_reset_bank)();
  void (*drv_refresh_viewport)(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  void (*drv_line_address)(int32_t x, int32_t y, uint8_t** address, int32_t* bytes_left);
};

// The registered driver's entries; every entry does nothing (describe gives
// an empty mode) while no driver is registered.
extern display_driver_entries display_driver_table;
// The 13 routine addresses of the registered image, as loaded.
extern uint32_t display_driver_words[DRIVER_ENTRY_COUNT];

// Copies the image's first 13 words and binds the table to the built-in
// driver of that file name. False (and the table left as it was) when the
// image is too small, an address lies outside it, or no driver of this
// name is built in.
bool register_display_driver(const dll_image& image, const char* file_name);
// Back to the empty table.
void unregister_display_driver();

// The driver name buffer: "MCGA.DLL" until query_driver_name fills it.
extern char driver_name_buffer[13];
// Runs the detection module's entry 0, which gives the address of the
// driver's file name, and copies the name into the buffer. Null when the
// routine or the name is not in the image, or the name is longer than 12
// characters or not a plain file name (a separator, a drive, "..").
const char* query_driver_name(const dll_image& detection);
// The detection routine understood here: "mov eax, imm32" then "ret", whose
// immediate is the name's address.
constexpr uint8_t DETECT_MOV_EAX = 0xB8;
constexpr uint8_t DETECT_RET = 0xC3;

// Built-in drivers by file name (letter case ignored). "vesa480.dll" is
// always there; tests add their own. Null entries remove a name.
void set_builtin_driver(const char* file_name, const display_driver_entries* entries);
const display_driver_entries* find_builtin_driver(const char* file_name);
void reset_builtin_drivers();

// The window driver: a 640 x 480 screen shown through the palette.
const display_driver_entries& window_driver();

// Copies the viewport's pixels onto the rectangle (inclusive) of a screen of
// screen_w x screen_h bytes, scaling with nearest neighbour when the sizes
// differ; parts outside the screen or the bitmap are left out.
void scale_viewport_to_screen(const viewport* vp, uint8_t* screen, int32_t screen_w,
                              int32_t screen_h, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// ---------------------------------------------------------------------------
// The video BIOS as this system has it: the mode and page read at start and
// set at exit change nothing, and the VESA palette-width function answers
// like a card whose converter reads 6 bits and can be set to 8.
struct video_bios_state {
  uint8_t mode = 3;  // text mode
  uint8_t page = 0;
  uint16_t dac_read_ax = 0x004F;  // answer to "read the width"
  uint8_t dac_read_bh = 6;
  uint16_t dac_set_ax = 0x004F;  // answer to "set the width"
  int dac_bits = 6;              // what the palette converter takes
};
video_bios_state& video_bios();
void reset_video_bios();
// INT 10h function 0Fh: current mode and active page.
void bios_get_video_mode(uint8_t* mode, uint8_t* page);
// INT 10h functions 00h and 05h.
void bios_set_video_mode(uint8_t mode);
void bios_set_display_page(uint8_t page);
// INT 10h AX = 4F08h: BL = 1 reads the width into *bh, BL = 0 sets it to
// *bh bits. Returns AX.
uint16_t bios_vesa_dac_width(uint8_t bl, uint8_t* bh);

// The driver files of "drv\" as the data builder writes them: a table of 13
// routine addresses (each a "ret" here, the work is built in) followed by a
// description; and the detection module, whose entry 0 gives the address
// of `name` (a string of any length: the caller decides what fits).
std::vector<uint8_t> display_driver_module(const std::string& description);
std::vector<uint8_t> detection_module(const std::string& name);
