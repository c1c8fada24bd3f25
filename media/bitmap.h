// 8-bit images in memory, viewports (clip rectangles with their own origin),
// the shared clip rule and return codes, and the rectangle primitives.
#pragma once
#include <cstddef>
#include <cstdint>

// An 8-bit image: rows top to bottom, each exactly x_max + 1 bytes.
struct bitmap {
  uint8_t* data = nullptr;
  int32_t x_max = -1;  // width - 1
  int32_t y_max = -1;  // height - 1
  void* mask = nullptr;    // run-length mask (encode_mask) or null
  void* shadow = nullptr;  // always null
};

// A bitmap and an inclusive rectangle on it; drawing coordinates are
// relative to (x0, y0). The corners may lie outside the bitmap.
struct viewport {
  ::bitmap* bitmap = nullptr;
  int32_t x0 = 0;
  int32_t y0 = 0;
  int32_t x1 = -1;
  int32_t y1 = -1;
};

// Return codes shared by every drawing operation.
enum : int {
  DRAW_DONE = 0,
  DRAW_BAD_BITMAP = -1,   // x_max < 0 or y_max < 0 (or no bitmap / pixels)
  DRAW_CLIP_EMPTY = -2,   // the clip rectangle is empty
  DRAW_OUTSIDE = -3,      // the figure lies wholly outside the clip rectangle
  DRAW_EMPTY = -4,        // the figure is empty
  DRAW_NO_SHAPE = -5,     // the shape number is not in the table
};

// Inclusive rectangle in bitmap coordinates.
struct clip_rect {
  int32_t x0, y0, x1, y1;
};

// Checks the viewport's bitmap and computes its clip rectangle:
// 0, DRAW_BAD_BITMAP or DRAW_CLIP_EMPTY.
int viewport_clip(const viewport* vp, clip_rect* out);

int put_pixel(const viewport* vp, int32_t x, int32_t y, int32_t colour);
int get_pixel(const viewport* vp, int32_t x, int32_t y);
int fill_viewport(const viewport* vp, int32_t colour);
int fill_checkered_rect(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                        int32_t colour);
// colour 0..255 fills the target area; any other value (-1) copies.
int copy_viewport(const viewport* src, int32_t sx, int32_t sy, const viewport* dst, int32_t tx,
                  int32_t ty, int32_t colour);
// wrap == 1: work is a buffer of W x H bytes (null: returns W x H);
// otherwise the low byte of fill_colour fills the uncovered strips.
int scroll_viewport(const viewport* vp, int32_t dx, int32_t dy, int32_t wrap, int32_t fill_colour,
                    uint8_t* work);

bitmap* bitmap_create(int32_t width, int32_t height);
void bitmap_destroy(bitmap* b);
viewport* viewport_create(bitmap* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
void viewport_destroy(viewport* vp);
int viewport_within(const viewport* a, const viewport* b);

// A list of viewports for partial screen refresh.
enum : uint8_t { VPL_FREE = 0, VPL_SHOWN = 1, VPL_COVERED = 2 };
struct viewport_list {
  int32_t capacity = 0;
  viewport* entries = nullptr;
  uint8_t* states = nullptr;
};
viewport_list* viewport_list_create(int32_t capacity);
void viewport_list_destroy(viewport_list* list);
void viewport_list_clear(viewport_list* list);
int viewport_list_add(viewport_list* list, bitmap* b, int32_t x0, int32_t y0, int32_t x1,
                      int32_t y1);
int viewport_list_add_viewport(viewport_list* list, const viewport* vp);
void viewport_list_remove(viewport_list* list, int32_t slot);
// Shows every entry in state VPL_SHOWN through the refresh hook, in slot order.
void viewport_list_refresh(const viewport_list* list);
// The display layer installs the routine that shows a viewport at its own
// place on the screen (x0, y0, x1, y1 are the screen rectangle).
using viewport_show_fn = void (*)(const viewport* vp, int32_t x0, int32_t y0, int32_t x1,
                                  int32_t y1);
void set_viewport_show_hook(viewport_show_fn fn);

// Run-length transparency mask of a bitmap.
size_t mask_size(const bitmap* b, int32_t key_colour);
// buffer null: allocates (free with mask_free); buffer == b->data: in place.
uint8_t* encode_mask(const bitmap* b, uint8_t* buffer, int32_t key_colour);
void mask_free(uint8_t* mask);

// Distinct colours of the viewport's rectangle (which must lie inside the
// bitmap), appended to out (when not null) in order of first sight.
int viewport_color_list(const viewport* vp, int32_t* out);

// The 640 x 480 image every screen draws into, and the full-screen viewport
// on it (kept by the display layer).
extern bitmap back_buffer;
extern viewport screen_viewport;
