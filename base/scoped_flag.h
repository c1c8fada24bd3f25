// A re-entry flag set for the life of a scope: it is cleared again on every
// way out of the scope, an unwinding exception included.
#pragma once

class scoped_flag {
 public:
  explicit scoped_flag(bool& flag) : flag_(flag) { flag_ = true; }
  ~scoped_flag() { flag_ = false; }
  scoped_flag(const scoped_flag&) = delete;
  scoped_flag& operator=(const scoped_flag&) = delete;

 private:
  bool& flag_;
};
