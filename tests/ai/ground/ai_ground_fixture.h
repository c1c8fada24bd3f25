// The computer players' ground-battle world: the 12x10 planet Terra shown
// and current as the planet of the ground phase, the computer race 0 to move
// there (owner and defender, or with invading() the invader of race 1's
// planet), the human race 1 on the other side, skill 2, and the chances
// drawn.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "ai/ground/ai_ground.h"
#include "base/game_state.h"
#include "tests/ai/ai_fixture.h"
#include "world/cargo.h"
#include "world/map.h"
#include "world/planet_state.h"

namespace aitest {

class GroundWorld : public AiWorld {
 protected:
  void SetUp() override {
    AiWorld::SetUp();
    map_record& p = planet();
    show(p);
    game_state.ground_phase_planet = &p;
    p.flags |= MAP_INVASION_IN_PROGRESS;
    p.owner = 0;
    p.invader = 1;
    p.turn_order[0] = 0;
    p.turn_order[1] = 1;
    p.turn_index = 0;
    space_map.turn_index = 0;
    computer(0);
    game_state.ai_skill = 2;
    ai_invader_repeat_reset();
  }

  // Terra rebuilt wider (nothing on it), as it was otherwise.
  void wide_planet(int cols) {
    map_record& p = planet();
    const map_record old = p;
    tactical_map_free(p.view);
    make_map(p, 0, cols, old.rows);
    p.terrain_set = old.terrain_set;
    p.planet_hex = old.planet_hex;
    p.name = old.name;
    p.owner = old.owner;
    p.invader = old.invader;
    p.flags = old.flags;
    for (int i = 0; i < 2; ++i) p.turn_order[i] = old.turn_order[i];
    p.turn_index = old.turn_index;
    show(p);
  }
  // The world set up afresh (for the next case of a table).
  void fresh() {
    TearDown();
    SetUp();
  }
  // The computer race plays the planet against the human race `other`: as
  // its owner, or with invades as its invader.
  void play_as(int race, bool invades, int other) {
    map_record& p = planet();
    players[race_slot[0]].human = 1;
    computer(race);
    p.owner = invades ? other : race;
    p.invader = invades ? race : other;
    p.turn_order[0] = race_slot[race];
    p.turn_order[1] = race_slot[other];
    space_map.turn_order[0] = race_slot[race];
  }
  // Race 0 invades a planet of race 1.
  void invading() {
    planet().owner = 1;
    planet().invader = 0;
  }
  // A planet at peace owned by race 0.
  void at_peace() {
    planet().flags &= ~MAP_INVASION_IN_PROGRESS;
    planet().invader = -1;
  }

  // A ground unit of the computer race 0 or of race 1, full and ready (air
// classes in the air layer).
  unit* own(int cls, int hex) { return trooper_at(0, cls, hex); }
  unit* enemy(int cls, int hex) { return trooper_at(1, cls, hex); }
  // A named city of the race (the planet's tallies counted again).
  city* city_of(int race, int hex) {
    city* c = new_city(&planet(), hex, race);
    c->name = "Metropolis";
    hs(planet(), hex).flags |= HEX_CITY;
    count_planet_units(&planet());
    return c;
  }
  void landing_zone_at(int hex) {
    landing_zone* z = new landing_zone{hex, nullptr};
    landing_zone** tail = &planet().landing_zones;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = z;
    hs(planet(), hex).flags |= HEX_LANDING_ZONE;
  }

  static bool leaves_early() { return (game_state.option_bits & OPT_AI_LEAVES_EARLY) != 0; }
  int at(int col, int row) { return hex_at(planet(), col, row); }
};

}  // namespace aitest
