// Re-linking the world from the records' own fields.
#include "world/relink.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/ready_unit.h"
#include "world/hexgeom.h"
#include "tests/world/world_fixture.h"

namespace {

using namespace worldtest;

class Relink : public worldtest::World {
 protected:
  unit* place(map_record& m, int hex, int type) { return kvtest::ready_unit(m, hex, type); }
  std::vector<const unit*> owner_list(int slot) {
    std::vector<const unit*> list;
    for (const unit* u = players[slot].units; u; u = u->next_of_owner) list.push_back(u);
    return list;
  }
  std::vector<const unit*> map_list(const map_record& m) {
    std::vector<const unit*> list;
    for (const unit* u = m.units; u; u = u->next_on_map) list.push_back(u);
    return list;
  }
};

TEST_F(Relink, AUnitWithAWrongOwnerSlotJoinsItsRacesPlayer) {
  unit* u = place(space_map, 33, T_FIGHTER);  // race 0
  // Moved into the other player's list by a damaged record.
  players[0].units = nullptr;
  u->owner = 1;
  u->next_of_owner = players[1].units;
  players[1].units = u;
  rebuild_occupancy();
  EXPECT_EQ(0, u->owner);
  EXPECT_EQ(std::vector<const unit*>{u}, owner_list(0));
  EXPECT_TRUE(owner_list(1).empty());
}

TEST_F(Relink, CitiesPlanetsAndInvaders) {
  map_record& p = planet();
  city* c = new_city(&p, 30, 0);
  // An enemy unit on the city's hex takes it.
  unit* enemy = place(p, 30, T_AIR_B2);
  enemy->set(UNIT_AIR, false);  // standing in the ground layer
  place(p, 50, T_INFANTRY);
  rebuild_occupancy();
  EXPECT_EQ(1, c->owner);
  EXPECT_EQ(0, p.owner);  // the owner is one of the two races
  EXPECT_EQ(1, p.invader);
  // Only the owner present: no invader.
  map_record& q = planet_maps[1];
  q.owner = 1;
  place(q, 20, T_AIR_B2);
  rebuild_occupancy();
  EXPECT_EQ(1, q.owner);
  EXPECT_EQ(-1, q.invader);
}

// A damaged world where a second planet's city list runs into the first
// planet's: each city is linked once, on the planet that lists it first,
// and every list ends.
TEST_F(Relink, ACityListedOnTwoPlanetsIsLinkedOnce) {
  map_record& p = planet();
  map_record& q = planet_maps[1];
  city* a = new_city(&p, 30, 0);
  city* b = new_city(&p, 40, 0);
  city* c = new_city(&q, 20, 0);
  p.cities = a;
  a->next_on_map = b;
  b->next_on_map = nullptr;
  q.cities = c;
  c->next_on_map = b;  // b again
  rebuild_occupancy();
  auto walk = [](const city* first, city* city::*next) {
    std::vector<const city*> list;
    for (const city* x = first; x != nullptr && list.size() < 10; x = x->*next) list.push_back(x);
    return list;
  };
  EXPECT_EQ((std::vector<const city*>{a, b}), walk(p.cities, &city::next_on_map));
  EXPECT_EQ((std::vector<const city*>{c}), walk(q.cities, &city::next_on_map));
  const std::vector<const city*> owned = walk(players[0].cities, &city::next_of_owner);
  EXPECT_EQ(3u, owned.size());
  EXPECT_EQ(nullptr, owned.back()->next_of_owner);
}

TEST_F(Relink, APlanetWithoutUnitsOrCitiesKeepsItsOwner) {
  map_record& q = planet_maps[1];
  q.owner = 1;
  rebuild_occupancy();
  EXPECT_EQ(1, q.owner);
  EXPECT_EQ(-1, q.invader);
  EXPECT_EQ(&q, players[1].planets);
}

TEST_F(Relink, MannedTorpedoesAndStaleSlots) {
  unit_type torpedo = worldtest::make_type(0, kSpaceClassMannedTorpedo, 0, 1, 30);
  types_.insert(types_.end() - 1, torpedo);
  unit_types = types_.data();
  num_unit_types = static_cast<int>(types_.size()) - 1;
  unit* t = new_unit(&space_map, 40, num_unit_types - 1);
  t->ammo = 0;
  unit* f = place(space_map, 33, T_FIGHTER);
  space_map.hexes[70].ground = f;  // a slot pointing at a unit standing elsewhere
  rebuild_occupancy();
  EXPECT_EQ(1, t->ammo);
  EXPECT_EQ(nullptr, space_map.hexes[70].ground);
  EXPECT_EQ(f, space_map.hexes[33].ground);
}

TEST_F(Relink, AMilitaryComplexFillsThreeGroundSlots) {
  unit_type mc = worldtest::make_type(0, MILITARY_COMPLEX_CLASS, 1, 1, 31);
  mc.installation = 1;
  types_.insert(types_.end() - 1, mc);
  unit_types = types_.data();
  num_unit_types = static_cast<int>(types_.size()) - 1;
  unit* u = new_unit(&planet(), 44, num_unit_types - 1);
  int n[6];
  the_rules.hex_neighbours(44, n, &planet());
  for (int h : {44, n[SLOT_RIGHT_UPPER], n[SLOT_RIGHT_LOWER]}) planet().hexes[static_cast<size_t>(h)].ground = nullptr;
  rebuild_occupancy();
  for (int h : {44, n[SLOT_RIGHT_UPPER], n[SLOT_RIGHT_LOWER]})
    EXPECT_EQ(u, planet().hexes[static_cast<size_t>(h)].ground) << h;
}

TEST_F(Relink, AConsistentWorldComesOutUnchanged) {
  std::vector<unit*> made;
  for (int h : {12, 25, 37}) made.push_back(place(space_map, h, T_FIGHTER));
  unit* transport = place(space_map, 50, T_TRANSPORT);
  unit* a = place(planet(), 22, T_INFANTRY);
  unit* b = place(planet(), 23, T_INFANTRY);
  load_unit(a, transport);
  load_unit(b, transport);
  const std::vector<const unit*> owners = owner_list(0), space = map_list(space_map);
  std::vector<const unit*> cargo;
  for (const unit* u = transport->next_in_cargo; u; u = u->next_in_cargo) cargo.push_back(u);
  rebuild_occupancy();
  EXPECT_EQ(owners, owner_list(0));
  EXPECT_EQ(space, map_list(space_map));
  std::vector<const unit*> cargo_after;
  for (const unit* u = transport->next_in_cargo; u; u = u->next_in_cargo) cargo_after.push_back(u);
  EXPECT_EQ(cargo, cargo_after);
  EXPECT_EQ(2u, cargo_after.size());
  for (const unit* u : cargo_after) {
    EXPECT_EQ(nullptr, u->map);
    EXPECT_EQ(nullptr, u->next_on_map);
  }
}

// A list out of order is put back in its old order, whatever the order of
// the pass over the owners' lists; members it lacked follow, in the pass's
// order.
TEST_F(Relink, ListsKeepTheirOldOrderAndNewMembersFollow) {
  std::vector<unit*> f;
  for (int h : {12, 25, 37, 50, 61}) f.push_back(place(space_map, h, T_FIGHTER));
  // The owner's list (the pass) runs f4 f3 f2 f1 f0; the map's list is
  // shuffled and lacks f3 and f1.
  ASSERT_EQ((std::vector<const unit*>{f[4], f[3], f[2], f[1], f[0]}), owner_list(0));
  space_map.units = f[2];
  f[2]->next_on_map = f[0];
  f[0]->next_on_map = f[4];
  f[4]->next_on_map = nullptr;
  rebuild_occupancy();
  EXPECT_EQ((std::vector<const unit*>{f[2], f[0], f[4], f[3], f[1]}), map_list(space_map));
  EXPECT_EQ((std::vector<const unit*>{f[4], f[3], f[2], f[1], f[0]}), owner_list(0));
  // Run again on the relinked world: nothing moves.
  rebuild_occupancy();
  EXPECT_EQ((std::vector<const unit*>{f[2], f[0], f[4], f[3], f[1]}), map_list(space_map));
}

// The status icons the rebuild draws are those of the player whose space
// turn it is; the cells of other players' units keep what the view held.
TEST_F(Relink, StatusIconsAreThoseOfThePlayerWhoseTurnItIs) {
  unit* own = place(space_map, 12, T_FIGHTER);
  unit* other = place(space_map, 25, T_TRANSPORT_B);
  for (unit* u : {own, other}) {
    u->damaged_steps = 1;
    u->ammo = 2;
    u->set(UNIT_MOVED, false);
  }
  space_map.turn_index = 0;  // slot 0's turn
  tactical_hex_set_icons(space_map.view, 25, 0, 0);
  rebuild_occupancy();
  EXPECT_EQ(1, cell(space_map, 12).icon1);
  EXPECT_EQ(1, cell(space_map, 12).icon2);
  EXPECT_EQ(0, cell(space_map, 25).icon1);
  EXPECT_EQ(0, cell(space_map, 25).icon2);
  space_map.turn_index = 1;
  rebuild_occupancy();
  EXPECT_EQ(1, cell(space_map, 25).icon1);
  EXPECT_EQ(1, cell(space_map, 25).icon2);
}

}  // namespace
