// The game's generator seen and scripted from the tests: a link-time seam
// (tests/CMakeLists.txt) puts these wrappers in front of the counted draws
// and of the generator under them.
#pragma once
#include <functional>

// What one counted draw was asked for and what it gave.
struct random_draw_info {
  enum kind_t { RANGE, UNIT, CHANCE } kind;
  int low = 0, high = 0;  // RANGE
  double p = 0.0;         // CHANCE
  int value = 0;          // the raw value drawn, 0..32767
};

namespace kvtest {

// Replaces the generator's raw values with a scripted source (an empty
// function restores the generator). The state word does not move meanwhile.
void set_random_source(std::function<int()> source);
// Called after every counted draw (an empty function removes it).
void set_random_observer(std::function<void(const random_draw_info&)> observer);

}  // namespace kvtest
