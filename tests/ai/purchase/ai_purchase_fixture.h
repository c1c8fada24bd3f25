// The computer players' test world for purchases: the AI world with class
// purchases carried out, unit types put up for sale per race, class and tech
// level (with their tech ranges), and own planets with Space Docks.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/ai_census.h"
#include "ai/purchase/ai_purchase.h"
#include "tests/ai/ai_fixture.h"
#include "world/cargo.h"
#include "world/unit_types.h"

namespace aitest {

class Purchases : public AiWorld {
 protected:
  void SetUp() override {
    AiWorld::SetUp();
    take_class_purchases = false;
    build_tech_ranges();
  }
  void TearDown() override {
    AiWorld::TearDown();
    build_tech_ranges();  // from the emptied tables
  }

  // A type of the race and class at the tech level, for sale at the cost
  // with the purchase chance; returns its index.
  int sell(int race, int cls, int ground, int level, int cost, int chance = 50) {
    unit_type t = ground ? trooper(race, cls) : ship(race, cls);
    t.tech_level = level;
    t.cost = cost;
    t.ai_purchase_chance = chance;
    t.installation = ground ? (cls >= 14 && cls <= 22) : cls == 26;
    t.soft_attack = t.hard_attack = ground ? 2 : 0;
    t.ray_attack = t.missile_attack = ground ? 0 : 2;
    const int index = add_type(t);
    (ground ? ground_type_table[race][cls] : space_type_table[race][cls])[level] = index;
    build_tech_ranges();
    return index;
  }
  int sell_ship(int race, int cls, int cost = 50, int chance = 50) { return sell(race, cls, 0, 1, cost, chance); }
  int sell_trooper(int race, int cls, int cost = 20, int chance = 50) { return sell(race, cls, 1, 1, cost, chance); }

  // A unit of a type from the table, ready to act.
  unit* unit_of(map_record& m, int hex, int type) {
    unit* u = new_unit(&m, hex, type);
    u->set(UNIT_MOVED, false);
    u->movement_used = 0;
    return u;
  }
  // The planet owned by the race, in its player's list, with a Space Dock
  // unit beside it on the space map (dock_hex < 0: none).
  void docked_planet(int index, int race, int dock_hex) {
    own_planet(index, race);
    if (dock_hex < 0) return;
    const int dock = space_type_table[race][26][1] >= 0 ? space_type_table[race][26][1] : sell_ship(race, 26, 80, 0);
    unit_of(space_map, dock_hex, dock);
    planet_maps[index].space_docks = 1;
  }

  // A city of the race on Terra.
  void city_at(int hex, int race = 0) {
    new_city(&planet(), hex, race);
    planet().hexes[static_cast<size_t>(hex)].flags |= HEX_CITY;
    ++planet().tallies[race][TALLY_CITIES];
  }
  // Every hex of Terra a lake but these (and those a unit stands on).
  void only_land(std::vector<int> land) {
    for (int h = 0; h <= planet().last_hex; ++h) {
      HexState& s = planet().hexes[static_cast<size_t>(h)];
      if (s.ground == nullptr && std::find(land.begin(), land.end(), h) == land.end()) s.flags |= HEX_LAKE;
    }
  }

  int own(map_record& m, int race, int cls) {
    int32_t strength = 0;
    return count_own_units_of_class(&m, race, cls, 0, 0, &strength);
  }
  int ships(int race, int cls) { return own(space_map, race, cls); }

  // The classes of the race's units on a map, in the order bought (the
  // player's list holds the newest first).
  std::vector<int> classes_on(const map_record& m, int race) {
    std::vector<int> out;
    for (const unit* u = players[race_slot[race]].units; u != nullptr; u = u->next_of_owner)
      if (u->map == &m && !u->has(UNIT_DEAD)) out.insert(out.begin(), u->type->unit_class);
    return out;
  }
};

}  // namespace aitest
