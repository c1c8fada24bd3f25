// Deployment hexes: where a player may place a bought unit on a map (around
// its docked planets in space, around its cities, Factories and Military
// Complexes on a planet, next to its cities for buildings), where a landing
// transport may put its cargo, and the map's set of such hexes with its tint.
#pragma once
#include <cstdint>

struct map_record;
struct unit_type;

// Allocates the map's deploy set (15625 bits) or clears it.
void reset_deploy_set(map_record* map);
// reset_deploy_set of the current map.
void reset_deploy_hexes();
// Puts a map's view (or the current map's) into placement display.
void set_deploy_view(map_record* map);
void show_deploy_view();
// Clears the map's set and marks every hex where the player may place the
// type on the map; the cells are tinted as well for a local human. A null
// type is fatal (602).
void mark_deploy_hexes(int slot, const unit_type* type, map_record* map);
// mark_deploy_hexes on the current map for a type index; a negative index
// does nothing.
void mark_deploy_for_type(int slot, int type_index);
// Tests the hexes within radius of the centre (the type may be null); unless
// count_only each hex that passes joins the map's set (tinted with tint).
// Returns how many passed. The space map always tests strict terrain.
int mark_deploy_area(map_record* map, int centre, const unit_type* type, int radius, int tint, int skip_centre,
                     int strict_terrain, int count_only);
// mark_deploy_area without a type, counting only.
// The hexes next to a planet where a Space Dock may stand: the placement
// hexes within 1 of its planet hex whose own neighbours lead back to that
// planet (the planet the dock will count for). Near the map's edge the two
// differ: a hex beside a planet outside the play area does not see it.
int mark_space_dock_sites(map_record* planet, const unit_type* type, int tint, int count_only);
int count_deploy_area(map_record* map, int centre, int radius, int skip_centre, int strict_terrain);
// 1 when a Military Complex could stand with its first hex there: its two
// other hexes (and with test_hex the hex itself) free clear ground, and one
// of the three a City or next to one.
int military_complex_site_ok(const map_record* map, int hex, int test_hex);
// Adds the hexes within 2 of a landing point where cargo may be set down to
// the map's set (tinted with tint); returns how many.
int mark_landing_area(int hex, map_record* map, int tint);
// mark_landing_area on the current map, tinted.
void mark_landing_area_here(int hex);
// Adds the hex of every unit of the map that is neither an installation nor
// militia to the map's set (not cleared first); returns how many.
int mark_loadable_unit_hexes(map_record* map);
// Tint or untint every hex of the current map's set.
void highlight_deploy_hexes();
void unhighlight_deploy_hexes();
// 1 when the hex is in the current map's set (fatal 3092 without a set) or
// in a given map's set (3095).
int is_deploy_hex(int hex);
int is_deploy_hex_on_map(const map_record* map, int hex);
// The 0-based hexes of a 15625-bit set in ascending order into out (room
// for up to 15625 entries; nothing is written past the last hex listed);
// returns how many.
int list_set_hexes(const uint32_t* set, uint16_t* out);
