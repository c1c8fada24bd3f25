// Minimal fatal-error path; the full logging and orderly shutdown live with
// start-up and shutdown.
#include "app/exception.h"

#include "platform/process.h"

namespace {
const char* g_hint = nullptr;
bool g_in_exception = false;
kv::fatal_handler g_handler = nullptr;
}  // namespace

namespace kv {
void set_fatal_handler(fatal_handler handler) { g_handler = handler; }
fatal_handler get_fatal_handler() { return g_handler; }
const char* exception_hint_text() { return g_hint; }
}  // namespace kv

void exception(int code, int /*flag*/) {
  if (g_handler) {
    g_handler(code);
    return;
  }
  if (g_in_exception) return;
  g_in_exception = true;
  platform::process_exit(1);
}

void exception_hint(int code, const char* text) {
  g_hint = text;
  exception(code, 1);
}
