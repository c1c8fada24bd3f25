// A computer race's space units: the resupply test with its draws, the
// station that keeps its last ammunition, the Space Dock's defence, the
// asteroids explored, the saved
// enemies, the step of the fuelled-unit chain each unit reaches, the
// withdraw steps, and the unsafe hexes struck near the listed enemies.
#include "ai/space/ai_space_units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ai/space/ai_space_chain.h"
#include "ai/space/ai_withdraw.h"
#include "ai/tactics/ai_threats.h"
#include "base/bitset.h"
#include "base/scoped_flag.h"
#include "tests/ai/purchase/ai_purchase_fixture.h"
#include "tests/ai/space/ai_ship_fixture.h"
#include "tests/support/fatal.h"
#include "rules/movement.h"
#include "world/hexgeom.h"
#include "world/space_event.h"

namespace {

using aitest::kNo;
using aitest::kYes;
using kvtest::ScriptedRandom;

using SpaceUnits = aitest::ShipWorld;

TEST_F(SpaceUnits, ResupplyTestDrawsBeforeTheClassTest) {
  struct Case {
    const char* what;
    int cls, ammo, max_ammo, fuel;
    std::vector<int> raws;
    std::vector<double> draws;
  } cases[] = {
      {"no ammunition: no draw, resupplied", 3, 0, 6, 20, {kNo}, {0.66}},
      {"no ammunition carried at all", 3, 0, 0, 20, {kNo}, {0.66}},
      {"missile boat with 2: drawn, then resupplied", 10, 2, 6, 20, {kNo}, {0.4, 0.66}},
      {"a third of the ammunition left, chance holds", 3, 1, 6, 20, {kYes}, {0.4, 0.66}},
      {"full ammunition: on to the chain (its escort and raid chances)", 3, 6, 6, 20, {kYes, kNo}, {0.4, 0.35, 0.6, 0.3}},
      {"no fuel: refit in place", 3, 6, 6, 0, {kNo}, {0.4, 0.66}},
  };
  for (const Case& c : cases) {
    fresh();
    stocked(ship(1, c.cls), at(20, 15), {.max_ammo = c.max_ammo, .fuel = c.fuel, .ammo = c.ammo});
    ScriptedRandom random(c.raws);
    ai_move_space_units(1);
    EXPECT_EQ(c.draws, chances(random)) << c.what;
    EXPECT_EQ(nullptr, game_state.selected_unit) << c.what;
  }
}

TEST_F(SpaceUnits, AStationWithTwoShotsLeftDoesNothing) {
  unit_type t = ship(1, 22);
  t.max_ammo = 20;
  unit* station = put(space_map, at(20, 15), t);
  station->ammo = 2;
  ship_at(0, 3, at(21, 15));
  ScriptedRandom random({kYes}, true);
  ai_move_space_units(1);
  EXPECT_TRUE(random.draws().empty());
  EXPECT_EQ(2, station->ammo);
}

// Race 0, a computer player, holds Terra (44) with its Space Dock below it
// (45); an Orbital Station and a Missile Boat are for sale.
class DockDefence : public aitest::Purchases {
 protected:
  void SetUp() override {
    Purchases::SetUp();
    computer_to_move(0);
    dock_hex = beside(space_map, 44, 1);
    docked_planet(0, 0, dock_hex);
    station = sell_ship(0, 22, 60);
    boat = sell_ship(0, 10, 40);
    players[0].rp = 1000;
  }
  // A hex at the distance from the dock, counted from the top of the map.
  int at_distance(int d) const {
    for (int h = 0; h <= space_map.last_hex; ++h)
      if (dist(space_map, h, dock_hex) == d && space_map.hexes[static_cast<size_t>(h)].ground == nullptr &&
          !(space_map.hexes[static_cast<size_t>(h)].flags & HEX_PLANET))
        return h;
    return -1;
  }
  // The first hex the rules list for the type within the reach of the dock.
  int first_listed_within(int type, int reach) {
    std::vector<uint16_t> list(MAX_HEXES + 1);
    const int n = the_rules.list_placement_hexes(race_slot[0], &unit_types[type], &space_map, list.data());
    for (int i = 0; i < n; ++i)
      if (dist(space_map, list[static_cast<size_t>(i)], dock_hex) <= reach) return list[static_cast<size_t>(i)];
    return -1;
  }
  // The ship the race bought this turn (the Space Dock and the station set
  // up by the case not counted), or null.
  const unit* bought(const unit* kept) const {
    for (const unit* u = players[0].units; u != nullptr; u = u->next_of_owner)
      if (u->map == &space_map && u != kept && u->type->unit_class != 26) return u;
    return nullptr;
  }
  int dock_hex = -1, station = -1, boat = -1;
};

// An enemy within 3 of the dock: a Missile Boat next to it while the race's
// nearest Orbital Station stands within 3 (or there is none), else a station
// within 2 of it; a station the race cannot pay for ends the dock's turn.
TEST_F(DockDefence, AnEnemyNearTheDockBuysAStationOrAMissileBoat) {
  struct Case {
    const char* what;
    int enemy_distance, station_distance;  // -1: none
    int station_cost;
    int bought_class;                      // -1: nothing
  } cases[] = {
      {"no enemy", -1, -1, 60, -1},
      {"an enemy 4 away", 4, -1, 60, -1},
      {"an enemy 3 away, no station", 3, -1, 60, 10},
      {"a station 3 away", 3, 3, 60, 10},
      {"a station 4 away", 3, 4, 60, 22},
      {"a station 4 away that costs more than the RP", 3, 4, 2000, -1},
  };
  for (const Case& c : cases) {
    fresh();
    unit_types[station].cost = c.station_cost;
    const unit* standing = nullptr;
    if (c.station_distance >= 0) standing = unit_of(space_map, at_distance(c.station_distance), station);
    if (c.enemy_distance >= 0) ship_at(1, 3, at_distance(c.enemy_distance));
    const int boat_hex = first_listed_within(boat, 1);
    const int station_hex = first_listed_within(station, 2);
    // The bounds tell: the first listed hexes one further out lie elsewhere.
    ASSERT_NE(first_listed_within(boat, 2), boat_hex) << c.what;
    ASSERT_NE(first_listed_within(station, 3), station_hex) << c.what;
    ScriptedRandom random({kNo});
    ai_move_space_units(0);
    const unit* u = bought(standing);
    if (c.bought_class < 0) {
      EXPECT_EQ(nullptr, u) << c.what;
      EXPECT_EQ(1000, players[0].rp) << c.what;
      continue;
    }
    ASSERT_NE(nullptr, u) << c.what;
    EXPECT_EQ(c.bought_class, u->type->unit_class) << c.what;
    EXPECT_EQ(c.bought_class == 10 ? boat_hex : station_hex, u->hex) << c.what;
  }
}

// An asteroid with its event (100 RP at the first visit, 40 later) at the
// hex, explored by every race; marked when the computer players have taken
// it already.
class Asteroids : public aitest::ShipWorld {
 protected:
  void TearDown() override {
    drop_asteroid();
    ShipWorld::TearDown();
  }
  void asteroid(int hex, bool marked) {
    HexState& s = space_map.hexes[static_cast<size_t>(hex)];
    space_event* e = new_space_event();
    e->magic = SPACE_EVENT_MAGIC;
    e->title = e->first_text = e->later_text = -1;
    e->first_rp = 100;
    e->later_rp = 40;
    e->kind = 1;
    s.object = e;
    s.flags |= HEX_ASTEROID;
    if (marked) s.flags |= HEX_AI_MARK;
    asteroid_hex = hex;
  }
  void drop_asteroid() {
    if (asteroid_hex < 0) return;
    HexState& s = space_map.hexes[static_cast<size_t>(asteroid_hex)];
    free_space_event(s.object);
    s.object = nullptr;
    s.flags &= ~(HEX_ASTEROID | HEX_AI_MARK);
    asteroid_hex = -1;
  }
  int asteroid_hex = -1;
};

// A ship that may explore (a Recon ship, a Tender, any ship with a hold)
// explores the asteroid next to it where it stands, once for all computer
// players; its turn ends there. An asteroid farther off is never gone for:
// the movement range stops short of an asteroid the race has explored.
TEST_F(Asteroids, AShipNextToAnAsteroidExploresItOnce) {
  struct Case {
    const char* what;
    int cls, cargo;
    int asteroid_col;  // the ship stands at (20, 15)
    bool marked;
    int rp_gained;
  } cases[] = {
      {"a Recon ship", 13, 0, 21, false, 100},
      {"a Tender", 16, 0, 21, false, 100},
      {"a Transport with cargo", 8, 1, 21, false, 100},
      {"a Cruiser", 3, 0, 21, false, 0},
      {"an asteroid taken already", 13, 0, 21, true, 0},
      {"an asteroid 3 away", 13, 0, 23, false, 0},
  };
  for (const Case& c : cases) {
    fresh();
    unit_type t = ship(1, c.cls);
    t.capacity = (c.cls == 8) ? 4 : 0;
    unit* u = stocked(t, at(20, 15), {.max_fuel = 30, .movement = 5});
    if (c.cargo > 0) load_unit(trooper_at(1, 5, 20), u);
    asteroid(at(c.asteroid_col, 15), c.marked);
    players[race_slot[1]].rp = 500;
    ScriptedRandom random({kNo});
    ai_move_space_units(1);
    EXPECT_EQ(500 + c.rp_gained, players[race_slot[1]].rp) << c.what;
    if (c.rp_gained > 0) {
      EXPECT_TRUE(space_map.hexes[static_cast<size_t>(asteroid_hex)].flags & HEX_AI_MARK) << c.what;
      EXPECT_EQ(at(20, 15), u->hex) << c.what;
      EXPECT_TRUE(random.draws().empty()) << c.what;  // nothing else of its turn
    }
    drop_asteroid();
  }
}

TEST_F(SpaceUnits, SavedEnemies) {
  // A race without units stores none.
  unit* c = ship_at(0, 3, at(5, 5));
  ai_move_space_units(2);
  EXPECT_TRUE(ai_saved_enemies().empty());
  // The enemies listed last are kept, those destroyed since are not.
  vessel(1, 3, at(20, 15), 20, 0);
  unit* a = ship_at(0, 3, at(22, 15));
  unit* b = ship_at(2, 3, at(30, 15));
  ai_move_space_units(1);
  EXPECT_EQ((std::vector<unit*>{a, b, c}), ai_saved_enemies());  // nearest the last unit first
  a->set(UNIT_DEAD, true);
  EXPECT_EQ((std::vector<unit*>{b, c}), ai_saved_enemies());
}

// A unit that reaches the tactical blocks draws their chances after the
// chain's own (escort, idle turn, relief, raid, as its class and race ask).
TEST_F(SpaceUnits, TheStepEachUnitReaches) {
  struct Case {
    const char* what;
    int cls, race, fuel, max_fuel, skill;
    std::vector<int> raws;
    int step;
    std::vector<double> draws;
  } cases[] = {
      {"fuel 5 of 10 is not low", 3, 1, 5, 10, 2, {kYes}, AI_STEP_TACTICAL, {0.35, 0.6, 0.3}},
      {"fuel 4 of 10 with the chance", 3, 1, 4, 10, 2, {kYes, kNo}, AI_STEP_LOW_FUEL, {0.35, 0.66}},
      {"fuel 4 of 10 without it", 3, 1, 4, 10, 2, {kNo}, AI_STEP_TACTICAL, {0.35, 0.6, 0.3}},
      {"no maximum fuel: drawn all the same", 3, 1, 1, 0, 2, {kYes}, AI_STEP_TACTICAL, {0.35, 0.6, 0.3}},
      {"skill 0 passes one in ten", 3, 1, 10, 10, 0, {kNo, kYes}, AI_STEP_SKILL_PASS, {0.35, 0.1}},
      {"skill 1 passes one in twenty", 3, 1, 10, 10, 1, {kNo, kYes}, AI_STEP_SKILL_PASS, {0.35, 0.05}},
      {"skill 1 without the chance", 3, 1, 10, 10, 1, {kNo, kNo}, AI_STEP_TACTICAL, {0.35, 0.05, 0.6, 0.04, 0.3}},
      {"a transport", 8, 1, 10, 10, 2, {kNo}, AI_STEP_TRANSPORT, {0.35}},
      {"a race 4 torpedo that sees nobody", 12, 4, 10, 10, 2, {kNo}, AI_STEP_TACTICAL, {0.35, 0.67}},
  };
  for (const Case& c : cases) {
    fresh();
    if (c.race == 4) {
      seat(4, 4, 0);
      space_map.turn_order[0] = race_slot[4];
    }
    game_state.ai_skill = c.skill;
    unit_type t = ship(c.race, c.cls);
    t.capacity = (c.cls == 8) ? 4 : 0;
    unit* u = stocked(t, at(20, 15), {.max_fuel = c.max_fuel, .fuel = c.fuel});
    ready(u);
    ScriptedRandom random(c.raws);
    EXPECT_EQ(c.step, ai_fuelled_unit_chain(u, c.race)) << c.what;
    EXPECT_EQ(c.draws, chances(random)) << c.what;
  }
}

TEST_F(SpaceUnits, WithoutReachableHexesAUnitRefitsInPlace) {
  unit* u = vessel(1, 3, at(20, 15), 10);
  ready(u);
  ai_space_state().reachable_count = 0;
  ScriptedRandom random({kNo});
  EXPECT_EQ(AI_STEP_FIGHT_IN_PLACE, ai_fuelled_unit_chain(u, 1));
  EXPECT_EQ((std::vector<double>{0.35, 0.66}), chances(random));
}

TEST_F(SpaceUnits, OnlyARangeTwoUnitWithdrawsAfterItsAttack) {
  for (int j : {1, 2}) {
    fresh();
    unit* u = vessel(1, 3, at(20, 15), 20, 2);
    u->damaged_steps = 6;  // effective strength 4
    ready(u);
    ai_space_work& w = ai_space_state();
    w.attacker = ai_unit_handle::of(u);
    w.target = {};
    w.hex_before_attack = u->hex;
    ai_space_withdraw_after_attack(u, j);
    if (j == 1)
      EXPECT_NE(at(20, 15), u->hex);
    else
      EXPECT_EQ(at(20, 15), u->hex);
  }
}

TEST_F(SpaceUnits, AnEscortWithinRangeDoesNotDrawTheUnit) {
  unit* u = vessel(1, 3, at(20, 15));
  ship_at(1, 0, beside(space_map, at(20, 15), 0));  // a Battleship next to it
  ready(u);
  const std::vector<int32_t> hexes(ai_space_state().reachable.begin(),
                                   ai_space_state().reachable.begin() + ai_space_state().reachable_count);
  int farthest = -1, best = -1;
  for (int32_t h : hexes) {
    const int d = dist(space_map, at(20, 15), h);
    if (d > best) {
      best = d;
      farthest = h;
    }
  }
  EXPECT_EQ(1, ai_space_withdraw_step(u, 1));
  EXPECT_EQ(farthest, u->hex);
}

TEST_F(SpaceUnits, AWithdrawingUnitMakesForAnEscortOfCruiserRankBeyondItsRange) {
  struct Case {
    const char* what;
    int cls, col, j;
    bool toward;
  } cases[] = {
      {"a Battleship far off", 0, 32, 1, true},
      {"a Cruiser far off", 3, 32, 1, true},
      {"an Orbital Station far off", 22, 32, 1, true},
      {"a Cruiser two hexes off, range 1", 3, 22, 1, true},
      {"a Cruiser two hexes off, range 2", 3, 22, 2, false},
      {"a Battle Cruiser far off", 24, 32, 1, true},
      {"a Destroyer is no escort", 6, 32, 1, false},
      {"a Light Cruiser is no escort", 17, 32, 1, false},
  };
  for (const Case& c : cases) {
    fresh();
    const int from = at(20, 15), escort = at(c.col, 15);
    unit* u = vessel(1, 7, from);
    ship_at(1, c.cls, escort);
    ready(u);
    const ai_space_work& w = ai_space_state();
    int nearest = 1000, farthest = -1;
    for (int k = 0; k < w.reachable_count; ++k) {
      nearest = std::min(nearest, dist(space_map, w.reachable[static_cast<size_t>(k)], escort));
      farthest = std::max(farthest, dist(space_map, w.reachable[static_cast<size_t>(k)], from));
    }
    ASSERT_LT(nearest, dist(space_map, from, escort)) << c.what;
    EXPECT_EQ(1, ai_space_withdraw_step(u, c.j)) << c.what;
    if (c.toward) {
      EXPECT_EQ(nearest, dist(space_map, u->hex, escort)) << c.what;
    } else {
      EXPECT_EQ(farthest, dist(space_map, u->hex, from)) << c.what;
      EXPECT_GT(dist(space_map, u->hex, escort), nearest) << c.what;
    }
  }
}

TEST_F(SpaceUnits, NoHexLeftNoWithdrawal) {
  unit* u = vessel(1, 3, at(20, 15));
  ready(u);
  ai_space_state().reachable_count = 0;
  EXPECT_EQ(0, ai_space_withdraw_step(u, 1));
  EXPECT_EQ(at(20, 15), u->hex);
}

}  // namespace

namespace {

// The attack that destroys the last unit of a race: in a computer turn the
// box telling of the race's end closes back to the map, which deselects the
// spent attacker (it attacked with no fuel left). Weak, short of ammunition,
// unmoved and of range 1, it withdraws after the attack; the withdrawal
// finds it selected again, or stops, never listing the hexes of an
// unselected unit.
TEST_F(SpaceUnits, AWithdrawalAfterTheAttackThatEndsARaceFindsItsUnitSelected) {
  const int from = at(20, 15);
  unit_type t = ship(1, 3);
  t.ray_attack = 40;
  unit* u = stocked(t, from, {.fuel = 0, .ammo = 2});
  u->damaged_steps = u->strength - 4;  // effective strength 4
  unit* last = vessel(2, 3, beside(space_map, from, 0));
  last->lost_steps = last->strength - 1;
  const ai_unit_handle target = ai_unit_handle::of(last);
  ship_at(0, 3, at(30, 15));  // race 0 stays in the game, in sight
  const scoped_bits computer_turn(game_state.option_bits, OPT_AI_TURN);
  aitest::BattleBoxes boxes;
  ScriptedRandom random({kNo});
  EXPECT_EQ(0, kvtest::fatal_code_of([] { ai_move_space_units(1); }));
  EXPECT_FALSE(target.alive()) << "race 2's last unit was destroyed";
  EXPECT_NE(0, players[race_slot[2]].out);
  EXPECT_EQ(1, boxes.count()) << boxes.last();
  ASSERT_TRUE(u->live());
  EXPECT_TRUE(u->has(UNIT_MOVED)) << "it attacked";
  EXPECT_EQ(from, u->hex);
}

// The hexes struck near the listed enemies are those the whole filter
// strikes over the working lists, with the same draws, after the listing and
// after moves, deaths, placements, sight changes, another list put in its
// place and a listing anew.
TEST_F(SpaceUnits, HexesStruckNearTheListedEnemiesAreTheWholeFiltersAfterEveryChange) {
  struct Filter {
    const char* what;
    int cls, radius, planet_rule, prediction;
  } filters[] = {
      {"a Cruiser, radius 2 with prediction", 3, 2, 1, 1},
      {"a Destroyer kept with its side", 6, 2, 1, 0},
      {"a Cruiser, radius 1 without the planet rule", 3, 1, 0, 0},
  };
  const std::vector<int> raws = {kYes, kNo, kNo, kYes, kYes, kNo, 9000, 30000, kNo, 20000};
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.what);
    fresh();
    unit* u = stocked(ship(1, f.cls), at(20, 15), {.movement = 5});
    ship_at(1, 3, at(17, 15));
    unit* near = ship_at(0, 3, at(23, 15));
    unit* heavy = ship_at(0, 0, at(20, 11));
    unit* far = ship_at(2, 6, at(35, 25));
    unit* doomed = ship_at(0, 3, at(18, 18));
    ready(u);
    ai_space_work& w = ai_space_state();
    const std::vector<int32_t> start(w.reachable.begin(), w.reachable.begin() + w.reachable_count);
    ASSERT_GT(start.size(), 20u);
    const auto destroy = [](unit* e) {
      unlink_unit_from_map(e);
      unlink_unit_from_player(e);
      release_unit_record(e);
    };
    struct Step {
      const char* what;
      std::function<void()> change;
    };
    const Step steps[] = {
        {"as listed", [] {}},
        {"an enemy moved", [&] { relocate_unit_layer(near, near->hex, at(22, 17)); }},
        {"an enemy destroyed", [&] { destroy(doomed); }},
        {"listed anew", [&] { ai_list_space_enemies(u); }},
        {"a ship placed", [&] { ship_at(0, 3, at(21, 12)); }},
        {"listed anew after the placement", [&] { ai_list_space_enemies(u); }},
        {"the hex of one out of sight", [&] { bitset_reset(heavy->hex + 1, space_map.in_sight); }},
        {"another list in its place", [&] { std::reverse(w.enemies.begin(), w.enemies.begin() + w.enemy_count); }},
        {"listed anew out of sight", [&] { ai_list_space_enemies(u); }},
        {"the far ship moved", [&] { relocate_unit_layer(far, far->hex, at(24, 14)); }},
    };
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      s.change();
      // The listed filter, then the whole one from the same hexes and draws.
      std::vector<int32_t> listed, whole;
      std::vector<double> listed_draws, whole_draws;
      size_t listed_used = 0, whole_used = 0;
      {
        w.reachable.assign(start.begin(), start.end());
        w.reachable_count = static_cast<int>(start.size());
        ScriptedRandom random(raws);
        ai_classify_listed_enemies(1, u, f.radius, f.planet_rule, f.prediction);
        listed.assign(w.reachable.begin(), w.reachable.begin() + w.reachable_count);
        listed_draws = chances(random);
        listed_used = random.used();
      }
      {
        w.reachable.assign(start.begin(), start.end());
        w.reachable_count = static_cast<int>(start.size());
        ScriptedRandom random(raws);
        ai_classify_targets(1, u, f.radius, w.enemies.data(), w.enemy_count, w.reachable.data(), &w.reachable_count,
                            f.planet_rule, f.prediction);
        whole.assign(w.reachable.begin(), w.reachable.begin() + w.reachable_count);
        whole_draws = chances(random);
        whole_used = random.used();
      }
      EXPECT_EQ(whole, listed);
      EXPECT_EQ(whole_draws, listed_draws);
      EXPECT_EQ(whole_used, listed_used);
      EXPECT_LT(listed.size(), start.size());
      if (f.cls == 3 && f.prediction == 0) {
        // Without prediction a Cruiser keeps no hex within the radius of a
        // listed Cruiser it sees.
        for (const int32_t h : listed)
          for (int i = 0; i < w.enemy_count; ++i) {
            const unit* e = w.enemies[static_cast<size_t>(i)];
            if (e->live() && e->type->unit_class == 3 && e->type->race == 0) {
              EXPECT_GT(dist(space_map, h, e->hex), f.radius) << h;
            }
          }
      }
    }
  }
}

}  // namespace
