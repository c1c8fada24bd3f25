// The threatened-hex filter.
#include "ai/tactics/ai_threats.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "rules/movement.h"
#include "tests/ai/ai_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class Threats : public aitest::BigSpace {
 protected:
  // Filters the list for the unit; returns what is left.
  std::vector<int32_t> filter(unit* u, int radius, std::vector<int32_t> hexes, const std::vector<unit*>& candidates = {},
                              int planet_rule = 0, int prediction = 0, int* result = nullptr, int race = -1) {
    int count = static_cast<int>(hexes.size());
    const int r = ai_classify_targets(race < 0 ? u->type->race : race, u, radius, candidates.data(),
                                      static_cast<int>(candidates.size()), hexes.data(), &count, planet_rule,
                                      prediction);
    if (result) *result = r;
    hexes.resize(static_cast<size_t>(count));
    return hexes;
  }
  unit* armed(int race, int cls, int hex, int range = 1, int attack = 0) {
    unit_type t = ship(race, cls);
    t.range = range;
    t.ray_attack = t.missile_attack = attack;
    return put(space_map, hex, t);
  }
};

TEST_F(Threats, NothingToFilter) {
  unit* u = armed(0, 3, at(10, 10));
  ScriptedRandom spy({kNo}, true);
  int count = 0;
  int32_t hex = -7;
  EXPECT_EQ(0, ai_classify_targets(0, u, 2, nullptr, 0, &hex, &count, 1, 1));
  EXPECT_EQ(-7, hex);
  u->map = nullptr;
  count = 1;
  EXPECT_EQ(0, ai_classify_targets(0, u, 2, nullptr, 0, &hex, &count, 1, 1));
  u->map = &space_map;
  EXPECT_EQ(1, count);
  EXPECT_EQ(-7, hex);
  EXPECT_TRUE(spy.draws().empty());
}

TEST_F(Threats, BlackHolesAndHexesOffTheMap) {
  unit* u = armed(0, 3, at(10, 10));
  HexState& hole = space_map.hexes[static_cast<size_t>(at(12, 10))];
  hole.flags |= HEX_BLACK_HOLE;
  space_map.hexes[static_cast<size_t>(at(12, 11))].flags |= HEX_NEXT_TO_BLACK_HOLE;
  HexState& unexplored = space_map.hexes[static_cast<size_t>(at(12, 9))];
  unexplored.flags |= HEX_NEXT_TO_BLACK_HOLE;
  unexplored.explored = 0x7E;  // not by race 0
  int result = 0;
  EXPECT_EQ((std::vector<int32_t>{at(10, 11), at(12, 9)}),
            filter(u, 0, {at(12, 10), at(10, 11), -1, at(12, 11), at(12, 9), space_map.last_hex + 1}, {}, 0, 0,
                   &result));
  EXPECT_EQ(1, result);
}

TEST_F(Threats, OnAPlanetOnlyHexesOffTheMapGoWithoutARadius) {
  show(planet());
  unit* u = trooper_at(0, 5, 44);
  unit* enemy = trooper_at(1, 5, 45);
  std::vector<int32_t> list = {43, 45, 46, 500, 33};
  EXPECT_EQ((std::vector<int32_t>{43, 45, 46, 33}), filter(u, 0, list, {enemy}, 1, 1));
  // Every hostile candidate within the radius strikes the hex, whatever its class.
  for (int cls : {0, 5, 9, 18, 23, 27}) {
    unit* c = trooper_at(1, cls, 88);
    EXPECT_EQ((std::vector<int32_t>{43, 46, 33}), filter(u, 1, {43, 87, 46, 33}, {c})) << cls;
    kill_unit(&unit_selection, c, 1);
  }
}

TEST_F(Threats, PlanetSurroundings) {
  const int planet_hex = at(10, 10);
  place_planet(0, planet_hex);
  planet_maps[0].owner = 0;
  place_planet(1, at(30, 20));
  planet_maps[1].owner = 1;
  const int next = beside(space_map, planet_hex, SLOT_BELOW);
  const int two = at(10, 12);
  const std::vector<int32_t> own = {planet_hex, next, two};
  const int hostile_next = beside(space_map, at(30, 20), SLOT_ABOVE);
  const std::vector<int32_t> hostile = {at(30, 20), hostile_next, at(30, 22)};
  struct Case {
    const char* what;
    int cls, capacity;
    bool own_planet;
    std::vector<int32_t> left;
  } cases[] = {
      {"a Cruiser next to an own planet", 3, 0, true, {two}},
      {"a Merchant keeps them", 27, 0, true, own},
      {"a Transport class keeps them", 8, 0, true, own},
      {"a ship that carries cargo: no planet rule", 3, 2, true, own},
      {"a Cruiser next to a hostile planet", 3, 0, false, {at(30, 22)}},
      {"a Battleship next to a hostile planet keeps them", 0, 0, false, hostile},
      {"a Transport next to a hostile planet keeps them", 8, 0, false, hostile},
      {"the other Transport class too", 9, 0, false, hostile},
      {"a Merchant next to a hostile planet", 27, 0, false, {at(30, 22)}},
  };
  for (const Case& c : cases) {
    unit_type t = ship(0, c.cls);
    t.capacity = c.capacity;
    unit* u = put(space_map, at(20, 5 + c.cls % 7), t);
    EXPECT_EQ(c.left, filter(u, 2, c.own_planet ? own : hostile, {}, 1, 0)) << c.what;
    EXPECT_EQ(c.own_planet ? own : hostile, filter(u, 2, c.own_planet ? own : hostile, {}, 0, 0)) << c.what;
  }
}

// Without a radius a hex beside hostile ships, an own Tender or a hostile
// planet stays on the space map, with no prediction drawn; the same list
// with a radius loses them.
TEST_F(Threats, WithoutARadiusNoShipOrPlanetThreatens) {
  place_planet(1, at(14, 10));
  planet_maps[1].owner = 1;
  const int beside_planet = beside(space_map, at(14, 10), SLOT_BELOW);
  struct Case {
    const char* what;
    int unit_class, race, cls, hex;
    std::vector<int32_t> left_with_radius;
  } cases[] = {
      {"a hostile Cruiser", 3, 1, 3, at(10, 13), {at(10, 16)}},
      {"a hostile Battleship the unit would not beat", 3, 1, 0, at(10, 13), {at(10, 16)}},
      {"a Battleship beside a Missile Boat", 10, 1, 0, at(10, 12), {}},
      {"an own Tender", 3, 0, 16, at(10, 13), {at(10, 16)}},
  };
  for (const Case& c : cases) {
    unit* u = armed(0, c.unit_class, at(10, 10));
    unit* cand = armed(c.race, c.cls, c.hex, 3, 90);
    const std::vector<int32_t> hexes = {at(10, 12), beside_planet, at(10, 14), at(10, 16)};
    {
      ScriptedRandom spy({kYes}, true);
      int result = -1;
      EXPECT_EQ(hexes, filter(u, 0, hexes, {cand}, 1, 1, &result)) << c.what;
      EXPECT_EQ(0, result) << c.what;
      EXPECT_TRUE(spy.draws().empty()) << c.what;
    }
    ScriptedRandom random({kNo});
    EXPECT_EQ(c.left_with_radius, filter(u, 2, hexes, {cand}, 1, 1)) << c.what;
    kill_unit(&unit_selection, cand, 1);
    kill_unit(&unit_selection, u, 1);
  }
}

TEST_F(Threats, Race6KeepsItsShipsTogether) {
  // Race 6's ship at (10, 10), nobody else around: hexes far from its own
  // side go by chance, up to three draws each.
  unit* u = armed(6, 3, at(10, 10), 2);
  const std::vector<int32_t> hexes = {at(10, 12), at(10, 14), at(10, 15), at(10, 16)};
  {
    ScriptedRandom random({kNo});
    EXPECT_EQ(hexes, filter(u, 0, hexes));
    ASSERT_EQ(6u, random.draws().size());
    const std::vector<double> p = {0.35, 0.75, 0.35, 0.9, 0.75, 0.35};
    for (size_t i = 0; i < p.size(); ++i) EXPECT_DOUBLE_EQ(p[i], random.draws()[i].p) << i;
  }
  {
    ScriptedRandom random({kYes});
    EXPECT_EQ((std::vector<int32_t>{at(10, 12)}), filter(u, 0, hexes));
    EXPECT_EQ(3u, random.draws().size());
  }
  // An enemy within the range less one of a hex keeps it without a draw.
  armed(1, 3, at(10, 17));
  ScriptedRandom random({kYes});
  EXPECT_EQ((std::vector<int32_t>{at(10, 12), at(10, 16)}), filter(u, 0, hexes));
  EXPECT_EQ(2u, random.draws().size());
  // Recon ships of race 6 are free.
  unit* recon = armed(6, 13, at(20, 10));
  EXPECT_EQ(hexes, filter(recon, 0, hexes));
}

TEST_F(Threats, DestroyersKeepTogetherToo) {
  unit* u = armed(2, 6, at(10, 10), 3);
  armed(1, 3, at(10, 19));
  const std::vector<int32_t> hexes = {at(10, 14), at(10, 16)};
  ScriptedRandom random({kYes});
  // at(10, 14): 4 from its own ship, the enemy 5 away: removed at the draw.
  // at(10, 16): the enemy 3 hexes away, within the full range: kept, no draw.
  EXPECT_EQ((std::vector<int32_t>{at(10, 16)}), filter(u, 0, hexes));
  EXPECT_EQ(1u, random.draws().size());
  // Other classes of race 2 are free.
  unit* cruiser = armed(2, 3, at(20, 10));
  EXPECT_EQ(hexes, filter(cruiser, 0, hexes));
}

TEST_F(Threats, CandidatesThatThreatenAHex) {
  const std::vector<int32_t> hexes = {at(10, 12), at(10, 15), at(10, 18)};
  struct Case {
    const char* what;
    int unit_class, race, cls;
    int hex;
    std::vector<int32_t> left;
  } cases[] = {
      {"a hostile Cruiser", 3, 1, 3, at(10, 17), {at(10, 12)}},
      {"a hostile Transport is passed over", 3, 1, 8, at(10, 17), hexes},
      {"a Subether Ship is no threat to a Recon", 13, 1, 15, at(10, 17), hexes},
      {"a Subether Ship is one to a Cruiser", 3, 1, 15, at(10, 17), {at(10, 12)}},
      {"an own Tender within 2", 3, 0, 16, at(10, 17), {at(10, 12)}},
      {"an own Cruiser", 3, 0, 3, at(10, 17), hexes},
      {"a Battleship 3 hexes from a Missile Boat", 10, 1, 0, at(10, 13), {}},
      {"a Battle Cruiser 3 hexes from a Missile Boat", 11, 1, 24, at(10, 13), {}},
      {"a Battleship 4 hexes from a Missile Boat", 10, 1, 0, at(10, 14), {at(10, 18)}},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* u = armed(0, c.unit_class, at(10, 10));
    unit* cand = armed(c.race, c.cls, c.hex);
    int result = -1;
    EXPECT_EQ(c.left, filter(u, 2, hexes, {cand}, 0, 0, &result)) << c.what;
    EXPECT_EQ(c.left.size() < hexes.size() ? 1 : 0, result) << c.what;
  }
}

TEST_F(Threats, PredictionSparesHexesNearAVictim) {
  // A Destroyer Escort (rank B 7) and a Battleship (14) that it would
  // destroy: with prediction the hexes near the Battleship stay.
  unit* u = armed(0, 18, at(10, 10), 5, 90);
  unit* big = armed(1, 0, at(10, 12));
  big->lost_steps = 9;
  const std::vector<int32_t> hexes = {at(10, 11), at(10, 20)};
  {
    ScriptedRandom random({kYes});
    EXPECT_EQ(hexes, filter(u, 2, hexes, {big}, 0, 1));
    EXPECT_FALSE(random.draws().empty());
  }
  {
    ScriptedRandom spy({kYes}, true);
    EXPECT_EQ((std::vector<int32_t>{at(10, 20)}), filter(u, 2, hexes, {big}, 0, 0));
    EXPECT_TRUE(spy.draws().empty());
  }
  // A candidate only 3 above the unit is never spared.
  unit* cruiser = armed(1, 17, at(10, 12) + 30);
  cruiser->lost_steps = 9;
  ScriptedRandom random({kYes});
  EXPECT_EQ((std::vector<int32_t>{at(10, 20)}), filter(u, 2, {at(11, 12), at(10, 20)}, {cruiser}, 0, 1));
  // One exactly 4 above (a Destroyer, 11) is.
  unit* destroyer = armed(1, 6, at(12, 12));
  destroyer->lost_steps = 9;
  EXPECT_EQ((std::vector<int32_t>{at(12, 13), at(10, 20)}), filter(u, 2, {at(12, 13), at(10, 20)}, {destroyer}, 0, 1));
}

// The filter leaves out candidates and planets too far from every listed hex
// to matter, which holds because hex distances obey the triangle inequality.
TEST_F(Threats, HexDistancesObeyTheTriangleInequality) {
  for (const auto& [cols, rows] : {std::pair{12, 10}, std::pair{7, 7}, std::pair{5, 9}}) {
    map_record m;
    make_map(m, 5, cols, rows);
    int violations = 0;
    for (int a = 0; a <= m.last_hex; ++a)
      for (int b = 0; b <= m.last_hex; ++b) {
        const int ab = dist(m, a, b);
        if (ab != dist(m, b, a)) ++violations;
        for (int c = 0; c <= m.last_hex; ++c)
          if (ab > dist(m, a, c) + dist(m, c, b)) ++violations;
      }
    EXPECT_EQ(0, violations) << cols << "x" << rows;
    tactical_map_free(m.view);
  }
}

TEST_F(Threats, FarCandidatesAndPlanetsChangeNothing) {
  unit* u = armed(0, 3, at(20, 15));
  const std::vector<int32_t> hexes = {at(20, 17), at(21, 15), at(19, 13)};
  const std::vector<int32_t> near_only = filter(u, 2, hexes, {armed(1, 3, at(20, 19))}, 1, 1);
  std::vector<unit*> many;
  for (int col = 2; col < 38; col += 3) many.push_back(armed(1, 0, at(col, 2)));
  many.push_back(armed(1, 3, at(20, 19)));
  EXPECT_EQ(near_only, filter(u, 2, hexes, many, 1, 1));
  EXPECT_EQ((std::vector<int32_t>{at(21, 15), at(19, 13)}), near_only);
}

// A hostile ship threatens a hex within the radius, a planet the hexes
// nearer than the radius, however far the unit's columns lie from them;
// a planet farther is passed over, whether its column lies near the unit's
// or beyond.
TEST_F(Threats, ThreatsAtTheEdgeOfTheirReach) {
  unit* u = armed(0, 3, at(20, 15));
  const int right = at(22, 15), left = at(18, 15);
  const std::vector<int32_t> both = {right, left};
  place_planet(1, at(5, 28));
  planet_maps[1].owner = 1;
  struct Case {
    const char* what;
    int col;
    bool planet;
    std::vector<int32_t> left;
  } cases[] = {
      {"an enemy 2 right of the right hex", 24, false, {left}},
      {"an enemy 3 right of it", 25, false, both},
      {"an enemy 2 left of the left hex", 16, false, {right}},
      {"an enemy 3 left of it", 15, false, both},
      {"an own planet next to the right hex", 23, true, {left}},
      {"an own planet 2 right of it", 24, true, both},
      {"an own planet next to the left hex", 17, true, {right}},
      {"an own planet 2 left of it", 16, true, both},
      {"an own planet 3 right of it", 25, true, both},
      {"an own planet 3 left of it", 15, true, both},
  };
  for (const Case& c : cases) {
    place_planet(0, c.planet ? at(c.col, 15) : at(5, 5));
    planet_maps[0].owner = 0;
    std::vector<unit*> enemies;
    if (!c.planet) enemies.push_back(armed(1, 3, at(c.col, 15)));
    EXPECT_EQ(c.left, filter(u, 2, both, enemies, 1, 0)) << c.what;
    if (!c.planet) kill_unit(&unit_selection, enemies[0], 1);
    space_map.hexes[static_cast<size_t>(at(c.col, 15))].flags &= ~HEX_PLANET;
  }
}

// Many hexes judged at once give what each judged alone gives, with the
// same predictions asked in the same order, after moves and deaths too.
TEST_F(Threats, ManyHexesAreJudgedAsEachAlone) {
  unit* u = armed(0, 18, at(20, 15), 5, 90);
  std::vector<int32_t> hexes;
  for (int h = 0; h <= space_map.last_hex; ++h)
    if (dist(space_map, u->hex, h) <= 6 && h != u->hex) hexes.push_back(h);
  std::vector<unit*> candidates;
  const struct {
    int race, cls;
  } kinds[] = {{1, 15}, {1, 0}, {0, 16}, {1, 10}, {1, 8}, {0, 3}, {2, 3}, {1, 17}};
  int n = 0;
  for (int col = 12; col <= 28; col += 2)
    for (int row = 7 + col % 3; row <= 23; row += 3) {
      if (at(col, row) == u->hex) continue;
      unit* c = armed(kinds[n % 8].race, kinds[n % 8].cls, at(col, row));
      if (n % 3 == 0) c->lost_steps = 9;  // one the Destroyer Escort would destroy
      candidates.push_back(c);
      ++n;
    }
  std::vector<int> script;
  for (int i = 0; i < 4000; ++i) script.push_back((i * 7919) % 100);
  auto expect_alike = [&](const char* when) {
    SCOPED_TRACE(when);
    std::vector<int32_t> together;
    size_t together_draws = 0;
    {
      ScriptedRandom random(script);
      together = filter(u, 2, hexes, candidates, 0, 1);
      together_draws = random.used();
    }
    std::vector<int32_t> alone;
    ScriptedRandom random(script);
    for (int32_t h : hexes)
      if (!filter(u, 2, {h}, candidates, 0, 1).empty()) alone.push_back(h);
    EXPECT_EQ(alone, together);
    EXPECT_EQ(random.used(), together_draws);
    EXPECT_GT(together_draws, 0u);
    EXPECT_FALSE(together.empty());
    EXPECT_LT(together.size(), hexes.size());
  };
  expect_alike("placed");
  for (size_t i = 0; i < candidates.size(); i += 4) {
    unit* c = candidates[i];
    const int to = c->hex + 2;
    if (space_map.hexes[static_cast<size_t>(to)].ground == nullptr) relocate_unit_layer(c, c->hex, to);
  }
  expect_alike("moved");
  for (size_t i = 1; i < candidates.size(); i += 5) candidates[i]->flags |= UNIT_DEAD;
  expect_alike("destroyed");
}

// Told where each candidate stands, the filter leaves the hexes it leaves
// reading every candidate, with the same predictions in the same order,
// near candidates and far ones alike, after moves, deaths and a planet
// placed among them.
TEST_F(Threats, CandidatesToldByTheirHexesAreJudgedAsRead) {
  unit* u = armed(0, 18, at(20, 15), 5, 90);
  std::vector<int32_t> hexes;
  for (int h = 0; h <= space_map.last_hex; ++h)
    if (dist(space_map, u->hex, h) <= 4 && h != u->hex) hexes.push_back(h);
  std::vector<unit*> placed;
  const struct {
    int race, cls;
  } kinds[] = {{1, 0}, {1, 3}, {0, 16}, {1, 8}, {2, 15}, {1, 24}};
  int n = 0;
  for (int col = 1; col <= 38; col += 3)
    for (int row = 2 + col % 4; row <= 27; row += 4) {
      if (at(col, row) == u->hex) continue;
      unit* c = armed(kinds[n % 6].race, kinds[n % 6].cls, at(col, row));
      if (n % 4 == 0) c->lost_steps = 9;  // one the Destroyer Escort would destroy
      placed.push_back(c);
      ++n;
    }
  std::vector<int> script;
  for (int i = 0; i < 4000; ++i) script.push_back((i * 7919) % 100);
  auto expect_alike = [&](const char* when) {
    SCOPED_TRACE(when);
    std::vector<unit*> candidates;
    std::vector<int32_t> stand;
    for (unit* c : placed)
      if (c->live() && c->hex >= 0) {
        candidates.push_back(c);
        stand.push_back(c->hex);
      }
    std::vector<int32_t> read;
    size_t read_draws = 0;
    {
      ScriptedRandom random(script);
      read = filter(u, 2, hexes, candidates, 1, 1);
      read_draws = random.used();
    }
    ScriptedRandom random(script);
    std::vector<int32_t> told = hexes;
    int count = static_cast<int>(told.size());
    ai_classify_targets_at(0, u, 2, candidates.data(), stand.data(), static_cast<int>(candidates.size()), told.data(),
                           &count, 1, 1);
    told.resize(static_cast<size_t>(count));
    EXPECT_EQ(read, told);
    EXPECT_EQ(read_draws, random.used());
    EXPECT_GT(read_draws, 0u);
    EXPECT_FALSE(told.empty());
    EXPECT_LT(told.size(), hexes.size());
  };
  expect_alike("placed");
  for (size_t i = 0; i < placed.size(); i += 3) {
    unit* c = placed[i];
    const int to = c->hex + 1;
    if (to <= space_map.last_hex && space_map.hexes[static_cast<size_t>(to)].ground == nullptr)
      relocate_unit_layer(c, c->hex, to);
  }
  expect_alike("moved");
  for (size_t i = 1; i < placed.size(); i += 4) kill_unit(&unit_selection, placed[i], 1);
  expect_alike("destroyed");
  place_planet(0, at(22, 16));
  planet_maps[0].owner = 1;
  expect_alike("a planet among them");
}

TEST_F(Threats, HostilityIsAskedOncePerPlayer) {
  drawing_relations();
  unit* u = armed(0, 3, at(10, 10));
  unit* peaceful = armed(1, 3, at(10, 12));
  ScriptedRandom random({90});
  EXPECT_EQ((std::vector<int32_t>{at(10, 11), at(10, 13)}), filter(u, 2, {at(10, 11), at(10, 13)}, {peaceful}));
  EXPECT_EQ(1u, random.draws().size());  // races 0 and 1 at peace; 2 and 6 human and at peace
}

// A unit's hexes filtered one list after another from the same hex (fewer
// each time, others among them, in another order, one off the map, and from
// the next hex) are judged as the same list filtered first, with the same
// draws.
TEST_F(Threats, ListsFilteredOneAfterAnotherAreJudgedAsFirst) {
  unit* u = armed(0, 18, at(20, 15), 5, 90);
  unit* other = armed(0, 3, at(5, 5));
  std::vector<unit*> candidates;
  const struct {
    int race, cls;
  } kinds[] = {{1, 15}, {1, 0}, {0, 16}, {1, 10}, {1, 8}, {0, 3}, {2, 3}, {1, 17}};
  int n = 0;
  for (int col = 13; col <= 27; col += 2)
    for (int row = 8 + col % 3; row <= 22; row += 3) {
      if (at(col, row) == u->hex) continue;
      unit* c = armed(kinds[n % 8].race, kinds[n % 8].cls, at(col, row));
      if (n % 3 == 0) c->lost_steps = 9;
      candidates.push_back(c);
      ++n;
    }
  map_record& planet = add_planet(2, at(23, 12));
  planet.owner = 1;
  std::vector<int32_t> near, ring;
  for (int h = 0; h <= space_map.last_hex; ++h) {
    const int d = dist(space_map, u->hex, h);
    if (d <= 4 && h != u->hex) near.push_back(h);
    if (d == 6) ring.push_back(h);
  }
  std::vector<int32_t> every_other, mixed, reversed(near.rbegin(), near.rend()), off = near;
  for (size_t i = 0; i < near.size(); i += 2) every_other.push_back(near[i]);
  for (size_t i = 0; i < every_other.size(); ++i) {
    mixed.push_back(every_other[i]);
    if (i % 3 == 1 && i / 3 < ring.size()) mixed.push_back(ring[i / 3]);
  }
  off.insert(off.begin() + static_cast<std::ptrdiff_t>(off.size() / 2), space_map.last_hex + 3);
  std::vector<int> script;
  for (int i = 0; i < 4000; ++i) script.push_back((i * 7919) % 100);
  // The list filtered after another from the unit's hex, and after one
  // from another unit's hex only.
  auto expect_alike = [&](const char* what, const std::vector<int32_t>& before, const std::vector<int32_t>& list) {
    SCOPED_TRACE(what);
    filter(u, 2, before, candidates, 1, 1);
    std::vector<int32_t> after;
    size_t after_draws = 0;
    {
      ScriptedRandom random(script);
      after = filter(u, 2, list, candidates, 1, 1);
      after_draws = random.used();
    }
    filter(other, 0, {at(6, 6)});
    ScriptedRandom random(script);
    const std::vector<int32_t> first = filter(u, 2, list, candidates, 1, 1);
    EXPECT_EQ(first, after);
    EXPECT_EQ(random.used(), after_draws);
    EXPECT_LT(first.size(), list.size());
    EXPECT_FALSE(first.empty());
  };
  expect_alike("the same list", near, near);
  expect_alike("every other hex", near, every_other);
  expect_alike("others among them", every_other, mixed);
  expect_alike("in the other order", near, reversed);
  expect_alike("one off the map", near, off);
  expect_alike("without it again", off, near);
  const int from = u->hex;
  relocate_unit_layer(u, from, at(21, 15));
  expect_alike("from the next hex", near, near);
  relocate_unit_layer(u, u->hex, from);
  expect_alike("back", every_other, near);
}

}  // namespace
