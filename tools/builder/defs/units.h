// The original unit set written to "shapes\kv_units.dat", and the picture
// frames it refers to, for the artwork writers.
#pragma once
#include <vector>

#include "world/unit_types.h"

namespace mkdata {

// What a frame of a unit picture file shows; race -1 for an unused frame.
struct UnitFrame {
  int race = -1;
  int unit_class = -1;
};

// Frames of "shapes\spcunit1.shp" (space types) and "shapes\gndunt1.shp"
// (ground types), indexed by 0-based frame number. Every frame a unit type
// uses is listed; frames reserved for the economic pictures stay unused.
std::vector<UnitFrame> space_unit_frames();
std::vector<UnitFrame> ground_unit_frames();
// How many frames each picture file needs.
int space_unit_frame_count();
int ground_unit_frame_count();

// Fixed 0-based frames of the other unit picture files.
constexpr int kEconFrameBioDome = 4;           // "shapes\econ.shp", ground classes 14-17
constexpr int kEconFrameSpaceDock = 16;        // space class 26
constexpr int kEconFrameMine = 20;             // 18
constexpr int kEconFramePlant = 24;            // 20
constexpr int kEconFrameFactory = 28;          // 19
constexpr int kEconFrameMilitaryComplex = 44;  // 21
constexpr int kEconFrameTechFacility = 45;     // 22
constexpr int kEconFrameCount = 46;
constexpr int kMiscFrameMerchant = 18;         // "shapes\misc.shp", space class 27
constexpr int kNukeFrame = 0;                  // "shapes\nuke.shp", ground class 31
constexpr int kNukeFrameCount = 14;            // the bomb, then the blast from frame 2 on

// The space classes each race builds, in file order.
const std::vector<int>& race_space_classes(int race);
// The 1-based file shape of a race's unit of a class, or -1 when the race
// has no such unit.
int unit_file_shape(int race, bool ground, int unit_class);

// The records of the unit file, in file order (shapes 1-based).
std::vector<unit_type> unit_definitions();

}  // namespace mkdata
