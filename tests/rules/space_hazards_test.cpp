// Black holes and ion storms at the end of a space player's turn.
#include "rules/space_hazards.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/bitset.h"
#include "base/exception.h"
#include "platform/paths.h"

#include "tests/rules/combat_fixture.h"
#include "world/hexgeom.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "world/views.h"

namespace {

class Hazards : public combattest::Combat {
 protected:
  void SetUp() override {
    Combat::SetUp();
    reveal_space();
    show(space_map);
    game_state.viewing_slot = 2;
  }
  void black_hole(int hex) {
    black_hole_hexes[num_black_hole_hexes++] = hex;
    space_map.hexes[static_cast<size_t>(hex)].flags |= HEX_BLACK_HOLE;
  }
  int neighbour(int hex, int slot) { return next_to(space_map, hex, slot); }
  // Every hex of the space map an asteroid, but those listed.
  void clutter_all_but(std::initializer_list<int> clear) {
    for (int h = 0; h <= space_map.last_hex; ++h) space_map.hexes[static_cast<size_t>(h)].flags |= HEX_NEBULA;
    for (int h : clear) space_map.hexes[static_cast<size_t>(h)].flags &= ~HEX_NEBULA;
  }
};

TEST_F(Hazards, BlackHolesDrainTheShipsOfThePlayerWhoseTurnEnded) {
  struct Case {
    const char* name;
    int fuel;
    bool swallowed;
    int fuel_after;
  };
  const Case cases[] = {{"15 fuel: swallowed", 15, true, 0}, {"25 fuel: 5 left", 25, false, 5},
                        {"20 fuel: swallowed at 0", 20, true, 0}};
  for (const Case& c : cases) {
    fresh();
    reveal_space();
    show(space_map);
    black_hole(55);
    unit* ship_ = make(space_map, neighbour(55, SLOT_ABOVE), ship(2, 0));
    ship_->fuel = c.fuel;
    ship_->set(UNIT_RESUPPLY_DEFERRED, true);
    unit* other = make(space_map, neighbour(55, SLOT_BELOW), ship(6, 0));
    other->fuel = 15;
    EXPECT_NO_FATAL(black_hole_drain(2)) << c.name;
    EXPECT_EQ(!c.swallowed, ship_->live()) << c.name;
    if (!c.swallowed) {
      EXPECT_EQ(c.fuel_after, ship_->fuel) << c.name;
      EXPECT_FALSE(ship_->has(UNIT_RESUPPLY_DEFERRED)) << c.name;
    }
    // Another player's ship waits for its own player's turn.
    EXPECT_TRUE(other->live()) << c.name;
    EXPECT_EQ(15, other->fuel) << c.name;
  }
}

TEST_F(Hazards, AShipBetweenTwoBlackHolesLoses40) {
  black_hole(55);
  const int between = neighbour(55, SLOT_ABOVE);
  black_hole(neighbour(between, SLOT_ABOVE));
  unit* s = make(space_map, between, ship(2, 0));
  s->fuel = 50;
  black_hole_drain(2);
  EXPECT_EQ(10, s->fuel);
}

// One storm chance in 9, then 5 in 101: only draws of 1 and below 5 strike.
TEST_F(Hazards, StormChancesWithScriptedDraws) {
  struct Case {
    const char* name;
    int first, second;
    int storms;
  };
  const Case cases[] = {
      {"1 in 9 only", 1, 5, 1}, {"5 in 101 only", 0, 4, 1}, {"both", 1, 0, 2}, {"neither", 8, 100, 0},
      {"2 is no storm", 2, 50, 0},
  };
  for (const Case& c : cases) {
    fresh();
    reveal_space();
    show(space_map);
    game_state.viewing_slot = 2;
    clutter_all_but({75});  // one hex qualifies (its neighbours are cleared below)
    for (int slot = 0; slot < 6; ++slot)
      space_map.hexes[static_cast<size_t>(neighbour(75, slot))].flags &= ~HEX_NEBULA;
    kvtest::ScriptedRandom draws({kvtest::ScriptedRandom::range_value(0, 8, c.first)});
    if (c.first == 1) draws.push(kvtest::ScriptedRandom::range_value(1, space_map.last_hex - 1, 75));
    draws.push(kvtest::ScriptedRandom::range_value(0, 100, c.second));
    if (c.second < 5) draws.push(kvtest::ScriptedRandom::range_value(1, space_map.last_hex - 1, 75));
    EXPECT_NO_FATAL(ion_storm_events()) << c.name;
    // Each storm draws its hex (and the damage of the ship in it).
    int hex_draws = 0;
    for (const random_draw_info& d : draws.draws())
      if (d.kind == random_draw_info::RANGE && d.low == 1 && d.high == space_map.last_hex - 1) ++hex_draws;
    EXPECT_EQ(c.storms, hex_draws) << c.name;
  }
}

TEST_F(Hazards, NoStormWhereNoHexQualifies) {
  clutter_all_but({});
  kvtest::ScriptedRandom draws({kvtest::ScriptedRandom::range_value(0, 8, 1),
                                kvtest::ScriptedRandom::range_value(0, 100, 0)});
  EXPECT_EQ(-1, pick_storm_hex());
  EXPECT_EQ(0u, draws.used());  // nothing drawn
  EXPECT_NO_FATAL(ion_storm_events());
  EXPECT_EQ(2u, draws.used());  // the two chances only
}

TEST_F(Hazards, StormsNeedTheViewerToSeeThePlace) {
  // The hex qualifies but nobody of the viewer's race has sight there.
  clutter_all_but({75});
  for (int slot = 0; slot < 6; ++slot) space_map.hexes[static_cast<size_t>(neighbour(75, slot))].flags &= ~HEX_NEBULA;
  for (HexState& h : space_map.hexes) h.explored = 0;
  bitset_clear(space_map.in_sight, MAX_HEXES);
  kvtest::ScriptedRandom draws({kvtest::ScriptedRandom::range_value(1, space_map.last_hex - 1, 75)});
  EXPECT_EQ(-1, pick_storm_hex());
}

TEST_F(Hazards, AStormDamagesShipsOfEveryRaceInSevenHexes) {
  unit* centre = make(space_map, 55, ship(2, 0));
  unit* edge = make(space_map, neighbour(55, SLOT_RIGHT_LOWER), ship(6, 0));
  unit* away = make(space_map, 5, ship(6, 0));
  for (unit* u : {centre, edge, away}) u->strength = 10;
  EXPECT_NO_FATAL(create_ion_storm(55));
  EXPECT_GT(centre->lost_steps + centre->damaged_steps, 0);
  EXPECT_GT(edge->lost_steps + edge->damaged_steps, 0);
  EXPECT_EQ(0, away->lost_steps + away->damaged_steps);
}

TEST_F(Hazards, AMalformedStormShapeFileIsFatalNamingIt) {
  kvtest::TempDir dir;
  dir.write("shapes/ionstorm.shp", "not a shape file");
  platform::set_base_dir(dir.path());
  reset_ion_storm_shape();
  const int code = kvtest::fatal_code_of([] { load_ion_storm_shape(); });
  EXPECT_NE(0, code);
  ASSERT_NE(nullptr, kv::exception_hint_text());
  EXPECT_NE(nullptr, std::strstr(kv::exception_hint_text(), "ionstorm.shp"));
  reset_ion_storm_shape();
  platform::set_base_dir(kvtest::shared_data_dir());
  EXPECT_NO_FATAL(load_ion_storm_shape());
  EXPECT_GT(ion_storm_frames(), 0);
}

}  // namespace

// What the map view is asked to draw over its cells: (hex, shape table,
// frame) of every shape, and the scales of the scaled ones.
struct DrawnShape {
  int hex;
  const shape_table* shapes;
  int frame;
  int32_t x_scale = 65536, y_scale = 65536;
};
std::vector<DrawnShape> g_drawn;

class DrawRecorder {
 public:
  DrawRecorder() : saved_(map_view_hook_slots()) {
    g_drawn.clear();
    map_view_hooks& hooks = map_view_hook_slots();
    hooks.draw_shape = [](tactical_map*, int hex, const shape_table* shapes, int frame, int, int, int) {
      g_drawn.push_back({hex, shapes, frame});
    };
    hooks.draw_shape_scaled = [](tactical_map*, int hex, const shape_table* shapes, int frame, int, int, int,
                                 int32_t x_scale, int32_t y_scale) {
      g_drawn.push_back({hex, shapes, frame, x_scale, y_scale});
    };
  }
  ~DrawRecorder() { map_view_hook_slots() = saved_; }
  DrawRecorder(const DrawRecorder&) = delete;
  DrawRecorder& operator=(const DrawRecorder&) = delete;

 private:
  map_view_hooks saved_;
};

// A computer moves with its moves hidden: the space view is locked on the
// viewer's remembered sight, and the map's live sight is the computer's,
// which does not reach the viewer's ship. A storm that destroys the viewer's
// ship shows the explosion there, as when nobody else moves.
TEST_F(Hazards, AStormHitOnTheViewersShipShowsWhileAComputerMovesHidden) {
  struct Case {
    const char* name;
    bool locked;
  };
  for (const Case& c : {Case{"the viewer's own turn", false}, Case{"a computer's hidden turn", true}}) {
    fresh();
    reveal_space();
    show(space_map);
    game_state.viewing_slot = 2;
    unit* own = make(space_map, 55, ship(2, 0));
    own->strength = 1;
    if (c.locked) {
      copy_hex_set(space_map.in_sight);  // the viewer's sight, remembered
      bitset_clear(space_map.in_sight, MAX_HEXES);
      game_state.option_bits |= OPT_HIDE_AI_MOVES | OPT_AI_TURN;
      tactical_map_lock(space_map.view, 1);
    }
    DrawRecorder recorder;
    for (int tries = 0; tries < 50 && own->live(); ++tries) EXPECT_NO_FATAL(storm_damage_hex(55)) << c.name;
    tactical_map_lock(space_map.view, 0);
    game_state.option_bits &= ~(OPT_HIDE_AI_MOVES | OPT_AI_TURN);
    ASSERT_FALSE(own->live()) << c.name;
    int explosion_frames = 0;
    for (const DrawnShape& d : g_drawn) explosion_frames += d.hex == 55;
    EXPECT_GT(explosion_frames, 0) << c.name;
  }
}

// A ship that runs out of fuel next to a black hole spirals into it and
// shrinks: 31 frames at the hole, each drawn at its own smaller scale.
TEST_F(Hazards, ASwallowedShipShrinksAsItSpiralsIn) {
  black_hole(55);
  unit* s = make(space_map, neighbour(55, SLOT_ABOVE), ship(2, 0));
  s->fuel = 10;
  DrawRecorder recorder;
  EXPECT_NO_FATAL(black_hole_drain(2));
  EXPECT_FALSE(s->live());
  std::vector<int32_t> scales;
  for (const DrawnShape& d : g_drawn)
    if (d.hex == 55) {
      EXPECT_EQ(d.x_scale, d.y_scale);
      scales.push_back(d.x_scale);
    }
  ASSERT_EQ(31u, scales.size());
  for (int k = 0; k <= 30; ++k) EXPECT_EQ(65536 - 2000 * k, scales[static_cast<size_t>(k)]) << k;
}
