// The video player's hook table and its default clock.
#include "media/smk_hooks.h"

#include "platform/clock.h"

smk_hook_table smk_hooks = {.clock_start = smk_default_clock_start};

namespace {
smk_monotonic_clock g_default_clock;
}  // namespace

void smk_monotonic_clock::start() {
  if (started_) return;
  started_ = true;
  last_source_ = platform::now_ms();
  offset_ = -int64_t{last_source_};
}

uint32_t smk_monotonic_clock::read() {
  start();
  const uint32_t source = platform::now_ms();
  // A source that went back (a clock replaced in tests, a wrap): stand still.
  if (source < last_source_) offset_ += int64_t{last_source_} - source;
  last_source_ = source;
  return static_cast<uint32_t>(int64_t{source} + offset_);
}

void smk_default_clock_start() {
  if (!smk_hooks.clock_stop) smk_hooks.clock_stop = smk_no_clock_stop;
  if (!smk_hooks.clock_read) {
    g_default_clock.start();
    smk_hooks.clock_read = smk_bios_clock_read;
  }
}

uint32_t smk_bios_clock_read() { return g_default_clock.read(); }

void smk_no_clock_stop() {}

void smk_reset_hooks() {
  smk_hooks = smk_hook_table{};
  smk_hooks.clock_start = smk_default_clock_start;
  g_default_clock.reset();
}
