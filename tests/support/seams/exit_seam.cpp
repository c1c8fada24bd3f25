#include "tests/support/seams/exit_seam.h"

#include <utility>

// The wrapped game function (the linker's names for it).
[[noreturn]] void real_process_exit(int status) __asm__("__real__ZN8platform12process_exitEi");
[[noreturn]] void wrap_process_exit(int status) __asm__("__wrap__ZN8platform12process_exitEi");

namespace {
std::function<void(int)> g_hook;
}  // namespace

void wrap_process_exit(int status) {
  if (g_hook) g_hook(status);
  real_process_exit(status);
}

namespace kvtest {
void set_exit_hook(std::function<void(int)> hook) { g_hook = std::move(hook); }
}  // namespace kvtest
