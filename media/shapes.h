// Shape files: run-length coded 8-bit images with transparent parts, several
// to a file, loaded whole and drawn straight from the loaded bytes.
//
// File: reserved u32, i32 count n, then n x {u32 shape offset, u32 colour
// list offset or 0}. Shape: u32 extent word, u32 origin word, i32 x_min,
// y_min, x_max, y_max, then rows y_min..y_max of tokens:
//   0 end of row; 1 c skip c pixels; even t run of t/2 pixels of the next
//   byte; odd t >= 3 string of (t-1)/2 bytes.
// Colour list: i32 count, count x {index, red, green, blue}.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/bitmap.h"

// Check number of a malformed shape file.
inline constexpr int kBadShapeFileCheck = 7102;
// The most pixels a shape's bounds may cover: one screen, the scratch image
// that rotated and scaled drawing unpacks a shape into.
inline constexpr int64_t kMaxShapePixels = 640 * 480;

// A loaded shape file. Every offset, count and row was checked when the file
// was taken in (shape_table_adopt), so drawing can walk the bytes directly.
struct shape_table {
  uint8_t* data = nullptr;  // the whole file (owned)
  uint32_t size = 0;        // bytes of the file
  int32_t count = 0;        // shapes in the table
  uint32_t id = 0;          // identifier saved games use for this table
};

struct shape_color {
  uint8_t index, red, green, blue;
};

struct shape_rect {
  int32_t x0, y0, x1, y1;
};

// Checks a whole shape file: header, offsets, bounds, colour lists and every
// row's tokens; shapes and colour lists must not overlap each other or the
// offset table. Returns an empty text when sound, else what is wrong.
std::string shape_file_problem(const uint8_t* data, size_t size);
// Takes ownership of a whole-file block (read_whole_file: size + 1 bytes
// from mem_alloc_named) and checks it; a malformed file is fatal
// (kBadShapeFileCheck) with a hint naming the file.
shape_table* shape_table_adopt(uint8_t* data, uint32_t size, const char* name);
// Reads and checks a shape file that is not kept in the shape cache.
shape_table* read_shape_file(const char* game_path);
void shape_table_free(shape_table* t);
// True when the shape number names a shape of the table.
bool shape_exists(const shape_table* t, int32_t n);
// True when it names a shape with rows (x_max >= x_min and y_max >= y_min).
bool shape_has_rows(const shape_table* t, int32_t n);

// The colour translation of draw_shape_remapped.
extern uint8_t shape_remap_table[256];
void set_shape_remap(const uint8_t* table);

// 0, -1, -2, -3, -4, or DRAW_NO_SHAPE for a number outside the table.
int draw_shape(const viewport* vp, const shape_table* t, int32_t n, int32_t x, int32_t y);
int draw_shape_remapped(const viewport* vp, const shape_table* t, int32_t n, int32_t x,
                        int32_t y);
int remap_shape_colors(shape_table* t, int32_t n);
int shape_drawn_rect(const shape_table* t, int32_t n, int32_t x, int32_t y, int32_t mirror,
                     shape_rect* out);

// Layout queries; 0 for a number outside the table.
uint32_t shape_extent_word(const shape_table* t, int32_t n);
uint32_t shape_origin_word(const shape_table* t, int32_t n);
uint32_t shape_bounds_size(const shape_table* t, int32_t n);
uint32_t shape_min_word(const shape_table* t, int32_t n);
int32_t shape_count(const shape_table* t);
// The number of shapes of a loaded file (its word at byte offset 4).
inline int shape_file_count(const shape_table* t) { return shape_count(t); }
// Width and height from the extent word's two halves.
inline int32_t shape_extent_width(const shape_table* t, int32_t n) {
  return static_cast<int32_t>(shape_extent_word(t, n) >> 16);
}
inline int32_t shape_extent_height(const shape_table* t, int32_t n) {
  return static_cast<int32_t>(shape_extent_word(t, n) & 0xFFFF);
}

int32_t get_shape_colors(const shape_table* t, int32_t n, shape_color* out);
int32_t set_shape_colors(shape_table* t, int32_t n, const shape_color* entries);
void shape_colors_to_palette(const shape_table* t, int32_t n, uint8_t* palette768);
int32_t distinct_shapes(const shape_table* t, int32_t* out);
int32_t distinct_color_lists(const shape_table* t, int32_t* out);

// Builds a shape file from encoded shapes (encode_shape output) and optional
// colour lists (one per shape or none).
std::vector<uint8_t> build_shape_file(const std::vector<std::vector<uint8_t>>& shapes,
                                      const std::vector<std::vector<shape_color>>& colors = {});
