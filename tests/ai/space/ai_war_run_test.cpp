// Computer-only games played through the main loop's play state to the
// victory check: every builder battle and a random war of each map size,
// with the world checked after every game turn (no unit on two hexes, cargo
// chains whole, every planet owned by a race in the game), the same end from
// the same seed, transports landing on other races' planets and computer
// warships attacking each other.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ai/space/ai_raiders.h"
#include "ai/space/ai_space_units.h"
#include "ai/space/ai_turns.h"
#include "ai/space/ai_warships.h"
#include "base/game_state.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "platform/clock.h"
#include "tests/support/seams/ai_seams.h"
#include "tests/support/seams/pump_seams.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/headless_play.h"
#include "tests/support/save_walk.h"
#include "tests/ai/space/ai_war_fixture.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "world/bldscen.h"
#include "world/game_rules.h"
#include "world/census.h"
#include "world/map.h"
#include "world/savegame.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// What a game left behind: every unit's race, class, map, hex and strength,
// every player's RP and every planet's owner and invader.
using unit_row = std::tuple<int, int, int, int, int, int, int>;
struct war_end {
  std::vector<unit_row> units;
  std::vector<int> players;
  std::vector<int> planets;
  int state = -1;
  int turn = -1;
  bool operator==(const war_end&) const = default;
};

// What happened along the way.
struct war_story {
  int landings_on_other_planets = 0;  // ground turns of an invader that came by transport
  int owner_changes = 0;
  int warship_attacks = 0;  // computer warships attacking ships of other races in space
};

bool is_complex(const unit* u) { return is_military_complex(u); }

class WarRun : public aitest::ComputerGroundWar {
 protected:
  void SetUp() override {
    ComputerGroundWar::SetUp();
    game_state.ai_skill = 2;
  }

  // The world after a game turn: each unit on a map stands in its hex's slot
  // exactly once (a Military Complex in its three), each carried unit is in
  // its carrier's chain, each planet has an owner with a player.
  static void expect_world_whole(int turn) {
    std::map<const unit*, int> in_slots;
    auto count_slots = [&](map_record& m) {
      for (const HexState& h : m.hexes) {
        if (h.ground != nullptr) ++in_slots[h.ground];
        if (h.air != nullptr) ++in_slots[h.air];
      }
    };
    count_slots(space_map);
    for (int i = 0; i < num_planet_maps; ++i) count_slots(planet_maps[i]);
    for (int s = 0; s < num_players; ++s) {
      for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner) {
        ASSERT_TRUE(u->live()) << "turn " << turn;
        if (u->carrier != nullptr) {
          EXPECT_EQ(-1, u->hex) << "turn " << turn;
          EXPECT_EQ(0, in_slots[u]) << "turn " << turn;
          bool found = false;
          for (const unit* c = u->carrier->next_in_cargo; c != nullptr && !found; c = c->next_in_cargo)
            found = c == u;
          EXPECT_TRUE(found) << "turn " << turn << ": a carried unit is missing from its carrier's chain";
          continue;
        }
        ASSERT_NE(nullptr, u->map) << "turn " << turn;
        ASSERT_TRUE(u->hex >= 0 && u->hex <= u->map->last_hex) << "turn " << turn;
        const HexState& h = u->map->hexes[static_cast<size_t>(u->hex)];
        EXPECT_TRUE(h.ground == u || h.air == u) << "turn " << turn << ": unit " << u->id << " not in its hex";
        EXPECT_EQ(is_complex(u) ? 3 : 1, in_slots[u]) << "turn " << turn << ": unit " << u->id;
        for (const unit* c = u->next_in_cargo; c != nullptr; c = c->next_in_cargo)
          EXPECT_EQ(u, c->carrier) << "turn " << turn;
      }
    }
    for (int i = 0; i < num_planet_maps; ++i) {
      const int owner = planet_maps[i].owner;
      ASSERT_TRUE(owner >= 0 && owner < NUM_RACES) << "turn " << turn << " planet " << i;
      EXPECT_TRUE(race_has_player[owner]) << "turn " << turn << " planet " << i;
    }
  }

  static war_end snapshot() {
    war_end e;
    for (int s = 0; s < num_players; ++s) {
      e.players.push_back(players[s].rp);
      e.players.push_back(players[s].ai_rp_bank);
      for (const unit* u = players[s].units; u != nullptr; u = u->next_of_owner)
        e.units.emplace_back(u->type->race, u->type->ground, u->type->unit_class,
                             u->map == nullptr ? -2 : u->map->planet_index, u->hex, effective_steps(u), u->fuel);
    }
    for (int i = 0; i < num_planet_maps; ++i) {
      e.planets.push_back(planet_maps[i].owner);
      e.planets.push_back(planet_maps[i].invader);
    }
    e.state = next_state;
    e.turn = space_map.round_counter;
    return e;
  }
  static int effective_steps(const unit* u) { return u->strength - u->lost_steps - u->damaged_steps; }

  // Plays from the first game turn to the victory check, the world checked
  // after each game turn.
  war_end play(war_story* story = nullptr, const std::function<void()>& at_end = {}) {
    kvtest::begin_headless_play();
    std::vector<int> owners;
    for (int i = 0; i < num_planet_maps; ++i) owners.push_back(planet_maps[i].owner);
    if (story != nullptr) {
      set_warship_attack_observer([story](const ai_warship_attack_info& a) {
        const bool warship = a.attacker != nullptr && a.attacker->unit_class != 8 && a.attacker->unit_class != 9;
        if (warship && (a.target == nullptr || (!a.target->ground && a.target->race != a.attacker->race)))
          story->warship_attacks += 1;
      });
    }
    int turn = space_map.round_counter, passes = 0;
    const int fatal = kvtest::fatal_code_of([&] {
      while (next_state == MS_PLAY && passes++ < 400000) {
        main_loop_step(&next_state);
        if (story != nullptr && current_map != &space_map && current_map != nullptr &&
            current_map->invasion_in_progress())
          story->landings_on_other_planets += 1;
        if (space_map.round_counter != turn) {
          turn = space_map.round_counter;
          expect_world_whole(turn);
        }
      }
    });
    set_warship_attack_observer({});
    EXPECT_EQ(0, fatal);
    EXPECT_NE(MS_PLAY, next_state) << "the game did not end";
    EXPECT_EQ(1, game_state.game_over);
    if (story != nullptr)
      for (int i = 0; i < num_planet_maps; ++i) story->owner_changes += planet_maps[i].owner != owners[i];
    const war_end end = snapshot();
    if (at_end) at_end();
    // The box is answered: back to the title through an empty world.
    set_pump_events_hook([] { state_changed = 1; });
    main_loop_step(&next_state);
    main_loop_step(&next_state);
    set_pump_events_hook(nullptr);
    EXPECT_EQ(MS_TITLE, next_state);
    return end;
  }

  // A random war of seven computer races on the map from the seed.
  war_end war(const char* folder, uint32_t seed, int turns, war_story* story = nullptr) {
    random_seed(seed);
    if (kvtest::fatal_code_of([&] { kvtest::start_computer_war(folder); }) != 0) {
      ADD_FAILURE() << "the war could not be built on " << folder;
      return {};
    }
    game_state.turn_limit = turns;
    game_state.ground_rounds = 2;
    return play(story);
  }
};

// The builder's battles in four groups (battle number modulo 4), so that the
// test run plays them side by side.
class BattleRun : public WarRun, public ::testing::WithParamInterface<int> {};

TEST_P(BattleRun, EveryBuilderBattleOfComputersReachesTheVictoryCheck) {
  ASSERT_GT(scenario_count, 4);
  for (int i = GetParam(); i < scenario_count; i += 4) {
    scenario_info& s = scenario_table[i];
    for (int& h : s.human) h = 0;
    const int limit = s.turn_limit;
    s.turn_limit = 2;
    game_state.scenario_index = i;
    random_seed(100 + static_cast<uint32_t>(i));
    ASSERT_EQ(0, kvtest::fatal_code_of([] { start_battle(); })) << "battle " << i;
    game_state.ground_rounds = 2;
    const war_end end = play();
    s.turn_limit = limit;
    EXPECT_TRUE(end.state == MS_NO_VICTORY || end.state == MS_MAJOR_VICTORY || end.state == MS_MINOR_VICTORY)
        << "battle " << i << " ended in " << end.state;
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Groups, BattleRun, ::testing::Range(0, 4));

// Each map size a test of its own, for the same reason.
class SizeRun : public WarRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(SizeRun, ARandomWarOfEachSizeReachesTheVictoryCheck) {
  const char* folder = GetParam();
  const war_end end = war(folder, 31, 2);
  EXPECT_EQ(MS_NO_VICTORY, end.state) << folder;
  EXPECT_EQ(2, end.turn) << folder;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeRun, ::testing::Values("warsmal1", "warmed1", "warbig1", "warlg1", "warhuge1"));

TEST_F(WarRun, TheSameSeedEndsTheSameWayAndTransportsLandOnOtherRacesPlanets) {
  // From this seed the first transports land in the fourth game turn.
  war_story story;
  const war_end first = war("warsmal1", 9, 5, &story);
  EXPECT_GT(story.landings_on_other_planets, 0);
  EXPECT_GT(story.warship_attacks, 0) << "computer warships attack each other";
  // Another war in between: nothing of it reaches the next one.
  war("warmed1", 4, 1);
  const war_end again = war("warsmal1", 9, 5);
  EXPECT_TRUE(first == again);
  EXPECT_EQ(first.units.size(), again.units.size());
}

// Saving, loading and saving again gives the same file at the points where
// the game saves: a space player's turn is over (the automatic save), and a
// side's ground turn of a planet battle is over (the battle's automatic save).
class WarSaves : public WarRun {
 protected:
  void SetUp() override {
    WarRun::SetUp();
    platform::set_calendar_source([] { return int64_t{1800000000}; });
  }
  void TearDown() override {
    platform::set_calendar_source({});
    WarRun::TearDown();
  }
  static bool space_saving_point() {
    return game_state.space_state == TC_SPACE_PLAYERS && game_state.player_state == TC_SPACE_PLAYER_DONE;
  }
  static bool battle_saving_point() {
    return game_state.player_state == TC_GROUND_PHASE && game_state.ground_state == TC_GROUND_SIDES &&
           game_state.ground_player_state == TC_GROUND_PLAYER_DONE && current_map != &space_map &&
           current_map->invasion_in_progress();
  }
  void start(uint32_t seed, int turns) {
    random_seed(seed);
    ASSERT_EQ(0, kvtest::fatal_code_of([] { kvtest::start_computer_war("warsmal1"); }));
    game_state.turn_limit = turns;
    game_state.ground_rounds = 2;
    kvtest::begin_headless_play();
  }
  // Plays until the point is reached (true) or the war ends (false).
  static bool play_until(bool (*point)()) {
    bool reached = false;
    EXPECT_EQ(0, kvtest::fatal_code_of([&] {
      for (int passes = 0; next_state == MS_PLAY && passes < 100000 && !reached; ++passes) {
        main_loop_step(&next_state);
        reached = next_state == MS_PLAY && point();
      }
    }));
    return reached;
  }
  // The identity at this point; the loaded game goes on (shown as the
  // loading screen leaves it).
  static void expect_identity(const std::string& when) {
    std::vector<uint8_t> first, again;
    int loaded = -2;
    ASSERT_EQ(0, kvtest::fatal_code_of([&] {
      first = save_game_bytes("mid war");
      loaded = load_game_bytes(first);
      again = save_game_bytes("mid war");
    })) << when;
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(0, loaded) << when;
    set_shown_view(space_map.view);
    EXPECT_TRUE(first == again) << when << "\n" << kvtest::describe_save_differences(first, again);
  }
};

TEST_F(WarSaves, SavingMidWarLoadingAndSavingAgainGivesTheSameBytes) {
  start(12, 8);
  // Every space player's saving point from game turn 4 on, loading each time.
  int checks = 0;
  while (play_until(space_saving_point) && space_map.round_counter < 6) {
    if (space_map.round_counter < 4) continue;
    expect_identity("game turn " + std::to_string(space_map.round_counter) + ", player " +
                    std::to_string(map_current_player(&space_map)));
    ++checks;
    if (HasFailure()) return;
  }
  EXPECT_GE(checks, 10);
}

TEST_F(WarSaves, SavingDuringAGroundBattleLoadingAndSavingAgainGivesTheSameBytes) {
  start(12, 10);
  int checks = 0;
  while (checks < 3 && play_until(battle_saving_point)) {
    const map_record* planet = current_map;
    ASSERT_TRUE(planet->invasion_in_progress());
    expect_identity("game turn " + std::to_string(space_map.round_counter) + ", battle on planet " +
                    std::to_string(planet->planet_index) + ", side " + std::to_string(map_current_player(planet)));
    ++checks;
    if (HasFailure()) return;
  }
  EXPECT_EQ(3, checks) << "the war has too few planet battles";
}

// A computer's ship that starts its space turn without ammunition is
// resupplied and keeps its moves: from then on its cell shows the first
// status icon (ammunition left, not yet moved), as a loaded game draws it.
TEST_F(WarSaves, AComputersResuppliedShipShowsItsAmmunitionIconAndLoadsAsItWasSaved) {
  start(12, 8);
  auto turn_about_to_begin = [] {
    return game_state.space_state == TC_SPACE_PLAYERS && game_state.player_state == TC_SPACE_PLAYER_INIT &&
           space_map.round_counter == 2;
  };
  ASSERT_TRUE(play_until(turn_about_to_begin));
  const int mover = map_current_player(&space_map);
  std::vector<ai_unit_handle> emptied;
  for (unit* u = players[mover].units; u != nullptr; u = u->next_of_owner)
    if (u->map == &space_map && !is_installation(u) && u->type->max_ammo > 0) {
      u->ammo = 0;
      emptied.push_back(ai_unit_handle::of(u));
    }
  ASSERT_GE(emptied.size(), 2u);
  ASSERT_TRUE(play_until(space_saving_point));
  ASSERT_EQ(mover, map_current_player(&space_map));
  int ready = 0;
  for (const ai_unit_handle& h : emptied) {
    if (!h.alive() || h.u->map != &space_map) continue;
    const bool armed = !h.u->has(UNIT_MOVED) && h.u->ammo > 0;
    ready += armed;
    EXPECT_EQ(armed ? 1 : 0, space_map.view->cells[static_cast<size_t>(h.u->hex)].icon1)
        << "unit " << h.u->id << " at hex " << h.u->hex << ", ammunition " << h.u->ammo << ", moved "
        << h.u->has(UNIT_MOVED);
  }
  EXPECT_GE(ready, 1) << "no emptied ship was resupplied and left unmoved";
  expect_identity("a computer's ships resupplied in its space turn");
}

// Every race's special ships beside its first planet: race 0's raider (its
// Destroyer design at tech level 4), the Manned Torpedoes of races 4 and 6,
// race 6's Hive, and a Tender and a Merchant of every race. Returns them.
std::vector<ai_unit_handle> place_special_ships() {
  constexpr int kDestroyer = 6, kTorpedo = 12, kTender = 16, kHive = 25, kMerchant = 27;
  std::vector<ai_unit_handle> placed;
  for (int s = 0; s < num_players; ++s) {
    const int race = players[s].race;
    const map_record* home = players[s].planets;
    if (home == nullptr) continue;
    std::vector<int> types;
    auto add = [&](int cls, int level) {
      const int t = space_type_table[race][cls][level];
      if (t >= 0) types.push_back(t);
    };
    if (race == 0) add(kDestroyer, 4);
    if (race == 4 || race == 6) add(kTorpedo, 1);
    if (race == 6) add(kHive, 1);
    add(kTender, 1);
    add(kMerchant, 1);
    for (int t : types) {
      for (int h = 0; h <= space_map.last_hex; ++h) {
        const HexState& hs = space_map.hexes[static_cast<size_t>(h)];
        const int d = the_rules.map_hex_distance(&space_map, h, home->planet_hex);
        if (d < 1 || d > 3 || hs.ground != nullptr || hs.air != nullptr) continue;
        if (hs.flags & (HEX_PLANET | HEX_BLACK_HOLE | HEX_NEXT_TO_BLACK_HOLE | HEX_ASTEROID)) continue;
        placed.push_back(ai_unit_handle::of(new_unit(&space_map, h, t)));
        break;
      }
    }
  }
  return placed;
}

TEST_F(WarRun, EveryRacesSpecialShipsPlayThroughAWar) {
  ASSERT_EQ(AI_RAIDER_NAME_INDEX, unit_types[space_type_table[0][6][4]].name_index);
  // The ships that moved or were lost are counted at the end of the last
  // game turn, before the world goes.
  auto run = [&](std::vector<ai_unit_handle>* ships, std::vector<int>* start_hexes, int* acted) {
    random_seed(7);
    if (kvtest::fatal_code_of([] { kvtest::start_computer_war("warmed1"); }) != 0) {
      ADD_FAILURE() << "the war could not be built";
      return war_end{};
    }
    game_state.turn_limit = 6;
    game_state.ground_rounds = 2;
    *ships = place_special_ships();
    for (const ai_unit_handle& h : *ships) start_hexes->push_back(h.u->hex);
    return play(nullptr, [&] {
      for (size_t i = 0; i < ships->size(); ++i)
        *acted += !(*ships)[i].alive() || (*ships)[i].u->hex != (*start_hexes)[i];
    });
  };
  int acted = 0;
  std::vector<ai_unit_handle> ships;
  std::vector<int> start;
  const war_end first = run(&ships, &start, &acted);
  EXPECT_EQ(MS_NO_VICTORY, first.state);
  // Seven Tenders and Merchants, the raider, two torpedoes and a Hive.
  EXPECT_EQ(18u, ships.size());
  EXPECT_GE(acted, 9) << "special ships that moved or were lost";
  std::vector<ai_unit_handle> again_ships;
  std::vector<int> again_start;
  int again_acted = 0;
  const war_end again = run(&again_ships, &again_start, &again_acted);
  EXPECT_EQ(acted, again_acted);
  EXPECT_TRUE(first == again);
}

}  // namespace
