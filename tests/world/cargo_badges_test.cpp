// The cargo badges of the space map stay as a fresh walk of its units leaves
// them when they are asked for again after loads, unloads, moves, deaths,
// a viewer change, levels written by others and a relinked
// world.
#include <gtest/gtest.h>

#include "rules/movement.h"
#include "rules/unit_destruction.h"
#include "tests/world/world_fixture.h"
#include "world/cargo.h"
#include "world/relink.h"
#include "world/unit_selection.h"

namespace {

using namespace worldtest;

class CargoBadges : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    game_state.viewing_slot = 1;
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    first_ = new_unit(&space_map, 45, T_TRANSPORT_B);
    second_ = new_unit(&space_map, 60, T_TRANSPORT_B);
    theirs_ = new_unit(&space_map, 70, T_TRANSPORT);
    game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  }
  unit* troop(int type) {
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    unit* u = new_unit(&planet_maps[1], 50 + count_++, type);
    game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
    return u;
  }
  // The badges shown again, as at a turn's start, and checked with a walk.
  void shown_again(const char* after) {
    show_cargo_badges();
    EXPECT_TRUE(cargo_badges_shown()) << after;
  }
  int level(int hex) { return cell(space_map, hex).level; }
  unit* first_ = nullptr;
  unit* second_ = nullptr;
  unit* theirs_ = nullptr;
  int count_ = 0;
};

TEST_F(CargoBadges, EveryChangeIsShownAsAFreshWalkShowsIt) {
  show_cargo_badges();
  load_unit(troop(T_INFANTRY_B), first_);
  unit* b = troop(T_INFANTRY_B);
  load_unit(b, first_);
  load_unit(troop(T_INFANTRY_B), second_);
  load_unit(troop(T_INFANTRY), theirs_);
  shown_again("loaded");
  EXPECT_EQ(2, level(45));
  EXPECT_EQ(1, level(60));
  EXPECT_EQ(0, level(70));  // another player's cargo is never shown

  unload_unit(&planet(), 20, b, first_);
  shown_again("unloaded");
  EXPECT_EQ(1, level(45));

  relocate_unit_layer(second_, 60, 61);
  shown_again("moved");
  EXPECT_EQ(1, level(61));

  // A level written over a badge by someone else is put right.
  tactical_hex_set_level(space_map.view, 45, 6);
  shown_again("level written");
  EXPECT_EQ(1, level(45));

  set_viewing_slot(0);
  shown_again("viewer changed");
  EXPECT_EQ(0, level(45));
  EXPECT_EQ(1, level(70));
  set_viewing_slot(1);
  shown_again("viewer back");
  EXPECT_EQ(1, level(45));

  // A carried unit killed leaves its transport; a transport killed takes
  // its badge and cargo with it.
  kill_unit(&unit_selection, first_->next_in_cargo, 0);
  shown_again("cargo killed");
  EXPECT_EQ(0, level(45));
  kill_unit(&unit_selection, second_, 0);
  shown_again("transport killed");

  rebuild_occupancy();
  shown_again("relinked");
}

// Units made on a planet change no badge until one is loaded; a ship made
// on the space map over a badge shows it as a fresh walk does.
TEST_F(CargoBadges, UnitsMadeOnAPlanetShowNoBadgeUntilLoaded) {
  load_unit(troop(T_INFANTRY_B), first_);
  shown_again("loaded");
  EXPECT_EQ(1, level(45));
  unit* bought = troop(T_INFANTRY_B);
  troop(T_INFANTRY);
  shown_again("made on a planet");
  EXPECT_EQ(1, level(45));
  EXPECT_EQ(0, level(60));
  load_unit(bought, second_);
  shown_again("the new unit loaded");
  EXPECT_EQ(1, level(60));
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* third = new_unit(&space_map, 80, T_TRANSPORT_B);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  shown_again("a transport made in space");
  EXPECT_EQ(0, level(80));
  load_unit(troop(T_INFANTRY_B), third);
  load_unit(troop(T_INFANTRY_B), third);
  shown_again("the new transport loaded");
  EXPECT_EQ(2, level(80));
}

}  // namespace
