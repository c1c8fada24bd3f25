// Services of the turn engine and the map screen that the rules object and
// scenario building call before those subsystems exist. Each is replaced in
// place when its owner arrives.
#pragma once
#include <cstdint>

struct map_record;
struct tactical_map;
struct unit;
struct unit_type;

// Placement hexes of a player's type on a map, into the map's deploy set.
void mark_deploy_hexes(int slot, const unit_type* type, map_record* map);
// Tests (and unless count_only marks) the free hexes within radius of centre.
int mark_deploy_area(map_record* map, int centre, const unit_type* type, int radius, int tint, int skip_centre,
                     int strict_terrain, int count_only);
int count_deploy_area(map_record* map, int centre, int radius, int skip_centre, int strict_terrain);
// The 0-based hexes of a 15625-bit set, ascending, into out (room for up to
// 15625 entries; nothing is written past the last hex listed); returns how many.
int list_set_hexes(const uint32_t* set, uint16_t* out);
// Fills the asteroid events of a new battle.
void deal_space_events();
// Every cycling cell of a view must show an overlay frame below 200.
void tactical_map_check_cycling(const tactical_map* view);
