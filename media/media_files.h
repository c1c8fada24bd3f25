// The program's media files: whole-file reads, the shape cache that saved
// games record, "PALETTE.BMP", the map colour tables, and PCX pictures.
#pragma once
#include <cstddef>
#include <cstdint>

#include "media/shapes.h"

class stream;
class file_stream;
struct map_record;

inline constexpr int kShapeCacheSize = 200;
// Check number of a malformed shape-cache block in a saved game.
inline constexpr int kBadShapeCacheBlockCheck = 7107;
// Longest path (without its terminator) a shape-cache block may hold.
inline constexpr uint32_t kMaxShapePath = 259;

// Reads the whole file into buffer (capacity bytes); returns the buffer.
uint8_t* read_file_into(const char* path, uint8_t* buffer, size_t capacity);
// The whole file in new memory (mem_alloc_named, path as tag) with a 0 byte
// after it; size_out receives the file's size. Free with free_whole_file.
uint8_t* read_whole_file(const char* path, uint32_t* size_out = nullptr);
void free_whole_file(uint8_t* data, uint32_t size);

// The shape file of that path, loaded once and kept for the whole run.
shape_table* load_shape_table(const char* path);
// The number of pictures in the shape file of that path, loaded through the
// shape cache; -1 when no file of that name is found (asking is never fatal
// for a missing file; a malformed one is, as it is for load_shape_table).
int shape_cache_picture_count(const char* path);
void save_shape_cache(stream* s);
void load_shape_cache(stream* s);
// The loaded table saved under that identifier, or null.
shape_table* remap_shape_table(uint32_t old_id);
// Entries of the cache in use (tests and diagnostics).
int shape_cache_count();
// Frees the cache and the saved names (tests; a new run).
void reset_shape_cache();
// Counts the resets: a table looked up since the last one stays loaded
// under its name until the next.
uint32_t shape_cache_generation();

// 256 entries {blue, green, red, 0} as last read from "PALETTE.BMP".
uint8_t* palette_bmp_buffer();
file_stream* find_palette_bmp();
// 1 when the palette was read and set, else 0.
int load_palette_bmp();

// Colour table kinds of the map overlays.
enum : int { LK_FOG = 1, LK_RANGE = 2, LK_PLACEMENT = 3 };
// Sets one palette entry (the display layer installs this).
using palette_entry_fn = void (*)(int index, uint8_t red, uint8_t green, uint8_t blue);
void set_palette_entry_hook(palette_entry_fn fn);

void load_lk_tables();
// The table for a terrain set (0 space, 1 Mars, 2 Venus, 3 Earth, 4 Moon)
// and kind, or null when there is none.
const uint8_t* lk_table(int terrain_set, int kind);
// Installs the table of the terrain set and kind with set_shape_remap
// (nothing when there is none).
void select_lk_table_for(int terrain_set, int kind);
// Installs the map's table of that kind when the map's view is the one shown
// (null map: check 3585).
void select_lk_table(const map_record* map, int kind);

// PCX pictures, version 5, 8 bits, one plane, 256-colour palette at the end.
// palette: 256 x {blue, green, red, 0}.
void pcx_write(const char* file_name, const uint8_t* pixels, const uint8_t* palette, int32_t width,
               int32_t height);
void pcx_pack_row(stream* s, const uint8_t* row, int32_t width);
// The pixels in new memory (free with pcx_free), or null when the file is
// malformed (checked against its real size before any pixel is read).
uint8_t* pcx_read(const char* file_name, uint8_t* palette, int32_t* width, int32_t* height);
void pcx_free(uint8_t* pixels, int32_t width, int32_t height);
// Decodes one row; false when the stream ran out.
bool pcx_unpack_row(stream* s, uint8_t* row, int32_t width);
