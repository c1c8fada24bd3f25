// Pointer fields of world records are written to files as 32-bit ids. An
// IdScope gives every object written its id (objects of a fixed table get
// base + index x stride, so a reader can find them again by position) and,
// while reading, turns ids back into pointers: an id of an object the scope
// knows becomes that object, any other id becomes a placeholder pointer that
// the loader later translates (placeholder_id gives the id back).
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/record_layout.h"

namespace kv {

class IdScope {
 public:
  // Installs this scope as the current one (the previous one comes back when
  // it ends). A new scope knows the space map and the planet table.
  IdScope();
  ~IdScope();
  IdScope(const IdScope&) = delete;
  IdScope& operator=(const IdScope&) = delete;

  // Objects base[0..count) of stride bytes in memory get ids id_base +
  // index x id_stride.
  void add_table(const void* base, size_t count, size_t stride, uint32_t id_base, uint32_t id_stride);
  // Gives an object a chosen id.
  void add_object(const void* p, uint32_t id);

  uint32_t id_of(const void* p);   // 0 for null; new objects get the next free id
  void* pointer_of(uint32_t id);   // null for 0; unknown ids become placeholders

  static IdScope& current();  // the installed scope (a process-wide one when none)

 private:
  struct Table {
    const uint8_t* base;
    size_t count, stride;
    uint32_t id_base, id_stride;
  };
  IdScope* previous_ = nullptr;
  std::vector<Table> tables_;
  std::unordered_map<const void*, uint32_t> ids_;
  std::unordered_map<uint32_t, void*> objects_;
  uint32_t next_id_ = 0x01000000u;
};

// Shorthands on the current scope.
inline uint32_t object_id(const void* p) { return IdScope::current().id_of(p); }
template <class T>
T* object_from_id(uint32_t id) {
  return static_cast<T*>(IdScope::current().pointer_of(id));
}
// The id a placeholder pointer stands for.
inline uint32_t placeholder_id(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// Field helpers for kv::Layout::custom (4-byte id fields).
// A link to another record: written as its id, read as the record the id
// stands for (or a placeholder until the loader translates it).
template <class T, class P>
auto link_put(P* T::*m) {
  return [m](const T& r, uint8_t* o) { put_le(o, object_id(r.*m), 4); };
}
template <class T, class P>
auto link_get(P* T::*m) {
  return [m](T& r, const uint8_t* i) {
    r.*m = object_from_id<P>(static_cast<uint32_t>(get_le(i, 4)));
  };
}
// Memory the record owns (a hex set, a view, ...): written as its id; on
// reading the record keeps its own memory, which takes over the id.
void owned_put(const void* p, uint8_t* o);
void owned_get(const void* p, const uint8_t* i);
// An owned text or array (empty: none): written as the id of its storage.
template <class C>
void owned_container_put(const C& c, uint8_t* o) {
  put_le(o, c.empty() ? 0u : object_id(&c), 4);
}
template <class C>
void owned_container_get(const C& c, const uint8_t* i) {
  owned_get(&c, i);
}

// Fixed ids of the world tables.
constexpr uint32_t SPACE_MAP_ID = 0x00100000u;
constexpr uint32_t PLANET_TABLE_ID = 0x00200000u;
constexpr uint32_t MAP_RECORD_SIZE = 692;
constexpr uint32_t TYPE_TABLE_ID = 0x00400000u;
constexpr uint32_t TYPE_RECORD_SIZE = 136;

}  // namespace kv
