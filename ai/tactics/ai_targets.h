// What a computer unit attacks: the target filters (the weakest acceptable
// target of a class within a distance, weapon reach, the first weak hostile
// unit in reach, enemy contact) and the two choosers built from them, one
// for space units and one for units on a planet. Candidate lists hold the
// other races' units sorted nearest first; a chosen target is returned as
// an index into the list. Units carried in a transport are passed over.
#pragma once
#include <cstdint>

struct unit;

// The weakest candidate of the class (-1: any installation) within distance r
// that survives the filters (layer, own race, hostility, strength veto with a
// random tolerance, refused attacker classes). 1 and out index when found.
int ai_find_target_of_class(unit* u, int r, int target_class, unit* const* candidates, int count, int* out);
// 1 when the attacker's weapons reach the target.
int ai_target_in_weapon_range(const unit* attacker, const unit* target);
// The first hostile candidate within distance r whose effective strength is
// at most s.
int ai_any_target_in_range(unit* u, int r, int s, unit* const* candidates, int count, int* out);
// 1 when a unit that is not allied stands in contact (zone of control).
int unit_in_enemy_zoc(const unit* u);

// How far another race's rank must exceed a unit's before the race (0..6)
// weighs it as much stronger (or vetoes it as a target): 4, one more late in
// a war with a big fleet, more again (with draws of 0.2 and 0.1) while the
// race's fleet leads the other's by far.
int ai_fleet_margin(int race, int other_race);

// The space unit's target by its race's program for its class (kind 0).
int ai_choose_target(int race, unit* u, int max_distance, unit* const* candidates, int count, int* out);
// The planet unit's target by its race's plan for its class (kind 1).
int ai_choose_ground_target(int race, unit* u, int max_range, unit* const* candidates, int count, int* out);
