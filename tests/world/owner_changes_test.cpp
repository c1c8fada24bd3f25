// The counts of changes of the players' lists and of their units' steps,
// and the last told changes kept with them.
#include <gtest/gtest.h>

#include "tests/support/built_data.h"
#include "tests/world/world_fixture.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

using namespace worldtest;

class OwnerChanges : public World {};

// A change of steps told with the steps before it is kept with the count it
// brought the owner's list to, for the last 64 changes; one told without them,
// or of a unit another player holds, is counted but not kept.
TEST_F(OwnerChanges, StepsChangesAreKeptWithTheirCount) {
  unit* a = new_unit(&planet(), 44, T_INFANTRY);
  const uint64_t start = owner_steps_changes(0);
  unit_steps before = steps_of(a);
  a->lost_steps = 3;
  note_unit_steps_change(a, before);
  ASSERT_EQ(start + 1, owner_steps_changes(0));
  const owner_change* c = owner_steps_change(0, start + 1);
  ASSERT_NE(nullptr, c);
  EXPECT_EQ(a->type, c->type);
  EXPECT_EQ(0, c->before.lost);
  EXPECT_EQ(10, c->after.strength);
  EXPECT_EQ(3, c->after.lost);
  EXPECT_EQ(nullptr, owner_steps_change(0, start + 2));  // not yet counted
  EXPECT_EQ(nullptr, owner_steps_change(-1, start + 1));
  note_unit_steps_change(a);
  EXPECT_EQ(start + 2, owner_steps_changes(0));
  EXPECT_EQ(nullptr, owner_steps_change(0, start + 2));
  a->owner = 1;  // held by another player than its race's
  before = steps_of(a);
  a->damaged_steps = 1;
  note_unit_steps_change(a, before);
  EXPECT_EQ(start + 3, owner_steps_changes(0));
  EXPECT_EQ(nullptr, owner_steps_change(0, start + 3));
  a->owner = 0;
  for (int i = 0; i < 64; ++i) {
    before = steps_of(a);
    a->damaged_steps = i % 5;
    note_unit_steps_change(a, before);
  }
  EXPECT_EQ(start + 67, owner_steps_changes(0));
  EXPECT_EQ(nullptr, owner_steps_change(0, start + 3));  // no longer kept
  ASSERT_NE(nullptr, owner_steps_change(0, start + 4));
  EXPECT_EQ(3, owner_steps_change(0, start + 67)->after.damaged);
}

// A unit joining its owner's list and leaving it is kept with the count of
// the list's changes, with its type and steps; a unit not in the list, a
// list linked anew are counted but not kept.
TEST_F(OwnerChanges, ListChangesAreKeptWithTheirCount) {
  const uint64_t start = owner_list_changes(0);
  unit* a = new_unit(&planet(), 44, T_INFANTRY);
  ASSERT_EQ(start + 1, owner_list_changes(0));
  const owner_change* joined = owner_list_change(0, start + 1);
  ASSERT_NE(nullptr, joined);
  EXPECT_EQ(a->type, joined->type);
  EXPECT_EQ(1, joined->units);
  EXPECT_EQ(10, joined->after.strength);
  a->lost_steps = 4;
  unlink_unit_from_player(a);
  ASSERT_EQ(start + 2, owner_list_changes(0));
  const owner_change* left = owner_list_change(0, start + 2);
  ASSERT_NE(nullptr, left);
  EXPECT_EQ(-1, left->units);
  EXPECT_EQ(4, left->before.lost);
  unit stray;
  stray.type = a->type;
  new_unit(&planet(), 46, T_INFANTRY);
  remove_from_player_list(&stray, 0);  // not in the list
  EXPECT_EQ(start + 4, owner_list_changes(0));
  EXPECT_EQ(nullptr, owner_list_change(0, start + 4));
  note_owner_list_change(-1);
  EXPECT_EQ(start + 5, owner_list_changes(0));
  EXPECT_EQ(nullptr, owner_list_change(0, start + 5));
  EXPECT_EQ(nullptr, owner_list_change(0, start + 6));
  a->next_of_owner = players[0].units;
  players[0].units = a;
}

// The kept changes hold the types of the units they tell of: once the types
// are made anew, or the world those units lived in is cleared, no change told
// before is kept, and a kept answer that asks for them walks again.
TEST(ToldChanges, TypesMadeAnewOrAClearedWorldForgetTheChangesToldBefore) {
  const auto every_type = [](const unit_type*) { return true; };
  for (const bool clear_world : {false, true}) {
    ASSERT_EQ(0, kvtest::load_built_definitions());
    unit u;
    u.type = &unit_types[0];
    note_unit_joined_list(&u, 0);
    const uint64_t n = owner_list_changes(0);
    ASSERT_NE(nullptr, owner_list_change(0, n));
    ASSERT_TRUE(owner_list_told_changes_pass(0, n - 1, n, every_type));
    if (clear_world) {
      clear_world_tables();
    } else {
      kvtest::unload_built_definitions();
      ASSERT_EQ(0, kvtest::load_built_definitions());
    }
    EXPECT_EQ(nullptr, owner_list_change(0, n)) << clear_world;
    EXPECT_FALSE(owner_list_told_changes_pass(0, n - 1, n, every_type)) << clear_world;
    kvtest::unload_built_definitions();
  }
}

}  // namespace
