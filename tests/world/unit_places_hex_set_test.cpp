// The place index answers for sets of hexes (the sight sets) as a walk of
// the map's whole list does: the same units, in the list's order, of the
// races asked, after placements, moves, deaths, changes of type, sight
// changes and a relinked world.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "rules/movement.h"
#include "tests/world/unit_places_fixture.h"
#include "base/bitset.h"
#include "world/hexgeom.h"
#include "world/relink.h"
#include "world/unit_places.h"

namespace {

using namespace worldtest;

// The units on a set of hexes (a sight set) as the walk of the list finds
// them, as units are placed, move, die and the set changes.
TEST_F(UnitPlaces, UnitsOnASetOfHexesComeBackInListOrder) {
  std::vector<uint32_t> set(static_cast<size_t>((space_map.last_hex + 32) / 32), 0);
  auto walk_set = [&] { return walk_set_of(space_map, set); };
  auto expect_as_walked_set = [&](const char* when) {
    SCOPED_TRACE(when);
    std::vector<unit*> on;
    EXPECT_TRUE(units_on_hex_set(&space_map, set.data(), on));
    EXPECT_EQ(walk_set(), on);
    return on.size();
  };
  std::vector<unit*> ships;
  for (int i = 0; i < 70; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), i % 3 ? T_FIGHTER : T_TRANSPORT_B));
  // A band of columns in sight and the last hex of the map.
  for (int h = 10 * kRows; h < 25 * kRows; ++h) bitset_set(h + 1, set.data());
  bitset_set(space_map.last_hex + 1, set.data());
  EXPECT_GT(expect_as_walked_set("placed"), 0u);
  for (int i = 0; i < 70; i += 3) relocate_unit_layer(ships[static_cast<size_t>(i)], ships[static_cast<size_t>(i)]->hex, free_hex(space_map));
  EXPECT_GT(expect_as_walked_set("moved"), 0u);
  for (int i = 1; i < 70; i += 4) destroy(ships[static_cast<size_t>(i)]);
  for (int i = 0; i < 8; ++i) new_unit(&space_map, free_hex(space_map), T_TRANSPORT);
  EXPECT_GT(expect_as_walked_set("destroyed and bought"), 0u);
  // Sight lost over half the band, gained elsewhere.
  for (int h = 10 * kRows; h < 17 * kRows; ++h) bitset_reset(h + 1, set.data());
  for (int h = 30 * kRows; h < 35 * kRows; ++h) bitset_set(h + 1, set.data());
  EXPECT_GT(expect_as_walked_set("sight changed"), 0u);
  // Fewer hexes in sight than ships on the map: a few ships' hexes and
  // their neighbours.
  std::fill(set.begin(), set.end(), 0u);
  int n[6];
  int listed = 0;
  for (unit* u = space_map.units; u != nullptr; u = u->next_on_map) {
    if (++listed % 4 != 0) continue;
    bitset_set(u->hex + 1, set.data());
    the_rules.hex_neighbours(u->hex, n, &space_map);
    if (n[SLOT_BELOW] >= 0) bitset_set(n[SLOT_BELOW] + 1, set.data());
  }
  EXPECT_GT(expect_as_walked_set("few hexes in sight"), 0u);
  std::fill(set.begin(), set.end(), 0u);
  EXPECT_EQ(0u, expect_as_walked_set("nothing in sight"));
}

// A set asked of again gets the answer the walk gives at that moment: the
// kept answer of an earlier call is not given once a unit has stepped to the
// next hex (within its block), left, come, or the set has changed.
TEST_F(UnitPlaces, ASetAskedAgainIsAnsweredAsWalkedAfterEveryChange) {
  std::vector<uint32_t> set(static_cast<size_t>((space_map.last_hex + 32) / 32), 0);
  auto walk_set = [&](const std::vector<uint32_t>& s) { return walk_set_of(space_map, s); };
  auto expect_as_walked_twice = [&](const char* when) {
    SCOPED_TRACE(when);
    for (int ask = 0; ask < 2; ++ask) {
      std::vector<unit*> on;
      EXPECT_TRUE(units_on_hex_set(&space_map, set.data(), on));
      EXPECT_EQ(walk_set(set), on) << "asked " << ask + 1 << " times";
    }
  };
  unit* mover = new_unit(&space_map, 12 * kRows + 2, T_TRANSPORT_B);
  std::vector<unit*> ships;
  for (int i = 0; i < 50; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), T_FIGHTER));
  for (int h : {12 * kRows + 3, 14 * kRows + 3, 13 * kRows + 5})
    ASSERT_EQ(nullptr, space_map.hexes[static_cast<size_t>(h)].ground) << "hex " << h;
  // A few columns in sight, so that the set holds fewer hexes than the map
  // holds ships; then the whole map.
  for (int h = 12 * kRows; h < 14 * kRows; ++h) bitset_set(h + 1, set.data());
  expect_as_walked_twice("placed");
  // One step down the column: the same block, still in sight.
  relocate_unit_layer(mover, mover->hex, mover->hex + 1);
  std::vector<unit*> on;
  ASSERT_TRUE(units_on_hex_set(&space_map, set.data(), on));
  EXPECT_NE(on.end(), std::find(on.begin(), on.end(), mover));
  expect_as_walked_twice("stepped within its block");
  // One step out of sight.
  relocate_unit_layer(mover, mover->hex, mover->hex + 2 * kRows);
  ASSERT_TRUE(units_on_hex_set(&space_map, set.data(), on));
  EXPECT_EQ(on.end(), std::find(on.begin(), on.end(), mover));
  expect_as_walked_twice("stepped out of sight");
  // A ship bought in sight comes first; one destroyed there goes.
  new_unit(&space_map, 13 * kRows + 5, T_FIGHTER);
  expect_as_walked_twice("bought");
  for (unit* u : walk_set(set)) {
    destroy(u);
    break;
  }
  expect_as_walked_twice("destroyed");
  // The same buffer with one hex more in sight, then the whole map; a copy of
  // the set in another buffer is answered alike.
  bitset_set(mover->hex + 1, set.data());
  expect_as_walked_twice("the mover's hex seen");
  std::fill(set.begin(), set.end(), ~0u);
  expect_as_walked_twice("the whole map in sight");
  const std::vector<uint32_t> copy = set;
  ASSERT_TRUE(units_on_hex_set(&space_map, copy.data(), on));
  EXPECT_EQ(walk_set(copy), on);
  EXPECT_EQ(ships.size() + 1u, on.size());
  // A relinked world is read again.
  rebuild_occupancy();
  expect_as_walked_twice("relinked");
}

// Asked after every few changes, as the computer players ask between their
// moves: moves in and out of sight, hexes turning in and out of it, deaths,
// records reused, more changes than are followed one by one, and a map
// read again. Every answer is the walk's.
TEST_F(UnitPlaces, ASetAskedBetweenFewChangesIsAnsweredAsWalked) {
  std::vector<uint32_t> set(static_cast<size_t>((space_map.last_hex + 32) / 32), 0);
  std::vector<unit*> ships;
  for (int i = 0; i < 120; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), i % 4 ? T_FIGHTER : T_TRANSPORT_B));
  for (int h = 5 * kRows; h < 25 * kRows; ++h) bitset_set(h + 1, set.data());
  size_t seen_most = 0, seen_least = ships.size();
  auto expect_as_walked_now = [&](int round) {
    std::vector<unit*> on;
    ASSERT_TRUE(units_on_hex_set(&space_map, set.data(), on));
    ASSERT_EQ(walk_set_of(space_map, set), on) << "round " << round;
    seen_most = std::max(seen_most, on.size());
    seen_least = std::min(seen_least, on.size());
  };
  expect_as_walked_now(-1);
  for (int round = 0; round < 300; ++round) {
    unit* u = ships[static_cast<size_t>((round * 37) % static_cast<int>(ships.size()))];
    switch (round % 6) {
      case 0:  // a step within its block or into the next
        if (u->hex + 1 <= space_map.last_hex && space_map.hexes[static_cast<size_t>(u->hex + 1)].ground == nullptr)
          relocate_unit_layer(u, u->hex, u->hex + 1);
        break;
      case 1:  // across the map, in or out of sight
        relocate_unit_layer(u, u->hex, free_hex(space_map));
        break;
      case 2:  // a few hexes turn out of sight, a few into it
        for (int k = 0; k < 5; ++k) {
          const int h = free_hex(space_map);
          set[static_cast<size_t>(h / 32)] ^= uint32_t{1} << (h % 32);
        }
        if (u->hex >= 0) set[static_cast<size_t>(u->hex / 32)] ^= uint32_t{1} << (u->hex % 32);
        break;
      case 3:  // destroyed, and its record bought again elsewhere
        destroy(u);
        ships[static_cast<size_t>((round * 37) % static_cast<int>(ships.size()))] =
            new_unit(&space_map, free_hex(space_map), T_FIGHTER);
        break;
      case 4:  // many moves at once: more than are followed one by one
        if (round % 60 == 4)
          for (int k = 0; k < 400; ++k) {
            unit* m = ships[static_cast<size_t>(k % static_cast<int>(ships.size()))];
            relocate_unit_layer(m, m->hex, free_hex(space_map));
          }
        break;
      default:  // nothing changed
        break;
    }
    expect_as_walked_now(round);
    if (round == 150) {
      rebuild_occupancy();
      expect_as_walked_now(round);
    }
  }
  EXPECT_GT(seen_least, 0u);
  EXPECT_LT(seen_least, seen_most);
}

// The units of some races on a set, asked for several races in turn as the
// computer players ask between their moves: each answer is the walk's units
// of those races, in the list's order, after every change, a ship changing
// type to another race's among them.
TEST_F(UnitPlaces, UnitsOfSomeRacesOnASetAreTheWalksUnitsOfThoseRaces) {
  std::vector<uint32_t> set(static_cast<size_t>((space_map.last_hex + 32) / 32), 0);
  std::vector<unit*> ships;
  for (int i = 0; i < 90; ++i) ships.push_back(new_unit(&space_map, free_hex(space_map), i % 3 ? T_FIGHTER : T_TRANSPORT_B));
  for (int h = 8 * kRows; h < 28 * kRows; ++h) bitset_set(h + 1, set.data());
  const uint32_t race0 = race_mask_bit(0), race1 = race_mask_bit(1);
  // Each race asks for the others' units after every change; now and then
  // other races are asked too.
  const std::vector<uint32_t> each_asks = {~race0, ~race1};
  const std::vector<uint32_t> all_asks = {~race0, ~race1, race0 | race1, kEveryRace, race0, 0u};
  auto walk_races = [&](uint32_t races) {
    std::vector<unit*> out;
    for (unit* u : walk_set_of(space_map, set))
      if (race_mask_bit(u->type->race) & races) out.push_back(u);
    return out;
  };
  size_t of_race1_least = ships.size(), of_race1_most = 0;
  auto expect_as_walked_races = [&](const char* when, const std::vector<uint32_t>& asked) {
    SCOPED_TRACE(when);
    for (int ask = 0; ask < 2; ++ask)
      for (const uint32_t races : asked) {
        std::vector<unit*> on{ships[0]};
        ASSERT_TRUE(units_of_races_on_hex_set(&space_map, set.data(), races, on));
        EXPECT_EQ(walk_races(races), on) << "races " << races << ", asked " << ask + 1 << " times";
        if (races == ~race0) {
          of_race1_least = std::min(of_race1_least, on.size());
          of_race1_most = std::max(of_race1_most, on.size());
        }
      }
  };
  unit* changing = nullptr;
  for (unit* u : ships)
    if (u->type->race == 0 && bitset_test(u->hex + 1, set.data())) changing = u;
  ASSERT_NE(nullptr, changing);
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"placed", [] {}},
      {"a ship steps within its block",
       [&] {
         for (unit* u : ships)
           if (u->hex + 1 <= space_map.last_hex && space_map.hexes[static_cast<size_t>(u->hex + 1)].ground == nullptr) {
             relocate_unit_layer(u, u->hex, u->hex + 1);
             break;
           }
       }},
      {"ships move across the map",
       [&] {
         for (size_t i = 0; i < ships.size(); i += 7) relocate_unit_layer(ships[i], ships[i]->hex, free_hex(space_map));
       }},
      {"a ship changes type to the other race's",
       [&] {
         changing->type = &unit_types[T_TRANSPORT_B];
         unit_places_retype(changing);
       }},
      {"and back", [&] {
         changing->type = &unit_types[T_FIGHTER];
         unit_places_retype(changing);
       }},
      {"ships destroyed and bought",
       [&] {
         for (size_t i = 1; i < ships.size(); i += 9) {
           destroy(ships[i]);
           ships[i] = new_unit(&space_map, free_hex(space_map), i % 2 ? T_FIGHTER : T_TRANSPORT_B);
         }
       }},
      {"sight lost and gained",
       [&] {
         for (int h = 8 * kRows; h < 14 * kRows; ++h) bitset_reset(h + 1, set.data());
         for (int h = 30 * kRows; h < 34 * kRows; ++h) bitset_set(h + 1, set.data());
       }},
      {"the world read again", [&] { rebuild_occupancy(); }},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].change();
    expect_as_walked_races(steps[i].what, i % 3 == 2 ? all_asks : each_asks);
  }
  EXPECT_GT(of_race1_least, 0u);
  EXPECT_LT(of_race1_least, of_race1_most);
}

}  // namespace
