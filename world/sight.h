// Sight and fog of war on the space map: the in-sight set of the race whose
// sight was built last, the hexes a moving ship newly sees, what they reveal,
// the explored bits of the races and the sight tint of the space view's cells.
// Planet maps have no fog: whoever looks at one sees all of it.
#pragma once
#include <cstdint>

struct map_record;
struct unit;

// The fog colour table for the current map and sight-tint drawing (mode 1)
// for the space view.
void set_space_sight_mode();
// Clears the in-sight set (allocated when missing) and the newly seen hexes.
void sight_sets_reset();
// Marks one space hex as in sight. track_new lists it as newly seen when it
// was not in sight yet; tint sets its sight tint; reveal marks the ship there
// as seen by the race; explore sets the race's explored bit and shows what
// the hex holds (overlay animation, planet battle icon, Space Dock picture).
void mark_hex_seen(int hex, int track_new, int tint, int reveal, int race, int explore);
// Marks the hexes within 4 of a planet's space hex for the race (explore
// takes the value of reveal).
void planet_spot(map_record* planet, int tint, int track_new, int reveal, int race);
// Marks the unit's hex and the hexes within its spotting radius, for the
// race of its type; nothing for a ground unit.
void unit_spot(unit* u, int tint, int track_new, int reveal, int explore);
// 1 when a move step's unit_spot (tint, track_new, no reveal or explore)
// would change nothing: a ground unit, or every hex of the ship's sight in
// sight and, where the space view takes tints and tint is asked, tinted.
int unit_sight_marked(const unit* u, int tint);
// Rebuilds the in-sight set for the race of a player slot: its space units
// that stand on a hex and its planets.
void race_spot_all(int slot);
// race_spot_all for the slot of the last whole pass again, where since that
// pass no unit, planet or explored bit has changed, no hex left the sight
// set and no cell has been drawn, and only the cycling and icons of planet
// hexes and the icons of hexes holding ships were marked: the marks of the
// hexes with a ship or a planet and the Space Docks' showings are made again
// in the pass's order, those of the other hexes would change nothing. After
// any other pass, a reset or a mark outside a pass, the whole pass.
void race_spot_all_again(int slot);
// Clear or set the sight tint of a set's hexes; only while the space view is
// shown.
void unshade_hex_set(const uint32_t* set);
void unshade_sight();
void shade_sight();
// unshade_sight with the space map made current for the call.
void unshade_space_sight();
// The ships on the newly seen hexes count as seen by the race, which has met
// their races; only while the space view is shown.
void reveal_units_in_list(int race);
// A ship just bought on the space map by the viewing player unmasks the
// Subether Ships in sight next to it, or for a Recon within its spotting
// range: they are revealed as a sight pass reveals them. The in-sight set
// does not grow (the new ship's own sight comes with the next rebuild); a
// frozen view, or one not shown, is left as it is.
void reveal_around_bought_ship(const unit* u);
// Concealed ships in sight are no longer drawn; only while the space view is
// shown and the space map is current.
void hide_unrevealed_units();
// Applies the newly seen hexes of the last move for the side to move (seen
// marks, explored bits, blocking marks of the move map), then the moved ship
// spots again.
void update_side_sight();
// Takes the newly seen hexes out of the unit's map's in-sight set again.
void forget_new_sight(unit* u);
// 1 when the hex was added to the in-sight set during the current sight pass.
int hex_newly_seen(int hex);
// The hexes added to the in-sight set during the current sight pass, in
// marking order, and how many there are.
const uint16_t* newly_seen_hexes();
int newly_seen_count();
// Lists the units of the space map in sight of the race whose sight was built
// last (never a concealed Subether Ship) into one shared table of 4000
// entries that each call overwrites; out receives the table.
constexpr int VISIBLE_ENEMY_TABLE_SIZE = 4000;
int list_visible_enemies(unit*** out, int excluded_race, int only_race, int with_installations,
                         int with_combat_units);
