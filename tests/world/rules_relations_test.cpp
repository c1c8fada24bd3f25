#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/bitset.h"
#include "base/game_text.h"
#include "base/memory.h"
#include "base/random.h"
#include "rules/movement.h"
#include "rules/relations.h"
#include "tests/world/world_fixture.h"

namespace {

using namespace worldtest;

class RulesRelations : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    init_relations();
    space_map.in_sight = bitset_alloc(MAX_HEXES);
    set_shown_view(space_map.view);
  }
  void TearDown() override {
    mem_free_sized(space_map.in_sight, bitset_words(MAX_HEXES) * 4, 1);
    space_map.in_sight = nullptr;
    clear_relations();
    World::TearDown();
  }
  // Player kinds: 'h' human, 'c' computer, 'n' neutral computer.
  void kinds(char a, char b) {
    players[0].human = a == 'h';
    players[0].neutral = a == 'n';
    players[1].human = b == 'h';
    players[1].neutral = b == 'n';
  }
  void explore(int hex, int race) { space_map.hexes[static_cast<size_t>(hex)].explored |= 1u << race; }
  void in_sight(int hex) { bitset_set(hex + 1, space_map.in_sight); }
  // Fighters become race 1's Subether Ships, both Transports Recon ships.
  void recon_types() {
    types_[T_FIGHTER].race = 1;
    types_[T_FIGHTER].unit_class = 15;
    types_[T_TRANSPORT].unit_class = 13;
    types_[T_TRANSPORT_B].unit_class = 14;
  }
};

TEST_F(RulesRelations, AlliedAndHostileTable) {
  struct Case {
    char a, b;
    int custom_war, diplomacy, no_human, allied_cell, at_war_cell;
    int allied, hostile;
  } cases[] = {
      {'c', 'c', 1, 1, 0, 0, 1, 1, 0},  // computers: allied whatever the cell says
      {'c', 'c', 1, 1, 1, 1, 0, 0, 1},  // no human player: all hostile
      {'n', 'c', 1, 1, 0, 1, 0, 0, 1},  // a neutral is hostile to everybody
      {'h', 'n', 1, 1, 0, 1, 0, 0, 1},
      {'h', 'c', 0, 1, 0, 0, 0, 0, 1},  // predefined battle: always hostile
      {'h', 'c', 1, 0, 0, 1, 0, 0, 1},  // diplomacy off: always hostile
      {'h', 'c', 1, 1, 0, 1, 0, 1, 0},  // diplomacy: the cell decides
      {'h', 'h', 1, 1, 0, 0, 1, 0, 1},
      {'h', 'h', 1, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    kinds(c.a, c.b);
    game_state.custom_war = c.custom_war;
    game_state.war_setup.diplomacy = c.diplomacy;
    game_state.option_bits2 = c.no_human ? OPT2_NO_HUMAN : 0;
    relation_cell(0, 1).allied = c.allied_cell;
    relation_cell(0, 1).at_war = c.at_war_cell;
    SCOPED_TRACE(testing::Message() << c.a << c.b << " war " << c.custom_war << " dipl " << c.diplomacy);
    EXPECT_EQ(c.allied, the_rules.are_allied(0, 1));
    EXPECT_EQ(c.hostile, the_rules.are_hostile(1, 0));
    EXPECT_EQ(1, the_rules.are_allied(1, 1));
    EXPECT_EQ(0, the_rules.are_hostile(0, 0));
  }
}

TEST_F(RulesRelations, WarBreaksOutWithOneDrawPerCall) {
  kinds('h', 'c');
  game_state.custom_war = 1;
  game_state.war_setup.diplomacy = 1;
  int peace_seen = 0, war_seen = 0;
  for (uint32_t seed = 1; seed < 60 && (peace_seen == 0 || war_seen == 0); ++seed) {
    clear_relations();
    init_relations();
    relation_cell(0, 1).relation = -10;
    random_seed(seed);
    const int d = random_range(0, 100);
    random_seed(seed);
    EXPECT_EQ(0, the_rules.are_hostile(0, 1));  // even the declaring call answers peace
    EXPECT_EQ(1, random_draws);
    const bool war = d < 35;  // 25 - (-10)
    EXPECT_EQ(war ? 1 : 0, relation_cell(0, 1).at_war);
    if (war) {
      ++war_seen;
      EXPECT_EQ(1, the_rules.are_hostile(1, 0));
      EXPECT_EQ(1, random_draws);  // no further draw once at war
    } else {
      ++peace_seen;
    }
  }
  EXPECT_GT(peace_seen, 0);
  EXPECT_GT(war_seen, 0);

  clear_relations();
  init_relations();
  relation_cell(0, 1).relation = 0;
  random_seed(5);
  EXPECT_EQ(0, the_rules.are_hostile(0, 1));
  EXPECT_EQ(0, random_draws);
}

TEST_F(RulesRelations, RaceHasEnemy) {
  kinds('c', 'c');
  game_state.war_setup.diplomacy = 1;
  EXPECT_EQ(0, the_rules.are_hostile(0, 1)) << players[0].neutral << players[1].neutral << num_players;
  EXPECT_EQ(0, the_rules.race_has_enemy(0));
  players[0].neutral = 1;  // its own player being neutral counts too
  EXPECT_EQ(1, the_rules.race_has_enemy(0));
  players[0].neutral = 0;
  players[1].neutral = 1;
  players[1].out = 1;  // a player out of the game counts no more
  EXPECT_EQ(0, the_rules.race_has_enemy(0));
  game_state.war_setup.diplomacy = 0;
  EXPECT_EQ(1, the_rules.race_has_enemy(0));
}

TEST_F(RulesRelations, PlanetMapsAreVisibleOnlyWhenShown) {
  current_map = &planet_maps[0];
  set_shown_view(planet_maps[0].view);
  EXPECT_EQ(1, the_rules.can_see_hex(&planet_maps[0], 5));
  EXPECT_EQ(0, the_rules.can_see_hex(&planet_maps[1], 5));
  EXPECT_EQ(0, the_rules.hex_unexplored(5));
}

// What the viewer sees follows the view shown, not the current map. The two
// differ while a computer player's ground battle runs unwatched (the current
// map a planet, the space view shown) and when the current map is set back
// to space without drawing (the reverse).
TEST_F(RulesRelations, VisibilityFollowsTheShownViewNotTheCurrentMap) {
  game_state.viewing_slot = 0;
  game_state.option_bits = OPT_HIDE_AI_MOVES;
  types_[T_FIGHTER].race = 1;
  types_[T_FIGHTER].unit_class = 15;  // an enemy Subether Ship, in sight but alone
  new_unit(&space_map, 66, T_FIGHTER);
  explore(66, 0);
  in_sight(66);
  struct Case {
    map_record* current;
    map_record* shown;
    int planet_hex_seen, space_hex_unexplored, subether_revealed, own_planet_known;
  };
  const Case cases[] = {
      {&planet_maps[0], &space_map, 0, 1, 0, 1},
      {&space_map, &planet_maps[0], 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current == &space_map ? "space current, planet shown" : "planet current, space shown");
    current_map = c.current;
    current_hexes = c.current->hexes.data();
    set_shown_view(c.shown->view);
    EXPECT_EQ(c.planet_hex_seen, the_rules.can_see_hex(&planet_maps[0], 5));
    EXPECT_EQ(c.space_hex_unexplored, the_rules.hex_unexplored(30));
    EXPECT_EQ(c.subether_revealed, the_rules.subether_ship_revealed(66, 0));
    EXPECT_EQ(c.own_planet_known, the_rules.planet_known_to_viewer(0));
  }
}

TEST_F(RulesRelations, SpaceSight) {
  game_state.viewing_slot = 0;
  game_state.option_bits = OPT_HIDE_AI_MOVES;
  new_unit(&space_map, 23, T_FIGHTER);  // own ship, hex never explored
  EXPECT_EQ(1, the_rules.can_see_hex(&space_map, 23));
  EXPECT_EQ(1, the_rules.hex_unexplored(23));
  EXPECT_EQ(0, the_rules.can_see_hex(&space_map, 30));  // unexplored
  explore(30, 0);
  EXPECT_EQ(0, the_rules.can_see_hex(&space_map, 30));  // explored, out of sight
  game_state.option_bits = OPT_AI_TURN;                  // a computer turn shown
  EXPECT_EQ(1, the_rules.can_see_hex(&space_map, 30));
  game_state.option_bits = OPT_HIDE_AI_MOVES;
  in_sight(30);
  EXPECT_EQ(1, the_rules.can_see_hex(&space_map, 30));
  the_rules.store_int(1);  // the saved sight set rules now
  EXPECT_EQ(0, the_rules.can_see_hex(&space_map, 30));
  the_rules.store_int(0);
  EXPECT_FATAL(950, the_rules.can_see_hex(&space_map, 120));
}

TEST_F(RulesRelations, HiddenSubetherShip) {
  types_[T_FIGHTER].race = 1;
  types_[T_FIGHTER].unit_class = 15;  // an enemy Subether Ship
  game_state.viewing_slot = 0;
  unit* ship = new_unit(&space_map, 66, T_FIGHTER);
  ASSERT_NE(nullptr, ship);
  explore(66, 0);
  in_sight(66);
  EXPECT_EQ(0, the_rules.subether_ship_revealed(66, 0));
  EXPECT_EQ(0, the_rules.can_see_hex(&space_map, 66));
  EXPECT_EQ(-1, the_rules.hex_owner_race(66));

  // Next to a planet of the viewer it is seen (planet 0 at hex 44 is race 0's).
  types_[T_TRANSPORT].race = 0;
  unit* near = new_unit(&space_map, 45, T_FIGHTER);
  EXPECT_EQ(1, the_rules.subether_ship_revealed(45, 0));
  (void)near;

  // A viewer's ship next to the hidden one reveals it.
  new_unit(&space_map, 67, T_TRANSPORT);
  EXPECT_EQ(1, the_rules.subether_ship_revealed(66, 0));
  EXPECT_EQ(1, the_rules.hex_owner_race(66));
}

TEST_F(RulesRelations, ReconShipsSpotWithinTheirRadius) {
  types_[T_FIGHTER].race = 1;
  types_[T_FIGHTER].unit_class = 15;
  types_[T_TRANSPORT].unit_class = 13;  // the viewer's Recon ship
  game_state.viewing_slot = 0;
  unit* sub = new_unit(&space_map, 66, T_FIGHTER);
  unit* recon = new_unit(&space_map, 26, T_TRANSPORT);  // four columns away
  types_[T_TRANSPORT].spotting = 3;
  EXPECT_EQ(0, the_rules.in_spotting_range(recon, 66));
  EXPECT_EQ(0, the_rules.spotted_by_recon(sub));
  EXPECT_EQ(0, the_rules.subether_ship_revealed(66, 0));
  types_[T_TRANSPORT].spotting = 4;
  EXPECT_EQ(1, the_rules.in_spotting_range(recon, 66));
  EXPECT_EQ(0, the_rules.in_spotting_range(recon, 26));  // its own hex is not in the walk
  EXPECT_EQ(1, the_rules.spotted_by_recon(sub));
  EXPECT_EQ(1, the_rules.subether_ship_revealed(66, 0));
  types_[T_TRANSPORT].spotting = 24;  // beyond the radius list: measured by distance
  EXPECT_EQ(1, the_rules.in_spotting_range(recon, 108));
  EXPECT_EQ(0, the_rules.in_spotting_range(recon, 0));  // outside the walk's limits
  types_[T_TRANSPORT].spotting = 25;
  EXPECT_FATAL(3322, the_rules.in_spotting_range(recon, 66));
  unit* inf = new_unit(&planet_maps[0], 5, T_INFANTRY);
  EXPECT_FATAL(3319, the_rules.in_spotting_range(inf, 66));
}

// A Recon ship spots exactly the hexes its radius walk lists, from every
// hex of the map, for every radius the walk answers.
TEST_F(RulesRelations, SpottingRangeIsTheRadiusWalk) {
  types_[T_TRANSPORT].unit_class = 13;
  unit* recon = new_unit(&space_map, 0, T_TRANSPORT);
  for (int radius = 1; radius <= 5; ++radius) {
    types_[T_TRANSPORT].spotting = radius;
    for (int centre = 0; centre <= space_map.last_hex; ++centre) {
      const int* list = nullptr;
      const int n = the_rules.hexes_in_radius(&space_map, centre, radius, &list);
      const std::vector<int> walk(list, list + n);
      recon->hex = centre;
      for (int hex = -1; hex <= space_map.last_hex + 1; ++hex) {
        const int listed = std::count(walk.begin(), walk.end(), hex) > 0 ? 1 : 0;
        ASSERT_EQ(listed, the_rules.in_spotting_range(recon, hex)) << radius << " " << centre << " " << hex;
      }
    }
  }
}

// Whether a Recon ship of the slot's list spots the ship: the walk of the
// player's whole list, the answer the kept roster must give.
int walked_spotting(int slot, const unit* ship) {
  for (const unit* u = players[slot].units; u != nullptr; u = u->next_of_owner)
    if (u->type != nullptr && !u->type->ground && (u->type->unit_class == 13 || u->type->unit_class == 14) &&
        u->map == &space_map && hex_on_map(&space_map, u->hex) && the_rules.in_spotting_range(u, ship->hex))
      return 1;
  return 0;
}

// Whether each ship is spotted for the viewing slot, each answer checked
// against the walk of the slot's whole list.
std::vector<int> judged(int slot, const std::vector<unit*>& ships) {
  game_state.viewing_slot = slot;
  std::vector<int> seen;
  for (const unit* s : ships) {
    seen.push_back(the_rules.spotted_by_recon(s));
    EXPECT_EQ(walked_spotting(slot, s), seen.back()) << "slot " << slot << " ship at " << s->hex;
  }
  return seen;
}

void destroy(unit* u) {
  unlink_unit_from_map(u);
  unlink_unit_from_player(u);
  release_unit_record(u);
}

// Four ships of race 1 at hexes 23, 44, 66 and 88, and a Recon of slot 0
// beside the one at 44.
std::vector<unit*> ships_beside_a_viewer_recon() {
  std::vector<unit*> ships;
  for (int hex : {23, 44, 66, 88}) ships.push_back(new_unit(&space_map, hex, T_FIGHTER));
  new_unit(&space_map, 46, T_TRANSPORT);
  return ships;
}

// The slot's list in another order, its first unit moved to the end, as no
// change of the list is counted.
void put_head_last(int slot) {
  unit* head = players[slot].units;
  players[slot].units = head->next_of_owner;
  head->next_of_owner = nullptr;
  unit* last = players[slot].units;
  while (last->next_of_owner != nullptr) last = last->next_of_owner;
  last->next_of_owner = head;
}

// Each ship is judged as the walk of the viewer's whole list judges it, for
// both viewers, after Recon ships are made, moved, upgraded and freed, and
// after the list is put in another order.
TEST_F(RulesRelations, TheKeptReconRosterSpotsAsTheWalkDoes) {
  recon_types();
  types_[T_TRANSPORT].spotting = 2;
  types_[T_TRANSPORT_B].spotting = 3;
  std::vector<unit*> ships;
  for (int hex : {23, 44, 66, 88, 97, 35}) ships.push_back(new_unit(&space_map, hex, T_FIGHTER));
  unit* first = new_unit(&space_map, 26, T_TRANSPORT);
  new_unit(&space_map, 91, T_TRANSPORT);
  new_unit(&space_map, 64, T_TRANSPORT_B);
  auto answers = [&](int slot) { return judged(slot, ships); };
  const std::vector<int> by_slot[2] = {answers(0), answers(1)};
  EXPECT_NE(by_slot[0], by_slot[1]);
  EXPECT_NE(std::count(by_slot[0].begin(), by_slot[0].end(), 1), 0);
  EXPECT_NE(std::count(by_slot[0].begin(), by_slot[0].end(), 0), 0);
  EXPECT_EQ(0, by_slot[0][0]);
  EXPECT_EQ(by_slot[0], answers(0));
  EXPECT_EQ(by_slot[1], answers(1));

  unit* late = new_unit(&space_map, 33, T_TRANSPORT);  // beside the ship at 23
  EXPECT_EQ(1, answers(0)[0]);
  relocate_unit_layer(late, 33, 110);  // moved away, the ship at 23 is out of its reach again
  EXPECT_EQ(0, answers(0)[0]);
  relocate_unit_layer(first, 26, 45);  // the same roster, its Recon at a new hex
  EXPECT_EQ(answers(0), answers(0));
  types_[T_TRANSPORT].spotting = 5;  // as an upgrade changes how far they see
  EXPECT_NE(by_slot[0], answers(0));
  types_[T_TRANSPORT].spotting = 2;
  // Freed, and its record taken by a ship that is no Recon.
  unit* freed = new_unit(&space_map, 22, T_TRANSPORT);
  EXPECT_EQ(1, answers(0)[0]);
  destroy(freed);
  EXPECT_EQ(0, answers(0)[0]);
  ships.push_back(new_unit(&space_map, 22, T_FIGHTER));
  EXPECT_EQ(0, answers(0)[0]);
  // A ship freed and its record taken by a Recon of the viewer.
  unit* fighter = ships.back();
  ships.pop_back();
  destroy(fighter);
  EXPECT_EQ(fighter, new_unit(&space_map, 22, T_TRANSPORT));
  EXPECT_EQ(1, answers(0)[0]);
  // The list in another order.
  put_head_last(0);
  answers(0);
  answers(1);
}

// The viewer's roster holds while only other players' lists change: each
// ship is judged as the walk of the viewer's list judges it while the other
// race's Recon ships come and go, and the viewer's own come and go after.
TEST_F(RulesRelations, TheKeptReconRosterHoldsWhileOtherListsChange) {
  recon_types();
  types_[T_TRANSPORT].spotting = 2;
  types_[T_TRANSPORT_B].spotting = 2;
  const std::vector<unit*> ships = ships_beside_a_viewer_recon();
  auto answers = [&](int slot) { return judged(slot, ships); };
  const std::vector<int> viewer = answers(0);
  EXPECT_EQ(1, viewer[1]);
  EXPECT_EQ(0, viewer[3]);
  const std::pair<int, size_t> others[] = {{24, 0}, {67, 2}, {89, 3}};  // a hex beside the ship
  for (const auto& [hex, beside] : others) {
    SCOPED_TRACE(hex);
    const uint64_t viewer_list = owner_list_changes(0);
    unit* other = new_unit(&space_map, hex, T_TRANSPORT_B);  // the other race's Recon
    EXPECT_EQ(viewer_list, owner_list_changes(0));
    EXPECT_EQ(viewer, answers(0));
    EXPECT_EQ(1, answers(1)[beside]);
    destroy(other);
    EXPECT_EQ(viewer, answers(0));
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), answers(1));
  }
  unit* own = new_unit(&space_map, 86, T_TRANSPORT);  // the viewer's, beside the ship at 88
  EXPECT_EQ(1, answers(0)[3]);
  destroy(own);
  EXPECT_EQ(viewer, answers(0));
}

// The viewer's roster holds while units of other classes join and leave its
// own list, on the space map and on a planet, and while the list is put in
// another order with them; a Recon of the viewer joining after them is
// counted at once, and one leaving is gone at once.
TEST_F(RulesRelations, TheKeptReconRosterHoldsWhileOtherClassesOfTheListChange) {
  recon_types();
  types_[T_TRANSPORT].spotting = 2;
  const std::vector<unit*> ships = ships_beside_a_viewer_recon();
  auto answers = [&](int slot) { return judged(slot, ships); };
  const std::vector<int> viewer = answers(0);
  EXPECT_EQ((std::vector<int>{0, 1, 1, 0}), viewer);
  struct other {
    map_record* map;
    int hex;
    int type;
  };
  const other others[] = {{&space_map, 24, T_MERCHANT}, {&space_map, 67, T_MERCHANT}, {&planet(), 30, T_INFANTRY},
                          {&planet(), 31, T_AA}};
  std::vector<unit*> made;
  for (const other& o : others) {
    made.push_back(new_unit(o.map, o.hex, o.type));
    EXPECT_EQ(viewer, answers(0)) << o.type << " joined";
  }
  destroy(made[1]);
  EXPECT_EQ(viewer, answers(0)) << "a Merchant left";
  // The list in another order, with another unit joining.
  put_head_last(0);
  new_unit(&planet(), 32, T_INFANTRY);
  EXPECT_EQ(viewer, answers(0)) << "reordered";
  unit* recon = new_unit(&space_map, 86, T_TRANSPORT);  // beside the ship at 88
  EXPECT_EQ((std::vector<int>{0, 1, 1, 1}), answers(0)) << "a Recon joined";
  new_unit(&space_map, 100, T_MERCHANT);
  destroy(recon);
  EXPECT_EQ(viewer, answers(0)) << "the Recon left";
}

// The roster answers as the walk of the viewer's whole list for every hex
// of the map, at the radii of the shared list and beyond it, with Recon
// ships at the edges and in the middle of the map.
TEST_F(RulesRelations, TheKeptReconRosterSpotsEveryHexAsTheWalkDoes) {
  recon_types();
  types_[T_TRANSPORT_B].race = 0;
  game_state.viewing_slot = 0;
  unit* sub = new_unit(&space_map, 0, T_FIGHTER);
  const std::vector<unit*> recons = {new_unit(&space_map, 11, T_TRANSPORT), new_unit(&space_map, 54, T_TRANSPORT),
                                     new_unit(&space_map, 109, T_TRANSPORT_B)};
  // The answers for the ship at every free hex of the map, and the walk's.
  auto every_hex = [&](std::vector<int>& walked) {
    std::vector<int> seen;
    walked.clear();
    for (int hex = 0; hex <= space_map.last_hex; ++hex) {
      const unit* there = space_map.hexes[static_cast<size_t>(hex)].ground;
      if (there != nullptr && there != sub) continue;
      relocate_unit_layer(sub, sub->hex, hex);
      seen.push_back(the_rules.spotted_by_recon(sub));
      walked.push_back(walked_spotting(0, sub));
    }
    return seen;
  };
  for (int radius : {0, 1, 2, 3, 5, 6, 9, 24}) {
    for (int other : {0, 2, 7}) {
      types_[T_TRANSPORT].spotting = radius;
      types_[T_TRANSPORT_B].spotting = other;
      std::vector<int> walked;
      const std::vector<int> kept = every_hex(walked);
      EXPECT_EQ(walked, kept) << "radius " << radius << " and " << other;
      if (radius >= 1) {
        EXPECT_NE(0, std::count(kept.begin(), kept.end(), 1)) << radius;
      }
      if (radius <= 6) {
        EXPECT_NE(0, std::count(kept.begin(), kept.end(), 0)) << radius;
      }
    }
  }
  // A Recon ship moved between two questions is read at its new hex.
  types_[T_TRANSPORT].spotting = 1;
  types_[T_TRANSPORT_B].spotting = 0;
  relocate_unit_layer(sub, sub->hex, 66);
  EXPECT_EQ(0, the_rules.spotted_by_recon(sub));
  relocate_unit_layer(recons[1], recons[1]->hex, 65);
  EXPECT_EQ(1, the_rules.spotted_by_recon(sub));
  // Where the Recons stood is kept between questions while nothing moves:
  // each step away and back, and a step of the ship asked about, shows.
  const std::pair<unit*, int> steps[] = {{recons[1], 85}, {recons[1], 65}, {sub, 67}, {sub, 66}, {recons[1], 75}};
  std::vector<int> seen;
  for (const auto& [who, to] : steps) {
    relocate_unit_layer(who, who->hex, to);
    seen.push_back(the_rules.spotted_by_recon(sub));
    EXPECT_EQ(seen.back(), the_rules.spotted_by_recon(sub)) << to;
    EXPECT_EQ(walked_spotting(0, sub), seen.back()) << to;
  }
  EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), std::vector<int>(seen.begin(), seen.begin() + 4));
}

TEST_F(RulesRelations, HexOwnerOnPlanets) {
  current_map = &planet_maps[0];
  game_state.viewing_slot = 0;
  new_unit(&planet_maps[0], 23, T_INFANTRY_B);
  EXPECT_EQ(1, the_rules.hex_owner_race(23));
  EXPECT_EQ(-1, the_rules.hex_owner_race(24));
  new_city(&planet_maps[0], 24, 0);
  planet_maps[0].hexes[24].flags |= HEX_CITY;
  EXPECT_EQ(0, the_rules.hex_owner_race(24));
}

TEST_F(RulesRelations, RaceHasPlanetInBattle) {
  players[0].planets = &planet_maps[0];
  EXPECT_EQ(0, the_rules.race_has_planet_in_battle(0));
  planet_maps[0].flags |= MAP_INVASION_IN_PROGRESS;
  EXPECT_EQ(1, the_rules.race_has_planet_in_battle(0));
}

}  // namespace
