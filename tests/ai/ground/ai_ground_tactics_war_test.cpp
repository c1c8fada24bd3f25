// Conquest by invasion in a computer-only random war: computer transports
// land ground units on another race's planet, the ground battle is fought by
// the computer players' ground tactics, and the planet changes hands. The
// war runs through the main loop's play state to its end with the world
// checked after every ground turn.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/space/ai_turns.h"
#include "base/game_state.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "tests/ai/space/ai_war_fixture.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/ready_unit.h"
#include "tests/support/screen_fixture.h"
#include "ui/event_pump.h"
#include "world/tactical_map.h"
#include "world/census.h"
#include "world/hexgeom.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// What the ground turns of the war saw.
struct invasion_log {
  // (planet, invading race) of every ground turn played in a battle.
  std::set<std::pair<int, int>> battles;
  std::vector<std::string> faults;
};
invasion_log log_;

void fault(const std::string& what) {
  if (log_.faults.size() < 20) log_.faults.push_back(what + " (turn " + std::to_string(space_map.round_counter) + ")");
}

// After each ground turn: no unit on two hexes or off its map, cargo chains
// whole, every planet owned by a race that plays.
void check_world() { aitest::check_war_world(fault); }

void watched_ground_turn() {
  map_record* p = current_map;
  const bool battle = p != nullptr && !p->is_space() && p->invasion_in_progress();
  if (battle) log_.battles.insert({p->planet_index, p->invader});
  ai_ground_turn();
  check_world();
}

// The highest tech level at which the race has a type of the class (space or
// ground), or -1.
int type_of(int race, int cls, bool ground) {
  for (int level = kTechSlots - 1; level >= 1; --level) {
    const int t = ground ? ground_type_table[race][cls][level] : space_type_table[race][cls][level];
    if (t >= 0) return t;
  }
  return -1;
}

class ConquestWar : public aitest::ComputerGroundWar {
 protected:
  ConquestWar() : ComputerGroundWar(watched_ground_turn) {}

  // A war of computer players on the map from the seed, to its turn limit or
  // its end; the owners at the start are returned through owners.
  template <class Setup>
  void play(const char* folder, uint32_t seed, int turns, std::vector<int>* owners, Setup setup) {
    log_ = invasion_log{};
    game_state.ai_skill = 2;
    random_seed(seed);
    ASSERT_EQ(0, kvtest::fatal_code_of([&] { kvtest::start_computer_war(folder); }));
    for (int i = 0; i < num_planet_maps; ++i) owners->push_back(planet_maps[i].owner);
    setup(&target_, &attacker_);
    if (HasFatalFailure()) return;
    game_state.turn_limit = turns;
    game_state.ground_rounds = 3;
    play_to_the_end(400000);
    EXPECT_TRUE(log_.faults.empty()) << ::testing::PrintToString(log_.faults);
  }
  // The first planet of the map with cities whose owner holds another
  // planet too gets a visitor: a Transport of the race that moves first in
  // the space turn, loaded for an invasion with the strongest ground units
  // of five classes, beside it in space.
  static void set_up_invasion(int* target, int* attacker) {
    // The attacker moves first in the space turn.
    *attacker = players[space_map.turn_order[0]].race;
    *target = -1;
    for (int i = 0; i < num_planet_maps && *target < 0; ++i) {
      const player& owner = players[race_slot[planet_maps[i].owner]];
      if (planet_maps[i].owner != *attacker && owner.planets != nullptr &&
          owner.planets->next_planet_of_owner != nullptr && planet_maps[i].cities != nullptr)
        *target = i;
    }
    ASSERT_GE(*target, 0);
    map_record& p = planet_maps[*target];
    // The transport beside the planet.
    int transport_type = -1;
    for (int cls : {8, 9, 25})
      if (transport_type < 0) transport_type = type_of(*attacker, cls, false);
    ASSERT_GE(transport_type, 0);
    int around[6];
    the_rules.hex_neighbours(p.planet_hex, around, &space_map);
    unit* transport = nullptr;
    for (int h : around)
      if (transport == nullptr && h >= 0 && space_map.hexes[static_cast<size_t>(h)].ground == nullptr &&
          space_map.hexes[static_cast<size_t>(h)].object == nullptr)
        transport = kvtest::ready_unit(space_map, h, transport_type);
    ASSERT_NE(nullptr, transport);
    // Its cargo, made on a free hex of one of the attacker's planets.
    map_record* home = players[race_slot[*attacker]].planets;
    ASSERT_NE(nullptr, home);
    int loaded = 0;
    for (int cls : {0, 0, 6, 5, 3, 2}) {
      const int type = type_of(*attacker, cls, true);
      if (type < 0 || loaded >= transport->type->capacity) continue;
      int free_hex = -1;
      for (int h = 0; h <= home->last_hex && free_hex < 0; ++h) {
        const HexState& s = home->hexes[static_cast<size_t>(h)];
        if (s.ground == nullptr && s.air == nullptr && (s.flags & (HEX_CITY | HEX_LAKE)) == 0) free_hex = h;
      }
      ASSERT_GE(free_hex, 0);
      load_unit(kvtest::ready_unit(*home, free_hex, type), transport);
      ++loaded;
    }
    count_planet_units(home);
    ASSERT_GT(loaded, 2);
    transport->set(UNIT_INVASION_LOAD, true);
    // It came from farther off (a transport that has not moved passes the
    // planet beside it by).
    transport->previous_hex = transport->hex;
    transport->earlier_hex = p.planet_hex;
  }


  int target_ = -1, attacker_ = -1;
};

TEST_F(ConquestWar, AComputerRaceTakesAnotherRacesPlanetByInvasion) {
  std::vector<int> owners;
  play("warsmal1", 1, 3, &owners, [](int* target, int* attacker) { set_up_invasion(target, attacker); });
  ASSERT_FALSE(HasFatalFailure());
  // The transport landed, the ground battle was fought with the attacker as
  // the invader, and the planet changed hands.
  const map_record& p = planet_maps[target_];
  EXPECT_NE(attacker_, owners[static_cast<size_t>(target_)]);
  EXPECT_EQ(1u, log_.battles.count({p.planet_index, attacker_})) << ::testing::PrintToString(log_.battles);
  EXPECT_EQ(attacker_, p.owner);
  EXPECT_FALSE(p.invasion_in_progress());
  // Every change of hands in the war went to a race that had invaded the
  // planet.
  for (int i = 0; i < num_planet_maps; ++i) {
    if (planet_maps[i].owner == owners[static_cast<size_t>(i)]) continue;
    EXPECT_EQ(1u, log_.battles.count({planet_maps[i].planet_index, planet_maps[i].owner})) << "planet " << i;
  }
  back_to_title();
}

}  // namespace
