// The ships a computer race sees on the space map: those of other races on
// the hexes in sight, a Subether Ship only where the viewer finds it, in the
// order of the map's list; asked again after moves, deaths, sight changes,
// a planet changing hands, a Space Dock taken with it and another viewer,
// the answer is the one worked out from the map's whole list; what happens
// on a planet's map leaves it as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ai/space/ai_space_units.h"
#include "base/bitset.h"
#include "rules/conquest.h"
#include "rules/movement.h"
#include "tests/ai/space/ai_ship_fixture.h"
#include "world/game_rules.h"
#include "world/unit_types.h"

namespace {

class VisibleUnits : public aitest::ShipWorld {
 protected:
  // The map's whole list: ships of other races on hexes in sight that the
  // viewer finds.
  static std::vector<unit*> walked(int race) {
    std::vector<unit*> out;
    for (unit* e = space_map.units; e != nullptr; e = e->next_on_map)
      if (e->type->race != race && e->hex >= 0 && bitset_test(e->hex + 1, space_map.in_sight) &&
          the_rules.subether_ship_revealed(e->hex, 0))
        out.push_back(e);
    return out;
  }
  static std::vector<unit*> visible(int race) {
    std::vector<unit*> out{nullptr};
    const int n = ai_visible_space_units(race, out);
    EXPECT_EQ(static_cast<int>(out.size()), n);
    return out;
  }
  static bool holds(const std::vector<unit*>& list, const unit* u) {
    return std::find(list.begin(), list.end(), u) != list.end();
  }
  void destroy(unit* u) {
    unlink_unit_from_map(u);
    unlink_unit_from_player(u);
    release_unit_record(u);
  }
};

TEST_F(VisibleUnits, AskedAgainAfterEveryChangeTheAnswerIsTheWalks) {
  unit* own = ship_at(1, 3, at(10, 10));
  unit* near = ship_at(0, 3, at(12, 10));
  unit* far = ship_at(2, 6, at(30, 20));
  unit* other = ship_at(0, 17, at(20, 5));
  // Race 2's Subether Ship by a planet race 2 holds.
  map_record& held = add_planet(2, at(25, 15));
  held.owner = 2;
  const int planet_hex = held.planet_hex;
  unit* sub = ship_at(2, kSpaceClassSubether, at(25, 14));
  int beside_sub = -1;
  int next[6];
  the_rules.hex_neighbours(sub->hex, next, &space_map);
  for (int h : next)
    if (h >= 0 && h != planet_hex && the_rules.map_hex_distance(&space_map, h, planet_hex) > 1) beside_sub = h;
  ASSERT_GE(beside_sub, 0);
  ship_at(1, 3, at(11, 12));
  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<unit*> seen;  // by race 1
  };
  const Step steps[] = {
      {"placed", [] {}, {other, far, near}},
      {"asked again", [] {}, {other, far, near}},
      {"a ship moved", [&] { relocate_unit_layer(near, near->hex, at(14, 14)); }, {other, far, near}},
      {"the hex of one out of sight", [&] { bitset_reset(far->hex + 1, space_map.in_sight); }, {other, near}},
      {"back in sight", [&] { bitset_set(far->hex + 1, space_map.in_sight); }, {other, far, near}},
      {"the planet by the Subether Ship the viewer's",
       [&] { held.owner = 0; },
       {sub, other, far, near}},
      {"held by race 2 again", [&] { held.owner = 2; }, {other, far, near}},
      {"a viewer's ship next to it",
       [&] { relocate_unit_layer(other, other->hex, beside_sub); },
       {sub, other, far, near}},
      {"race 2 viewing", [&] {
         relocate_unit_layer(other, other->hex, at(20, 5));
         game_state.viewing_slot = race_slot[2];
       },
       {sub, other, far, near}},
      {"race 0 viewing again", [&] { game_state.viewing_slot = race_slot[0]; }, {other, far, near}},
      {"a ship destroyed", [&] { destroy(far); }, {other, near}},
  };
  for (const Step& s : steps) {
    s.change();
    SCOPED_TRACE(s.what);
    // Asked first with the hexes (after a change, from the walk), then
    // without (from the answer kept): the same ships, each with the hex it
    // stands on.
    std::vector<unit*> with{nullptr};
    std::vector<int32_t> hexes{-5};
    const int n = ai_visible_space_units(1, with, hexes);
    const std::vector<unit*> got = visible(1);
    EXPECT_EQ(walked(1), got);
    EXPECT_EQ(s.seen, got);
    EXPECT_FALSE(holds(got, own));
    EXPECT_EQ(static_cast<int>(got.size()), n);
    EXPECT_EQ(got, with);
    std::vector<int32_t> stand;
    for (const unit* e : got) stand.push_back(e->hex);
    EXPECT_EQ(stand, hexes);
    std::vector<int32_t> kept_hexes;
    ai_visible_space_units(1, with, kept_hexes);
    EXPECT_EQ(stand, kept_hexes);
  }
  // A Space Dock by the planet changes hands with it, nothing moving: it is
  // no longer another race's.
  unit_type dock_type = ship(0, kSpaceClassSpaceDock);
  dock_type.installation = 1;
  unit* dock = put(space_map, at(25, 16), dock_type);
  EXPECT_TRUE(holds(visible(1), dock));
  EXPECT_TRUE(holds(visible(1), dock));
  unit_type taken = ship(1, kSpaceClassSpaceDock);
  taken.installation = 1;
  const int level = taken.tech_level;
  const int kept_entry = space_type_table[1][kSpaceClassSpaceDock][level];
  space_type_table[1][kSpaceClassSpaceDock][level] = add_type(taken);
  capture_planet_installations(&held, 1);
  space_type_table[1][kSpaceClassSpaceDock][level] = kept_entry;
  ASSERT_EQ(1, dock->type->race);
  const std::vector<unit*> after = visible(1);
  EXPECT_EQ(walked(1), after);
  EXPECT_FALSE(holds(after, dock));
  // Another race asking sees race 1's ships and not its own.
  const std::vector<unit*> by_race0 = visible(0);
  EXPECT_EQ(walked(0), by_race0);
  EXPECT_TRUE(holds(by_race0, own));
  EXPECT_FALSE(holds(by_race0, near));
}

// Units placed, moved, destroyed and taken on planets between the changes
// on the space map: race 1 sees the same ships as the whole list shows
// after each, asked with the hexes and without.
TEST_F(VisibleUnits, PlanetChangesLeaveTheShipsInSightAndSpaceChangesShow) {
  unit* own = ship_at(1, 3, at(10, 10));
  unit* near = ship_at(0, 3, at(12, 10));
  unit* far = ship_at(2, 6, at(30, 20));
  map_record& held = add_planet(2, at(25, 15));
  held.owner = 2;
  unit_type hall = trooper(2, 14);
  hall.installation = 1;
  unit* building = put(held, hex_at(held, 4, 4), hall);
  unit* soldier = trooper_at(0, 1, hex_at(planet(), 2, 2));
  unit* newcomer = nullptr;
  unit* dock = nullptr;
  // The race's type of the class taking the place of its table entry while
  // the planet is taken.
  auto take_held = [&](int race, int cls, bool ground) {
    unit_type t = ground ? trooper(race, cls) : ship(race, cls);
    t.installation = 1;
    int& entry = ground ? ground_type_table[race][cls][t.tech_level] : space_type_table[race][cls][t.tech_level];
    const int kept_entry = entry;
    entry = add_type(t);
    capture_planet_installations(&held, race);
    entry = kept_entry;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    std::function<std::vector<unit*>()> seen;  // by race 1
  };
  const Step steps[] = {
      {"placed", [] {}, [&] { return std::vector<unit*>{far, near}; }},
      {"a trooper moved on Terra",
       [&] { relocate_unit_layer(soldier, soldier->hex, hex_at(planet(), 3, 2)); },
       [&] { return std::vector<unit*>{far, near}; }},
      {"a trooper placed on Terra", [&] { trooper_at(2, 1, hex_at(planet(), 5, 5)); },
       [&] { return std::vector<unit*>{far, near}; }},
      {"a ship placed", [&] { newcomer = ship_at(0, 5, at(20, 20)); },
       [&] { return std::vector<unit*>{newcomer, far, near}; }},
      {"the trooper destroyed", [&] { destroy(soldier); },
       [&] { return std::vector<unit*>{newcomer, far, near}; }},
      {"a ship moved", [&] { relocate_unit_layer(near, near->hex, at(14, 14)); },
       [&] { return std::vector<unit*>{newcomer, far, near}; }},
      {"a building on the held planet taken", [&] { take_held(1, 14, true); },
       [&] { return std::vector<unit*>{newcomer, far, near}; }},
      {"a Space Dock placed by the planet",
       [&] {
         unit_type t = ship(2, kSpaceClassSpaceDock);
         t.installation = 1;
         dock = put(space_map, at(25, 16), t);
       },
       [&] { return std::vector<unit*>{dock, newcomer, far, near}; }},
      {"the building moved on its planet",
       [&] { relocate_unit_layer(building, building->hex, hex_at(held, 6, 4)); },
       [&] { return std::vector<unit*>{dock, newcomer, far, near}; }},
      {"the Space Dock taken with the planet", [&] { take_held(1, kSpaceClassSpaceDock, false); },
       [&] { return std::vector<unit*>{newcomer, far, near}; }},
      {"one of race 1's ships moved", [&] { relocate_unit_layer(own, own->hex, at(11, 11)); },
       [&] { return std::vector<unit*>{newcomer, far, near}; }},
      {"one of race 1's ships placed", [&] { ship_at(1, 4, at(9, 9)); },
       [&] { return std::vector<unit*>{newcomer, far, near}; }},
      {"the building destroyed", [&] { destroy(building); },
       [&] { return std::vector<unit*>{newcomer, far, near}; }},
      {"the Space Dock taken back", [&] { take_held(2, kSpaceClassSpaceDock, false); },
       [&] { return std::vector<unit*>{dock, newcomer, far, near}; }},
      {"one of race 1's ships destroyed", [&] { destroy(own); },
       [&] { return std::vector<unit*>{dock, newcomer, far, near}; }},
      {"the hex of a ship out of sight", [&] { bitset_reset(far->hex + 1, space_map.in_sight); },
       [&] { return std::vector<unit*>{dock, newcomer, near}; }},
      {"a ship destroyed", [&] { destroy(near); }, [&] { return std::vector<unit*>{dock, newcomer}; }},
  };
  for (const Step& s : steps) {
    s.change();
    SCOPED_TRACE(s.what);
    std::vector<unit*> with{nullptr};
    std::vector<int32_t> hexes{-5};
    ai_visible_space_units(1, with, hexes);
    const std::vector<unit*> got = visible(1);
    EXPECT_EQ(s.seen(), got);
    EXPECT_EQ(walked(1), got);
    EXPECT_EQ(got, with);
    std::vector<int32_t> stand;
    for (const unit* e : got) stand.push_back(e->hex);
    EXPECT_EQ(stand, hexes);
  }
  EXPECT_EQ(2, dock->type->race);
}

}  // namespace
