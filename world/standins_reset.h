// Services of the world model that are not built yet (the world reset of
// saved games, the unit census). Each is replaced here when it arrives.
#pragma once
#include <cstdint>

struct map_record;

// Clears the world (units, maps, players) when a game ends.
void reset_world();
// Counts the unit types per race and class.
void build_type_census();
// The map screen's panels for a hex: with a hex and a selected unit the
// unit's panels, otherwise the owner line and unit status cleared.
void show_hex_selection(int hex, int redraw);
