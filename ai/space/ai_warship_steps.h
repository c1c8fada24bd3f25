// The small steps every warship block is made of: distances on the space
// map, the checked move to a chosen hex, the attack from where the unit then
// stands, and the filter of the unit's reachable hexes. Shared by the
// ai_warship_* files only.
#pragma once
#include <cstdint>

#include "ai/space/ai_warships.h"

struct unit;
struct ai_space_work;

namespace ai_warship {

// Space classes the blocks test.
constexpr int kBattleship0 = 0, kBattleship1 = 1, kBattleship2 = 2, kCruiser = 3, kTransport = 8,
              kTransport2 = 9, kMissileBoat = 10, kMissileBoat2 = 11, kLightCruiser = 17, kGunBoat = 20,
              kHive = 25, kSpaceDock = 26;

inline bool is_missile_boat(int cls) { return cls == kMissileBoat || cls == kMissileBoat2; }
inline bool is_transport(int cls) { return cls == kTransport || cls == kTransport2; }
inline bool is_battleship(int cls) { return cls >= kBattleship0 && cls <= kBattleship2; }

// The unit's reachable hexes and the visible enemies of the walk.
ai_space_work& work();
// The attack step with working range j from where the unit stands (not
// made when the unit did not survive its move); 1 when a target was chosen.
int attack_from_here(unit* u, int j);
// ai_move_to, then attack_from_here.
int move_and_attack(unit* u, int hex, int j);
// The attack on a chosen target; 1 when it took place.
int attack_target(unit* u, unit* target);
// Drops the reachable hexes unsafe within distance v of the visible enemies.
void filter_reachable(unit* u, int v, int planet_test, int prediction);
// 1 when the hex lies in the two outer rows or columns of the space map.
bool at_map_edge(int hex);
// The hex farthest from an edge hex among the reachable ones, else the
// unit's own hex.
int away_from_edge(unit* u, int hex);

}  // namespace ai_warship
