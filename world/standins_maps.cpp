#include "world/standins_maps.h"

#include <cstdint>


#define KV_WEAK __attribute__((weak))

KV_WEAK void tactical_map_set_geometry(tactical_map*, int, int, int, int, int, int) {}
KV_WEAK void tactical_map_set_grid_shapes(tactical_map*, const char*) {}
KV_WEAK void tactical_map_set_grid_frames(tactical_map*, int, int, int) {}

namespace {
constexpr int kSpaceEventSize = 60;
}
KV_WEAK void* new_space_event() { return new uint8_t[kSpaceEventSize]{}; }
KV_WEAK void free_space_event(void* event) { delete[] static_cast<uint8_t*>(event); }
