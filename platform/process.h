// Ending the process. Tests install a hook so that an orderly exit can be
// observed without the test program ending.
#pragma once
#include <functional>

namespace platform {

// Calls the hook when one is set (it is expected not to return, e.g. to
// throw); otherwise flushes the C streams and exits with the status.
[[noreturn]] void process_exit(int status);
void set_exit_hook(std::function<void(int)> hook);

}  // namespace platform
