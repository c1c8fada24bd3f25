// The shape files of the builder's data that the map view tests set in cells.
#pragma once

namespace worldtest {

constexpr const char* kUnits = "shapes\\spcunit1.shp";
constexpr const char* kStrength = "shapes\\strn.shp";
constexpr const char* kStrengthAlt = "shapes\\strn1.shp";
constexpr const char* kBigOverlay = "shapes\\bigovl.shp";

}  // namespace worldtest
