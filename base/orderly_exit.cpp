/*
 * Ends the process with status 0, after running the registered shutdown if there is one.
 */
#include "base/orderly_exit.h"

#include "platform/process.h"

namespace {
kv::orderly_shutdown g_shutdown = nullptr;
}

namespace kv {
void set_orderly_shutdown(orderly_shutdown shutdown) { g_shutdown = shutdown; }
}  // namespace kv

void shutdown_game() {
  if (g_shutdown) g_shutdown();
  platform::process_exit(0);
}
