// Planet development: militia, economic buildings, Tech Facilities and the
// count of known enemy planets.
#include "ai/purchase/ai_develop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "tests/ai/ai_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using aitest::Asked;
using kvtest::ScriptedRandom;

// Runs the development rules on a small built world, with a script deciding each chance, and
// compares what they ask for or change. The militia and economy tests read recorded requests, each
// a class, the number present and the number wanted; a recorded request puts nothing on the
// planet, so counts stay as they were. The Tech Facility tests let the purchase go through and
// look at the RP, the bank and the planet's unit list. A script shorter than the draws repeats its
// last entry.
class Develop : public aitest::AiWorld {};

// The wanted numbers come from n with whole division: n / 2 without a chance, then n, then n + n /
// 2 for class 8, and n / 2 and n for class 4. Five cities give 2, 5, 7 and 2, 5; one city gives 0,
// 1, 1 and 0, 1. The three draws decide, in order, the requests for n, for n + n / 2 and for class
// 4's n, so no, yes, no with n = 4 keeps only the 6 of these.
TEST_F(Develop, MilitiaSteps) {
  struct Case {
    const char* what;
    int n;
    std::vector<int> draws;
    std::vector<Asked> asked;
  } cases[] = {
      {"five cities", 5, {kYes}, {{8, 1, 2}, {8, 1, 5}, {8, 1, 7}, {4, 0, 2}, {4, 0, 5}}},
      {"one city", 1, {kYes}, {{8, 1, 0}, {8, 1, 1}, {8, 1, 1}, {4, 0, 0}, {4, 0, 1}}},
      {"the chances fail", 5, {kNo}, {{8, 1, 2}, {4, 0, 2}}},
      {"only the third chance holds", 4, {kNo, kYes, kNo}, {{8, 1, 2}, {8, 1, 6}, {4, 0, 2}}},
  };
  for (const Case& c : cases) {
    class_purchases_asked.clear();
    players[0].rp = 500;
    // One class 8 unit stands on the planet, which is why its requests start from 1 and those of
    // class 4 from 0.
    trooper_at(0, 8, 30 + c.n);
    ScriptedRandom random(c.draws);
    int32_t budget = 300;
    ai_buy_militia(&planet(), 0, c.n, &budget);
    EXPECT_EQ(c.asked, asked()) << c.what;
    // Three draws are made whether the chances hold or fail.
    EXPECT_EQ(3u, random.draws().size()) << c.what;
    for (const class_purchase_call& p : class_purchases_asked) EXPECT_EQ(&planet(), p.planet);
    // The unit goes again, or the next case would count two.
    kill_unit(&unit_selection, planet().units, 1);
  }
}

// Either a budget of 9 or a player's 10 RP is enough to stop it. The first request is made before
// that check, and no chance is drawn after it.
TEST_F(Develop, MilitiaStopsWhenMoneyRunsOut) {
  for (bool low_budget : {true, false}) {
    class_purchases_asked.clear();
    players[0].rp = low_budget ? 500 : 10;
    int32_t budget = low_budget ? 9 : 300;
    ScriptedRandom random({kYes});
    ai_buy_militia(&planet(), 0, 5, &budget);
    EXPECT_EQ((std::vector<Asked>{{8, 0, 2}}), asked()) << low_budget;
    EXPECT_TRUE(random.draws().empty()) << low_budget;
  }
}

// Classes 14 to 17 fill one place in the minimum set and are counted together: 16 and 17 on Venus
// make the third chance ask for 3 with 2 present. After the set, terrains 1, 3 and 4 ask for one
// more of a fixed class without a draw. Terrain 2 tries up to four chances and falls back to class
// 14 when all fail. The result is 0 when nothing was asked for.
TEST_F(Develop, EconomyMinimumAndTerrain) {
  struct Case {
    const char* what;
    int terrain;
    std::vector<int> owned;  // classes already on the planet
    std::vector<int> draws;
    std::vector<Asked> asked;
    int result;
    size_t draw_count;
  } cases[] = {
      {"Earth without buildings", 3, {}, {kNo}, {{18, 0, 1}, {19, 0, 1}, {20, 0, 1}, {14, 0, 1}, {21, 0, 1}, {20, 0, 1}}, 1, 0},
      {"Earth with the set", 3, {18, 19, 20, 15, 21}, {kNo}, {{20, 1, 2}}, 1, 0},
      {"Mars", 1, {18, 19, 19, 20, 15, 21}, {kNo}, {{19, 2, 3}}, 1, 0},
      {"a Moon without a Mine", 4, {19, 20, 15, 21}, {kNo}, {{18, 0, 1}, {18, 0, 1}}, 1, 0},
      {"Venus: the third chance", 2, {18, 19, 20, 16, 17, 21}, {kNo, kNo, kYes}, {{16, 2, 3}}, 1, 3},
      {"Venus: no chance holds", 2, {18, 19, 20, 16, 21}, {kNo}, {{14, 1, 2}}, 1, 4},
      {"Venus: the first", 2, {18, 19, 20, 16, 21}, {kYes}, {{14, 1, 2}}, 1, 1},
      {"terrain 0: the minimum set only", 0, {18, 19, 20}, {kNo}, {{14, 0, 1}, {21, 0, 1}}, 1, 0},
      {"terrain 5 with the set", 5, {18, 19, 20, 17, 21}, {kNo}, {}, 0, 0},
  };
  for (const Case& c : cases) {
    fresh();
    planet().terrain_set = c.terrain;
    int hex = 22;
    for (int cls : c.owned) {
      trooper_at(0, cls, hex);
      hex += cls == 21 ? 22 : 11;
    }
    trooper_at(1, 18, 99);  // another race's Mine counts for nobody else
    class_purchases_asked.clear();
    ScriptedRandom random(c.draws);
    int32_t budget = 200;
    EXPECT_EQ(c.result, ai_keep_economy(&planet(), 0, &budget)) << c.what;
    EXPECT_EQ(c.asked, asked()) << c.what;
    EXPECT_EQ(c.draw_count, random.draws().size()) << c.what;
  }
}

// Terra of race 0 with cities and economic buildings, every other hex a lake
// (no placement hex) unless asked otherwise.
class TechFacility : public aitest::AiWorld {
 protected:
  void SetUp() override {
    AiWorld::SetUp();
    own_planet(0, 0);
    space_map.round_counter = 10;
    players[0].rp = 100;
    players[0].ai_rp_bank = 900;
  }
  // The tally is set by hand to the length of this list, so a second call would replace the count,
  // not add to it.
  void cities(std::vector<int> hexes) {
    for (int h : hexes) {
      new_city(&planet(), h, 0);
      planet().hexes[static_cast<size_t>(h)].flags |= HEX_CITY;
    }
    planet().tallies[0][TALLY_CITIES] = static_cast<int>(hexes.size());
  }
  unit* building(int cls, int hex) { return trooper_at(0, cls, hex); }
  // Call this after placing cities and buildings: occupied hexes are skipped, so a building
  // removed later leaves the one kind of hex that is still dry.
  void flood() {
    for (int h = 0; h <= planet().last_hex; ++h) {
      HexState& s = planet().hexes[static_cast<size_t>(h)];
      if (s.ground == nullptr && s.object == nullptr) s.flags |= HEX_LAKE;
    }
  }
  unit* tech_facility() {
    for (unit* u = planet().units; u != nullptr; u = u->next_on_map)
      if (u->type->unit_class == 22) return u;
    return nullptr;
  }
};

// From 100 RP and a bank of 900 a purchase leaves 900 RP and 100 in the bank; the refund adds 10
// RP.
TEST_F(TechFacility, TheBankIsLentForThePurchase) {
  cities({22, 55, 28});
  building(14, 23);
  building(18, 32);
  building(19, 56);
  building(20, 65);
  for (int refund : {kNo, kYes}) {
    players[0].rp = 100;
    players[0].ai_rp_bank = 900;
    players[0].tech_facility_turn = 0;  // the last purchase was long ago
    ScriptedRandom random({kNo, refund});  // the tech level's chance, then the refund
    EXPECT_EQ(1, ai_buy_tech_facility(&planet(), 0));
    EXPECT_EQ(refund == kYes ? 910 : 900, players[0].rp);
    EXPECT_EQ(100, players[0].ai_rp_bank);
    ASSERT_NE(nullptr, tech_facility());
    EXPECT_EQ(2u, random.draws().size());
    // The facility is removed so that the second round starts from the same planet.
    kill_unit(&unit_selection, tech_facility(), 1);
  }
}

TEST_F(TechFacility, NothingWithTooFewCitiesOrFacilities) {
  cities({22, 55});
  building(14, 23);
  building(18, 32);
  building(19, 56);
  building(20, 65);
  EXPECT_EQ(0, ai_buy_tech_facility(&planet(), 0));
  EXPECT_EQ(100, players[0].rp);
  EXPECT_EQ(900, players[0].ai_rp_bank);
  // Three cities are enough, so from here the six facilities alone cause the refusal.
  planet().tallies[0][TALLY_CITIES] = 3;
  players[0].tech_facilities = 6;
  EXPECT_EQ(0, ai_buy_tech_facility(&planet(), 0));
  EXPECT_EQ(100, players[0].rp);
}

TEST_F(TechFacility, ARefusedPurchaseGivesTheBankBack) {
  cities({22, 55, 28});
  building(18, 32);  // no BioDome, Factory or Plant: the rules refuse
  EXPECT_EQ(0, ai_buy_tech_facility(&planet(), 0));
  EXPECT_EQ(100, players[0].rp);
  EXPECT_EQ(900, players[0].ai_rp_bank);
  EXPECT_EQ(nullptr, tech_facility());
}

// Both Factories count as surplus candidates, and the one at the head of the list, built last, is
// removed.
TEST_F(TechFacility, ASurplusFactoryMakesRoom) {
  // City 55 has its two buildings, the two Factories; once one is gone a Tech
  // Facility fits next to it.
  cities({22, 55, 28});
  building(14, 23);
  building(18, 12);
  building(20, 21);
  unit* first = building(19, 56);
  unit* second = building(19, 54);  // the planet's list holds it first
  flood();
  ScriptedRandom random({kNo});
  // Read before the call, because the Factory's record may be freed and used again.
  const int second_hex = second->hex;
  EXPECT_EQ(1, ai_buy_tech_facility(&planet(), 0));
  int32_t strength = 0;
  EXPECT_EQ(1, count_own_units_of_class(&planet(), 0, 19, 0, 0, &strength));
  EXPECT_TRUE(first->live());
  EXPECT_EQ(56, first->hex);
  ASSERT_NE(nullptr, tech_facility());
  EXPECT_EQ(second_hex, tech_facility()->hex);  // where the Factory stood
}

// With no room left the first building of a class the planet has two or
// more of goes, in the planet's list order (the last built first).
TEST_F(TechFacility, TheSurplusBuildingThatGoes) {
  // A class and hex identify a building even after its record is gone.
  struct Built {
    int cls, hex;
  };
  struct Case {
    const char* what;
    std::vector<Built> built;
    int goes;  // index into built
  } cases[] = {
      {"a second Mine", {{14, 23}, {19, 56}, {19, 12}, {20, 21}, {18, 11}, {18, 54}}, 5},
      {"a second Plant", {{14, 23}, {19, 56}, {19, 12}, {18, 11}, {20, 21}, {20, 54}}, 5},
      {"a second BioDome", {{19, 56}, {19, 12}, {18, 11}, {20, 21}, {14, 23}, {14, 54}}, 5},
      {"a single Mine stays, a Factory goes", {{14, 23}, {19, 56}, {20, 21}, {19, 12}, {18, 54}}, 3},
      {"a single Plant stays", {{14, 23}, {19, 56}, {18, 11}, {19, 12}, {20, 54}}, 3},
      {"a single BioDome stays", {{20, 21}, {19, 56}, {18, 11}, {19, 12}, {14, 54}}, 3},
  };
  for (const Case& c : cases) {
    fresh();
    cities({22, 55, 28, 88});
    for (const Built& b : c.built) building(b.cls, b.hex);
    flood();
    ScriptedRandom random({kNo});
    ai_buy_tech_facility(&planet(), 0);
    // A freed record may serve the new Tech Facility: look by class and hex.
    auto standing = [this](const Built& b) {
      for (const unit* u = planet().units; u != nullptr; u = u->next_on_map)
        if (u->live() && u->type->unit_class == b.cls && u->hex == b.hex) return true;
      return false;
    };
    for (size_t i = 0; i < c.built.size(); ++i)
      EXPECT_EQ(static_cast<int>(i) != c.goes, standing(c.built[i])) << c.what << " " << i;
  }
}

// The disbanding is not undone when the purchase then fails: the Factory is lost, while RP and
// bank return to 100 and 900.
TEST_F(TechFacility, ADisbandedBuildingMayStillLeaveNoHex) {
  cities({22, 55, 28});
  building(14, 23);
  building(18, 32);
  building(20, 65);
  unit* first = building(19, 56);
  unit* second = building(19, 57);
  flood();
  // The flood skipped this hex because the second Factory stood on it.
  planet().hexes[57].flags |= HEX_LAKE;  // the freed hex is a lake too
  EXPECT_EQ(0, ai_buy_tech_facility(&planet(), 0));
  EXPECT_FALSE(second->live());
  EXPECT_TRUE(first->live());
  EXPECT_EQ(100, players[0].rp);
  EXPECT_EQ(900, players[0].ai_rp_bank);
}

// Three Mines would be surplus, but with a single Factory no building is given up at all.
TEST_F(TechFacility, OneFactoryGatesTheSearch) {
  cities({22, 55, 28, 82});
  building(14, 23);
  building(20, 65);
  building(19, 56);
  std::vector<unit*> mines = {building(18, 32), building(18, 33), building(18, 27)};
  flood();
  EXPECT_EQ(0, ai_buy_tech_facility(&planet(), 0));
  for (unit* m : mines) EXPECT_TRUE(m->live());
  EXPECT_EQ(100, players[0].rp);
}

class KnownPlanets : public aitest::AiWorld {
 protected:
  void SetUp() override {
    AiWorld::SetUp();
    own_planet(0, 0);
    own_planet(1, 1);
    add_planet(2, 20);
    own_planet(2, 2);
    add_planet(3, 60);
    own_planet(3, 6);
    // Each race has its own bit here, and 0x7F sets those of races 0 to 6.
    for (int p : {44, 88, 20, 60}) space_map.hexes[static_cast<size_t>(p)].explored = 0x7F;
  }
};

TEST_F(KnownPlanets, HostilePlanetsTheRaceHasExplored) {
  EXPECT_EQ(3, count_known_enemy_planets(0, -1));  // never its own
  EXPECT_EQ(1, count_known_enemy_planets(0, 1));
  EXPECT_EQ(0, count_known_enemy_planets(0, 0));
  EXPECT_EQ(0, count_known_enemy_planets(0, 3));  // race 3 has no player
  // Clearing bit 0 hides the planet on hex 20 from race 0 alone; race 2 still counts the three
  // planets of races 0, 1 and 6.
  space_map.hexes[20].explored = 0x7E;
  EXPECT_EQ(2, count_known_enemy_planets(0, -1));
  EXPECT_EQ(1, count_known_enemy_planets(2, -1) - 2);
}

// Asking about race 1 costs one draw in each call, even though its planet is then left out.
TEST_F(KnownPlanets, PeacefulRacesDrawButDoNotCount) {
  drawing_relations();
  ScriptedRandom random({90});
  EXPECT_EQ(0, count_known_enemy_planets(0, 1));
  EXPECT_EQ(1u, random.draws().size());
  EXPECT_EQ(0, count_known_enemy_planets(0, -1));  // races 2 and 6 are human and at peace too
  EXPECT_EQ(2u, random.draws().size());
}

}  // namespace
