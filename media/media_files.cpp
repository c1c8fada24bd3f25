// Media files: whole-file reads, the shape cache and its saved-game block,
// "PALETTE.BMP", the map colour tables, and PCX pictures.
#include "media/media_files.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/exception.h"
#include "base/memory.h"
#include "base/streams.h"
#include "platform/paths.h"
#include "world/map.h"

// ---- Whole files ------------------------------------------------------------

namespace {

// A mandatory file that cannot be had: the numbered fatal error, with a hint
// that names the file.
void file_fatal(int code, const char* what, const char* path) {
  exception_hint(code, (std::string(what) + "\n" + (path ? path : "")).c_str());
}

}  // namespace

// The file is opened twice: the first pass seeks to the end to learn the size, the second reads.
// Size and capacity are settled before the buffer is touched, so a file that is too large leaves
// it unchanged. A null return follows a numbered fatal error.
uint8_t* read_file_into(const char* path, uint8_t* buffer, size_t capacity) {
  file_stream* probe = stream_open(path, "rb");
  long size = -1;
  if (probe) {
    if (probe->seek(0, 2) == 0) size = probe->tell();
    probe->close();
  }
  if (size < 0) {
    file_fatal(498, "Failed to open", path);
    return nullptr;
  }
  if (capacity < static_cast<size_t>(size)) {
    file_fatal(500, "File too large", path);
    return nullptr;
  }
  file_stream* s = stream_open(path, "rb");
  if (!s) {
    stream_printf(log_stream, "Failed to open %s\n", path);
    file_fatal(3448, "Failed to open", path);
    return nullptr;
  }
  // The read asks for one item of size bytes, so a result of 1 means the whole file arrived. An
  // empty file skips the read and counts as a success.
  const size_t got = size > 0 ? s->read(buffer, static_cast<size_t>(size), 1) : 1;
  s->close();
  if (got != 1) {
    file_fatal(3768, "Failed to read", path);
    return nullptr;
  }
  return buffer;
}

uint8_t* read_whole_file(const char* path, uint32_t* size_out) {
  file_stream* s = stream_open(path, "rb");
  if (!s) {
    stream_printf(log_stream, "Failed to open %s\n", path);
    file_fatal(3449, "Failed to open", path);
    return nullptr;
  }
  s->seek(0, 2);
  const long size = s->tell();
  s->seek(0, 0);
  // The limit keeps n + 1 within range and lets the size fit the 32-bit size_out.
  if (size < 0 || size >= 0x7FFFFFFF) {
    s->close();
    file_fatal(3393, "Failed to read", path);
    return nullptr;
  }
  const auto n = static_cast<size_t>(size);
  // The block is one byte longer than the file, so each free has to pass n + 1, as the failure
  // path below and free_whole_file do.
  auto* block = static_cast<uint8_t*>(mem_alloc_named(n + 1, path));
  const size_t got = n ? s->read(block, n, 1) : 1;
  s->close();
  if (got != 1) {
    mem_free_sized(block, n + 1, 3393);
    file_fatal(3393, "Failed to read", path);
    return nullptr;
  }
  if (size_out) *size_out = static_cast<uint32_t>(n);
  return block;
}

// Takes the size that read_whole_file reported, not the block's length. It is widened before the 1
// is added, so the sum is formed in size_t.
void free_whole_file(uint8_t* data, uint32_t size) {
  if (data) mem_free_sized(data, size_t{size} + 1, 0);
}

shape_table* read_shape_file(const char* game_path) {
  uint32_t size = 0;
  uint8_t* data = read_whole_file(game_path, &size);
  return shape_table_adopt(data, size, game_path);
}

// ---- Shape cache --------------------------------------------------------------

namespace {

// One loaded file. The table may be null while used is true: load_shape_table stores whatever the
// read gave, and later requests for that path get the same null without reading again.
struct cache_entry {
  bool used = false;
  std::string path;
  shape_table* table = nullptr;
};
// Ties an identifier from the run that wrote the saved game to its path; the path is what finds
// the table again in this run.
struct saved_name {
  std::string path;
  uint32_t old_id = 0;
};

cache_entry g_cache[kShapeCacheSize];
// Slots at or above this count have not been handed out since the last reset, so the searches stop
// here.
int g_cache_count = 0;
bool g_cache_ready = false;
uint32_t g_cache_generation = 0;
std::vector<saved_name> g_saved_names;
// Shape files found missing by picture count queries, for the game folder
// they were looked for in, so that a map of missing pictures does not search
// the folder for every cell.
std::string g_missing_in;
std::unordered_set<std::string> g_missing;

}  // namespace

// Table pointers handed out earlier are dead after this call. Holders can notice by comparing
// shape_cache_generation with the value they kept.
void reset_shape_cache() {
  for (int i = 0; i < g_cache_count; ++i) {
    shape_table_free(g_cache[i].table);
    g_cache[i] = cache_entry{};
  }
  g_cache_count = 0;
  g_cache_ready = false;
  ++g_cache_generation;
  g_saved_names.clear();
  g_missing.clear();
}

uint32_t shape_cache_generation() { return g_cache_generation; }

int shape_cache_count() { return g_cache_count; }

// Looks the path up byte for byte, so two spellings of one file that differ in case take two slots
// and load twice. The returned table stays the cache's property, and path must not be null.
shape_table* load_shape_table(const char* path) {
  if (!g_cache_ready) {
    for (auto& e : g_cache) e = cache_entry{};
    g_cache_count = 0;
    g_cache_ready = true;
  }
  // The length first: the map views ask for their few files all the time.
  const size_t length = std::strlen(path);
  for (int i = 0; i < g_cache_count; ++i) {
    const cache_entry& e = g_cache[i];
    if (e.used && e.path.size() == length && std::memcmp(e.path.data(), path, length) == 0) return e.table;
  }
  int slot = -1;
  // A slot below the count can be unused when an earlier load left by an exception, so it is taken
  // before the count grows.
  for (int i = 0; i < g_cache_count; ++i)
    if (!g_cache[i].used) {
      slot = i;
      break;
    }
  if (slot < 0) {
    // With 200 slots taken the next new path fails. The cached names go to the log first, to show
    // what filled the cache.
    if (g_cache_count + 1 > kShapeCacheSize) {
      for (int i = 0; i < g_cache_count; ++i)
        if (g_cache[i].used)
          stream_printf(log_stream, "Shape File - '%s'\n", g_cache[i].path.c_str());
      exception(460, 1);
      return nullptr;
    }
    slot = g_cache_count++;
  }
  // The entry is marked used only after the read, so a load that throws leaves no half-filled
  // entry for the lookup to match.
  shape_table* table = read_shape_file(path);
  g_cache[slot].path = path;
  g_cache[slot].table = table;
  g_cache[slot].used = true;
  return table;
}

// Tries the cache, then the remembered misses, then the disk. Only a file that exists reaches
// load_shape_table, which is what keeps a missing one from being fatal. A null or empty path gives
// -1.
int shape_cache_picture_count(const char* path) {
  if (path == nullptr || *path == '\0') return -1;
  // The length first, as the loads compare: the map views ask for their
  // pictures' counts at every overlay, marker and unit they set.
  const size_t length = std::strlen(path);
  for (int i = 0; i < g_cache_count; ++i) {
    const cache_entry& e = g_cache[i];
    if (e.used && e.path.size() == length && std::memcmp(e.path.data(), path, length) == 0)
      return shape_count(e.table);
  }
  // A miss holds for one game folder only, so a change of folder empties the set before it is
  // consulted.
  if (g_missing_in != platform::base_dir()) {
    g_missing.clear();
    g_missing_in = platform::base_dir();
  }
  // A file created after it was found missing is still reported as -1 until the folder changes or
  // the cache is reset.
  if (g_missing.count(path) != 0) return -1;
  if (!platform::file_exists(path)) {
    g_missing.insert(path);
    return -1;
  }
  return shape_count(load_shape_table(path));
}

// Writes the count, then for each slot the path length with its terminator, the path bytes and the
// table's identifier. A path of 12 characters is stored as length 13 followed by 13 bytes.
// load_shape_cache reads the same order, so the two must change together.
void save_shape_cache(stream* s) {
  const uint32_t count = static_cast<uint32_t>(g_cache_count);
  s->write(&count, 4, 1);
  for (int i = 0; i < g_cache_count; ++i) {
    const cache_entry& e = g_cache[i];
    const uint32_t n = static_cast<uint32_t>(e.path.size() + 1);
    // A null table is saved as 0, which remap_shape_table turns back into null.
    const uint32_t id = e.table ? e.table->id : 0;
    s->write(&n, 4, 1);
    s->write(e.path.c_str(), n, 1);
    s->write(&id, 4, 1);
  }
}

// Reads only names and identifiers; no shape file is opened here. The tables load later, when
// remap_shape_table is asked for them. Old names are dropped first, so identifiers of two saved
// games never mix.
void load_shape_cache(stream* s) {
  g_saved_names.clear();
  uint32_t count = 0;
  KV_CHECK(s->read(&count, 4, 1) == 1, kBadShapeCacheBlockCheck);
  KV_CHECK(count <= static_cast<uint32_t>(kShapeCacheSize), kBadShapeCacheBlockCheck);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t n = 0;
    KV_CHECK(s->read(&n, 4, 1) == 1, kBadShapeCacheBlockCheck);
    // The length counts the terminator: 2 is a single character, 260 the longest path. The check
    // comes before the string is sized from it.
    KV_CHECK(n >= 2 && n <= kMaxShapePath + 1, kBadShapeCacheBlockCheck);
    std::string path(n, '\0');
    KV_CHECK(s->read(path.data(), n, 1) == 1, kBadShapeCacheBlockCheck);
    // The only zero byte must be the last one, so the stored length and the C string that
    // load_shape_table sees agree.
    KV_CHECK(path[n - 1] == '\0' && path.find('\0') == n - 1, kBadShapeCacheBlockCheck);
    path.resize(n - 1);
    // A saved game names only files inside the game folder.
    KV_CHECK(platform::is_contained_path(path), kBadShapeCacheBlockCheck);
    uint32_t id = 0;
    KV_CHECK(s->read(&id, 4, 1) == 1, kBadShapeCacheBlockCheck);
    g_saved_names.push_back(saved_name{path, id});
  }
}

// Goes from identifier to path to cache, so the first request for a table may read its file and
// later ones find it loaded. If an identifier occurs twice, the first entry wins.
shape_table* remap_shape_table(uint32_t old_id) {
  if (old_id == 0) return nullptr;
  for (const saved_name& e : g_saved_names)
    if (e.old_id == old_id) return load_shape_table(e.path.c_str());
  return nullptr;
}

// ---- PALETTE.BMP ------------------------------------------------------------------

namespace {
uint8_t g_palette_bmp[1024];
palette_entry_fn g_palette_hook = nullptr;
}  // namespace

uint8_t* palette_bmp_buffer() { return g_palette_bmp; }

void set_palette_entry_hook(palette_entry_fn fn) { g_palette_hook = fn; }

// The caller owns the returned stream and closes it. The first folder that has the file wins.
file_stream* find_palette_bmp() {
  // The game folder itself, then its "Shapes" folder; game paths never
  // leave the game folder, so the parent folder is not searched.
  for (const char* path : {"PALETTE.BMP", "Shapes\\PALETTE.BMP"})
    if (file_stream* s = stream_open(path, "rb")) return s;
  file_fatal(2000, "Failed to open", "PALETTE.BMP");
  return nullptr;
}

// Reads the 14-byte file header, the 40-byte info header and 256 four-byte colours. They go into a
// local array first, so a short file or another colour depth leaves the previous palette in place.
int load_palette_bmp() {
  file_stream* s = find_palette_bmp();
  uint8_t file_header[14], info[40];
  uint8_t entries[1024];
  if (s->read(file_header, 14, 1) != 1 || s->read(info, 40, 1) != 1) {
    s->close();
    return 0;
  }
  // The bit count sits at offset 14 of the info header, low byte first.
  const unsigned bits = info[14] | info[15] << 8;
  if (bits != 8 || s->read(entries, 1024, 1) != 1) {
    s->close();
    return 0;
  }
  s->close();
  std::memcpy(g_palette_bmp, entries, 1024);
  // The file stores blue, green, red, while the hook takes red, green, blue. Entry 5 occupies
  // bytes 20 to 23, so its red is byte 22 and its blue byte 20.
  if (g_palette_hook)
    for (int i = 0; i < 256; ++i)
      g_palette_hook(i, g_palette_bmp[4 * i + 2], g_palette_bmp[4 * i + 1], g_palette_bmp[4 * i]);
  return 1;
}

// ---- Colour tables -------------------------------------------------------------------

namespace {

// Table index by file: mars, earth, moon, venus; _m then _p.
uint8_t g_lk_files[8][256];
uint8_t g_fog[256], g_range[256], g_placement[256];
bool g_lk_loaded = false;

struct pair_list {
  const uint8_t (*pairs)[2];
  size_t count;
};

constexpr uint8_t kFogPairs[][2] = {{0, 34}, {252, 35}, {253, 35}, {254, 34}};
constexpr uint8_t kRangePairs[][2] = {
    {0, 36},    {2, 22},    {3, 19},    {14, 28},   {15, 22},   {16, 21},   {17, 19},
    {23, 41},   {24, 43},   {25, 44},   {26, 44},   {31, 43},   {32, 41},   {33, 40},
    {34, 38},   {35, 38},   {36, 41},   {37, 41},   {38, 41},   {39, 41},   {40, 41},
    {42, 44},   {43, 44},   {52, 45},   {53, 44},   {54, 41},   {55, 42},   {57, 44},
    {63, 49},   {66, 36},   {67, 37},   {83, 25},   {84, 40},   {85, 38},   {107, 81},
    {112, 37},  {134, 123}, {140, 25},  {141, 25},  {142, 18},  {143, 40},  {144, 32},
    {145, 248}, {146, 16},  {147, 170}, {154, 27},  {156, 26},  {160, 31},  {161, 30},
    {170, 28},  {179, 32},  {180, 23},  {181, 10},  {186, 39},  {187, 24},  {188, 25},
    {197, 26},  {209, 13},  {210, 18},  {213, 24},  {224, 20},  {238, 36},  {239, 36},
    {243, 47},  {244, 28},  {245, 22},  {246, 45},  {247, 44},  {248, 43},  {249, 42},
    {250, 41},  {251, 40},  {252, 38},  {253, 38},  {254, 37},  {255, 42}};
constexpr uint8_t kPlacementPairs[][2] = {
    {0, 68},    {2, 244},   {3, 77},    {14, 96},   {15, 80},   {16, 81},   {17, 65},
    {23, 56},   {24, 57},   {25, 58},   {26, 61},   {31, 58},   {32, 77},   {33, 78},
    {34, 84},   {35, 79},   {36, 55},   {37, 56},   {38, 56},   {39, 57},   {40, 58},
    {41, 59},   {42, 60},   {43, 60},   {50, 49},   {52, 63},   {53, 63},   {54, 77},
    {55, 57},   {57, 63},   {66, 70},   {67, 71},   {83, 73},   {84, 86},   {85, 71},
    {107, 106}, {112, 71},  {134, 121}, {140, 73},  {141, 73},  {142, 72},  {143, 72},
    {144, 86},  {145, 89},  {146, 90},  {147, 106}, {154, 75},  {156, 74},  {160, 109},
    {161, 108}, {170, 95},  {179, 110}, {180, 70},  {181, 146}, {186, 71},  {187, 72},
    {188, 73},  {197, 73},  {209, 104}, {210, 72},  {213, 72},  {224, 76},  {238, 69},
    {239, 68},  {243, 241}, {244, 96},  {245, 63},  {246, 63},  {247, 76},  {248, 76},
    {249, 73},  {250, 77},  {251, 72},  {252, 71},  {253, 70},  {254, 69},  {255, 57}};

template <size_t N>
void build_table(uint8_t* t, const uint8_t (&pairs)[N][2]) {
  // Starting from the identity means the pair lists need name only the colours that change: in the
  // fog table 252 becomes 35 while 100 stays 100.
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  for (const auto& p : pairs) t[p[0]] = p[1];
}

}  // namespace

void load_lk_tables() {
  static const char* const kFiles[8] = {
      "shapes\\mars_m.lk", "shapes\\mars_p.lk", "shapes\\earth_m.lk", "shapes\\earth_p.lk",
      "shapes\\moon_m.lk", "shapes\\moon_p.lk", "shapes\\venus_m.lk", "shapes\\venus_p.lk"};
  for (int i = 0; i < 8; ++i) {
    file_stream* s = stream_open(kFiles[i], "rb");
    if (!s) {
      // The error number follows the file's place in the list, 2009 for the first and 2016 for the
      // last, so reordering the files changes the numbers.
      file_fatal(2009 + i, "Failed to open", kFiles[i]);
      continue;
    }
    s->read(g_lk_files[i], 256, 1);  // a short table is not detected
    s->close();
  }
  build_table(g_fog, kFogPairs);
  build_table(g_range, kRangePairs);
  build_table(g_placement, kPlacementPairs);
  // Until this is set lk_table returns null, so selecting a table before loading changes nothing.
  g_lk_loaded = true;
}

const uint8_t* lk_table(int terrain_set, int kind) {
  if (!g_lk_loaded || kind < LK_FOG || kind > LK_PLACEMENT) return nullptr;
  if (terrain_set == 0)
    return kind == LK_FOG ? g_fog : kind == LK_RANGE ? g_range : g_placement;
  // File slots: Mars 0, Earth 2, Moon 4, Venus 6 (by terrain set 1..4).
  static const int kSlot[5] = {-1, 0, 6, 2, 4};
  // Fog exists only for terrain set 0. The range test also has to precede the kSlot lookup below.
  if (terrain_set < 1 || terrain_set > 4 || kind == LK_FOG) return nullptr;
  // Each planet has its _m file first and its _p file next. Placement on terrain set 3 gives slot
  // 2 + 1 = 3, "earth_p.lk"; range gives slot 2, "earth_m.lk".
  return g_lk_files[kSlot[terrain_set] + (kind == LK_PLACEMENT ? 1 : 0)];
}

// When there is no table, the remap installed before stays in force.
void select_lk_table_for(int terrain_set, int kind) {
  if (const uint8_t* t = lk_table(terrain_set, kind)) set_shape_remap(t);
}

void select_lk_table(const map_record* map, int kind) {
  KV_CHECK(map != nullptr, 3585);
  if (map->view != current_view) return;
  select_lk_table_for(map->terrain_set, kind);
}

// ---- PCX -----------------------------------------------------------------------------

void pcx_pack_row(stream* s, const uint8_t* row, int32_t width) {
  int32_t i = 0;
  // n counts equal neighbours, not pixels, so a run leaves its last pixel for the next pass: 7 7 7
  // 9 becomes 0xC2 7, then 7, then 9. The limit of 63 is the most that the six count bits hold,
  // giving 0xFF.
  while (i < width) {
    int32_t n = 0;
    while (n < 63 && i + n + 1 < width && row[i + n] == row[i + n + 1]) ++n;
    if (n > 0) {
      s->put_char(0xC0 | n);
      s->put_char(row[i]);
      i += n;
    } else {
      // A single pixel of 0xC0 or more would read back as a count, so it is written as a run of
      // one.
      if (row[i] >= 0xC0) s->put_char(0xC1);
      s->put_char(row[i]);
      ++i;
    }
  }
}

void pcx_write(const char* file_name, const uint8_t* pixels, const uint8_t* palette, int32_t width,
               int32_t height) {
  file_stream* s = stream_open(file_name, "wb");
  if (!s) {
    file_fatal(2018, "Failed to create", file_name);
    return;
  }
  uint8_t header[128] = {};
  auto u16 = [&](int at, uint32_t v) {
    header[at] = static_cast<uint8_t>(v);
    header[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  // The header holds the last column and row, not the size: a width of 640 is stored as 639. The
  // first column and row stay 0 from the cleared header.
  u16(8, static_cast<uint32_t>(width - 1));
  u16(10, static_cast<uint32_t>(height - 1));
  header[65] = 1;
  u16(66, static_cast<uint32_t>(width));
  u16(68, 1);
  s->write(header, 128, 1);
  for (int32_t y = 0; y < height; ++y)
    pcx_pack_row(s, pixels + static_cast<size_t>(y) * static_cast<size_t>(width), width);
  // The byte 12 announces the palette. With the 768 colour bytes it forms the 769-byte tail that
  // pcx_read expects.
  s->put_char(12);
  for (int i = 0; i < 256; ++i) {
    const uint8_t rgb[3] = {palette[4 * i + 2], palette[4 * i + 1], palette[4 * i]};
    s->write(rgb, 3, 1);
  }
  s->close();
}

// A byte below 192 is a pixel; a higher one holds a count in its low six bits and is followed by
// the value, so 0xC3 0x20 gives three pixels of 0x20. A run past the row's end is cut there, which
// keeps writes inside width. On false the row may be partly filled.
bool pcx_unpack_row(stream* s, uint8_t* row, int32_t width) {
  int32_t i = 0;
  while (i < width) {
    const int b = s->get_char();
    if (b < 0) return false;
    if (b < 192) {
      row[i++] = static_cast<uint8_t>(b);
      continue;
    }
    const int v = s->get_char();
    if (v < 0) return false;
    for (int k = 0; k < (b & 0x3F) && i < width; ++k) row[i++] = static_cast<uint8_t>(v);
  }
  return true;
}

// A file that cannot be opened is a fatal error, while a malformed one just gives null. Palette,
// width and height are written only on success.
uint8_t* pcx_read(const char* file_name, uint8_t* palette, int32_t* width, int32_t* height) {
  file_stream* s = stream_open(file_name, "rb");
  if (!s) {
    file_fatal(2017, "Failed to open", file_name);
    return nullptr;
  }
  s->seek(0, 2);
  const long size = s->tell();
  s->seek(0, 0);
  uint8_t header[128];
  if (size < 128 + 769 || s->read(header, 128, 1) != 1) {
    s->close();
    return nullptr;
  }
  auto u16 = [&](int at) { return int32_t{header[at]} | int32_t{header[at + 1]} << 8; };
  // The bounds are inclusive, so columns 0 to 639 make a width of 640.
  const int32_t w = u16(8) - u16(4) + 1, h = u16(10) - u16(6) + 1;
  // Every row needs at least one byte per 63 pixels; the palette follows.
  const int64_t least = 128 + int64_t{h} * ((w + 62) / 63) + 769;
  // For 640 by 480 a row needs at least 11 bytes, so the file must have 128 + 480 * 11 + 769 =
  // 6177. Testing this before the allocation stops a tiny file from claiming a huge picture.
  if (header[0] != 10 || header[3] != 8 || w <= 0 || h <= 0 || least > size) {
    s->close();
    return nullptr;
  }
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  auto* pixels = static_cast<uint8_t*>(mem_alloc_named(n, file_name));
  bool ok = true;
  for (int32_t y = 0; y < h && ok; ++y)
    ok = pcx_unpack_row(s, pixels + static_cast<size_t>(y) * static_cast<size_t>(w), w);
  uint8_t tail[769];
  // The tail is read from where the last row ended, without a seek, so the rows must be decoded in
  // full first.
  ok = ok && s->read(tail, 769, 1) == 1;
  s->close();
  if (!ok) {
    mem_free_sized(pixels, n, 0);
    return nullptr;
  }
  // The tail's first byte is the marker, hence the offset of 1. The fourth byte of each palette
  // entry is left as the caller had it.
  for (int i = 0; i < 256; ++i) {
    palette[4 * i + 2] = tail[1 + 3 * i];
    palette[4 * i + 1] = tail[2 + 3 * i];
    palette[4 * i] = tail[3 + 3 * i];
  }
  *width = w;
  *height = h;
  return pixels;
}

// Width and height must be those pcx_read returned, since their product is the size given to the
// free.
void pcx_free(uint8_t* pixels, int32_t width, int32_t height) {
  if (pixels) mem_free_sized(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), 0);
}
