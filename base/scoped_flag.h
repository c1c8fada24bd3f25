// A re-entry flag set for the life of a scope: it is cleared again on every
// way out of the scope, an unwinding exception included.
#pragma once

#include <cstdint>

class scoped_flag {
 public:
  explicit scoped_flag(bool& flag) : flag_(flag) { flag_ = true; }
  ~scoped_flag() { flag_ = false; }
  scoped_flag(const scoped_flag&) = delete;
  scoped_flag& operator=(const scoped_flag&) = delete;

 private:
  bool& flag_;
};

// Bits of a flag word set for the life of a scope and cleared again on every
// way out of it, an unwinding exception included.
class scoped_bits {
 public:
  scoped_bits(uint32_t& word, uint32_t mask) : word_(word), mask_(mask) { word_ |= mask_; }
  ~scoped_bits() { word_ &= ~mask_; }
  scoped_bits(const scoped_bits&) = delete;
  scoped_bits& operator=(const scoped_bits&) = delete;

 private:
  uint32_t& word_;
  uint32_t mask_;
};
