#include <gtest/gtest.h>

#include <string>

#include "rules/labels.h"
#include "tests/support/empty_screen.h"
#include "tests/world/world_fixture.h"

namespace {

using namespace worldtest;

class Labels : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
  }
  // Two units in one hex, ground or air on top.
  void stack(int hex, int ground_type, int air_type, bool air_top) {
    unit* g = new_unit(&planet(), hex, ground_type);
    unit* a = new_unit(&planet(), hex, air_type);
    if (air_top != a->has(UNIT_SHOWN)) toggle_hex_layers(&planet(), g, a);
  }
  unit* ground_at(int hex) { return hs(planet(), hex).ground; }
  unit* air_at(int hex) { return hs(planet(), hex).air; }
};

TEST_F(Labels, EngagementTarget) {
  stack(44, T_INFANTRY_B, T_AIR_B, true);   // enemies of race 0, air on top
  stack(64, T_INFANTRY, T_AIR_B, false);    // friendly ground on top, enemy air
  stack(24, T_INFANTRY, T_AIR, true);       // two units of race 0
  unit* fighter = new_unit(&planet(), 46, T_AIR);       // air attack 5
  unit* infantry = new_unit(&planet(), 45, T_INFANTRY);
  unit* aa = new_unit(&planet(), 43, T_AA);
  unit* weak_air = new_unit(&planet(), 66, T_AIR_B);    // race 1, air attack 0
  struct Case {
    unit* attacker;
    int hex;
    unit* target;
  } cases[] = {
      {fighter, 44, air_at(44)},      // can attack air units
      {infantry, 44, ground_at(44)},  // a surface unit engages the surface
      {aa, 44, air_at(44)},           // AA engages the air unit on top
      {infantry, 64, air_at(64)},     // friendly surface on top: the enemy air unit
      {infantry, 24, nullptr},        // two friendly units
      {weak_air, 24, ground_at(24)},  // no air attack: the surface unit below
      {fighter, 64, air_at(64)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hex);
    EXPECT_EQ(c.target, unit_to_engage_in_hex(c.attacker, c.hex));
  }
  EXPECT_FATAL(690, unit_to_engage_in_hex(infantry, 120));
}

TEST_F(Labels, NamesAndLabels) {
  unit* ship = new_unit(&space_map, 20, T_FIGHTER);
  new_unit(&space_map, 21, T_FIGHTER);
  unit* second = space_map.units;
  unit* inf = new_unit(&planet(), 44, T_INFANTRY);
  std::string name, cls;
  get_unit_names(ship, &name, &cls);
  EXPECT_EQ(space_unit_names[0], name);
  EXPECT_EQ(space_class_names[0], cls);
  ship->name = "Dauntless";
  get_unit_names(ship, &name, &cls);
  EXPECT_EQ("Dauntless", name);
  char label[40];
  EXPECT_EQ(1, format_unit_label(second, label, sizeof label));
  EXPECT_EQ(std::string(space_class_abbrevs[0]) + "-2", label);
  format_unit_label(ship, label, sizeof label);
  EXPECT_EQ(std::string(space_class_abbrevs[0]) + "-1", label);  // the typed name does not change it
  get_unit_names(inf, &name, &cls);
  EXPECT_EQ(ground_class_names[3], name);
  EXPECT_EQ(ground_class_names[3], cls);
  format_unit_label(inf, label, sizeof label);
  EXPECT_EQ(std::string(ground_class_names[3]), label);
  char tiny[3];
  format_unit_label(inf, tiny, sizeof tiny);
  EXPECT_EQ(std::string(ground_class_names[3]).substr(0, 2), tiny);
  EXPECT_EQ(0, format_unit_label(nullptr, label, sizeof label));
  name = "unchanged";
  get_unit_names(nullptr, &name, &cls);
  EXPECT_EQ("unchanged", name);
}

TEST_F(Labels, MarkerOption) {
  EXPECT_EQ(1, set_marker_option(-1, 0));
  EXPECT_EQ(PLAYER_MARKERS, players[0].display_flags & PLAYER_MARKERS);
  EXPECT_EQ(1, set_marker_option(0, 1));
  EXPECT_EQ(0u, players[0].display_flags & PLAYER_MARKERS);
  EXPECT_FALSE(space_map.view->markers_shown);
  EXPECT_EQ(0, set_marker_option(1, 0));
  EXPECT_TRUE(space_map.view->markers_shown);
  EXPECT_TRUE(planet_maps[1].view->markers_shown);
  EXPECT_EQ(1, set_marker_option(-1, 0));
}

TEST_F(Labels, MapLikeScreens) {
  empty_screen map_screen_object;
  empty_screen other;
  map_screen = &map_screen_object;
  current_screen = &map_screen_object;
  EXPECT_EQ(1, map_like_screen_shown());
  current_screen = &other;
  EXPECT_EQ(0, map_like_screen_shown());
  current_screen = nullptr;
  map_screen = nullptr;
}

}  // namespace
