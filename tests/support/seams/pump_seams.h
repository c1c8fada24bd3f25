// The event pump driven from the tests: a link-time seam (tests/CMakeLists.txt)
// puts these wrappers in front of pump_events and of the sound service that
// each real pass runs first.
#pragma once
#include <functional>

// When set, pump_events calls the hook instead of running its pass.
void set_pump_events_hook(std::function<void()> hook);
// When set, called at the start of every real pass (scripted input).
void set_pump_observer(std::function<void()> observer);
