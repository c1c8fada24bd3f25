// The shape-cache block of a saved game: read, every saved table looked up
// (which loads the named shape files), and the cache written back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/record_layout.h"
#include "base/streams.h"
#include "media/media_files.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

// The identifiers the block names, read as loosely as possible.
std::vector<uint32_t> saved_ids(const uint8_t* data, size_t size) {
  std::vector<uint32_t> ids;
  if (size < 4) return ids;
  const uint32_t count = kv::get_u32le(data);
  size_t at = 4;
  for (uint32_t i = 0; i < count && i < 300 && at + 4 <= size; ++i) {
    const uint32_t n = kv::get_u32le(data + at);
    if (n > size - at - 4 || size - at - 4 - n < 4) break;
    at += 4 + n;
    ids.push_back(kv::get_u32le(data + at));
    at += 4;
  }
  return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    for (const char* f : {"shapes/misc.shp", "shapes/cursors.shp", "shapes/exppips.shp", "shapes/emblems.shp"})
      kvfuzz::copy_data(f);
    return true;
  }();
  static_cast<void>(ready);
  kvfuzz::write_game_file("save/block.dat", data, size);
  const std::vector<uint32_t> ids = saved_ids(data, size);
  kvfuzz::guarded([&] {
    file_stream* in = stream_open("save\\block.dat", "rb");
    if (!in) return;
    struct closer {
      file_stream* s;
      ~closer() { s->close(); }
    } close_in{in};
    load_shape_cache(in);
    remap_shape_table(0);
    for (uint32_t id : ids) remap_shape_table(id);
    file_stream* out = stream_open("save\\again.dat", "wb");
    if (!out) return;
    save_shape_cache(out);
    out->close();
  });
  reset_shape_cache();
  return 0;
}
