/*
 * Counts calls of the registered poll_event and passes each on to the poll it replaced. The count
 * and the saved services are shared globals, so only one counter may live at a time.
 */
#include "tests/support/idle_passes.h"

#include "base/idle.h"

namespace {
int g_passes = 0;
idle_services g_saved;

int counting_poll() {
  ++g_passes;
  return g_saved.poll_event ? g_saved.poll_event() : 0;
}
}  // namespace

namespace kvtest {
IdlePassCounter::IdlePassCounter() {
  g_saved = registered_idle_services();
  g_passes = 0;
  // Starts from a full copy, so the other services stay registered unchanged.
  idle_services counting = g_saved;
  counting.poll_event = counting_poll;
  set_idle_services(counting);
}

IdlePassCounter::~IdlePassCounter() { set_idle_services(g_saved); }

int IdlePassCounter::count() const { return g_passes; }
}  // namespace kvtest
