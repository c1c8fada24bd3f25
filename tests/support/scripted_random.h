// A scripted random source for tests: hands out the given raw values in order
// (0..32767; after the last one it repeats the last) and records every draw.
#pragma once
#include <cstddef>
#include <vector>

#include "base/random.h"
#include "tests/support/seams/random_seam.h"

namespace kvtest {

class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::vector<int> values = {}, bool record_only = false);
  ~ScriptedRandom();
  ScriptedRandom(const ScriptedRandom&) = delete;
  ScriptedRandom& operator=(const ScriptedRandom&) = delete;

  // Raw value that makes random_unit() give about u (0..1).
  static int unit_value(double u);
  // Raw value that makes random_range(low, high) give r.
  static int range_value(int low, int high, int r);

  void push(int raw) { values_.push_back(raw); }
  const std::vector<random_draw_info>& draws() const { return draws_; }
  std::size_t used() const { return next_; }

 private:
  std::vector<int> values_;
  std::size_t next_ = 0;
  std::vector<random_draw_info> draws_;
};

}  // namespace kvtest
