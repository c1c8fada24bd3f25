// The end of the process seen from the tests: a link-time seam
// (tests/CMakeLists.txt) puts a wrapper in front of platform::process_exit,
// so that an orderly exit can be observed without the test program ending.
#pragma once
#include <functional>

namespace kvtest {
// When set, process_exit calls the hook first (it is expected not to return,
// e.g. to throw); an empty function lets the process end.
void set_exit_hook(std::function<void(int)> hook);
}  // namespace kvtest
