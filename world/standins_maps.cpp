/*
 * Hands out asteroid event records as zeroed byte arrays and frees them.
 */
#include "world/standins_maps.h"

#include <cstdint>


namespace {
constexpr int kSpaceEventSize = 60;
}
void* new_space_event() { return new uint8_t[kSpaceEventSize]{}; }
void free_space_event(void* event) { delete[] static_cast<uint8_t*>(event); }
