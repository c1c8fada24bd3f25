// A computer race's Merchants: the shuttle between its first two planets,
// the route of a new Merchant, and the purchase of one more by the race's
// traits and the space turn.
#include "ai/space/ai_merchants.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ai/purchase/ai_purchase_fixture.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

class Merchants : public aitest::Purchases {
 protected:
  void SetUp() override {
    Purchases::SetUp();
    space(40, 30, at(5, 5), at(30, 5));
    computer_to_move(1);
    // The race starts with no planets, so each test owns just those it asks planets() for, and the
    // last test relies on having none.
    players[race_slot[0]].planets = nullptr;
    players[race_slot[1]].rp = 5000;
    merchant_type = sell_ship(1, 27, 50);
  }
  int at(int col, int row) const { return hex_at(space_map, col, row); }
  // Race 1 owns planets 0, 1, ... n - 1 (in that list order) at the hexes;
  // planet 0 has a Space Dock beside it.
  void planets(const std::vector<int>& hexes) {
    // SetUp's space() already made planets 0 and 1, so only those from index 2 on are added.
    for (size_t i = 2; i < hexes.size(); ++i) add_planet(static_cast<int>(i), hexes[i]);
    place_planet(0, hexes[0]);
    if (hexes.size() > 1) place_planet(1, hexes[1]);
    // Ownership runs from the highest index down, with planet 0 last through docked_planet,
    // because the newest planet heads the list. The routes depend on that order.
    for (int i = static_cast<int>(hexes.size()) - 1; i >= 1; --i) own_planet(i, 1);
    docked_planet(0, 1, beside(space_map, hexes[0], 0));
  }
  unit* merchant(int hex, int destination) {
    unit* m = unit_of(space_map, hex, merchant_type);
    m->fuel = unit_types[merchant_type].max_fuel;
    m->destination_stack[0] = destination;
    return m;
  }
  int merchant_type = -1;
};

TEST_F(Merchants, Routes) {
  const std::vector<int> hexes = {at(5, 5), at(30, 5), at(20, 25)};
  // Arrival counts from a neighbouring hex: (20, 24) is 1 from the third planet, so the route
  // wraps round to the first. A new Merchant at (5, 8) is exactly 3 from the first planet, so that
  // one is skipped for (30, 5).
  struct Case {
    const char* what;
    int hex, destination;
    int target;
  } cases[] = {
      {"arrived at the third planet: back to the first", at(20, 24), at(20, 25), at(5, 5)},
      {"arrived at the first: on to the second", at(5, 6), at(5, 5), at(30, 5)},
      {"under way: keeps its route", at(15, 15), at(20, 25), at(20, 25)},
      {"headed for a hex that is no planet of the race", at(15, 15), at(10, 10), at(5, 5)},
      {"new, within 3 of the first: the next farther than 3", at(5, 8), -1, at(30, 5)},
      {"new, far from the first: the first", at(20, 20), -1, at(5, 5)},
  };
  for (const Case& c : cases) {
    fresh();
    planets(hexes);
    unit* m = merchant(c.hex, c.destination);
    // Measured before the turn, since the turn changes m->hex; the strict comparison below then
    // fails for a Merchant that got a route but did not move.
    const int before = dist(space_map, c.hex, c.target);
    ScriptedRandom random({kNo});
    ai_merchants_turn(1);
    EXPECT_EQ(c.target, m->destination_stack[0]) << c.what;
    EXPECT_LT(dist(space_map, m->hex, c.target), before) << c.what;
  }
}

TEST_F(Merchants, Purchases) {
  // An empty draws list means the purchase was ruled out before any chance was drawn. On turn 3
  // the 0.72 chance is drawn and succeeds, yet nothing is bought; turn 4 with the same planets and
  // Merchants buys one.
  struct Case {
    const char* what;
    int planets, merchants, turn;
    std::vector<int> raws;
    std::vector<double> draws;
    int bought;
  } cases[] = {
      {"one planet never buys", 1, 0, 10, {kYes}, {}, 0},
      {"two planets, none yet", 2, 0, 0, {kYes}, {0.72}, 1},
      {"two planets, the chance fails", 2, 0, 0, {kNo}, {0.72}, 0},
      {"two planets, one Merchant", 2, 1, 10, {kYes}, {}, 0},
      {"turn 3, four planets, two Merchants", 4, 2, 3, {kYes}, {0.72}, 0},
      {"turn 4, four planets, two Merchants", 4, 2, 4, {kYes}, {0.72}, 1},
  };
  const std::vector<int> all = {at(5, 5), at(30, 5), at(20, 25), at(35, 25)};
  for (const Case& c : cases) {
    fresh();
    planets(std::vector<int>(all.begin(), all.begin() + c.planets));
    space_map.round_counter = c.turn;
    for (int i = 0; i < c.merchants; ++i) merchant(at(10 + 5 * i, 15), -1);
    ScriptedRandom random(c.raws);
    ai_merchants_turn(1);
    std::vector<double> drawn;
    // Other kinds of draw are left out, so only the purchase chances are compared.
    for (const random_draw_info& d : random.draws())
      if (d.kind == random_draw_info::CHANCE) drawn.push_back(d.p);
    EXPECT_EQ(c.draws, drawn) << c.what;
    EXPECT_EQ(c.merchants + c.bought, ships(1, 27)) << c.what;
  }
}

TEST_F(Merchants, ARaceWithoutPlanetsDoesNothing) {
  unit* m = merchant(at(20, 20), -1);
  // With kYes a purchase chance would succeed, so the empty draw list shows that none was even
  // tried.
  ScriptedRandom random({kYes});
  ai_merchants_turn(1);
  EXPECT_TRUE(random.draws().empty());
  EXPECT_EQ(at(20, 20), m->hex);
  EXPECT_EQ(-1, m->destination_stack[0]);
}

}  // namespace
