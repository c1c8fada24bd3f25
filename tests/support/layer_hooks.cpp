// Every test program registers the higher folders' services with the lower
// ones when it starts, as the program's start-up does, so that the world and
// the rules draw, scroll, show messages and ask the rules as they do in play.
// Built into each test, benchmark and fuzz program (not through the support
// library, which would leave it out as nothing refers to it).
#include "app/startup.h"

namespace {
const bool g_layer_hooks_installed = [] {
  kv::install_layer_hooks();
  return true;
}();
}  // namespace
