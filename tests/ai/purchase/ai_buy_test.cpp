// The standard buy of one unit and the class purchase on a planet.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/game_state.h"
#include "tests/ai/purchase/ai_purchase_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class Buying : public aitest::Purchases {
 protected:
  void SetUp() override {
    Purchases::SetUp();
    computer(0);
    computer(2);
  }
};

TEST_F(Buying, AClassMissingAtTheChosenLevelDrawsNoMore) {
  sell(0, 3, 0, 1, 50);
  sell(0, 3, 0, 3, 50);
  game_state.space_tech_base = 2;  // available 3: the pick is 2, which race 0 lacks
  docked_planet(0, 0, beside(space_map, 44, 0));
  players[0].rp = 1000;
  ScriptedRandom random({kNo});
  ai_buy_class(&space_map, 0, 3);
  EXPECT_EQ(0, ships(0, 3));
  EXPECT_EQ(1u, random.draws().size());  // the tech level's chance only
  EXPECT_EQ(1000, players[0].rp);
}

TEST_F(Buying, TheCostIsCheckedAfterThePlacement) {
  // A Mine is priced by the planet (20 on Earth) but costs 100 by its record.
  city_at(55, 2);
  const int mine = sell_trooper(2, 18, 100);
  players[2].rp = 60;
  int32_t hex = -1;
  ASSERT_EQ(1, can_buy_unit(&planet(), race_slot[2], mine));
  ASSERT_EQ(1, ai_pick_placement_hex(&planet(), 2, &unit_types[mine], &hex));
  ai_buy_class(&planet(), 2, 18);
  EXPECT_EQ(0, own(planet(), 2, 18));
  EXPECT_EQ(60, players[2].rp);
  players[2].rp = 100;
  ai_buy_class(&planet(), 2, 18);
  EXPECT_EQ(1, own(planet(), 2, 18));
  EXPECT_EQ(80, players[2].rp);  // charged the planet's price
}

TEST_F(Buying, ClassPurchaseAttemptsAndRefunds) {
  struct Case {
    const char* what;
    int race, cost, have, want, budget;
    std::vector<int> land;
    std::vector<int> draws;
    int want_units, want_rp, want_budget;
    size_t draw_count;
  } cases[] = {
      {"have reaches want", 2, 20, 2, 2, 300, {55, 57}, {kYes}, 0, 500, 300, 0},
      {"two hexes for three: the third attempt finds none", 0, 20, 0, 3, 300, {55, 57}, {kNo}, 2, 460, 260, 5},
      {"refund of a tenth: 45 gives 4", 2, 45, 0, 1, 300, {55, 57}, {kYes}, 1, 459, 255, 1},
      {"no refund by chance", 2, 45, 0, 1, 300, {55, 57}, {kNo}, 1, 455, 255, 1},
      {"the budget ends it", 2, 45, 0, 2, 40, {55, 57}, {kNo}, 0, 500, 40, 0},
  };
  for (const Case& c : cases) {
    fresh();
    city_at(55, c.race);
    only_land(c.land);
    sell_trooper(c.race, 8, c.cost);
    players[race_slot[c.race]].rp = 500;
    int32_t budget = c.budget;
    ScriptedRandom random(c.draws);
    ai_purchase_class_on_planet(c.race, &planet(), c.have, c.want, 8, &budget);
    EXPECT_EQ(c.want_units, own(planet(), c.race, 8)) << c.what;
    EXPECT_EQ(c.want_rp, players[race_slot[c.race]].rp) << c.what;
    EXPECT_EQ(c.want_budget, budget) << c.what;
    EXPECT_EQ(c.draw_count, random.draws().size()) << c.what;
  }
}

TEST_F(Buying, TheChosenLevelsPriceEndsThePurchase) {
  city_at(55, 2);
  sell(2, 8, 1, 1, 10);
  sell(2, 8, 1, 2, 50);
  sell(2, 8, 1, 3, 60);
  game_state.ground_tech_base = 2;  // available 3: the pick is level 2
  players[2].rp = 500;
  int32_t budget = 30;  // level 1 would fit
  ai_purchase_class_on_planet(2, &planet(), 0, 1, 8, &budget);
  EXPECT_EQ(0, own(planet(), 2, 8));
  EXPECT_EQ(30, budget);
}

TEST_F(Buying, TechFacilitiesLeaveTheBudgetAlone) {
  for (int h : {22, 55, 28}) city_at(h, 0);
  trooper_at(0, 14, 23);
  trooper_at(0, 18, 32);
  trooper_at(0, 19, 56);
  trooper_at(0, 20, 65);
  space_map.round_counter = 10;
  players[0].rp = 100;
  players[0].ai_rp_bank = 900;
  int32_t budget = 70;
  ScriptedRandom random({kNo});
  ai_purchase_class_on_planet(0, &planet(), 1, 3, 22, &budget);
  EXPECT_EQ(70, budget);
  EXPECT_EQ(1, own(planet(), 0, 22));  // the second call finds one there
  EXPECT_EQ(100, players[0].ai_rp_bank);
}

// A ship a computer player buys on a hex in sight but off the screen brings
// its hex into view; one bought on the screen leaves the view where it is.
TEST_F(Buying, APurchaseOffTheScreenIsCentred) {
  space(40, 30, 30 * 30 + 25, 38 * 30 + 28);  // columns of 30 rows
  tactical_map_set_geometry(space_map.view, 59, 50, 29, 25, 30, 15);  // the game's cells and pane
  tactical_map_set_pane(space_map.view, 24, 28, 510, 400);
  docked_planet(0, 0, beside(space_map, planet().planet_hex, 0));
  const int cruiser = sell_ship(0, 3);
  players[0].rp = 1000;
  mark_deploy_hexes(race_slot[0], &unit_types[cruiser], &space_map);
  std::vector<uint16_t> listed(MAX_HEXES);
  const int n = list_set_hexes(space_map.deploy_set, listed.data());
  ASSERT_GE(n, 2);
  const int first = listed[0], second = listed[1];
  ASSERT_FALSE(tactical_hex_on_screen(space_map.view, first));
  ASSERT_NE(0, purchase_unit(&unit_selection, race_slot[0], cruiser, first, &space_map));
  EXPECT_TRUE(tactical_hex_on_screen(space_map.view, first));
  const tactical_scroll before = space_map.view->scroll;
  ASSERT_TRUE(tactical_hex_on_screen(space_map.view, second));
  ASSERT_NE(0, purchase_unit(&unit_selection, race_slot[0], cruiser, second, &space_map));
  EXPECT_EQ(before.first_col, space_map.view->scroll.first_col);
  EXPECT_EQ(before.first_row, space_map.view->scroll.first_row);
}

}  // namespace
