// The computer players' one way of moving a unit, with its silent refusals,
// and the two small per-unit records they keep: the destination stack and
// the patrol history.
#pragma once

struct unit;

// Moves the selected unit to a hex of its reachable range through the same
// path move as a human move. Refuses silently (the reason is kept in
// ai_last_refusal) a null unit, one that is not selected, a bad or dead
// record, or one that moved and attacked; a move to its own hex changes
// nothing. file and line name the caller; the move does not use them.
void ai_move_unit_checked(unit* u, int hex, const char* file, int line);
// ai_move_unit_checked, made only when the hex is not the unit's own.
void ai_move_to(unit* u, int hex);
// The reason of the last refused move (for inspection; null before any).
extern const char* ai_last_refusal;

// Pushes a hex (-1: the unit's hex) as the unit's current destination; the
// oldest of four is dropped. Returns the hex.
int push_unit_destination(unit* u, int hex);
// Pops the current destination (-1 when the stack is empty).
int pop_unit_destination(unit* u);
// Rotates the eight history hexes one place forward. Returns 1.
int shift_unit_history(unit* u);
