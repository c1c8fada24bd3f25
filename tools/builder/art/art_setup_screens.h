// Pictures of the war setup, save and load, network, diplomacy and race
// statistics screens that live in the common screen shape files: each
// function fills the frame when it draws that number and returns false
// for any other.
#pragma once
#include <cstdint>
#include <vector>

namespace mkdata {

bool setup_screens_frame(int n, std::vector<uint8_t>* out);   // "shapes\screens.shp"
bool setup_screens2_frame(int n, std::vector<uint8_t>* out);  // "shapes\screens2.shp"

}  // namespace mkdata
