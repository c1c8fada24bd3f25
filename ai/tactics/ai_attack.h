// How a computer unit attacks: the same sequence as a human attack (the
// attacker selected, the rules' attack test, defensive fire, the combat
// calculation and its application, the same display and pauses), the
// prediction whether an attack would destroy its target, and the attack on
// the nearest hostile unit of a class.
#pragma once
#include <cstdint>

struct combat_result;
struct unit;

// Kind 0 space combat, 1 ground combat. 1 when a unit gave defensive fire or
// the combat was fought; 0 when the rules refuse the attack (nothing done).
int ai_attack_unit(unit* attacker, unit* target, int kind, combat_result* result);
// 1 when the combat calculation (space on the space map, ground elsewhere)
// destroys the target in either fire phase. Applies nothing, but draws from
// the generator and marks a computer target's player as attacked.
int predict_combat(unit* attacker, unit* target);
// After an attack the attacker's turn goes on only while it is the selected
// unit: a unit of its side lost in the fight clears the selection, and so
// does the box that ends a planet battle when it closes back to the map.
// True when the unit is selected, selecting it again when it still stands
// on its map and, on a planet, the battle goes on; false when it is done.
bool ai_reselect_after_attack(unit* u);
// Finds the nearest unit of the class hostile to the race, moves next to it
// and attacks it. 1 when it attacked.
int ai_attack_nearest_of_class(unit* u, int race, int unit_class, int kind, const int32_t* hexes, int count);
