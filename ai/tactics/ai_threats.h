// The threatened-hex filter: before a computer unit chooses where to move,
// the unsafe or unsuitable hexes are struck out of its reachable hexes.
#pragma once
#include <cstdint>

struct unit;

// Strikes out of the hex list (in place, order kept, count lowered): hexes
// off the map; explored Black Holes and their neighbours; with the planet
// rule the surroundings of planets closer than the radius; for race 6 and
// Destroyers hexes far from their own side; and hexes within the radius of a
// hostile candidate (with prediction, not of one the unit would destroy).
// 1 when it struck any.
int ai_classify_targets(int race, unit* u, int radius, unit* const* candidates, int candidate_count,
                        int32_t* hexes, int* count, int planet_rule, int prediction);
// The same, told the hex each candidate stands on (every one a live unit on
// a hex of its map): the candidates far from the unit are passed over
// without reading their records.
int ai_classify_targets_at(int race, unit* u, int radius, unit* const* candidates, const int32_t* candidate_hexes,
                           int candidate_count, int32_t* hexes, int* count, int planet_rule, int prediction);
