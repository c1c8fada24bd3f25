// A computer player's space units in its space turn: the walk over its unit
// list (Orbital Stations fire, Space Docks buy defenders, ships explore,
// resupply, take the chain of fuelled-unit blocks or fight in place) and the
// working state that every block of that walk shares.
#pragma once
#include <cstdint>
#include <vector>

struct combat_result;
struct unit;

// A unit remembered across steps that may destroy it: it counts only while
// its record still carries the unit magic, the same id and no dead mark.
struct ai_unit_handle {
  unit* u = nullptr;
  int32_t id = 0;
  static ai_unit_handle of(unit* u);
  bool alive() const;
};

// The working state of one ai_move_space_units call, shared by its blocks
// and not reset between units (unless a block says so).
struct ai_space_work {
  int race = 0;
  // The visible units of other races, nearest the handled unit first (or
  // every unit of other races after collect_other_race_units).
  std::vector<unit*> enemies;
  int enemy_count = 0;
  // The handled unit's reachable hexes, nearest first, pruned in place.
  std::vector<int32_t> reachable;
  int reachable_count = 0;
  // The range handed to the target choice, the hex filter and the withdraw
  // steps: a block sets it before use, or sees what earlier blocks left.
  int working_range = 0;
  ai_unit_handle target;
  ai_unit_handle attacker;
  int hex_before_attack = -1;
  combat_result* result = nullptr;
};
ai_space_work& ai_space_state();

// Plays every space unit of the race once (fatal 1962 outside 0..6).
void ai_move_space_units(int race);

// The units of the space map of other races than the race that stand in
// sight and are revealed, in map list order (no table limit). The count.
int ai_visible_space_units(int race, std::vector<unit*>& out);
// The same, with the hex each listed unit stands on.
int ai_visible_space_units(int race, std::vector<unit*>& out, std::vector<int32_t>& hexes);
// Forgets the answer ai_visible_space_units keeps for its next ask.
void ai_forget_visible_space_units();
// Lists the visible units of other races (every one present, no table
// limit), drops the hexes unsafe near them from the reachable hexes and sorts
// the list by distance from the unit.
void ai_list_space_enemies(unit* u);
// Strikes the unsafe hexes out of the working reachable hexes near the
// listed enemies, as ai_classify_targets over the working lists does (the
// same hexes, the same draws).
int ai_classify_listed_enemies(int race, unit* u, int radius, int planet_rule, int prediction);
// Lists the unit's reachable hexes anew into the working state, nearest first.
void ai_list_space_reachable(unit* u);
// Chooses a target within range r among the listed enemies and attacks it.
// 1 when it attacked, 0 when no target was chosen.
int ai_space_attack_step(unit* u, int r);

// The enemies listed at the end of the last ai_move_space_units of any race
// (at most 2048, the nearest to its last unit first), those still alive.
std::vector<unit*> ai_saved_enemies();

// Back to the state of a new game: nothing saved, nothing listed.
void ai_reset_space_units();
