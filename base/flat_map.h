// Hash maps and sets keyed by pointers or integers, held in one array (open
// addressing, linear probing): no allocation per entry, which matters where
// a whole world's records are looked up at once (loading, re-linking).
// The zero key (0 or null) stands for an empty slot and cannot be stored.
// There is no erase and no iteration: these are lookup tables.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace kv {

template <class K, class V>
class flat_map {
  static_assert(std::is_integral_v<K> || std::is_pointer_v<K>);

 public:
  flat_map() = default;
  explicit flat_map(size_t expected) { reserve(expected); }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Room for n entries without growing.
  void reserve(size_t n) {
    size_t want = 16;
    while (want < 2 * n) want *= 2;
    if (want > slots_.size()) rehash(want);
  }

  // Adds the entry unless the key is there already (or is zero); true when
  // it was added.
  bool emplace(K key, V value) {
    if (key == K{}) return false;
    if (2 * (count_ + 1) > slots_.size()) rehash(slots_.empty() ? 16 : 2 * slots_.size());
    slot& s = slots_[place(key)];
    if (s.key == key) return false;
    s.key = key;
    s.value = std::move(value);
    ++count_;
    return true;
  }

  // The key's value, or null when it has none.
  V* find(K key) {
    if (key == K{} || slots_.empty()) return nullptr;
    slot& s = slots_[place(key)];
    return s.key == key ? &s.value : nullptr;
  }
  const V* find(K key) const { return const_cast<flat_map*>(this)->find(key); }
  bool contains(K key) const { return find(key) != nullptr; }

 private:
  struct slot {
    K key{};
    V value{};
  };

  static uint64_t bits_of(K key) {
    if constexpr (std::is_pointer_v<K>)
      return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    else
      return static_cast<uint64_t>(key);
  }
  // The slot holding the key, or the empty slot where it would go.
  size_t place(K key) const {
    const size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>((bits_of(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (slots_[i].key != K{} && slots_[i].key != key) i = (i + 1) & mask;
    return i;
  }
  void rehash(size_t capacity) {
    std::vector<slot> old(capacity);
    old.swap(slots_);
    for (slot& s : old)
      if (s.key != K{}) {
        slot& d = slots_[place(s.key)];
        d.key = s.key;
        d.value = std::move(s.value);
      }
  }

  std::vector<slot> slots_;
  size_t count_ = 0;
};

template <class K>
class flat_set {
 public:
  flat_set() = default;
  explicit flat_set(size_t expected) : map_(expected) {}
  size_t size() const { return map_.size(); }
  void reserve(size_t n) { map_.reserve(n); }
  // True when the key was new (the zero key is never stored).
  bool insert(K key) { return map_.emplace(key, true); }
  bool contains(K key) const { return map_.contains(key); }
  size_t count(K key) const { return contains(key) ? 1 : 0; }

 private:
  flat_map<K, bool> map_;
};

}  // namespace kv
