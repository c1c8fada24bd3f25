// The hex a bought unit is placed on: the frame, Nearest-stop and
// Nearest-full, and the rules of the space map and of planets.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/ai/purchase/ai_purchase_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class Placement : public aitest::Purchases {
 protected:
  // The hexes the rules list for the race's type on the map.
  std::vector<int> candidates(map_record& m, int race, int type) {
    std::vector<uint16_t> list(MAX_HEXES + 1);
    const int n = the_rules.list_placement_hexes(race_slot[race], &unit_types[type], &m, list.data());
    return std::vector<int>(list.begin(), list.begin() + n);
  }
  std::pair<int, int32_t> pick(map_record& m, int race, int type) {
    int32_t hex = -2;
    const int r = ai_pick_placement_hex(&m, race, &unit_types[type], &hex);
    return {r, hex};
  }
  bool next_to(map_record& m, int a, int b) {
    int n[6];
    the_rules.hex_neighbours(a, n, &m);
    return std::find(n, n + 6, b) != n + 6;
  }
};

TEST_F(Placement, NoHexOneHexAndRaceSeven) {
  const int militia = sell_trooper(0, 8);
  city_at(55);
  only_land({});
  EXPECT_EQ(std::make_pair(0, -1), pick(planet(), 0, militia));
  fresh();
  const int militia2 = sell_trooper(0, 8);
  city_at(55);
  only_land({57});
  ASSERT_EQ(std::vector<int>{57}, candidates(planet(), 0, militia2));
  EXPECT_EQ(std::make_pair(1, 57), pick(planet(), 0, militia2));
  EXPECT_EQ(std::make_pair(0, -1), pick(planet(), 7, militia2));
}

TEST_F(Placement, GarrisonTakesAnEmptyCityHex) {
  const int militia = sell_trooper(0, 8);
  city_at(22);
  city_at(55);
  trooper_at(0, 8, 22);  // the first city is held
  const std::vector<int> c = candidates(planet(), 0, militia);
  ASSERT_TRUE(std::find(c.begin(), c.end(), 55) != c.end());
  EXPECT_EQ(std::make_pair(1, 55), pick(planet(), 0, militia));
}

TEST_F(Placement, DefaultRuleNearestStopAndNoCity) {
  const int afv = sell_trooper(0, 0);
  trooper_at(0, 21, 44);  // a Military Complex: combat units go around it
  std::vector<int> c = candidates(planet(), 0, afv);
  ASSERT_GT(c.size(), 2u);
  EXPECT_EQ(std::make_pair(1, c[0]), pick(planet(), 0, afv));  // no city: the first candidate
  city_at(c.back());
  // Nearest-stop: the first candidate within 1 of the city wins, also when
  // the city's own hex comes later.
  const int city_hex = c.back();
  int first_near = -1;
  for (int h : c)
    if (dist(planet(), h, city_hex) <= 1) {
      first_near = h;
      break;
    }
  ASSERT_NE(city_hex, first_near);
  EXPECT_EQ(std::make_pair(1, first_near), pick(planet(), 0, afv));
}

TEST_F(Placement, BombOntoASurroundedEnemy) {
  struct Case {
    const char* what;
    int around;  // own units next to the target
    std::vector<int> draws;
    int result;
    size_t draw_count;
  } cases[] = {
      {"four around: taken in the first pass without a draw", 4, {kNo}, 1, 0},
      {"two around: taken by the half chance", 2, {kYes}, 1, 1},
      {"two around: the half chance fails", 2, {kNo}, 0, 1},
  };
  for (const Case& c : cases) {
    fresh();
    planet().owner = 1;
    planet().invader = 0;
    const int bomb = sell_trooper(0, 31);
    trooper_at(0, 21, 33);  // the race's Military Complex lists the hexes around it
    const int target = 77;
    trooper_at(1, 0, target);
    for (int k = 0; k < c.around; ++k) trooper_at(0, 0, beside(planet(), target, k));
    const std::vector<int> listed = candidates(planet(), 0, bomb);
    ASSERT_GT(listed.size(), 1u) << c.what;
    ASSERT_TRUE(std::find(listed.begin(), listed.end(), target) == listed.end()) << c.what;
    ScriptedRandom random(c.draws);
    const auto [r, hex] = pick(planet(), 0, bomb);
    EXPECT_EQ(c.result, r) << c.what;
    if (c.result == 1) {
      EXPECT_EQ(target, hex) << c.what;  // the target's hex, not a listed one
    }
    EXPECT_EQ(c.draw_count, random.draws().size()) << c.what;
  }
}

// The room rule counts the race's own installations within 2 of the city,
// and the building goes to the first candidate within 2 of the city chosen.
// Cities at 64 (first in the list) and 44: the candidates around 44 reach to
// within 2 of 64 and lie lowest.
TEST_F(Placement, TheRoomRuleCountsWithinTwoAndTakesACandidateWithinTwo) {
  for (bool first_full : {false, true}) {
    fresh();
    const int factory = sell_trooper(0, 19);
    city_at(44);
    city_at(64);
    ASSERT_EQ(64, planet().cities->hex);
    if (first_full) {
      int placed = 0;
      for (int h = 0; h <= planet().last_hex && placed < 2; ++h)
        if (dist(planet(), h, 64) == 2 && dist(planet(), h, 44) >= 3) {
          trooper_at(0, 18, h);
          ++placed;
        }
      ASSERT_EQ(2, placed);
    }
    const std::vector<int> c = candidates(planet(), 0, factory);
    auto first_within = [&](int city, int d) {
      for (int h : c)
        if (dist(planet(), h, city) <= d) return h;
      return -1;
    };
    const int want = first_full ? first_within(44, 2) : first_within(64, 2);
    ASSERT_GE(want, 0) << first_full;
    // The bounds tell: the cities' candidates one further out differ.
    ASSERT_NE(first_within(64, 2), first_within(44, 2)) << first_full;
    if (!first_full) { ASSERT_NE(first_within(64, 3), want); }
    EXPECT_EQ(std::make_pair(1, want), pick(planet(), 0, factory)) << first_full;
  }
}

// Artillery goes beside a Military Complex whose nearest own Artillery
// stands 3 or more away; when every complex has one nearer, within 2 of the
// last such Artillery on a hex with no own AA on or next to it; without
// Artillery, by the default rule. Complexes at 44 (looked at first) and 24.
TEST_F(Placement, ArtilleryGoesWhereTheComplexesLackIt) {
  struct Case {
    const char* what;
    int artillery_distance;  // own Artillery this far from the complex (-1: none)
    bool aa;                 // an own AA next to the first hex the fallback would take
  } cases[] = {
      {"no Artillery: the first candidate", -1, false},
      {"Artillery 3 away: beside the complex", 3, false},
      {"Artillery 2 away: within 2 of it", 2, false},
      {"Artillery 2 away, AA by the first hex: the next", 2, true},
  };
  for (const Case& c : cases) {
    fresh();
    const int gun = sell_trooper(0, 3);
    const int complex = 44;
    trooper_at(0, 21, 24);  // a second complex, looked at after the one at 44
    trooper_at(0, 21, complex);
    const unit* first_complex = nullptr;
    for (const unit* u = planet().units; u != nullptr && first_complex == nullptr; u = u->next_on_map)
      if (u->type->unit_class == 21) first_complex = u;
    ASSERT_EQ(complex, first_complex->hex);
    int artillery = -1;
    if (c.artillery_distance > 0) {
      for (int h = planet().last_hex; h >= 0 && artillery < 0; --h)
        if (dist(planet(), h, complex) == c.artillery_distance && (c.artillery_distance > 2 || dist(planet(), h, 24) <= 2))
          artillery = h;  // nearer than 3 to both complexes, or 3 from the first
      trooper_at(0, 3, artillery);
    }
    std::vector<int> list = candidates(planet(), 0, gun);
    auto first = [&](auto ok) {
      for (int h : list)
        if (ok(h)) return h;
      return -1;
    };
    auto beside_complex = [&](int h) { return dist(planet(), h, complex) <= 1; };
    auto near_artillery = [&](int h) { return artillery >= 0 && dist(planet(), h, artillery) <= 2; };
    if (c.aa) {
      const int taken = first(near_artillery);
      ASSERT_GE(taken, 0) << c.what;
      int aa_hex = -1;
      for (int k = 0; k < 6 && aa_hex < 0; ++k) {
        const int n = beside(planet(), taken, k);
        if (n >= 0 && planet().hexes[static_cast<size_t>(n)].ground == nullptr) aa_hex = n;
      }
      ASSERT_GE(aa_hex, 0) << c.what;
      trooper_at(0, 9, aa_hex);
      list = candidates(planet(), 0, gun);
    }
    auto clear_of_aa = [&](int h) {
      for (int k = 0; k < 6; ++k) {
        const int n = beside(planet(), h, k);
        const unit* u = n >= 0 ? planet().hexes[static_cast<size_t>(n)].ground : nullptr;
        if (u != nullptr && u->type->unit_class == 9) return false;
      }
      const unit* on = planet().hexes[static_cast<size_t>(h)].ground;
      return on == nullptr || on->type->unit_class != 9;
    };
    int want = list.front();
    if (c.artillery_distance == 3) {
      want = first(beside_complex);
      ASSERT_NE(first([&](int h) { return dist(planet(), h, complex) <= 2; }), want) << c.what;
    } else if (c.artillery_distance == 2) {
      want = first([&](int h) { return near_artillery(h) && clear_of_aa(h); });
      ASSERT_NE(first(beside_complex), want) << c.what;
      if (c.aa) { ASSERT_NE(first(near_artillery), want) << c.what; }
    }
    ASSERT_GE(want, 0) << c.what;
    EXPECT_EQ(std::make_pair(1, want), pick(planet(), 0, gun)) << c.what;
  }
}

// A building goes next to the first city (in list order) with at most one
// of the race's installations within 2.
TEST_F(Placement, InstallationsGoToTheFirstCityWithRoom) {
  for (int near_first : {0, 1, 2}) {
    fresh();
    const int factory = sell_trooper(0, 19);
    city_at(22);
    city_at(77);
    const int first = planet().cities->hex;
    const int second = first == 22 ? 77 : 22;
    const int first_spot = first + 1, second_spot = second + 1;
    const int builtup[2] = {first - 1, first + 10};
    for (int k = 0; k < near_first; ++k) trooper_at(0, 18, builtup[k]);
    only_land({first_spot, second_spot});
    const std::vector<int> c = candidates(planet(), 0, factory);
    if (near_first <= 1) { ASSERT_TRUE(std::find(c.begin(), c.end(), first_spot) != c.end()) << near_first; }
    ASSERT_TRUE(std::find(c.begin(), c.end(), second_spot) != c.end()) << near_first;
    EXPECT_EQ(std::make_pair(1, near_first <= 1 ? first_spot : second_spot), pick(planet(), 0, factory))
        << near_first;
  }
}

class SpacePlacement : public Placement {
 protected:
  void SetUp() override {
    Placement::SetUp();
    docked_planet(0, 0, beside(space_map, 44, 0));
  }
};

TEST_F(SpacePlacement, TransportsGoNextToTheDockedPlanet) {
  const int transport = sell_ship(0, 8);
  const std::vector<int> c = candidates(space_map, 0, transport);
  ASSERT_GT(c.size(), 1u);
  int first_neighbour = -1;
  for (int h : c)
    if (next_to(space_map, 44, h)) {
      first_neighbour = h;
      break;
    }
  ASSERT_GE(first_neighbour, 0);
  EXPECT_EQ(std::make_pair(1, first_neighbour), pick(space_map, 0, transport));
}

// A Transport goes next to an own planet only where a Space Dock of the
// race stands next to it: another race's Dock there, or an own Dock gone
// again, leaves no planet for it.
TEST_F(Placement, TransportsWantTheRacesOwnDockBesideThePlanet) {
  struct Case {
    const char* what;
    int dock_race;
    bool dock_destroyed;
    bool own_dock_bought_after;  // then an own Dock beside Terra
    int result;
  } cases[] = {
      {"an own Dock beside", 0, false, false, 1},
      {"another race's Dock beside", 1, false, false, 0},
      {"an own Dock beside, destroyed", 0, true, false, 0},
      {"another race's Dock beside, then an own one", 1, false, true, 1},
  };
  for (const Case& c : cases) {
    fresh();  // Terra at 44
    own_planet(0, 0);
    unit* dock = unit_of(space_map, beside(space_map, 44, 0), sell_ship(c.dock_race, 26, 80, 0));
    if (c.dock_destroyed) {
      unlink_unit_from_map(dock);
      unlink_unit_from_player(dock);
      release_unit_record(dock);
    }
    if (c.own_dock_bought_after) unit_of(space_map, beside(space_map, 44, 3), sell_ship(0, 26, 80, 0));
    const int transport = sell_ship(0, 8);
    ASSERT_GT(candidates(space_map, 0, transport).size(), 1u) << c.what;
    const auto [r, hex] = pick(space_map, 0, transport);
    EXPECT_EQ(c.result, r) << c.what;
    if (c.result == 1) {
      EXPECT_TRUE(next_to(space_map, 44, hex)) << c.what << " " << hex;
    }
  }
}

TEST_F(SpacePlacement, FleetKeepsOffTheReferencePlanet) {
  const int cruiser = sell_ship(0, 3);
  const std::vector<int> c = candidates(space_map, 0, cruiser);
  int best = -1;
  for (int h : c)
    if (!next_to(space_map, 44, h) && (best < 0 || dist(space_map, h, 44) < dist(space_map, best, 44))) best = h;
  ASSERT_GE(best, 0);
  ScriptedRandom random({kNo});
  const auto [r, hex] = pick(space_map, 0, cruiser);
  EXPECT_EQ(1, r);
  EXPECT_EQ(best, hex);
  EXPECT_EQ(2, dist(space_map, hex, 44));
}

// An Orbital Station goes beside the dock of a planet with fewer than 4
// stations within 2 and an enemy within 4; an undeveloped planet takes none
// otherwise.
TEST_F(SpacePlacement, StationsForAThreatenedPlanet) {
  struct Case {
    const char* what;
    int enemy_distance, stations;
    int result;
  } cases[] = {
      {"an enemy 4 away", 4, 0, 1},
      {"an enemy 5 away", 5, 0, 0},
      {"3 stations within 2", 4, 3, 1},
      {"4 stations within 2", 4, 4, 0},
  };
  for (const Case& c : cases) {
    fresh();  // Terra at 44, docked
    const int station = sell_ship(0, 22);
    int enemy_hex = -1;
    for (int h = space_map.last_hex; h >= 0 && enemy_hex < 0; --h)
      if (dist(space_map, h, 44) == c.enemy_distance) enemy_hex = h;
    ASSERT_GE(enemy_hex, 0) << c.what;
    ship_at(1, 3, enemy_hex);
    int placed = 0;
    for (int h = 0; h <= space_map.last_hex && placed < c.stations; ++h)
      if (dist(space_map, h, 44) == 2) {
        unit_of(space_map, h, station);
        ++placed;
      }
    const auto [r, hex] = pick(space_map, 0, station);
    EXPECT_EQ(c.result, r) << c.what;
    if (r == 1) {
      EXPECT_LE(dist(space_map, hex, 44), 1) << c.what;
      EXPECT_EQ(1, dist(space_map, hex, beside(space_map, 44, 0))) << c.what;
    }
  }
}

// A warship goes to the docked planet with the highest threat score: the
// units of every race within 4 of it (and one more) less the race's own
// within 3, among the planets with a hostile unit within 4; a planet later
// in the list must score strictly higher. Docked planets at (10, 10) (first
// in the list) and (30, 20) of a 40x30 map.
TEST_F(SpacePlacement, TheFleetGoesToTheMostThreatenedDockedPlanet) {
  struct Ships {
    int race, planet, distance, n;  // n ships of the race that far from the planet
  };
  struct Case {
    const char* what;
    std::vector<Ships> ships;
    int chosen;  // 0: the first planet, 1: the second
  } cases[] = {
      {"a hostile ship by the second only", {{1, 1, 2, 1}}, 1},
      {"one by each, equal scores: the first", {{1, 0, 2, 1}, {1, 1, 2, 1}}, 0},
      {"one by each, own ships 4 from the second count for it", {{1, 0, 2, 1}, {1, 1, 2, 1}, {0, 1, 4, 3}}, 1},
      {"a hostile ship 4 from the second only", {{1, 1, 4, 1}}, 1},
      {"a hostile ship 5 from the second only: the fewest own units", {{1, 1, 5, 1}, {0, 0, 3, 1}}, 1},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, 30 * 30 + 20, 10 * 30 + 10);  // columns of 30 rows
    players[0].planets = nullptr;
    docked_planet(0, 0, beside(space_map, planet_maps[0].planet_hex, 1));
    docked_planet(1, 0, beside(space_map, planet_maps[1].planet_hex, 1));
    const map_record* order[2] = {players[0].planets, players[0].planets->next_planet_of_owner};
    ASSERT_EQ(&planet_maps[1], order[0]);
    const int cruiser = sell_ship(0, 3);
    for (const Ships& g : c.ships) {
      const int from = order[g.planet]->planet_hex;
      int placed = 0;
      for (int h = 0; h <= space_map.last_hex && placed < g.n; ++h) {
        const HexState& hs = space_map.hexes[static_cast<size_t>(h)];
        if (dist(space_map, h, from) != g.distance || hs.ground != nullptr || (hs.flags & HEX_PLANET)) continue;
        ship_at(g.race, 3, h);
        ++placed;
      }
      ASSERT_EQ(g.n, placed) << c.what;
    }
    ScriptedRandom random({kNo});
    const auto [r, hex] = pick(space_map, 0, cruiser);
    EXPECT_EQ(1, r) << c.what;
    EXPECT_EQ(2, dist(space_map, hex, order[c.chosen]->planet_hex)) << c.what;
  }
}

TEST_F(SpacePlacement, FleetRefusedWithoutPlanets) {
  const int cruiser = sell_ship(0, 3);
  // Planets the race holds but its player does not list: no reference.
  players[0].planets = nullptr;
  ASSERT_GT(candidates(space_map, 0, cruiser).size(), 1u);
  EXPECT_EQ(0, pick(space_map, 0, cruiser).first);
}

TEST_F(Placement, DockGoesToTheFirstDocklessPlanetWithNothingBetter) {
  // Race 0 holds Terra and a third planet (first in its list), each with its
  // four buildings, and no Space Dock; no foreign planet is known.
  add_planet(2, 66);
  for (int index : {0, 2}) {
    own_planet(index, 0);
    int hex = 22;
    for (int cls : {14, 18, 19, 20}) {
      unit_type building = trooper(0, cls);
      building.installation = 1;
      put(planet_maps[index], hex, building);
      hex += 11;
    }
  }
  const int dock = sell_ship(0, 26, 80, 0);
  players[0].rp = 1000;
  ai_census(0);
  ASSERT_EQ(1, can_buy_unit(&space_map, race_slot[0], dock));  // marks the planets a Dock may go to
  const std::vector<int> listed = candidates(space_map, 0, dock);
  ASSERT_GT(listed.size(), 1u);
  int first_near = -1;
  for (int h : listed)
    if (dist(space_map, h, 66) <= 1) {
      first_near = h;
      break;
    }
  ASSERT_GE(first_near, 0);
  EXPECT_EQ(std::make_pair(1, first_near), pick(space_map, 0, dock));
}

}  // namespace
