// The nearest searches of the computer players (their distance sorts:
// ai_search_sort_test.cpp).
#include "ai/tactics/ai_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/ai_util.h"
#include "ai/tactics/ai_nearest_walk.h"
#include "tests/ai/ai_fixture.h"
#include "tests/ai/tactics/search_fixture.h"
#include "world/game_rules.h"
#include "world/unit_places.h"

namespace {

using aitest::AiWorld;

using aitest::Search;

TEST_F(Search, NearestPlanetByOwnerAndExploration) {
  own_planet(0, 0);
  own_planet(1, 1);
  map_record& third = add_planet(2, at(12, 10));
  own_planet(2, 0);
  map_record& fourth = add_planet(3, at(14, 10));
  own_planet(3, 1);
  (void)third;
  (void)fourth;
  struct Case {
    const char* what;
    int race, filter, hex;
    int found, out;
  } cases[] = {
      {"other races' planets only", 0, -1, at(12, 12), 1, at(14, 10)},
      {"own planets only", 0, 0, at(14, 12), 1, at(12, 10)},
      {"race 1's planets", 2, 1, at(12, 10), 1, at(14, 10)},
      {"a race without planets", 0, 2, at(12, 12), 0, at(12, 12)},
  };
  for (const Case& c : cases) {
    int32_t out = -5;
    EXPECT_EQ(c.found, ai_nearest_planet(c.race, c.filter, c.hex, &out)) << c.what;
    EXPECT_EQ(c.out, out) << c.what;
  }
  // An unexplored planet hex is never found, not even an own planet.
  unexplore(at(14, 10), 0);
  unexplore(at(12, 10), 0);
  int32_t out = -5;
  ai_nearest_planet(0, -1, at(14, 12), &out);
  EXPECT_EQ(at(38, 28), out);
  ai_nearest_planet(0, 0, at(14, 12), &out);
  EXPECT_EQ(at(1, 1), out);
}

TEST_F(Search, NearestOwnPlanetIsAnInvadedOne) {
  own_planet(0, 0);
  own_planet(1, 0);
  int32_t out = -5;
  EXPECT_EQ(0, ai_nearest_own_planet(0, at(20, 20), &out));
  EXPECT_EQ(at(20, 20), out);
  planet_maps[0].invader = 1;
  EXPECT_EQ(1, ai_nearest_own_planet(0, at(20, 20), &out));
  EXPECT_EQ(at(1, 1), out);
  unexplore(at(1, 1), 0);
  EXPECT_EQ(0, ai_nearest_own_planet(0, at(20, 20), &out));
  EXPECT_EQ(1817, kvtest::fatal_code_of([&] { ai_nearest_own_planet(0, -1, &out); }));
  EXPECT_EQ(1038, kvtest::fatal_code_of([&] { ai_nearest_planet(0, 7, 0, &out); }));
  EXPECT_EQ(1039, kvtest::fatal_code_of([&] { ai_nearest_planet(7, -1, 0, &out); }));
}

TEST_F(Search, NearestEnemyUnit) {
  // The map's list holds the newest unit first.
  unit* own = ship_at(0, 3, at(10, 11));
  ship_at(1, 3, at(10, 16));
  ship_at(2, 3, at(10, 14));
  ship_at(1, 3, at(10, 5));
  struct Case {
    const char* what;
    int filter, hex;
    int found, out;
  } cases[] = {
      {"any hostile race", -1, at(10, 10), 1, at(10, 14)},
      {"race 1", 1, at(10, 10), 1, at(10, 5)},
      {"the race's own units", 0, at(10, 10), 1, own->hex},
      {"race 6 has none", 6, at(10, 10), 0, -1},
  };
  for (const Case& c : cases) {
    int32_t out = -5;
    EXPECT_EQ(c.found, ai_nearest_enemy_unit(&space_map, 0, c.filter, c.hex, &out)) << c.what;
    EXPECT_EQ(c.out, out) << c.what;
  }
  int32_t out = -5;
  EXPECT_EQ(0, ai_nearest_enemy_unit(&space_map, 0, 7, at(10, 10), &out));
  EXPECT_EQ(-5, out);
  EXPECT_EQ(0, ai_nearest_enemy_unit(&space_map, 0, -2, at(10, 10), &out));
  EXPECT_EQ(-5, out);
  unexplore(at(10, 14), 0);
  ai_nearest_enemy_unit(&space_map, 0, -1, at(10, 10), &out);
  EXPECT_EQ(at(10, 5), out);
}

// The prepared searches from hexes near one centre find what the whole scan
// finds, hex for hex, with hostile, own and unexplored units all about.
TEST_F(Search, PreparedNearestSearchesFindWhatTheWholeScanFinds) {
  const int races[] = {1, 2, 6, 0};
  int n = 0;
  for (int col = 1; col < 39; col += 3)
    for (int row = (col * 7) % 5; row < 30; row += 4) ship_at(races[n++ % 4], 3, at(col, row));
  ship_at(1, 3, at(20, 16));  // next to the centre, late in the list
  unexplore(at(22, 15), 0);
  ship_at(2, 3, at(22, 15));
  const int centre = at(20, 15);
  for (const int reach : {0, 2, 4}) {
    for (const int filter : {-1, 0, 1}) {
      ai_nearest_unit_scan scan;
      ai_prepare_nearest_unit_scan(scan, &space_map, 0, filter, centre, reach);
      EXPECT_TRUE(scan.picked);
      EXPECT_LT(scan.units.size(), static_cast<size_t>(n / 2));
      for (int h = 0; h <= space_map.last_hex; ++h) {
        if (dist(space_map, centre, h) > reach) continue;
        int32_t whole = -5, prepared = -5;
        const int found = ai_nearest_enemy_unit(&space_map, 0, filter, h, &whole);
        EXPECT_EQ(found, ai_nearest_unit_from(scan, h, &prepared)) << reach << " " << filter << " " << h;
        EXPECT_EQ(whole, prepared) << reach << " " << filter << " " << h;
      }
    }
  }
}

// A unit that moved after the picking is searched where it now stands;
// a caller that moves nothing is answered from the places picked.
TEST_F(Search, PreparedNearestSearchesFollowAUnitThatMoved) {
  unit* mover = ship_at(1, 3, at(24, 15));
  ship_at(1, 3, at(27, 15));
  const int centre = at(20, 15);
  ai_nearest_unit_scan scan;
  ai_prepare_nearest_unit_scan(scan, &space_map, 0, -1, centre, 2);
  ASSERT_TRUE(scan.picked);
  shift(mover, at(21, 15));
  for (int h = 0; h <= space_map.last_hex; ++h) {
    if (dist(space_map, centre, h) > 2) continue;
    int32_t whole = -5, prepared = -5;
    EXPECT_EQ(ai_nearest_enemy_unit(&space_map, 0, -1, h, &whole), ai_nearest_unit_from(scan, h, &prepared));
    EXPECT_EQ(whole, prepared) << h;
  }
  scan.units_still = true;
  int32_t out = -5;
  EXPECT_EQ(1, ai_nearest_unit_from(scan, centre, &out));
  EXPECT_EQ(at(24, 15), out);
}

// Where a hostility asked may draw, every search is the whole scan, draws
// included; a filter out of range finds nothing either way.
TEST_F(Search, PreparedNearestSearchesDrawLikeTheWholeScan) {
  drawing_relations();
  ship_at(1, 3, at(10, 14));
  ship_at(1, 3, at(10, 5));
  ai_nearest_unit_scan scan;
  ai_prepare_nearest_unit_scan(scan, &space_map, 0, -1, at(10, 10), 2);
  EXPECT_FALSE(scan.picked);
  int32_t out = -5;
  kvtest::ScriptedRandom random({90});
  EXPECT_EQ(0, ai_nearest_unit_from(scan, at(10, 11), &out));  // at peace
  EXPECT_EQ(2u, random.draws().size());
  ai_prepare_nearest_unit_scan(scan, &space_map, 0, 7, at(10, 10), 2);
  EXPECT_EQ(0, ai_nearest_unit_from(scan, at(10, 11), &out));
  // Picked within a limit: the same.
  ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, -1, at(10, 10), 2, 4);
  EXPECT_FALSE(scan.picked);
  scan.units_still = true;
  EXPECT_EQ(-1, ai_nearest_unit_distance(scan, at(10, 11), 4));
  EXPECT_EQ(4u, random.draws().size());
}

// A scan picked for answers within a limit gives, from every hex near its
// centre, the distance of the unit the whole scan finds, or the limit when
// that lies as far or farther, or -1 when there is none; after a unit moved
// (for a caller that moves units) it is the whole scan again.
TEST_F(Search, PreparedSearchesWithinALimitGiveTheWholeScansDistance) {
  const int races[] = {1, 2, 6, 0};
  int n = 0;
  for (int col = 1; col < 39; col += 3)
    for (int row = (col * 7) % 5; row < 30; row += 4) ship_at(races[n++ % 4], 3, at(col, row));
  ship_at(1, 3, at(20, 16));
  unexplore(at(22, 15), 0);
  unit* hidden = ship_at(2, 3, at(22, 15));
  const int centre = at(20, 15);
  auto expect_as_whole = [&](ai_nearest_unit_scan& scan, int filter, int reach, int limit, const char* when) {
    int far = 0, near = 0;
    for (int h = 0; h <= space_map.last_hex; ++h) {
      if (dist(space_map, centre, h) > reach) continue;
      int32_t whole = -5;
      const int expected = ai_nearest_enemy_unit(&space_map, 0, filter, h, &whole) == 0
                               ? -1
                               : std::min(dist(space_map, h, whole), limit);
      EXPECT_EQ(expected, ai_nearest_unit_distance(scan, h, limit))
          << when << " filter " << filter << " reach " << reach << " limit " << limit << " hex " << h;
      (expected == limit ? far : near) += 1;
    }
    return std::make_pair(near, far);
  };
  int found_near = 0, found_far = 0;
  for (const int reach : {0, 2, 5})
    for (const int filter : {-1, 0, 1, 5})
      for (const int limit : {2, 3, 6}) {
        ai_nearest_unit_scan scan;
        ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, filter, centre, reach, limit);
        ASSERT_TRUE(scan.picked);
        scan.units_still = true;
        const auto [near, far] = expect_as_whole(scan, filter, reach, limit, "still");
        found_near += near;
        found_far += far;
        // Asked with a smaller limit, the same.
        expect_as_whole(scan, filter, reach, 2, "a smaller limit");
      }
  EXPECT_GT(found_near, 0);
  EXPECT_GT(found_far, 0);
  // A unit moves next to the centre after the picking.
  ai_nearest_unit_scan scan;
  ai_prepare_nearest_unit_scan_within(scan, &space_map, 0, 2, centre, 2, 3);
  shift(hidden, at(21, 15));
  expect_as_whole(scan, 2, 2, 3, "moved");
  int32_t out = -5;
  EXPECT_EQ(1, ai_nearest_unit_from(scan, centre, &out));
  EXPECT_EQ(at(21, 15), out);
}

// The class search within a limit finds what the whole search finds when it
// lies nearer than the limit, else nothing, with the same draws.
TEST_F(Search, NearestUnitOfClassWithinALimit) {
  ship_at(1, 8, at(10, 15));  // 5 from the searcher's hex
  ship_at(1, 8, at(30, 10));
  ship_at(2, 9, at(10, 12));
  const int from = at(10, 10);
  for (const int limit : {2, 5, 6, 30, 999}) {
    int32_t whole = -5, within = -5;
    const int found = ai_nearest_unit_of_class(&space_map, 0, -1, 8, from, &whole, 0);
    ASSERT_EQ(1, found);
    const bool nearer = dist(space_map, from, whole) < limit;
    EXPECT_EQ(nearer ? 1 : 0, ai_nearest_unit_of_class_within(&space_map, 0, -1, 8, from, &within, 0, limit)) << limit;
    EXPECT_EQ(nearer ? whole : -1, within) << limit;
  }
  int32_t out = -5;
  EXPECT_EQ(1, ai_nearest_unit_of_class_within(&space_map, 0, 2, 9, from, &out, 0, 3));
  EXPECT_EQ(at(10, 12), out);
  // Where hostility draws, the walk asks it of the same units.
  drawing_relations();
  kvtest::ScriptedRandom whole_walk({90});
  ai_nearest_unit_of_class(&space_map, 0, -1, 8, from, &out, 0);
  const size_t draws = whole_walk.draws().size();
  EXPECT_GT(draws, 0u);
  kvtest::ScriptedRandom limited_walk({90});
  ai_nearest_unit_of_class_within(&space_map, 0, -1, 8, from, &out, 0, 4);
  EXPECT_EQ(draws, limited_walk.draws().size());
}

TEST_F(Search, AUnitOnHexZeroIsFound) {
  ship_at(1, 3, 0);
  int32_t out = -5;
  EXPECT_EQ(1, ai_nearest_enemy_unit(&space_map, 0, -1, at(3, 3), &out));
  EXPECT_EQ(0, out);
  EXPECT_EQ(1, ai_nearest_unit_of_class(&space_map, 0, -1, 3, at(3, 3), &out, 0));
  EXPECT_EQ(0, out);
}

TEST_F(Search, TheFirstCandidateAtDistanceOneEndsTheWalk) {
  ship_at(1, 3, at(10, 10));  // distance 0, later in the list
  ship_at(1, 3, at(10, 11));  // distance 1, first in the list
  int32_t out = -5;
  ai_nearest_enemy_unit(&space_map, 0, -1, at(10, 10), &out);
  EXPECT_EQ(at(10, 11), out);
  ai_nearest_unit_of_class(&space_map, 0, 1, 3, at(10, 10), &out, 0);
  EXPECT_EQ(at(10, 11), out);
}

TEST_F(Search, EqualDistancesGoToTheEarlierCandidate) {
  ship_at(1, 3, at(10, 13));  // later in the list
  ship_at(1, 3, at(10, 7));   // earlier
  int32_t out = -5;
  ai_nearest_enemy_unit(&space_map, 0, -1, at(10, 10), &out);
  EXPECT_EQ(at(10, 7), out);
  own_planet(0, 1);
  own_planet(1, 1);  // Luna comes first in the list
  place_planet(0, at(20, 13));
  place_planet(1, at(20, 7));
  ai_nearest_planet(0, 1, at(20, 10), &out);
  EXPECT_EQ(at(20, 7), out);
}

TEST_F(Search, NearestSystemHexTakesTheLaterOfEqualAsteroids) {
  const std::vector<int32_t> asteroids = {at(7, 9), at(7, 5), at(12, 7), 0};
  for (int32_t h : asteroids) space_map.hexes[static_cast<size_t>(h)].flags |= HEX_ASTEROID;
  int32_t out = -5;
  ASSERT_EQ(2, dist(space_map, at(7, 7), at(7, 9)));
  ASSERT_EQ(2, dist(space_map, at(7, 7), at(7, 5)));
  std::vector<int32_t> list = {at(7, 9), at(12, 7), at(7, 5)};
  EXPECT_EQ(1, ai_nearest_system_hex(at(7, 7), 3, list.data(), &out));
  EXPECT_EQ(at(7, 5), out);
  // Hex 0 and hexes without an asteroid or unexplored by the race to move are no candidates.
  list = {0, at(20, 20)};
  out = -5;
  EXPECT_EQ(0, ai_nearest_system_hex(at(7, 7), 2, list.data(), &out));
  EXPECT_EQ(-5, out);
  unexplore(at(7, 5), 0);  // race 0 is to move
  list = {at(7, 5)};
  EXPECT_EQ(0, ai_nearest_system_hex(at(7, 7), 1, list.data(), &out));
  space_map.turn_index = 1;  // race 1 to move has explored it
  EXPECT_EQ(1, ai_nearest_system_hex(at(7, 7), 1, list.data(), &out));
}

TEST_F(Search, NearestUnitOfClassAndItsRank) {
  struct Case {
    int cls;
    bool rank_match;
  } cases[] = {{0, true}, {1, true}, {2, true}, {28, true}, {3, false}, {21, false}, {24, false}, {27, false}};
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    ship_at(1, c.cls, at(10, 12));
    int32_t out = -5;
    EXPECT_EQ(c.rank_match ? 1 : 0, ai_nearest_unit_of_class(&space_map, 0, -1, 0, at(10, 10), &out, 1)) << c.cls;
    EXPECT_EQ(c.cls == 0 ? 1 : 0, ai_nearest_unit_of_class(&space_map, 0, -1, 0, at(10, 10), &out, 0)) << c.cls;
    // On a planet the rank flag is ignored.
    trooper_at(1, c.cls, 44);
    EXPECT_EQ(c.cls == 0 ? 1 : 0, ai_nearest_unit_of_class(&planet(), 0, -1, 0, 40, &out, 1)) << c.cls;
  }
  int32_t out = 0;
  EXPECT_EQ(1799, kvtest::fatal_code_of([&] { ai_nearest_unit_of_class(&space_map, 0, 7, 0, 0, &out, 0); }));
  EXPECT_EQ(1798, kvtest::fatal_code_of([&] { ai_nearest_unit_of_class(&space_map, 7, 1, 0, 0, &out, 0); }));
}

TEST_F(Search, InstallationsAreNoUnitsOfAClass) {
  unit_type dock = ship(1, 26);
  dock.installation = 1;
  place_planet(1, at(10, 13));
  put(space_map, at(10, 12), dock);
  int32_t out = -5;
  EXPECT_EQ(0, ai_nearest_unit_of_class(&space_map, 0, -1, 26, at(10, 10), &out, 0));
  EXPECT_EQ(-1, out);
}

TEST_F(Search, RepairBaseTenderOrSpaceDock) {
  struct Case {
    const char* what;
    int tender, dock;  // rows in column 10 (-1: none)
    int want;
  } cases[] = {
      {"the Tender is nearer", 12, 14, 12},
      {"the Space Dock is nearer", 15, 13, 13},
      {"equal: the Space Dock", 13, 7, 7},
      {"only a Tender", 16, -1, 16},
      {"only a Space Dock", -1, 4, 4},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* me = ship_at(0, 3, at(10, 10));
    if (c.tender >= 0) ship_at(0, 16, at(10, c.tender));
    if (c.dock >= 0) ship_at(0, 26, at(10, c.dock));
    ship_at(1, 16, at(10, 11));  // another race's Tender is no base
    int32_t out = -5;
    EXPECT_EQ(1, ai_nearest_repair_base(&space_map, me, &out)) << c.what;
    EXPECT_EQ(at(10, c.want), out) << c.what;
  }
  unit* lone = ship_at(2, 3, at(30, 20));
  int32_t out = -5;
  EXPECT_EQ(0, ai_nearest_repair_base(&space_map, lone, &out));
  EXPECT_EQ(-5, out);
}

// The nearest hostile unit of a space class is the one the walk of the
// map's whole list finds (the first at the least distance, the first within
// 1 ending it), from every hex, after placements, moves and deaths; where
// hostility draws, the walk asks it of the units of the class in list order.
TEST_F(Search, NearestHostileOfAClassIsTheWalksAfterPlacementsMovesAndDeaths) {
  auto walked = [](int race, int cls, int hex) {
    nearest_walk walk{&space_map, hex, 9999};
    for (const unit* e = space_map.units; e != nullptr; e = e->next_on_map) {
      if (e->hex < 0 || e->type->ground || e->type->unit_class != cls || e->type->race == race) continue;
      if (!explored_by(&space_map, e->hex, race) || !the_rules.are_hostile(race, e->type->race)) continue;
      if (walk.stops_at(e->hex)) break;
    }
    return walk.result;
  };
  auto expect_as_walked = [&](const char* when) {
    SCOPED_TRACE(when);
    int found_some = 0;
    for (int race : {0, 1})
      for (int cls : {3, 8, 22})
        for (int h = 0; h <= space_map.last_hex; h += 7) {
          int32_t out = -5;
          const int found = ai_nearest_hostile_of_class(race, cls, h, &out);
          EXPECT_EQ(walked(race, cls, h), out) << "race " << race << " class " << cls << " hex " << h;
          EXPECT_EQ(out >= 0 ? 1 : 0, found);
          found_some += found;
        }
    EXPECT_GT(found_some, 0);
  };
  const int races[] = {1, 2, 6, 0};
  const int classes[] = {3, 8, 22};
  std::vector<unit*> ships;
  int n = 0;
  for (int col = 1; col < 39; col += 4)
    for (int row = (col * 3) % 7; row < 30; row += 5, ++n)
      ships.push_back(ship_at(races[n % 4], classes[n % 3], at(col, row)));
  trooper_at(1, 3, 12);  // on Terra: no space unit
  unexplore(ships[5]->hex, 0);
  unexplore(ships[9]->hex, 1);
  expect_as_walked("placed");
  for (size_t i = 0; i < ships.size(); i += 3) {
    const int to = at(static_cast<int>((i * 7) % 38) + 1, static_cast<int>((i * 11) % 28) + 1);
    if (space_map.hexes[static_cast<size_t>(to)].ground == nullptr) shift(ships[i], to);
  }
  expect_as_walked("moved");
  for (size_t i = 1; i < ships.size(); i += 4) {
    unlink_unit_from_map(ships[i]);
    unlink_unit_from_player(ships[i]);
    release_unit_record(ships[i]);
  }
  expect_as_walked("destroyed");
  // Any class: the nearest hostile unit.
  int32_t any = -5, enemy = -5;
  EXPECT_EQ(ai_nearest_enemy_unit(&space_map, 0, -1, at(20, 15), &enemy), ai_nearest_hostile_of_class(0, -1, at(20, 15), &any));
  EXPECT_EQ(enemy, any);
}

TEST_F(Search, TheSearchForAHostileClassAsksADrawingHostilityInListOrder) {
  drawing_relations();
  ship_at(1, 3, at(10, 20));
  ship_at(1, 8, at(10, 12));  // another class: not asked
  ship_at(2, 3, at(10, 15));  // race 2 is human: no draw
  ship_at(1, 3, at(10, 14));
  kvtest::ScriptedRandom spy({90});
  int32_t out = -5;
  EXPECT_EQ(0, ai_nearest_hostile_of_class(0, 3, at(10, 10), &out));
  EXPECT_EQ(2u, spy.draws().size());  // the two race-1 Cruisers; race 2 is at peace too
  EXPECT_EQ(-1, out);
}

TEST_F(Search, HostilityIsAskedPerCandidateInListOrder) {
  drawing_relations();
  ship_at(1, 3, at(10, 20));
  ship_at(2, 3, at(10, 15));  // race 2 is human: no draw
  ship_at(1, 3, at(10, 14));
  kvtest::ScriptedRandom spy({90});
  int32_t out = -5;
  EXPECT_EQ(0, ai_nearest_enemy_unit(&space_map, 0, -1, at(10, 10), &out));
  EXPECT_EQ(2u, spy.draws().size());  // the two race-1 ships, race 2 is at peace too
  EXPECT_EQ(-1, out);
}

TEST_F(Search, WhoMayExplore) {
  struct Case {
    int cls;
    bool cargo;
    int may;
  } cases[] = {{8, false, 1}, {9, false, 1}, {25, false, 1}, {8, true, 0}, {13, false, 1},
               {14, false, 1}, {16, false, 1}, {3, false, 0},  {27, false, 0}};
  int hex = at(5, 5);
  for (const Case& c : cases) {
    unit_type t = ship(0, c.cls);
    t.capacity = 4;
    unit* u = put(space_map, hex++, t);
    if (c.cargo) load_unit(trooper_at(0, 5, 44), u);
    EXPECT_EQ(c.may, ai_unit_may_explore(u)) << c.cls;
  }
  EXPECT_EQ(0, ai_unit_may_explore(trooper_at(0, 5, 45)));
}

TEST_F(Search, ListOfOtherUnits) {
  ship_at(0, 3, at(5, 5));
  unit* a = ship_at(1, 3, at(5, 6));
  unit* b = ship_at(2, 3, at(5, 7));
  unit_type dock = ship(1, 26);
  dock.installation = 1;
  place_planet(1, at(5, 9));
  unit* d = put(space_map, at(5, 8), dock);
  unit** list = nullptr;
  EXPECT_EQ(2, ai_list_other_units(&list, 0, -1, 0, 1));
  EXPECT_EQ((std::vector<unit*>{b, a}), std::vector<unit*>(list, list + 2));
  EXPECT_EQ(1, ai_list_other_units(&list, 0, -1, 1, 0));
  EXPECT_EQ(d, list[0]);
  EXPECT_EQ(2, ai_list_other_units(&list, 0, 1, 1, 1));
  unit** untouched = nullptr;
  EXPECT_EQ(0, ai_list_other_units(&untouched, 0, 6, 1, 1));
  EXPECT_EQ(nullptr, untouched);
}

}  // namespace
