// How the computer players spend their resource points: the purchase turn
// with its RP bank and budget split, the tech level of a purchase, upgrades
// and repairs, the standard buy of one unit, the class purchase on a planet,
// the opening schedule, the space fleet and planet purchases, and the hex a
// bought unit is placed on. Every buy goes through can_buy_unit and
// purchase_unit like a human player's; a buy that the rules refuse is
// skipped silently.
#pragma once
#include <cstdint>

struct map_record;
struct unit_type;

// ---- Purchase turn ---------------------------------------------------------
// The end of a computer race's space turn: census, opening schedule, upgrades
// and repairs in space and on planets, budget split, planet purchases and the
// space fleet. Returns 0.
int ai_purchase_turn(int race);
// Moves RP between the player's RP and AI bank, may grant a bonus, and
// writes the space and planet shares of this turn.
void ai_split_budget(int race, int32_t* space_share, int32_t* planet_share);

// ---- Tech level, upgrades, repairs, counts ---------------------------------
// The tech level (1..6) at which the race buys the class (ground 0 space,
// 1 ground): one below the best it may buy, the best by chance for some races.
int ai_pick_tech_level(int ground, int race, int unit_class);
// Upgrades and repairs the player's units on the space map (mode 0) or on
// planets (mode 1). 0 when the player had 10 RP or less, else 1.
int ai_upgrade_and_repair(int mode, int race);
// The race's live units of a class (-1: all, less militia and installations
// as flagged) on a map; strength receives their summed weighted strength.
// 0 for a race outside 0..6 (strength then untouched).
int count_own_units_of_class(map_record* map, int race, int unit_class, int skip_militia, int skip_installations,
                             int32_t* strength);

// ---- Buying one class --------------------------------------------------------
// Buys at most one unit of the class on the map (space class on the space
// map, ground class on a planet).
void ai_buy_class(map_record* map, int race, int unit_class);
// Up to want - have units of a ground class on the planet within the budget,
// which drops by each price (Tech Facilities go through
// ai_buy_tech_facility and leave it alone).
void ai_purchase_class_on_planet(int race, map_record* planet, int have, int want, int unit_class, int32_t* budget);

// ---- Placement -------------------------------------------------------------
// Chooses the hex for a unit of the type that the race buys on the map: 1
// and the hex, or 0 when the purchase is not to be made (out -1 when the
// rules list no hex). Race 7 gets 0 and -1.
int ai_pick_placement_hex(map_record* map, int race, const unit_type* type, int32_t* out);

// ---- Purchase steps ----------------------------------------------------------
// The opening schedule of random wars and RP-only starts, or the standing
// rules of every other turn. May raise ai_skill from 2 to 3 for good.
void ai_opening_purchases(int race);
// The space fleet within the space share.
void ai_purchase_space(int race, int32_t budget);
// The planets in battle, one new planet developed, then the garrisons
// within the planet share. Returns the planet rotation start stored.
int ai_purchase_planets(int race, int32_t share);
// During a ground battle: purchases for one planet within the budget.
// Returns the planet rotation start stored.
int ai_purchase_battle_planet(int race, int32_t budget, map_record* planet);
// Combat units at a planet up to the free room of the race's transports next
// to it (x must lie in 0..99999 and is otherwise unused). Returns the planet
// rotation start stored.
int ai_purchase_transport_load(map_record* planet, int race, int x, int32_t* budget);

// 1 until the first threat to a computer player of an opening game is seen;
// ai_reset sets it again at every game start and load.
extern int32_t ai_no_threat_yet;
