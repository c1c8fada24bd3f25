#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::function<void(int)> g_hook;
}

void set_exit_hook(std::function<void(int)> hook) { g_hook = std::move(hook); }

void process_exit(int status) {
  if (g_hook) g_hook(status);
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace platform
