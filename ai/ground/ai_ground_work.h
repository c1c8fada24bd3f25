// The working state of one computer ground turn, shared by the frame, the
// preambles and the tactics: the planet and race, which side plays, the
// handled unit's reachable hexes and the other races' units (both nearest
// first), the attack range and the combat record of the turn. The two lists
// are sized to what the planet holds and keep their room from turn to turn,
// so that handling a unit allocates nothing.
#pragma once
#include <cstdint>

#include "rules/combat.h"

struct map_record;
struct unit;

struct ground_turn_work {
  map_record* planet = nullptr;
  int race = 0;
  bool defender = false;
  int32_t* hexes = nullptr;  // the handled unit's reachable hexes
  int hex_count = 0;
  unit** others = nullptr;  // live units of the other races on the planet
  int other_count = 0;
  int range = 0;
  combat_result result{};
};
extern ground_turn_work ground_work;

// Starts a ground turn of the race on the planet: lists emptied, combat
// record cleared.
void ground_work_begin(map_record* planet, int race, bool defender);
// Lists the selected unit's reachable hexes into the hex list, nearest first.
void ground_list_reachable(unit* u);
// Lists the live units of the races other than the turn's race on the unit's
// map into the other-units list, nearest to the unit first.
void ground_collect_others(unit* u);

// The distance of two hexes of the turn's planet (2 when one is off the map).
int ground_distance(int a, int b);
// The elite flag of a replacement: a chance of 0.4, at skill 3 another of
// 0.5, at skill 4 another of 0.6.
int ground_elite_draw();
// A unit in the air that should fly home: 2 ammunition or less (and not all
// it carries), or 4 steps or less.
bool ground_weak_in_the_air(const unit* u);
// The planet's unit list as it stands when a loop begins, and its k-th unit
// while the record still holds that unit on the planet (else null): a unit
// killed or taken away meanwhile (in its own attack, say) is passed over, and
// no loop reads a freed record's links.
int ground_snapshot_units(map_record* planet);
unit* ground_snapshot_unit(int k, const map_record* planet);
// Moves the unit to the hex when it differs from its own.
void ground_move(unit* u, int hex);

// The steps of a unit with enough fuel: replacements, idle chance, city
// hold and the reachable-hexes block with its class dispatch.
void ground_tactics(unit* u);
// A unit short of fuel: refit, withdraw, or fight where it stands.
void ground_low_fuel_mode(unit* u);
// The defender's purchases before its units move, its AA bought beside a
// Military Complex that enemy aircraft approach, and its strike near a
// pressed city (1 when it struck; the unit is then done).
void defender_preamble();
void defender_complex_block(unit* complex);
int defender_near_enemy_block(unit* u);
// The invader's withdrawal test, replacements and Neutronium Bomb. 0 when it
// gives up its turn on the planet.
int invader_preamble();
