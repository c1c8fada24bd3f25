// The move map: for one unit at a time, where it can go this turn and what
// each step costs. One static table of a record per hex, rebuilt by every
// range computation, the price of a step, the flood fill that finds the
// range and tints it on the unit's view, and the queries that the map click,
// the movement code and the computer players ask of the finished table.
// Nothing here allocates.
#pragma once
#include <cstdint>

#include "world/map.h"

struct unit;
struct tactical_map;

struct move_map_entry {
  int16_t predecessor;  // hex the cheapest known path enters from; 0 none
  uint8_t cost;         // points so far: 0 never looked at, 255 looked at, not reached
  uint8_t fuel;         // fuel so far
  uint8_t unit_marks;   // what stands in and next to the hex (MM_*)
  uint8_t search_marks; // results of the search (MS_*)
};

// Unit marks. A foreign unit is one of another player slot, whatever the
// relations between the two races.
constexpr uint8_t MM_NEXT_TO_FOREIGN = 0x01;          // next to a foreign unit that is no installation
constexpr uint8_t MM_SURFACE_UNIT = 0x02;             // a space unit, or a ground unit not in the air
constexpr uint8_t MM_AIR_UNIT = 0x04;                 // a ground unit in the air layer
constexpr uint8_t MM_BUILDING = 0x08;                 // an installation or a Military Complex hex
constexpr uint8_t MM_FOREIGN_SURFACE = 0x10;
constexpr uint8_t MM_FOREIGN_AIR = 0x20;
constexpr uint8_t MM_BLOCKING = 0x40;                 // own units, foreign ground units, seen foreign ships
constexpr uint8_t MM_NEXT_TO_FOREIGN_SURFACE = 0x80;  // next to a foreign surface unit, no installation

// Search marks.
constexpr uint8_t MS_NEXT_TO_BLOCKING = 0x01;    // next to a blocking foreign unit
constexpr uint8_t MS_NEXT_TO_FOREIGN_AIR = 0x02;
constexpr uint8_t MS_REACHABLE = 0x04;
constexpr uint8_t MS_START = 0x08;
constexpr uint8_t MS_NEXT_TO_HIDDEN = 0x10;      // next to a foreign unit that does not block
constexpr uint8_t MS_TINTED = 0x20;

extern move_map_entry move_map[MAX_HEXES];

// Movement points to enter the hex; fuel receives the fuel of the step.
// force prices the true terrain whether or not the unit's race explored it
// (a computer turn always does).
int move_cost(const unit* u, int hex, int* fuel, int force);
// Clears the table and writes the unit marks of every unit of the current
// map, seen from the owner of the given unit.
void mark_zones_of_control(const unit* u);
// Fills the move map for the unit, tints its range on its view and makes it
// the range unit. With refresh_sight the side's sight is updated first, the
// last move can no longer be undone and the shown range is cleared.
int compute_move_range(unit* u, int refresh_sight);
// Untints the range (and the selected unit's go-to path) and forgets the
// range, the range unit and the selected unit.
void clear_move_range();
// Untints the range without deselecting; a computer's range stays on screen
// for a moment first.
void end_range_display();
// The selected unit's range again (fatal 3431 without one).
void recompute_move_range();
// Forgets the range list, its view and the last moved unit without touching
// cells (after a saved game is loaded, the views are new).
void reset_move_highlights();
// Puts the current map's view into movement display (range tint).
void set_map_view_normal();
// 1 when a unit is selected and the hex is reachable, not its own and not taken.
int hex_reachable(int hex);
// 1 when the unit could stand in the hex.
int hex_free_for_unit(const unit* u, int hex);
// The listed range hexes (highlight order) that are reachable and free, when
// the unit is both the range unit and the selected unit; else 0 and an empty
// list.
int list_reachable_hexes(const unit* u, const int32_t** out);
// Sets the blocking mark of one hex (a hex newly seen during a move).
void mark_hex_blocking(int hex);
// Tells the move map that an entry was written outside the range search
// (a go-to order's steps), so that the next clear takes it back.
void note_move_map_write(int hex);

// The unit whose range the move map holds, or null.
unit* range_unit();
// The tinted hexes of the shown range, in tint order, and their view.
int range_highlight_count();
const int32_t* range_highlight_hexes();
tactical_map* range_view();
// Forgets every range and move record of the game (world reset).
void reset_movement_state();
