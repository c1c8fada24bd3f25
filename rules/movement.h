// Moving units: choosing the unit to move, walking it hex by hex along the
// cheapest path of the move map with the rules that end a move early, the
// charge in points and fuel, the record that lets the last move be taken
// back, the move without animation of the computer players and the
// re-registration of a unit from one hex to another.
#pragma once

struct map_record;
struct unit;

// 1 when the unit belongs to the player to move on its map and is not spent
// (a unit is spent when it has its moved flag and no points or no fuel left).
int unit_may_act(const unit* u);
// The unit shown in the hex when it is of the race to move on the map
// (installations only when included; only units that may act when asked):
// null when there is none.
unit* selectable_unit_at_hex(map_record* map, int hex, int only_may_act, int include_installations);
// Selects that unit of the hex: shows its go-to path or computes its range.
// 1 when a unit was selected.
int select_unit_at_hex(map_record* map, int hex, int only_may_act, int include_installations, int refresh_sight);
// Selects the given unit of the race to move: a local human's unit with a
// go-to path is only selected, any other gets its range. 1 when selected.
int select_given_unit(unit* u, int include_installations, int refresh_sight);
// Moves the selected unit along the move map's path to the target hex, step
// by step, waiting a quarter of step_delay_ms per visible step. 1 when the
// move may be taken back, else 0 (also when there is no path: then nothing
// changes).
int move_selected_unit(int target, int step_delay_ms, int keep_in_view);
// Takes the last move back: hex, points, fuel, moved flag and the sight the
// move added. The unit stays selected with its range.
void undo_last_move();
// Finishes the move of a unit that has used movement when the player turns
// away from it.
void refresh_moved_unit(unit* u);
// Forgets the last move (it can no longer be taken back).
void clear_last_moved_unit();
// The unit whose last move may be taken back, or null.
unit* last_moved_unit();
// The recorded start hex of the last move (-1 with none).
int last_move_previous_hex();
// Moves a unit along the move map's path at once, without animation and
// without stopping early; unless keep_range, its range is computed again and
// it is selected.
void apply_path_move(unit* u, int target, int keep_range);
// Moves the unit's entry in the hex layers from one hex to another (the unit
// left in the other layer is shown again) and sets its hex.
void relocate_unit_layer(unit* u, int from, int to);
// The unit's picture moves from one cell to another (facing the way it
// moves) and its faces-left flag follows the cell.
void move_unit_picture(unit* u, int from, int to);
// A unit that ends a move on a City hex of a planet: the city is captured for
// the race (announced on the shown planet), the planet's cities pass to the
// race when its owner has no defenders left, and the invasion is decided.
void enter_city_hex(map_record* map, int hex, int race);
