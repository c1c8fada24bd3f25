#include "tests/support/seams/pump_seams.h"

// The wrapped game functions (the linker's names for them).
int real_pump_events() __asm__("__real__Z11pump_eventsv");
int wrap_pump_events() __asm__("__wrap__Z11pump_eventsv");
void real_sound_fx_service() __asm__("__real__Z16sound_fx_servicev");
void wrap_sound_fx_service() __asm__("__wrap__Z16sound_fx_servicev");

namespace {
std::function<void()> g_pump_hook;
std::function<void()> g_observer;
}  // namespace

int wrap_pump_events() {
  if (g_pump_hook) {
    g_pump_hook();
    return 0;
  }
  return real_pump_events();
}

// Only a real pass runs the sound service, first thing after it starts.
void wrap_sound_fx_service() {
  if (g_observer) g_observer();
  real_sound_fx_service();
}

void set_pump_events_hook(std::function<void()> hook) { g_pump_hook = std::move(hook); }
void set_pump_observer(std::function<void()> observer) { g_observer = std::move(observer); }
