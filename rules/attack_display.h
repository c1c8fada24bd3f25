// The staging of attacks and of single computer moves on the shown map, and
// the pacing clock that spaces the staged steps so that a watching player
// can follow them.
#pragma once
#include <cstdint>

struct unit;

// Stages the start of an attack of the selected unit on the target: both
// units in view, the target marked, the attacker marked as moved.
void attack_display_begin(unit* target);
// Stages the end of an attack.
void attack_display_end();
// Before a computer attack is resolved: when the shown view is the
// attacker's and had to scroll to show both units, it is redrawn.
void attack_display_show_pair(const unit* attacker, const unit* target);
// One visible move of a computer unit (the selected unit) to a hex; applied
// at once when its map is not shown.
void animate_move_step(unit* u, int hex);
// Restarts the pacing clock; returns its time.
uint32_t pacing_start();
// Waits until a quarter of ms has passed since pacing_start, only while the
// current map is shown.
void pacing_wait(int ms);
