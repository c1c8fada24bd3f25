// Computer players' purchasing services that the planet development calls
// before the purchasing exists. Each is replaced in place when it arrives.
#pragma once
#include <cstdint>
#include <vector>

struct map_record;
struct unit_type;

// Stands for the tech level of a purchase: the lowest level of the race's class (at least 1).
int ai_pick_tech_level(int ground, int race, int unit_class);
// Stands for the placement choice: the first placement hex the rules list (0 and -1 when none).
int ai_pick_placement_hex(map_record* map, int race, const unit_type* type, int32_t* out);
// Stands for the class purchase on a planet: only records the call in class_purchases_asked.
void ai_purchase_class_on_planet(int race, map_record* planet, int have, int want, int unit_class, int32_t* budget);
// Stands for the count of the race's live units of a class (-1: all, less militia and installations as flagged) on a map.
int count_own_units_of_class(map_record* map, int race, int unit_class, int skip_militia, int skip_installations,
                             int32_t* strength);

// The class purchases asked for so far (tests).
struct class_purchase_call {
  int race;
  map_record* planet;
  int have, want, unit_class;
  int32_t budget;
};
extern std::vector<class_purchase_call> class_purchases_asked;
