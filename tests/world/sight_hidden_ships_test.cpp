#include "world/sight.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "base/bitset.h"
#include "rules/movement.h"
#include "tests/world/sight_fixture.h"
#include "world/census.h"
#include "world/unit_places.h"

namespace {

using namespace worldtest;
using worldtest::Sight;

TEST_F(Sight, VisibleEnemies) {
  unit* enemy = ship(63, T_TRANSPORT_B);
  ship(97, T_TRANSPORT_B);  // out of sight
  unit* own = ship(13);
  types_[T_DOCK].race = 1;
  unit* dock = ship(35, T_DOCK);
  for (int h : {63, 13, 35}) mark_hex_seen(h, 0, 0, 0, 0, 0);
  struct Case {
    const char* name;
    int excluded, only, installations, combat;
    std::set<unit*> listed;
  };
  const std::vector<Case> cases = {
      {"enemy combat units", 0, -1, 0, 1, {enemy}},
      {"enemy units and installations", 0, -1, 1, 1, {enemy, dock}},
      {"enemy installations", 0, -1, 1, 0, {dock}},
      {"every race", -1, -1, 0, 1, {enemy, own}},
      {"only race 0", -1, 0, 0, 1, {own}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit** table = nullptr;
    const int n = list_visible_enemies(&table, c.excluded, c.only, c.installations, c.combat);
    EXPECT_EQ(c.listed, std::set<unit*>(table, table + n));
  }
  // A concealed Subether Ship in sight is never listed.
  types_[T_TRANSPORT_B].unit_class = 15;
  unit** table = nullptr;
  EXPECT_EQ(0, list_visible_enemies(&table, 0, -1, 0, 1));
  current_map = &planet();
  EXPECT_FATAL(541, list_visible_enemies(&table, 0, -1, 0, 1));
  current_map = &space_map;
}

// Hiding reads only the hexes in sight, yet hides exactly the hexes of the
// listed ships in sight that are not revealed, as a walk of the whole list
// does: after placements, moves, a death and a change of sight.
TEST_F(Sight, HiddenShipsAreThoseOfTheWholeListAfterMovesDeathsAndSightChanges) {
  types_[T_TRANSPORT_B].unit_class = 15;  // the enemy's Subether Ships
  types_[T_TRANSPORT].unit_class = 13;    // the viewer's Recon ship
  types_[T_TRANSPORT].spotting = 2;
  types_[T_MERCHANT].race = 1;            // an enemy ship that is never hidden
  build_type_census();                    // the lists built from the types, as at start-up
  current_map = &space_map;
  std::vector<unit*> subs;
  for (int hex : {22, 24, 47, 66, 78, 93, 105, 118}) subs.push_back(ship(hex, T_TRANSPORT_B));
  unit* own = ship(57);                 // beside the Subether Ships at 47 and 66
  unit* recon = ship(86, T_TRANSPORT);  // within 2 of 66, 78 and 105
  ship(36, T_MERCHANT);
  auto see = [](int first, int last) {
    sight_sets_reset();
    for (int h = first; h <= last; ++h) mark_hex_seen(h, 0, 0, 0, 0, 0);
  };
  auto walked = [] {
    std::set<int> hidden;
    for (unit* u = space_map.units; u != nullptr; u = u->next_on_map)
      if (!is_installation(u) && bitset_test(u->hex + 1, space_map.in_sight) &&
          !the_rules.subether_ship_revealed(u->hex, 0))
        hidden.insert(u->hex);
    return hidden;
  };
  see(0, space_map.last_hex);
  EXPECT_EQ((std::set<int>{22, 24, 93, 118}), hidden_now());
  EXPECT_EQ(walked(), hidden_now());
  see(30, 99);  // the ships at 22, 24, 105 and 118 are out of sight
  EXPECT_EQ(std::set<int>{93}, hidden_now());
  relocate_unit_layer(own, 57, 25);     // now beside 24, which is out of sight
  relocate_unit_layer(recon, 86, 104);  // away from 66 and 78, within 2 of 93
  EXPECT_EQ((std::set<int>{47, 66, 78}), hidden_now());
  EXPECT_EQ(walked(), hidden_now());
  relocate_unit_layer(subs[3], 66, 70);
  unlink_unit_from_map(subs[4]);  // the one at 78 is gone
  unlink_unit_from_player(subs[4]);
  release_unit_record(subs[4]);
  EXPECT_EQ((std::set<int>{47, 70}), hidden_now());
  EXPECT_EQ(walked(), hidden_now());
  see(0, space_map.last_hex);
  EXPECT_EQ((std::set<int>{22, 47, 70, 118}), hidden_now());
  EXPECT_EQ(walked(), hidden_now());
  // A Subether Ship made in sight is hidden; its record freed and taken by
  // a ship that is never hidden, nothing is hidden there.
  unit* late = ship(2, T_TRANSPORT_B);
  EXPECT_EQ((std::set<int>{2, 22, 47, 70, 118}), hidden_now());
  EXPECT_EQ(walked(), hidden_now());
  unlink_unit_from_map(late);
  unlink_unit_from_player(late);
  release_unit_record(late);
  EXPECT_EQ(late, ship(2, T_MERCHANT));
  EXPECT_EQ((std::set<int>{22, 47, 70, 118}), hidden_now());
  EXPECT_EQ(walked(), hidden_now());
  // Units entering and leaving a planet's list leave the space map's ships
  // as they were; a Subether Ship made next, in the record one of them left,
  // is hidden at once, and one carried off the map no longer.
  unit* trooper = new_unit(&planet(), 33, T_INFANTRY);
  EXPECT_EQ((std::set<int>{22, 47, 70, 118}), hidden_now());
  unlink_unit_from_map(trooper);
  unlink_unit_from_player(trooper);
  release_unit_record(trooper);
  EXPECT_EQ((std::set<int>{22, 47, 70, 118}), hidden_now());
  unit* reused = ship(3, T_TRANSPORT_B);
  EXPECT_EQ(trooper, reused);
  EXPECT_EQ((std::set<int>{3, 22, 47, 70, 118}), hidden_now());
  EXPECT_EQ(walked(), hidden_now());
  unlink_unit_from_map(subs[0]);  // the one at 22, off the map as if carried
  subs[0]->hex = -1;
  subs[0]->map = nullptr;
  EXPECT_EQ((std::set<int>{3, 47, 70, 118}), hidden_now());
  EXPECT_EQ(walked(), hidden_now());
}

// The ships hidden follow the type table the game's design lists were built
// from: a table in which a transport is a Subether Ship hides those of its
// ships in sight that no ship beside them reveals, and one in which it is an
// ordinary transport again hides none.
TEST_F(Sight, ShipsOfATypeMadeASubetherShipInANewTableAreHidden) {
  current_map = &space_map;
  ship(22, T_TRANSPORT_B);
  ship(57);  // the viewer's ship, beside 47
  for (int h = 0; h <= space_map.last_hex; ++h) mark_hex_seen(h, 0, 0, 0, 0, 0);
  EXPECT_EQ(std::set<int>{}, hidden_now());
  types_[T_TRANSPORT_B].unit_class = kSpaceClassSubether;
  build_type_census();
  ship(47, T_TRANSPORT_B);
  ship(93, T_TRANSPORT_B);
  EXPECT_EQ((std::set<int>{22, 93}), hidden_now());
  types_[T_TRANSPORT_B].unit_class = 7;
  build_type_census();
  ship(118, T_TRANSPORT_B);
  EXPECT_EQ(std::set<int>{}, hidden_now());
}

}  // namespace
