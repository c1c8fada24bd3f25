// The unit command layer: how every player acts on units. The human reaches
// it through the map commands and hex clicks, the computer players call it
// directly. Buying, making a unit current, stepping to the next unit, undoing
// a move, looking at a planet's terrain and the badge switch live here; the
// services that restore a unit are in rules/unit_services.h.
#pragma once
#include <cstdint>

#include "world/unit_selection.h"

struct map_record;
struct unit;

void clear_unit_selection(unit_selection_record* selection);

// Buys a unit of the type for the player and places it at the hex of the
// map (a Neutronium Bomb goes off there instead). 0 when the purchase check
// refuses (nothing changes), else 1. Callers check price and placement
// first: an undeployable or unaffordable purchase past the check is fatal.
int purchase_unit(unit_selection_record* selection, int slot, int type_index, int hex, map_record* map);
// 0 for a null unit or one not standing on a map; otherwise focus_unit.
int select_unit(unit_selection_record* selection, unit* u);
// Makes the unit current: its map becomes the current map (the view stays),
// a visible unit is brought into view, and the unit is selected with its
// range when it is of the side to move and no installation. 1 when it is
// now the selected unit.
int focus_unit(unit_selection_record* selection, unit* u);
// Steps from the selected unit to the next (backwards 0) or previous own
// unit on its map, installations skipped, and centres the view on it.
void select_next_unit(unit_selection_record* selection, int backwards, int refresh);
// Selects a unit at its own hex again after the planet view (fatal 342).
void reselect_unit(unit* u);
// Selects a unit at its hex and centres the view on it (fatal 476).
void select_and_center_unit(unit* u);
// Map command Undo Move.
void undo_move(unit_selection_record* selection);
// Ends the local side's ground turn and goes back to the space view.
void leave_ground_map(unit_selection_record* selection);
// Map command View Planet Terrain: the planet next to the selected ship is
// seen by its race, and with enter set shown in place of the space map.
void view_planet_terrain(int enter);
// Switches the tech-level badges on units (F1).
void toggle_tech_badges(int redraw);

// The shared steps of the commands. A command that costs RP takes the price
// from the player, redraws the viewing player's RP line and adds the price
// to the ground (ground 1) or space spending tally.
void charge_player(int slot, int ground, int price);
// Before a computer player's command on a unit the viewing player can see,
// a pause so that the watcher can follow it.
void pace_computer_action(const unit* u);
