/*
 * Handles fatal errors and keeps a small set of debug lines to draw on the screen. exception_hint
 * stores its text and passes on to exception, which either gives the code to a registered handler
 * or writes the log, runs the registered shutdown and exits. The debug lines are separate and are
 * drawn through a registered function.
 */
#include "base/exception.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/streams.h"

namespace {
// The hint is copied: callers may build it in a buffer that is gone by the
// time the log lines are written (or, in tests, when the check is observed).
char g_hint_text[256];
const char* g_hint = nullptr;
bool g_in_exception = false;
kv::fatal_handler g_handler = nullptr;
kv::fatal_shutdown g_shutdown = nullptr;
debug_text_drawer g_debug_drawer = nullptr;
}  // namespace

namespace kv {
void set_fatal_handler(fatal_handler handler) { g_handler = handler; }
fatal_handler get_fatal_handler() { return g_handler; }
const char* exception_hint_text() { return g_hint; }
void reset_exception_state() {
  g_hint = nullptr;
  g_in_exception = false;
}
void set_fatal_shutdown(fatal_shutdown shutdown) { g_shutdown = shutdown; }
}  // namespace kv

void exception(int code, int /*flag*/) {
  // A handler replaces the whole ending, so exception() then returns to its caller.
  if (g_handler) {
    g_handler(code);
    return;
  }
  // An error raised during the shutdown returns here instead of starting the shutdown again.
  if (g_in_exception) return;
  g_in_exception = true;
  if (g_hint) stream_printf(log_stream, "EXCEPTION hint: %s\n", g_hint);
  stream_printf(log_stream, "EXCEPTION %d\n", code);
  std::time_t now = std::time(nullptr);
  char when[64] = {};
  if (const char* text = std::ctime(&now)) std::strncpy(when, text, sizeof when - 1);
  stream_printf(log_stream, "time = %s\n", when);
  if (g_shutdown) g_shutdown();
  // Reached only when no shutdown is registered or it returns.
  std::exit(1);
}

void exception_hint(int code, const char* text) {
  if (text) {
    std::snprintf(g_hint_text, sizeof g_hint_text, "%s", text);
    g_hint = g_hint_text;
  } else {
    g_hint = nullptr;
  }
  exception(code, 1);
}

char debug_lines[kDebugLines][kDebugLineLength];
int debug_line_count = 0;
int debug_lines_enabled = 0;

void debug_lines_reset() {
  std::memset(debug_lines, 0, sizeof debug_lines);
  debug_line_count = 0;
}

void debug_lines_clear() { debug_line_count = 0; }

void set_debug_text_drawer(debug_text_drawer drawer) { g_debug_drawer = drawer; }

void debug_lines_draw(const viewport* screen) {
  if (!debug_lines_enabled || !screen || !g_debug_drawer) return;
  // The counter may exceed the array, so it is capped.
  int count = debug_line_count < kDebugLines ? debug_line_count : kDebugLines;
  for (int i = 0; i < count; ++i) {
    // The extra byte ends the text even when a line fills its full length.
    char line[kDebugLineLength + 1] = {};
    std::memcpy(line, debug_lines[i], kDebugLineLength);
    if (line[0]) g_debug_drawer(screen, 25, 30 + 11 * i, line);
  }
}
