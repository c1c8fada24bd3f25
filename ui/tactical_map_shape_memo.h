// The shape files named by a map view's cells, looked up once while the
// shape cache keeps them (a table found stays loaded until the cache is
// reset). Names are interned, one string for each, so a name's address tells
// its file.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "media/media_files.h"
#include "world/tactical_map.h"

struct shape_memo {
  std::array<std::pair<const std::string*, shape_table*>, 8> slots{};
  size_t next = 0;
  size_t last = 0;  // the slot that answered last: neighbouring cells share files
  uint32_t generation = 0;
  shape_table* get(const shape_name& name) {
    if (name.empty()) return nullptr;
    const std::string* key = &name.str();
    if (slots[last].first == key) return slots[last].second;
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].first == key) {
        last = i;
        return slots[i].second;
      }
    shape_table* t = load_shape_table(name.c_str());
    last = next;
    slots[next] = {key, t};
    next = (next + 1) % slots.size();
    return t;
  }
};

// The memo of every drawing call, emptied when the shape cache is reset.
inline shape_memo& drawing_memo() {
  static shape_memo memo;
  if (memo.generation != shape_cache_generation()) {
    memo = shape_memo{};
    memo.generation = shape_cache_generation();
  }
  return memo;
}
