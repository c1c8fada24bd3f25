// Numbered fatal checks, trace sinks and the on-screen debug lines. A failed
// check calls exception() with its number; the program logs it to
// "log\kvdos.out" and shuts down in order (exit status 1).
#pragma once

struct viewport;

// Fatal error with check number code (1..9999); flag is unused (callers pass 1).
// Returns only when called while another exception is being handled.
void exception(int code, int flag = 1);
// Sets the hint text logged before the number, then calls exception(code, 1).
void exception_hint(int code, const char* text);

// A numbered check: if cond does not hold, the check with this number fails.
#define KV_CHECK(cond, code)              \
  do {                                    \
    if (!(cond)) ::exception((code), 1);  \
  } while (0)

namespace kv {
// Test seam: when a handler is set, a failed check calls it with the number
// instead of logging and shutting down (a test handler throws). Null restores
// the real behaviour.
using fatal_handler = void (*)(int code);
void set_fatal_handler(fatal_handler handler);
fatal_handler get_fatal_handler();
// The hint text set by the last exception_hint (null when none).
const char* exception_hint_text();
// Clears the hint and the in-exception guard (tests).
void reset_exception_state();
// The orderly shutdown that ends a fatal error; the frame registers it at
// start-up. Without one the process exits with status 1 after the log lines.
using fatal_shutdown = void (*)();
void set_fatal_shutdown(fatal_shutdown shutdown);
}  // namespace kv

// ---- Trace sinks: they keep nothing. Their formats are checked against
// their arguments as printf's are, so a sink that prints them one day prints
// what each line asks for.
[[gnu::format(printf, 2, 3)]] inline void debug_log(int, const char*, ...) {}
[[gnu::format(printf, 1, 2)]] inline void ai_log(const char*, ...) {}

// ---- On-screen debug lines: 35 lines of 100 characters; nothing enables them.
inline constexpr int kDebugLines = 35;
inline constexpr int kDebugLineLength = 100;
extern char debug_lines[kDebugLines][kDebugLineLength];
extern int debug_line_count;
extern int debug_lines_enabled;
// Clears every line and the count.
void debug_lines_reset();
// Sets the count to 0.
void debug_lines_clear();
// Draws the lines into the full-screen viewport when enabled (screen refresh),
// each through the text drawer the frame registers once the fonts are loaded.
void debug_lines_draw(const viewport* screen);
using debug_text_drawer = void (*)(const viewport* screen, int x, int y, const char* text);
void set_debug_text_drawer(debug_text_drawer drawer);
