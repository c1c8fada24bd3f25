// The shape files named by a map view's cells, looked up once while the
// shape cache keeps them (a table found stays loaded until the cache is
// reset). Names are interned, one string for each, so a name's address tells
// its file. The bounds of the shapes the draw measures are kept alike: a
// loaded table's layout never changes (a colour remap rewrites pixels only).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "base/cache_check.h"
#include "media/media_files.h"
#include "media/shapes.h"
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

  // A shape's bounds as the layout queries answer them.
  struct bounds {
    const shape_table* table = nullptr;
    int frame = -1;
    bool rows = false;
    uint32_t mins = 0, size = 0;
  };
  std::array<bounds, 256> kept_bounds{};
  const bounds& bounds_of(const shape_table* t, int frame) {
    const size_t i = ((reinterpret_cast<uintptr_t>(t) >> 4) ^ static_cast<size_t>(frame) * 37u) % kept_bounds.size();
    bounds& b = kept_bounds[i];
    if (b.table != t || b.frame != frame) {
      b.table = t;
      b.frame = frame;
      b.rows = shape_has_rows(t, frame);
      b.mins = b.rows ? shape_min_word(t, frame) : 0;
      b.size = b.rows ? shape_bounds_size(t, frame) : 0;
    }
    KV_VERIFY_CACHE(b.rows == shape_has_rows(t, frame) &&
                        (!b.rows || (b.mins == shape_min_word(t, frame) && b.size == shape_bounds_size(t, frame))),
                    "the kept bounds of a drawn shape");
    return b;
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
