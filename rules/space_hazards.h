// The two hazards of the space map at the end of a space player's turn:
// black holes drain the fuel of that player's ships next to them and
// swallow a ship whose fuel runs out; ion storms strike at random and damage
// the ships in a hex and its six neighbours.
#pragma once

struct unit;

// Loads "shapes\ionstorm.shp" once (a malformed file is fatal, naming it).
void load_ion_storm_shape();
// Forgets the storm shapes (tests: another game folder).
void reset_ion_storm_shape();
int ion_storm_frames();

void black_hole_drain(int slot);
void black_hole_swallow(unit* ship, int black_hole_hex);
// Zero, one or two storms: one chance in 9, then 5 in 101.
void ion_storm_events();
// A hex for a storm, or -1: none the viewer can see, or no hex of the space
// map lies clear of the edge and of planets, asteroids, nebulae and black
// holes (then nothing is drawn).
int pick_storm_hex();
int create_ion_storm(int hex);
void storm_damage_hex(int hex);

// Whether a change to a space hex is shown to the viewing player: the hex
// can be seen and is explored by the viewer, and the space view is not
// frozen or the hex was in sight before the freeze.
bool space_hex_change_shown(int hex);
