// The builder's unit definitions, city names and briefing texts, read back
// through the game's own readers.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "world/city_names.h"
#include "world/scenarios.h"
#include "world/unit_types.h"

namespace {

// Reads the built unit records, briefings and city names through the game's loaders, then checks
// the global tables they fill. SetUp only points the base folder at the shared data, so a test
// loads what it needs itself, after choosing a language where that matters. Those tables and the
// chosen language outlive a test, so TearDown resets them and moves the base folder back. The last
// test stands outside the fixture: it runs the builder again and compares the files byte for byte.
class DefsData : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_base_dir(kvtest::shared_data_dir()); }
  void TearDown() override {
    reset_unit_types();
    reset_battle_texts();
    select_game_text(0);
    std::memset(scenario_table, 0, sizeof scenario_table);
    scenario_count = 0;
    game_state.scenario_index = 0;
    platform::set_base_dir(".");
  }
  // The records come first, because the type tables built from them hold indexes into unit_types.
  // Tests that look up a type by race, class and level rely on all three steps.
  void load_units() {
    load_unit_definitions();
    build_unit_type_tables();
    build_tech_ranges();
  }
};

// Ground classes 14 to 22, both ends included, or space class 26: ground class 22 counts, ground
// class 23 does not. The class test below requires this to agree with the installation flag in
// both directions.
bool is_econ(const unit_type& t) {
  return t.ground ? (t.unit_class >= 14 && t.unit_class <= 22) : t.unit_class == 26;
}

}  // namespace

TEST_F(DefsData, UnitDefinitionsLoadInBothLanguages) {
  for (int language : {0, 1}) {
    select_game_text(language);
    EXPECT_NO_FATAL(load_units()) << language;
    for (int j = 0; j < num_unit_types; ++j) ASSERT_NE(nullptr, unit_type_name(unit_types[j]));
    // Clears the types between the passes, so that names loaded for language 0 cannot satisfy the
    // check for language 1.
    reset_unit_types();
  }
}

TEST_F(DefsData, UnitSetCoversEveryClassOfEveryKind) {
  EXPECT_NO_FATAL(load_units());
  std::set<int> space_classes, ground_classes;
  int dragons = 0;
  for (int j = 0; j < num_unit_types; ++j) {
    const unit_type& t = unit_types[j];
    (t.ground ? ground_classes : space_classes).insert(t.unit_class);
    dragons += !t.ground && t.unit_class == 28;
    EXPECT_EQ(is_econ(t), t.installation != 0) << j;
    EXPECT_LT(t.shape, 256) << j;
    if (!t.installation && !(t.ground && t.unit_class == 31)) {
      // The bound of -1 lets ground class 7 have movement 0; the other types checked here need at
      // least 1. The cost below works the same way, with 0 allowed for class 28.
      EXPECT_GT(t.movement, t.unit_class == 7 && t.ground ? -1 : 0) << j;
      EXPECT_GT(t.cost, t.unit_class == 28 ? -1 : 0) << j;
    }
  }
  EXPECT_EQ(29u, space_classes.size());
  EXPECT_EQ(32u, ground_classes.size());
  EXPECT_EQ(1, dragons);
  ASSERT_NE(nullptr, space_dragon_type);
  for (int r = 0; r < 7; ++r) {
    // Every race can buy a Merchant, a Space Dock, every economic building
    // and every ground combat class, and has a battleship and a transport.
    EXPECT_GE(space_type_table[r][27][1], 0) << r;
    EXPECT_GE(space_type_table[r][26][1], 0) << r;
    for (int c = 14; c <= 22; ++c) EXPECT_GE(ground_type_table[r][c][1], 0) << r << " " << c;
    for (int c : {0, 1, 2, 3, 4, 5, 6, 8, 9, 11, 23, 24, 25, 27}) {
      EXPECT_EQ(1, ground_tech_range[r][c][0]) << r << " " << c;
      EXPECT_EQ(4, ground_tech_range[r][c][1]) << r << " " << c;
    }
    int battleships = 0, transports = 0;
    // Classes 0 to 2 are alternatives: exactly one of a race's three ranges must end at level 6,
    // so none or two fails. Classes 8 and 9 are counted the same way for the transport.
    for (int c = 0; c <= 2; ++c) battleships += space_tech_range[r][c][1] == 6;
    for (int c = 8; c <= 9; ++c) transports += space_tech_range[r][c][1] == 6;
    EXPECT_EQ(1, battleships) << r;
    EXPECT_EQ(1, transports) << r;
  }
}

// A conquest hands the losers' installations and the Space Docks next to
// the planet to the winner's types of the same class and tech level: every
// race has such a type for every class and level that any race has.
TEST_F(DefsData, EveryRaceCanTakeOverEveryInstallation) {
  EXPECT_NO_FATAL(load_units());
  int kinds = 0;
  for (int j = 0; j < num_unit_types; ++j) {
    const unit_type& t = unit_types[j];
    if (!t.installation) continue;
    const bool dock = !t.ground && t.unit_class == kSpaceClassSpaceDock;
    if (t.ground == 0 && !dock) continue;
    ++kinds;
    for (int race = 0; race < kNumRaces; ++race) {
      const int k = t.ground ? ground_type_table[race][t.unit_class][t.tech_level]
                             : space_type_table[race][t.unit_class][t.tech_level];
      // Stops the test on a missing type, because k is used as an index into unit_types just below
      // and a negative one would read before the array.
      ASSERT_GE(k, 0) << "race " << race << " class " << t.unit_class << " level " << t.tech_level;
      EXPECT_NE(0, unit_types[k].installation);
      EXPECT_EQ(t.unit_class, unit_types[k].unit_class);
      EXPECT_EQ(t.tech_level, unit_types[k].tech_level);
      EXPECT_EQ(t.ground, unit_types[k].ground);
    }
  }
  // Without an installation in the set the loop would check nothing and still pass.
  EXPECT_GT(kinds, 0);
}

// Word 28 holds the computer players' purchase chance: a percentage for every
// kind meant to be bought, 0 for the Space Dragon and the Merchant.
TEST_F(DefsData, PurchaseChancesForTheComputerPlayers) {
  EXPECT_NO_FATAL(load_units());
  for (int j = 0; j < num_unit_types; ++j) {
    const unit_type& t = unit_types[j];
    if (t.race < 0 || (t.ground && t.unit_class == 31)) continue;  // end record, bombs
    const bool never = !t.ground && (t.unit_class == 27 || t.unit_class == 28);
    if (never)
      EXPECT_EQ(0, t.ai_purchase_chance) << j;
    else
      EXPECT_GT(t.ai_purchase_chance, 0) << j;
    EXPECT_LE(t.ai_purchase_chance, 100) << j;
  }
  // Each race leans toward the ships of its own list.
  EXPECT_GT(unit_types[space_type_table[0][18][1]].ai_purchase_chance,
            unit_types[space_type_table[2][18][1]].ai_purchase_chance);
  EXPECT_GT(unit_types[space_type_table[6][12][1]].ai_purchase_chance,
            unit_types[space_type_table[4][12][1]].ai_purchase_chance);
}

TEST_F(DefsData, ShapeMapsFindTheFirstTypeOfEachPicture) {
  EXPECT_NO_FATAL(load_units());
  int ground_entries = 0, space_entries = 0;
  for (int s = 0; s < num_unit_types; ++s) {
    // The map is indexed by picture and gives an index into unit_types, negative where no type has
    // that picture. Ground entries must also be of tech level 1; space entries are checked only
    // for their kind.
    int g = G_ShapeToUnit[s];
    if (g >= 0) {
      ++ground_entries;
      EXPECT_EQ(1, unit_types[g].ground);
      EXPECT_EQ(1, unit_types[g].tech_level);
    }
    int sp = space_shape_to_unit[s];
    if (sp >= 0) {
      ++space_entries;
      EXPECT_EQ(0, unit_types[sp].ground);
    }
  }
  // The bounds are strict: at least 155 ground entries (7 x 22 = 154) and 85 space entries (7 x 12
  // = 84). They also catch maps left negative throughout, for which the loop compares nothing.
  EXPECT_GT(ground_entries, 7 * 22);
  EXPECT_GT(space_entries, 7 * 12);
}

TEST_F(DefsData, BriefingsCoverEveryBattle) {
  for (int language : {0, 1}) {
    select_game_text(language);
    // Built after the language is chosen and again for each language, because its titles are
    // compared with the headings of that language's briefing file.
    build_scenario_table();
    EXPECT_NO_FATAL(read_battle_texts(language ? "shapes\\gbattle.txt" : "shapes\\ebattle.txt"));
    // Both passes expect the same count, so reading the second file has to replace the first one's
    // briefings, not add to them.
    EXPECT_EQ(kNumScenarios + 1, briefing_count);
    for (int s = 0; s < kNumScenarios; ++s)
      for (int side : {1, 2}) {
        const char *h, *a, *b, *c;
        intptr_t d;
        briefing_fields(s, side, &h, &a, &b, &c, &d);
        ASSERT_NE(nullptr, h);
        EXPECT_EQ(std::string(scenario_table[s].title), h);
        EXPECT_NE(std::string(""), a);
        EXPECT_NE(std::string(""), b);
      }
    // briefing_page is not given a battle, so the choice goes through game_state; TearDown sets it
    // back to 0.
    game_state.scenario_index = 5;
    char page[1024];
    EXPECT_EQ(0, briefing_page(2, 0, page, sizeof page, 50, 12));
    EXPECT_NE(std::string(" "), page);
  }
}

TEST_F(DefsData, CityNamesPassTheirChecks) {
  std::vector<std::string> lists[7];
  // A list that breaks the reader's own rules shows up as a fatal check here. The length is tested
  // on top of that, and a name of exactly 30 bytes still passes.
  EXPECT_NO_FATAL(read_city_names(lists));
  for (int r = 0; r < 7; ++r)
    for (const std::string& name : lists[r]) EXPECT_LE(name.size(), 30u);
}

TEST(DefsDataBuild, OutputIsTheSameEveryRun) {
  kvtest::TempDir again;
  ASSERT_TRUE(kvtest::run_mkdata(again.path()));
  for (const char* file : {"shapes/kv_units.dat", "shapes/citynam.txt", "shapes/ebattle.txt",
                           "shapes/gbattle.txt"}) {
    std::ifstream a(kvtest::shared_data_dir() + "/" + file, std::ios::binary);
    std::stringstream first;
    first << a.rdbuf();
    // A file that cannot be opened reads as an empty string, and two missing files would compare
    // equal, so the first copy must hold something.
    EXPECT_FALSE(first.str().empty()) << file;
    EXPECT_EQ(first.str(), again.read(file)) << file;
  }
}
