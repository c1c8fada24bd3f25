// Unit services: resupply of fuel and ammunition, repair of damaged steps,
// replacement of lost steps (beyond full strength for experienced units),
// upgrade to a higher tech level, and the experience setters. Each takes the
// command context first; refusals leave the unit and the player unchanged
// and give their reason as text.
#pragma once

struct unit;
struct unit_selection_record;

// The size of the services' text buffers.
inline constexpr int kServiceTextSize = 160;

// Resupplies the unit. automatic 0 for a human owner is the map command:
// the result goes to the message line and the unit's movement is used up.
// 1 when supplied, else 0.
int supply_unit(unit_selection_record* selection, unit* u, int allow_enemy, int automatic);
// Repairs damaged steps for RP; the steps repaired.
int repair_unit(unit_selection_record* selection, unit* u);
// Buys back lost steps (with elite, one step above full strength); a human
// owner's space unit is repaired first. The steps replaced (for a computer
// owner, repaired and replaced).
int unit_replacements(unit_selection_record* selection, unit* u, int elite);
// Raises the unit's tech level by up to levels; the levels gained.
int upgrade_unit(unit_selection_record* selection, unit* u, int levels, int redraw, int message);
// Experience level := total / 100, points := total % 100.
unit* set_unit_experience(unit_selection_record* selection, unit* u, int total);
// Adds to the total experience, at most 500.
unit* add_unit_experience(unit_selection_record* selection, unit* u, int amount);

// The halves of the services (text: kServiceTextSize characters or null).
int apply_supply(unit_selection_record* selection, unit* u, int allow_enemy, char* text);
int apply_repair(unit_selection_record* selection, unit* u, char* text);
int replacement_quote(unit_selection_record* selection, unit* u, int adjacent_enemies, int* out_experience,
                      int* out_cost, int elite, char* text);
int apply_replacements(unit_selection_record* selection, unit* u, int elite, char* text);
int repair_selected_unit(unit_selection_record* selection);
int ai_repair_unit(unit_selection_record* selection, unit* u);
int human_replacements(unit_selection_record* selection, unit* u, int elite);
int ai_replacements(unit_selection_record* selection, unit* u, int elite);
// 1 when the unit is on no map, or its hex or a neighbour holds a city of
// its race or any landing zone.
int near_city_or_landing_zone(const unit* u);
