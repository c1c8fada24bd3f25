// A computer player's list ordered again and again, as before its space turn
// and each of its ground turns, while units are bought, lost, upgraded and
// captured in between: the order kept from the last ordering must give the
// very order a walk over a copy of the list gives.
#include "ai/space/ai_unit_order.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "ai/space/ai_turns.h"
#include "rules/unit_destruction.h"
#include "rules/unit_services.h"
#include "tests/ai/ai_fixture.h"
#include "world/cargo.h"

namespace {

class KeptUnitOrder : public aitest::BigSpace {
 protected:
  static std::vector<const unit*> listed(const unit* head) {
    std::vector<const unit*> out;
    for (const unit* u = head; u != nullptr && out.size() < 1000; u = u->next_of_owner) out.push_back(u);
    return out;
  }
  static std::vector<int> classes(const player& p) {
    std::vector<int> out;
    for (const unit* u : listed(p.units)) out.push_back(u->type->unit_class);
    return out;
  }

  // The order the list takes, ordered by walking a copy of it: the copy's
  // records have the same types, in the same order, and belong to no list
  // of a player.
  template <typename Order>
  static std::vector<const unit*> ordered_copy(const player& p, Order order) {
    const std::vector<const unit*> before = listed(p.units);
    std::vector<unit> copy(before.size());
    std::map<const unit*, const unit*> original;
    for (size_t i = 0; i < before.size(); ++i) {
      copy[i].type = before[i]->type;
      copy[i].owner = -1;
      copy[i].next_of_owner = i + 1 < copy.size() ? &copy[i + 1] : nullptr;
      original[&copy[i]] = before[i];
    }
    player scratch;
    scratch.units = copy.empty() ? nullptr : &copy[0];
    order(scratch);
    std::vector<const unit*> out;
    for (const unit* u : listed(scratch.units)) out.push_back(original[u]);
    return out;
  }

  void expect_ordered(player& p, int race, bool space, int round) {
    auto order = [space, race](player& q) {
      if (space)
        ai_order_space_units(q, race);
      else
        ai_order_ground_units(q);
    };
    const std::vector<const unit*> expected = ordered_copy(p, order);
    order(p);
    ASSERT_EQ(expected, listed(p.units)) << "round " << round << (space ? " space" : " ground");
  }
};

TEST_F(KeptUnitOrder, AListKeptFromTheLastOrderingIsOrderedAsAWalkOrdersIt) {
  computer(1);
  computer(2);
  // Race 1's class-3 ships of design 1 may be upgraded to design 2.
  unit_type designs[2] = {ship(1, 3), ship(1, 3)};
  for (int level = 1; level <= 2; ++level) {
    designs[level - 1].tech_level = level;
    space_type_table[1][3][level] = add_type(designs[level - 1]);
  }
  const unit_type& one = designs[0];
  game_state.space_tech_base = 5;
  // Race 2 takes race 1's class-20 installations with a type of its own.
  unit_type captured = trooper(2, 20);
  captured.installation = 1;
  ground_type_table[2][20][captured.tech_level] = add_type(captured);
  player& p = players[race_slot[1]];
  player& other = players[race_slot[2]];
  p.rp = 100000;
  const int ground_classes[] = {27, 3, 25, 11, 26, 4, 24, 9, 28, 23, 0, 20, 5};
  const int space_classes[] = {13, 10, 3, 14, 11, 25, 8, 9, 17, 3, 18, 19, 0};
  int ground_hex = 2, ships = 0;
  auto buy_ground = [&](int k) { trooper_at(1, ground_classes[k % 13], ground_hex++); };
  auto buy_ship = [&](const unit_type& t) {
    put(space_map, at(1 + ships % 38, 3 + ships / 38), t);
    ++ships;
  };
  for (int k = 0; k < 26; ++k) {
    buy_ground(k);
    buy_ship(k % 13 == 2 ? one : ship(1, space_classes[k % 13]));
  }
  trooper_at(2, 0, 90);
  for (int round = 0; round < 60; ++round) {
    expect_ordered(p, 1, round % 3 == 0, round);
    if (HasFatalFailure()) return;
    switch (round % 6) {
      case 1:  // bought
        buy_ground(round);
        buy_ship(one);
        buy_ship(ship(1, space_classes[round % 13]));
        break;
      case 2: {  // lost: the third unit of the list and the last
        std::vector<const unit*> all = listed(p.units);
        kill_unit(&unit_selection, const_cast<unit*>(all[2]), 1);
        kill_unit(&unit_selection, const_cast<unit*>(all.back()), 1);
        break;
      }
      case 3:  // upgraded: the next unit of the old design
        for (const unit* u : listed(p.units))
          if (!u->type->ground && u->type->unit_class == 3 && u->type->tech_level == 1) {
            ASSERT_EQ(1, upgrade_unit(&unit_selection, const_cast<unit*>(u), 1, 0, 0)) << round;
            break;
          }
        break;
      case 4:  // captured: race 1 loses an installation, race 2 gains it
        for (const unit* u : listed(p.units))
          if (u->type->unit_class == 20) {
            ASSERT_EQ(1, change_unit_owner(const_cast<unit*>(u), 2)) << round;
            EXPECT_EQ(race_slot[2], u->owner);
            break;
          }
        expect_ordered(other, 2, false, round);
        break;
      default:  // ordered again unchanged
        break;
    }
  }
  // What the turns see: the air units lead the ground order; the space
  // order leads with the scouts and ends with the class-19 ships.
  ai_order_ground_units(p);
  const std::vector<int> ground = classes(p);
  const std::vector<int> lead(ground.begin(), ground.begin() + 5);
  for (int cls : lead) EXPECT_TRUE(cls == 23 || cls == 24 || cls == 25 || cls == 26 || cls == 27 || cls == 28) << cls;
  ai_order_space_units(p, 1);
  const std::vector<int> space = classes(p);
  EXPECT_TRUE(space.front() == 13 || space.front() == 14) << space.front();
  EXPECT_EQ(19, space.back());
}

// A ground ordering repeated with nothing changed in between orders only the
// units of the named classes again (the list starts and ends with them):
// each class's order flips or turns as a walk gives it, with one class or
// several at either end, a leading run, a class ending the list, and no
// units between the ends or no named ones at all.
TEST_F(KeptUnitOrder, AGroundOrderRepeatedUnchangedIsOrderedAsAWalkOrdersIt) {
  struct Case {
    const char* what;
    std::vector<int> ground;  // the classes bought in turn (the last heads the list)
    int ships;
  } cases[] = {
      {"every end class", {27, 3, 25, 11, 26, 4, 24, 9, 28, 23, 0, 20, 5, 27, 3, 25, 9}, 5},
      {"one class at each end", {3, 27, 0, 3, 27, 5, 3, 27}, 3},
      {"a leading run, a class ending the list", {3, 0, 3, 27, 27, 27}, 2},
      {"nothing between the ends", {27, 3, 23, 4, 27, 3, 23, 4}, 0},
      {"no named class", {0, 5, 20, 0}, 4},
      {"the front end only", {25, 24, 25, 24, 25}, 0},
      {"two classes at the back", {9, 11, 9, 11, 9}, 1},
      {"one unit at the back, two classes at the front", {0, 3, 27, 25, 27, 5}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    computer(1);
    player& p = players[race_slot[1]];
    int hex = 2;
    for (int s = 0; s < c.ships; ++s) ship_at(1, 0, at(1 + s, 3));
    for (int cls : c.ground) trooper_at(1, cls, hex++);
    int round = 0;
    for (; round < 5; ++round) {
      expect_ordered(p, 1, false, round);
      if (HasFatalFailure()) return;
    }
    trooper_at(1, c.ground.front(), hex++);  // bought between two orderings
    for (; round < 8; ++round) {
      expect_ordered(p, 1, false, round);
      if (HasFatalFailure()) return;
    }
    kill_unit(&unit_selection, p.units->next_of_owner, 1);  // lost
    for (; round < 11; ++round) {
      expect_ordered(p, 1, false, round);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
