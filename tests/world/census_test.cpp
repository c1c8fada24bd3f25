#include "world/census.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/exception.h"
#include "tests/support/fatal.h"
#include "tests/world/world_fixture.h"
#include "world/unit_types.h"

namespace {

unit_type type(int race, int cls, int ground, int shape, int installation = 0) {
  unit_type t{};
  t.race = race;
  t.unit_class = cls;
  t.ground = ground;
  t.shape = shape;
  t.installation = installation;
  t.tech_level = 1;
  return t;
}

class Census : public ::testing::Test {
 protected:
  void use(std::vector<unit_type> list) {
    table_ = std::move(list);
    unit_type end{};
    end.race = -1;
    table_.push_back(end);
    unit_types = table_.data();
    num_unit_types = static_cast<int>(table_.size()) - 1;
  }
  void TearDown() override {
    unit_types = nullptr;
    num_unit_types = 0;
    clear_census_tallies();
  }
  std::vector<int> ids(int race, int ground, int installation) {
    int list[CENSUS_DESIGNS];
    const int n = census_type_ids(race, ground, installation, list);
    return std::vector<int>(list, list + n);
  }
  std::vector<unit_type> table_;
};

TEST_F(Census, DesignsAreShapesInOrderOfFirstAppearance) {
  use({type(0, 1, 0, 5), type(0, 1, 0, 5), type(0, 2, 0, 6), type(0, 3, 0, 5),  // 5 again: not twice
       type(0, 27, 0, 9),                                                           // Merchant: no design
       type(0, 28, 0, 40),                                                          // Space Dragon: skipped
       type(0, 3, 1, 20), type(0, 4, 1, 21, 1), type(0, 5, 1, 21, 1), type(1, 3, 1, 20)});
  EXPECT_NO_FATAL(build_type_census());
  EXPECT_EQ((std::vector<int>{5, 6}), ids(0, 0, 0));
  EXPECT_EQ((std::vector<int>{20}), ids(0, 1, 0));
  EXPECT_EQ((std::vector<int>{21}), ids(0, 1, 1));
  // Another race's type with the same shape right after is its own design.
  EXPECT_EQ((std::vector<int>{20}), ids(1, 1, 0));
  int first_types[CENSUS_DESIGNS];
  ASSERT_EQ(2, census_type_indices(0, 0, 0, first_types));
  EXPECT_EQ(0, first_types[0]);
  EXPECT_EQ(2, first_types[1]);
}

// The races with a Subether Ship (class 15 in space) among their types are
// those of the table the design lists were last built from, as a walk of
// every type finds them; a ground type of that class makes none.
TEST_F(Census, TheRacesWithSubetherShipsAreThoseOfTheLastBuiltTable) {
  auto walked = [] {
    uint32_t races = 0;
    for (int i = 0; i < num_unit_types; ++i)
      if (!unit_types[i].ground && unit_types[i].unit_class == kSpaceClassSubether) races |= 1u << unit_types[i].race;
    return races;
  };
  use({type(2, kSpaceClassSubether, 0, 1), type(4, kSpaceClassSubether, 0, 2), type(5, kSpaceClassSubether, 1, 3),
       type(5, 3, 0, 4)});
  build_type_census();
  EXPECT_EQ(0b10100u, census_subether_races());
  EXPECT_EQ(walked(), census_subether_races());
  // Another table: race 5's ship is now one, race 2's and 4's are not.
  use({type(2, 3, 0, 1), type(4, 14, 0, 2), type(5, kSpaceClassSubether, 1, 3), type(5, kSpaceClassSubether, 0, 4),
       type(0, kSpaceClassSubether, 0, 5)});
  build_type_census();
  EXPECT_EQ(0b100001u, census_subether_races());
  EXPECT_EQ(walked(), census_subether_races());
  use({type(0, 3, 0, 1)});
  build_type_census();
  EXPECT_EQ(0u, census_subether_races());
}

TEST_F(Census, MoreThan25DesignsOfOneKindIsFatalNamingTheUnitFile) {
  std::vector<unit_type> list;
  for (int s = 0; s < 26; ++s) list.push_back(type(2, 1, 1, s));
  use(list);
  EXPECT_EQ(kTooManyDesigns, kvtest::fatal_code_of([] { build_type_census(); }));
  ASSERT_NE(nullptr, kv::exception_hint_text());
  EXPECT_NE(nullptr, std::strstr(kv::exception_hint_text(), "shapes\\kv_units.dat"));
  list.pop_back();
  use(list);
  EXPECT_NO_FATAL(build_type_census());
}

TEST_F(Census, LossesAndTheirChecks) {
  use({type(0, 1, 0, 5), type(0, 3, 1, 20), type(0, 4, 1, 21, 1)});
  build_type_census();
  census_count(0, 5, 0, 0);
  census_add(0, 5, 0, 120);
  census_count(0, 20, 0, 1);
  census_add(0, 20, 1, 30);
  census_count(0, 21, 1, 1);
  EXPECT_EQ(1, unit_census[CENSUS_SPACE_LOST][0][0]);
  EXPECT_EQ(120, unit_census[CENSUS_SPACE_RP_LOST][0][0]);
  EXPECT_EQ(1, unit_census[CENSUS_GROUND_LOST][0][0]);
  EXPECT_EQ(30, unit_census[CENSUS_GROUND_RP_LOST][0][0]);
  EXPECT_EQ(1, unit_census[CENSUS_INSTALLATIONS_LOST][0][0]);
  // A space design that is not listed changes nothing and is no error.
  EXPECT_NO_FATAL(census_count(0, 77, 0, 0));
  EXPECT_NO_FATAL(census_add(0, 77, 0, 50));
  EXPECT_EQ(1, unit_census[CENSUS_SPACE_LOST][0][0]);
  struct Case {
    const char* name;
    void (*call)();
    int code;
  };
  const Case cases[] = {
      {"race 7", [] { census_count(7, 5, 0, 0); }, 640},
      {"installation not listed", [] { census_count(0, 77, 1, 1); }, 642},
      {"race without installations", [] { census_count(3, 21, 1, 1); }, 641},
      {"add race 7", [] { census_add(7, 5, 0, 1); }, 652},
      {"ground design missing", [] { census_add(0, 77, 1, 1); }, 654},
      {"race without ground designs", [] { census_add(3, 20, 1, 1); }, 653},
  };
  for (const Case& c : cases) EXPECT_EQ(c.code, kvtest::fatal_code_of(c.call)) << c.name;
}

TEST_F(Census, TheSavedBlockIs4900BytesRaceMajor) {
  use({type(0, 1, 0, 5)});
  build_type_census();
  unit_census[CENSUS_SPACE_LOST][1][2] = 7;
  unit_census[CENSUS_GROUND_EXPERIENCE][6][24] = -3;
  std::vector<uint8_t> block;
  save_census(block);
  ASSERT_EQ(4900u, block.size());
  EXPECT_EQ(7u, kv::get_le(block.data() + 700 + (1 * 25 + 2) * 4, 4));
  clear_census_tallies();
  EXPECT_EQ(0, unit_census[CENSUS_SPACE_LOST][1][2]);
  load_census(block.data());
  EXPECT_EQ(7, unit_census[CENSUS_SPACE_LOST][1][2]);
  EXPECT_EQ(-3, unit_census[CENSUS_GROUND_EXPERIENCE][6][24]);
}

}  // namespace

namespace {

using worldtest::T_INFANTRY_B;
using worldtest::T_MINE_B;

class CensusSummary : public worldtest::World {};

// With computer moves hidden the summaries count only another race's units
// that the race to move has seen; with them shown, every unit.
TEST_F(CensusSummary, HiddenMovesCountOnlyTheUnitsTheRaceToMoveHasSeen) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* seen = new_unit(&planet(), 20, T_INFANTRY_B);
  unit* unseen = new_unit(&planet(), 22, T_INFANTRY_B);
  unit* seen_mine = new_unit(&planet(), 40, T_MINE_B);
  unit* unseen_mine = new_unit(&planet(), 42, T_MINE_B);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  for (unit* u : {seen, unseen, seen_mine, unseen_mine}) {
    u->seen_by[0] = u == seen || u == seen_mine ? SEEN_MARK : 0;
    u->seen_by[1] = SEEN_MARK;  // their own race knows them all
  }
  ASSERT_EQ(0, players[map_current_player(current_map)].race);
  const int units[1] = {unit_types[T_INFANTRY_B].shape};
  const int mines[1] = {unit_types[T_MINE_B].shape};
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden" : "shown");
    if (hidden) game_state.option_bits |= OPT_HIDE_AI_MOVES;
    int32_t count[1], experience[1], tech[1], income[1], lost[1];
    race_unit_summary(1, 1, units, 1, count, experience, tech);
    EXPECT_EQ(hidden ? 1 : 2, count[0]);
    EXPECT_EQ(hidden ? 1 : 2, tech[0]);
    race_installation_summary(1, mines, 1, count, income, lost);
    EXPECT_EQ(hidden ? 1 : 2, count[0]);
  }
}

// A design id is a shape number of the type table, however high it runs;
// one past the table is fatal to both summaries.
TEST_F(CensusSummary, DesignIdsUpToTheLastTypeAreSummarised) {
  struct Case {
    int id;
    int unit_fatal, installation_fatal;
  } cases[] = {{0, 0, 0}, {num_unit_types - 1, 0, 0}, {num_unit_types, 639, 657}, {num_unit_types + 200, 639, 657}};
  for (const Case& c : cases) {
    const int ids[2] = {unit_types[T_INFANTRY_B].shape, c.id};
    int32_t a[2], b[2], d[2];
    EXPECT_EQ(c.unit_fatal, kvtest::fatal_code_of([&] { race_unit_summary(1, 1, ids, 2, a, b, d); })) << c.id;
    EXPECT_EQ(c.installation_fatal, kvtest::fatal_code_of([&] { race_installation_summary(1, ids, 2, a, b, d); }))
        << c.id;
  }
}

}  // namespace
