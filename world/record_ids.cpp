/*
 * Keeps a two-way link between objects in memory and the 32-bit ids used in files. An object of a
 * registered array is found by arithmetic on its position; the others go through a pair of hash
 * maps. Scopes form a stack through g_current and previous_, and owned_put and owned_get use the
 * one on top.
 */
#include "world/record_ids.h"

#include "world/map.h"
#include "world/unit_types.h"

namespace kv {
namespace {
IdScope* g_current = nullptr;
}

IdScope::IdScope() : previous_(g_current) {
  g_current = this;
  add_table(&space_map, 1, sizeof(map_record), SPACE_MAP_ID, MAP_RECORD_SIZE);
  add_table(planet_maps, MAX_PLANETS, sizeof(map_record), PLANET_TABLE_ID, MAP_RECORD_SIZE);
  if (unit_types != nullptr)
    add_table(unit_types, static_cast<size_t>(num_unit_types) + 1, sizeof(unit_type), TYPE_TABLE_ID,
              TYPE_RECORD_SIZE);
}

void owned_put(const void* p, uint8_t* o) { put_le(o, object_id(p), 4); }

void owned_get(const void* p, const uint8_t* i) {
  uint32_t id = static_cast<uint32_t>(get_le(i, 4));
  if (p != nullptr && id != 0) IdScope::current().add_object(p, id);
}

// Puts back the scope found at construction, so scopes must end in the reverse order of their
// creation.
IdScope::~IdScope() { g_current = previous_; }

void IdScope::add_table(const void* base, size_t count, size_t stride, uint32_t id_base, uint32_t id_stride) {
  tables_.push_back({static_cast<const uint8_t*>(base), count, stride, id_base, id_stride});
}

void IdScope::add_object(const void* p, uint32_t id) {
  ids_[p] = id;
  objects_[id] = const_cast<void*>(p);
}

uint32_t IdScope::id_of(const void* p) {
  if (p == nullptr) return 0;
  const auto* b = static_cast<const uint8_t*>(p);
  for (const Table& t : tables_) {
    if (b >= t.base && b < t.base + t.count * t.stride) {
      size_t off = static_cast<size_t>(b - t.base);
      // The planet at index 2 gets 0x00200000 + 2 x 692 = 0x00200568. A pointer into the middle of
      // a record fails the remainder test and goes to the hash maps instead.
      if (off % t.stride == 0) return t.id_base + static_cast<uint32_t>(off / t.stride) * t.id_stride;
    }
  }
  auto it = ids_.find(p);
  if (it != ids_.end()) return it->second;
  uint32_t id = next_id_++;
  add_object(p, id);
  return id;
}

void* IdScope::pointer_of(uint32_t id) {
  if (id == 0) return nullptr;
  for (const Table& t : tables_) {
    if (id >= t.id_base && t.id_stride != 0) {
      uint32_t off = id - t.id_base;
      if (off % t.id_stride == 0 && off / t.id_stride < t.count)
        return const_cast<uint8_t*>(t.base + (off / t.id_stride) * t.stride);
    }
  }
  auto it = objects_.find(id);
  if (it != objects_.end()) return it->second;
  // Recording the placeholder makes id_of return this same id for it, and a repeated read of the
  // id yields the same pointer.
  void* placeholder = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
  add_object(placeholder, id);
  return placeholder;
}

IdScope& IdScope::current() {
  if (g_current == nullptr) {
    static IdScope* process_scope = new IdScope();  // installs itself
    (void)process_scope;
  }
  return *g_current;
}

}  // namespace kv
