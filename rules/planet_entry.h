// Planet entry and invasion states: the step from the space map into a
// planet's ground phase. For a human space player it decides whether the
// planet's invasion begins, continues or is already decided; for a computer
// space player it prepares the planet for the computer's ground phase.
#pragma once

struct map_record;
struct unit_selection_record;

// Enters the planet's ground phase for the space map's player to move.
void start_ground_phase(unit_selection_record* selection, map_record* planet);
// Makes the planet the current map, and the shown map when a local human
// takes part in or watches its battle.
void enter_planet_map(map_record* planet);
// The battle of ground_phase_planet starts: invader found, war declared.
void invasion_begins(unit_selection_record* selection);
// Back to the running battle of ground_phase_planet.
void invasion_continues(unit_selection_record* selection);
// ground_phase_planet is wholly its owner's.
void invasion_over(unit_selection_record* selection);
// Prepares the planet for a computer space player's ground phase.
void ai_enter_planet(unit_selection_record* selection, map_record* planet);
// A battle nobody local watches: the space view stays shown (made current
// again when another view was), while the current map and its hexes are
// the planet's.
void show_space_view_behind(map_record* planet);
