#include "world/random_war.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "base/random.h"
#include "platform/paths.h"
#include "rules/relations.h"
#include "tests/support/built_data.h"
#include "tests/support/fatal.h"
#include "tests/support/scripted_random.h"
#include "world/bldscen.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"
#include "world/unit_types.h"
#include "world/tactical_map.h"

namespace {

const char* const kStems[5] = {"warsmal", "warmed", "warbig", "warlg", "warhuge"};

class RandomWar : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    set_game_defaults();
    war_setup_defaults(game_state.war_setup);
    ASSERT_EQ(0, kvtest::load_built_definitions());
  }
  void TearDown() override {
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    clear_relations();
    kvtest::unload_built_definitions();
  }

  // Races present: a human race 0 and computer races 1..computers.
  void setup(int computers, int density, int random_ai, int expansion) {
    war_setup_record& w = game_state.war_setup;
    for (int r = 0; r < 7; ++r) {
      w.race_present[r] = r <= computers;
      w.human[r] = r == 0;
      w.RP[r] = static_cast<uint16_t>(1 + r % 4);
      w.race_present2[r] = 0;
    }
    w.density = density;
    w.random_ai_players = random_ai;
    w.expansion = expansion;
  }

  int build(const std::string& folder, uint32_t seed) {
    return kvtest::fatal_code_of([&] {
      free_loaded_maps();
      random_seed(seed);
      start_custom_war(folder.c_str());
      make_random_war();
    });
  }

  // Every promise of the generator about the world it leaves.
  void expect_sound_war() {
    ASSERT_GE(num_players, 2);
    int neutrals = 0;
    for (int s = 0; s < num_players; ++s) {
      const player& p = players[s];
      EXPECT_EQ(s, race_slot[p.race]);
      EXPECT_NE(nullptr, p.planets) << "slot " << s;
      neutrals += p.neutral;
      for (const map_record* m = p.planets; m; m = m->next_planet_of_owner) EXPECT_EQ(p.race, m->owner);
      for (const city* c = p.cities; c; c = c->next_of_owner) EXPECT_EQ(p.race, c->owner);
    }
    EXPECT_LE(neutrals, 1);
    for (int i = 0; i < num_planet_maps; ++i) {
      const map_record& m = planet_maps[i];
      EXPECT_EQ(i, m.planet_index);
      ASSERT_GE(m.owner, 0);
      ASSERT_LT(m.owner, 7);
      EXPECT_GE(race_slot[m.owner], 0);
      EXPECT_EQ(&m, space_map.hexes[static_cast<size_t>(m.planet_hex)].object);
      EXPECT_TRUE(space_map.hexes[static_cast<size_t>(m.planet_hex)].flags & HEX_PLANET);
      for (const city* c = m.cities; c; c = c->next_on_map) {
        EXPECT_EQ(m.owner, c->owner);
        EXPECT_EQ(&m, c->map);
      }
    }
  }
};

TEST_F(RandomWar, EverySizeDensityAndPlayerCount) {
  uint32_t seed = 1;
  for (int size = 0; size < 5; ++size)
    for (int density = 1; density <= 5; ++density)
      for (int expansion = 0; expansion <= 1; ++expansion) {
        const int computers = 1 + (size + density) % 5;
        setup(computers, density, (density + size) % 3, expansion);
        const std::string folder = kStems[size] + std::to_string(1 + (density + expansion) % 4);
        SCOPED_TRACE(folder + " density " + std::to_string(density) + " expansion " + std::to_string(expansion));
        ASSERT_EQ(0, build(folder, seed++));
        expect_sound_war();
        if (expansion) {
          ASSERT_GE(game_state.set_aside_race, 0);
          EXPECT_EQ(1, players[race_slot[game_state.set_aside_race]].neutral);
          EXPECT_EQ(0, players[race_slot[game_state.set_aside_race]].rp);
        } else {
          EXPECT_EQ(-1, game_state.set_aside_race);
        }
      }
}

TEST_F(RandomWar, ManySeedsOnTheSmallMap) {
  for (uint32_t seed = 100; seed < 160; ++seed) {
    setup(1 + seed % 6, 1 + seed % 5, 0, seed % 3 == 0);
    SCOPED_TRACE(seed);
    ASSERT_EQ(0, build("warsmal" + std::to_string(1 + seed % 4), seed));
    expect_sound_war();
  }
}

// An expansion war whose kept planets all have two cities or fewer: no player
// finds a home in the search, yet every player still gets a planet.
TEST_F(RandomWar, ExpansionWithoutLargePlanetsStillHomesEveryPlayer) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    setup(3, 1, 0, 1);
    ASSERT_EQ(0, kvtest::fatal_code_of([] {
      free_loaded_maps();
      start_custom_war("warmed1");
    }));
    // Set the third and later cities of every planet aside (kept alive for the
    // hexes that point at them, and linked back before the maps are freed).
    std::vector<std::pair<city*, city*>> cut;  // second city, the rest
    for (int i = 0; i < num_planet_maps; ++i) {
      city* second = planet_maps[i].cities ? planet_maps[i].cities->next_on_map : nullptr;
      if (!second || !second->next_on_map) continue;
      cut.emplace_back(second, second->next_on_map);
      second->next_on_map = nullptr;
    }
    ASSERT_FALSE(cut.empty());
    random_seed(seed);
    const int code = kvtest::fatal_code_of([] { make_random_war(); });
    const int players_in_war = num_players;
    std::vector<bool> has_planet(static_cast<size_t>(num_players));
    for (int s = 0; s < num_players; ++s) has_planet[static_cast<size_t>(s)] = players[s].planets != nullptr;
    // The cut cities' planets may have been removed by the density draw
    // (their cities freed with them): link back only what survives.
    for (auto& [second, rest] : cut) {
      bool relinked = false;
      for (int i = 0; i < num_planet_maps && !relinked; ++i)
        for (city* c = planet_maps[i].cities; c && !relinked; c = c->next_on_map)
          if (c == second) {
            c->next_on_map = rest;
            relinked = true;
          }
      for (city* c = relinked ? nullptr : rest; c;) {
        city* next = c->next_on_map;
        delete c;
        c = next;
      }
    }
    ASSERT_EQ(0, code);
    ASSERT_EQ(5, players_in_war);  // four races and the neutral expansion race
    for (int s = 0; s < players_in_war; ++s) EXPECT_TRUE(has_planet[static_cast<size_t>(s)]) << "slot " << s;
  }
}

TEST_F(RandomWar, SameSeedSameWar) {
  setup(3, 3, 2, 0);
  ASSERT_EQ(0, build("warmed2", 99));
  std::vector<int> first;
  for (int i = 0; i < num_planet_maps; ++i) {
    first.push_back(planet_maps[i].planet_hex);
    first.push_back(planet_maps[i].owner);
  }
  for (int s = 0; s < num_players; ++s) first.push_back(players[s].race);
  setup(3, 3, 2, 0);
  ASSERT_EQ(0, build("warmed2", 99));
  std::vector<int> second;
  for (int i = 0; i < num_planet_maps; ++i) {
    second.push_back(planet_maps[i].planet_hex);
    second.push_back(planet_maps[i].owner);
  }
  for (int s = 0; s < num_players; ++s) second.push_back(players[s].race);
  EXPECT_EQ(first, second);
}

TEST_F(RandomWar, DensityFiveKeepsEveryPlanet) {
  setup(2, 5, 0, 0);
  ASSERT_EQ(0, kvtest::fatal_code_of([] { start_custom_war("warbig1"); }));
  const int before = num_planet_maps;
  const int asteroids = num_asteroid_hexes;
  random_seed(8);
  ASSERT_EQ(0, kvtest::fatal_code_of([] { make_random_war(); }));
  EXPECT_EQ(before, num_planet_maps);
  EXPECT_EQ(asteroids, num_asteroid_hexes);
  // The pictures moved with the asteroids and planets.
  for (int i = 0; i < num_asteroid_hexes; ++i) {
    EXPECT_TRUE(space_map.hexes[static_cast<size_t>(asteroid_hexes[i])].flags & HEX_ASTEROID);
    EXPECT_EQ(TERRAIN_ASTEROID, space_map.view->cells[static_cast<size_t>(asteroid_hexes[i])].terrain_class);
  }
  for (int i = 0; i < num_planet_maps; ++i)
    EXPECT_EQ(TERRAIN_ORBIT, space_map.view->cells[static_cast<size_t>(planet_maps[i].planet_hex)].terrain_class);
}

TEST_F(RandomWar, ExpansionRaceFromTheChosenRacesWhenNoneIsAbsent) {
  setup(6, 5, 0, 1);  // all seven races take part
  random_seed(5);
  const int race = choose_war_races();
  ASSERT_GE(race, 1);  // race 0 is the human
  EXPECT_EQ(0, game_state.war_setup.RP[race]);
  EXPECT_EQ(1, game_state.war_setup.race_present2[race]);
  EXPECT_EQ(0, war_starting_rp(0));
  EXPECT_EQ(10000, war_starting_rp(4));
}

TEST_F(RandomWar, EveryPatternDealsEveryPlanet) {
  for (int players_in_war = 2; players_in_war <= 7; ++players_in_war) {
    setup(players_in_war - 1, 5, 0, 0);
    ASSERT_EQ(0, kvtest::fatal_code_of([] { start_custom_war("warhuge3"); }));
    random_seed(static_cast<uint32_t>(players_in_war));
    create_war_players(-1);
    std::vector<int> hexes;
    for (int i = 0; i < num_planet_maps; ++i) hexes.push_back(planet_maps[i].planet_hex);
    int (*patterns[4])(const int*, int) = {distribute_planets_clusters, distribute_planets_centre,
                                           distribute_planets_bands, distribute_planets_corners};
    for (auto* pattern : patterns) {
      clear_planet_ownership();
      const int result = pattern(hexes.data(), static_cast<int>(hexes.size()));
      for (int i = 0; i < num_planet_maps; ++i) EXPECT_GE(planet_maps[i].owner, 0) << players_in_war;
      if (result == 0) {
        for (int s = 0; s < num_players; ++s) EXPECT_NE(nullptr, players[s].planets) << players_in_war;
      }
    }
    free_loaded_maps();
  }
}

TEST_F(RandomWar, CornerPatternWithSevenPlayersLeavesOnePointFree) {
  setup(6, 5, 0, 0);
  ASSERT_EQ(0, kvtest::fatal_code_of([] { start_custom_war("warsmal1"); }));
  random_seed(1);
  create_war_players(-1);
  ASSERT_EQ(7, num_players);
  // Seven planets, one at each compass point but the first.
  clear_planet_ownership();
  const int C = space_map.columns, R = space_map.rows;
  const int points[8][2] = {{0, 0}, {C / 2, 0}, {C - 1, 0}, {C - 1, R / 2}, {C - 1, R - 1}, {C / 2, R - 1},
                            {0, R - 1}, {0, R / 2}};
  ASSERT_GE(num_planet_maps, 7);
  std::vector<int> hexes;
  for (int k = 1; k < 8; ++k) hexes.push_back(points[k][0] * R + points[k][1]);
  // Planet positions only matter through their hexes; move seven planets there.
  for (int k = 0; k < 7; ++k) swap_hex_states(planet_maps[k].planet_hex, hexes[static_cast<size_t>(k)]);
  for (int k = 0; k < 7; ++k) hexes[static_cast<size_t>(k)] = planet_maps[k].planet_hex;
  EXPECT_EQ(0, distribute_planets_corners(hexes.data(), 7));
  for (int s = 0; s < 7; ++s) {
    int n = 0;
    for (const map_record* m = players[s].planets; m; m = m->next_planet_of_owner) ++n;
    EXPECT_EQ(1, n);
  }
}

}  // namespace

namespace {

using Draw = std::pair<int, int>;  // the bounds of one random_range draw

class RandomWarDraws : public RandomWar {};

// The generator draws in the order its steps are described: the random
// computer races, the race order, the shuffle of asteroids and planets, the
// density test of each planet beyond the first (with the picture of each
// removed one), the pattern, and the corner pattern's own draws.
TEST_F(RandomWarDraws, StepByStepOrder) {
  setup(2, 3, 1, 0);  // races 0 (human), 1 and 2, one random computer race, 60 %
  ASSERT_EQ(0, kvtest::fatal_code_of([] {
    free_loaded_maps();
    random_seed(7);
    start_custom_war("warsmal1");
  }));
  const int n = num_asteroid_hexes + num_planet_maps, planets = num_planet_maps;
  const int players_made = 4;
  ASSERT_GT(planets, players_made + 2);
  std::vector<Draw> want;
  std::vector<int> raw;
  auto draw = [&](int low, int high, int value) {
    want.emplace_back(low, high);
    raw.push_back(value);
  };
  for (int i = 0; i < 4; ++i) draw(0, 3, 0);      // races 3 to 6 are absent: shuffled
  for (int i = 0; i < 7; ++i) draw(0, 6, 0);      // the race order
  for (int i = 0; i < n; ++i) draw(0, n - 1, 0);  // asteroids and planets change places
  for (int i = players_made; i < planets; ++i) {
    if (i % 2 == 0) {
      draw(0, 99, 99);  // not below 60: removed,
      draw(0, 59, 7);   // and its hex drawn as plain space
    } else {
      draw(0, 99, 0);  // kept
    }
  }
  draw(0, 100, 0);                                // below 35: the corner pattern
  draw(0, 7, 2);                                  // the first compass point
  for (int i = 0; i < players_made; ++i) draw(0, players_made - 1, 0);  // points among the players
  kvtest::ScriptedRandom script(raw);
  ASSERT_EQ(0, kvtest::fatal_code_of([] { make_random_war(); }));
  std::vector<Draw> got;
  for (const random_draw_info& d : script.draws()) {
    ASSERT_EQ(random_draw_info::RANGE, d.kind);
    got.emplace_back(d.low, d.high);
  }
  EXPECT_EQ(want, got);
  EXPECT_EQ(players_made, num_players);
  EXPECT_EQ(planets - (planets - players_made + 1) / 2, num_planet_maps);
}

// The starting RP of each of the four choices.
TEST_F(RandomWarDraws, StartingRpByChoice) {
  setup(3, 5, 0, 0);
  war_setup_record& w = game_state.war_setup;
  for (int r = 0; r < 4; ++r) w.RP[r] = static_cast<uint16_t>(r + 1);
  random_seed(3);
  create_war_players(-1);
  ASSERT_EQ(4, num_players);
  const int want[4] = {1000, 2000, 5000, 10000};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(want[r], players[race_slot[r]].rp) << "choice " << r + 1;
  EXPECT_EQ(0, war_starting_rp(0));
  EXPECT_EQ(0, war_starting_rp(5));
}

}  // namespace
