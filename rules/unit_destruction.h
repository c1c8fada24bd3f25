// Unit destruction and Neutronium Bombs: the one way a unit leaves the game,
// with its cargo, the loss statistics and the consequences (a failed
// invasion, an eliminated player), and the bomb that destroys everything on
// its hex and around it.
#pragma once

struct map_record;
struct shape_table;
struct unit;
struct unit_selection_record;

// Removes the unit (and first its cargo) from the game; disband 1 when its
// owner disbands it (the loss is not counted). Returns 0.
int kill_unit(unit_selection_record* selection, unit* u, int disband);
// Turns a record that left every list into a free one (magic 0, hex 999999,
// the dead flag) at the head of the free list.
unit* free_unit(unit_selection_record* selection, unit* u);
// A bought Neutronium Bomb goes off at the hex of the map: the animation when
// the hex is seen, then nuke_hexes.
void detonate_nuke(unit_selection_record* selection, map_record* map, int hex);
// Destroys every unit on the hex and its six neighbours, of every race.
void nuke_hexes(unit_selection_record* selection, map_record* map, int hex);
// The bomb's animation file, read on first use and kept (tests).
const shape_table* nuke_shapes();
// Forgets the bomb's animation (tests: another game folder).
void reset_nuke_shapes();
