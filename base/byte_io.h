// Little-endian byte buffers for files built or checked whole in memory:
// a writer that appends and a reader that never reads past its end (a read
// past the end fails and leaves the reader failed).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/record_layout.h"

namespace kv {

// Appends v as four bytes, least significant first.
inline void append_u32le(std::vector<uint8_t>& out, uint32_t v) {
  const size_t at = out.size();
  out.resize(at + 4);
  put_u32le(out.data() + at, v);
}

class byte_writer {
 public:
  std::vector<uint8_t> data;
  void u32(uint32_t v) { put(v, 4); }
  void i32(int32_t v) { put(static_cast<uint32_t>(v), 4); }
  void u16(uint16_t v) { put(v, 2); }
  void u8(uint8_t v) { data.push_back(v); }
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    data.insert(data.end(), b, b + n);
  }
  // Room for n bytes; returns where they start.
  size_t reserve(size_t n) {
    data.resize(data.size() + n);
    return data.size() - n;
  }
  void patch_u32(size_t at, uint32_t v) { put_le(data.data() + at, v, 4); }
  size_t size() const { return data.size(); }

 private:
  void put(uint64_t v, size_t width) {
    const size_t at = reserve(width);
    put_le(data.data() + at, v, width);
  }
};

class byte_reader {
 public:
  byte_reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok() const { return ok_; }
  void fail() { ok_ = false; }
  size_t position() const { return at_; }
  size_t left() const { return ok_ ? size_ - at_ : 0; }
  bool at_end() const { return ok_ && at_ == size_; }
  // The next n bytes, or null (and failed) when fewer are left.
  const uint8_t* take(size_t n) {
    if (!ok_ || n > size_ - at_) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = data_ + at_;
    at_ += n;
    return p;
  }
  uint32_t u32() { return static_cast<uint32_t>(get(4)); }
  int32_t i32() { return static_cast<int32_t>(get(4)); }
  uint16_t u16() { return static_cast<uint16_t>(get(2)); }
  uint8_t u8() { return static_cast<uint8_t>(get(1)); }

 private:
  uint64_t get(size_t width) {
    const uint8_t* p = take(width);
    return p ? get_le(p, width) : 0;
  }
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace kv
