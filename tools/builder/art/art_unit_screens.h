// The pictures of "shapes\\screens.shp" that the unit screens name: their
// backgrounds, panels, buttons, list frames and pips.
#pragma once
#include <cstdint>
#include <vector>

namespace mkdata {

// Frame n of the screens' shape file when it belongs to the unit screens
// (false: not one of theirs).
bool unit_screens_frame(int n, std::vector<uint8_t>* out);

}  // namespace mkdata
