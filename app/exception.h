// Numbered fatal checks. A failed check calls exception() with its number;
// the program logs it and shuts down in order (exit status 1).
#pragma once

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
}  // namespace kv
