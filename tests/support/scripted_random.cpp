/*
 * Replaces the game's random source with a script and records the draws; both callbacks hold this
 * object, so the destructor must unset them.
 */
#include "tests/support/scripted_random.h"

#include <cmath>

namespace kvtest {

ScriptedRandom::ScriptedRandom(std::vector<int> values, bool record_only)
    : values_(std::move(values)) {
  if (!record_only) {
    set_random_source([this] {
      if (values_.empty()) return 0;
      // next_ keeps counting after the script has run out, so used() includes the repeats.
      int v = next_ < values_.size() ? values_[next_] : values_.back();
      ++next_;
      return v;
    });
  }
  set_random_observer([this](const random_draw_info& d) { draws_.push_back(d); });
}

ScriptedRandom::~ScriptedRandom() {
  set_random_source({});
  set_random_observer({});
}

int ScriptedRandom::unit_value(double u) {
  if (u <= 0.0) return 0;
  if (u >= 1.0) return 32767;
  // 0.5 gives 16383.5, which lround takes to 16384.
  return static_cast<int>(std::lround(u * 32767.0));
}

int ScriptedRandom::range_value(int low, int high, int r) { return r - low; }

}  // namespace kvtest
