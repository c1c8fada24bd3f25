// The whole-game rules a computer war keeps after every game turn: each unit
// drawn in its map's view where it stands and no picture without a unit;
// every race's RP and bank within 0 and the cap; every unit, city and planet
// list ending and holding only live records; the selected unit, when set, a
// live unit of the side to move (between game turns: the side that moved
// last), and the unit of the command context, when set, a live unit.
// Each broken rule is one line of text.
#pragma once

#include <string>
#include <vector>

namespace kvsoak {

// The broken rules of the world as it stands (empty when none); side is the
// player slot of the side to move.
std::vector<std::string> war_faults(int side);

// The view's pictures against the units standing in the map's hexes.
std::vector<std::string> view_faults();

}  // namespace kvsoak
