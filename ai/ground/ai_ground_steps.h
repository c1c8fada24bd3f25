// The class tactics of a computer ground unit in a planet battle, to which
// the class dispatch hands a unit with enough fuel: the fire-support steps
// of artillery, militia and anti-aircraft units (an anchor at an own city or
// installation, fire and step back, close in), the air steps (fuel home,
// hunt the weak, press the nearest, refuel), and the destination and attack
// steps of every other class (destination stack, first strike, approach
// loop, city march, hunt, refit and last resort). Each ends the unit's
// handling for the turn. They work on the running ground turn's lists
// (ai/ground/ai_ground_work.h).
#pragma once
#include <cstdint>

struct unit;

void ai_ground_fire_support_steps(int race, unit* u);
void ai_ground_air_steps(int race, unit* u);
void ai_ground_destination_steps(int race, unit* u);

// The pieces the three share.
// Chooses a target within the range on the other-units list as it stands
// (not rebuilt) and attacks it (ground combat). 1 when a target was chosen.
int ground_fire_at_target(unit* u, int range);
// The record still holds the unit noted before (same id, not dead, on the
// turn's planet). A unit killed meanwhile (in its own attack, say) is done:
// only its record's identity is looked at, nothing it linked to.
bool ground_unit_stands(const unit* u, int32_t id);
// The hex holds a unit in the unit's own layer (air or ground).
bool ground_hex_taken_for(const unit* u, int hex);
// Moves the unit to the hex when it differs from its own and the rules let
// it go there (reachable and free); a refused move does nothing.
void ground_move_checked(unit* u, int hex);
