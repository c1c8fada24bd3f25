/*
 * Checks the table of battles and the briefing texts that go with them. One fixture builds the
 * scenario table from the selected game text and applies turn bonuses to the players. The other
 * writes a small text file into a temporary directory, has it read into the briefing tables, then
 * fetches single fields or a laid-out page. Both work on process-wide state such as the scenario
 * index, the tables and the base directory, so each puts back what it changed when a test ends.
 */
#include "world/scenarios.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/game_state.h"
#include "base/game_text.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "world/map.h"

namespace {

class Briefings : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_base_dir(dir_.path());
    game_state.scenario_index = 0;
  }
  // Runs while dir_ still exists, so the base directory is moved off it before the member is
  // destroyed.
  void TearDown() override {
    reset_battle_texts();
    platform::set_base_dir(".");
    game_state.scenario_index = 0;
  }
  // The file is written with a forward slash but read through a backslash path, so each use also
  // relies on both leading to the same file under the base directory.
  void read(const std::string& text) {
    dir_.write("shapes/ebattle.txt", text);
    read_battle_texts("shapes\\ebattle.txt");
  }
  kvtest::TempDir dir_;
};

// Nine '#'-closed fields for one record.
std::string record(const std::string& tag) {
  std::string out;
  for (int f = 0; f < 9; ++f) out += tag + " field " + std::to_string(f) + "\n#\n";
  return out;
}

// Lays out the record chosen by scenario_index. shown receives the start that briefing_page
// settled on, which can differ from the requested first.
std::string page(int side, int first, int width, int lines, int* shown = nullptr) {
  char buffer[1024];
  int used = briefing_page(side, first, buffer, sizeof buffer, width, lines);
  if (shown) *shown = used;
  return buffer;
}

// Leaves the scenario table empty again, as other tests expect it.
class Scenarios : public ::testing::Test {
 protected:
  void TearDown() override {
    select_game_text(0);
    std::memset(scenario_table, 0, sizeof scenario_table);
    scenario_count = 0;
    game_state.custom_war = 0;
    game_state.scenario_index = 0;
    space_map.round_counter = 0;
  }
};

}  // namespace

TEST_F(Scenarios, TableHoldsTheTwentyFourBattles) {
  select_game_text(0);
  build_scenario_table();
  EXPECT_EQ(24, scenario_count);
  const scenario_info& tut = scenario_table[0];
  EXPECT_STREQ("Tutorial", tut.title);
  EXPECT_STREQ("tutmap", tut.map_folder);
  EXPECT_EQ(2, tut.first_race);
  EXPECT_EQ(3, tut.second_race);
  EXPECT_EQ(15, tut.turn_limit);
  EXPECT_EQ(3, tut.tech_level);
  EXPECT_EQ(1, tut.experience);
  // human and starting_rp are indexed by race, not by player slot: races 2 and 3 fight here, and
  // race 0, which takes no part, has no points.
  EXPECT_EQ(1, tut.human[2]);
  EXPECT_EQ(0, tut.human[3]);
  EXPECT_EQ(750, tut.starting_rp[2]);
  EXPECT_EQ(10, tut.starting_rp[3]);
  EXPECT_EQ(0, tut.starting_rp[0]);
  const scenario_info& s17 = scenario_table[17];
  EXPECT_EQ(6, s17.tech_level);
  EXPECT_EQ(5, s17.experience);
  EXPECT_STREQ(game_text[285], s17.title);
  EXPECT_STREQ("armaged", scenario_table[11].map_folder);
  // The entry just past the count stays empty.
  EXPECT_EQ(nullptr, scenario_table[24].title);
  for (int i = 0; i < 24; ++i) {
    ASSERT_NE(nullptr, scenario_table[i].map_folder);
    for (int r = 0; r < 7; ++r)
      for (int t = 0; t < kBonusTurns; ++t) ASSERT_EQ(0, scenario_table[i].rp_bonus[r][t]);
  }
}

TEST_F(Scenarios, GermanTitlesComeFromTheSecondVariant) {
  select_game_text(1);
  build_scenario_table();
  EXPECT_STREQ("BugHunt", scenario_table[2].title);
  select_game_text(0);
  build_scenario_table();
  EXPECT_STREQ("Crossroads", scenario_table[2].title);
}

TEST_F(Scenarios, TurnBonusAddsNothingWithTheBuiltTable) {
  select_game_text(0);
  build_scenario_table();
  num_players = 2;
  players[0].race = 2;
  players[0].rp = 100;
  players[1].race = 3;
  players[1].rp = 50;
  // Indexed by race, then round: in round 0 race 2 goes from 100 to 107, while race 3 has no bonus
  // and stays at 50.
  scenario_table[0].rp_bonus[2][0] = 7;  // a table with a bonus shows the rule
  game_state.custom_war = 0;
  game_state.scenario_index = 0;
  space_map.round_counter = 0;
  scenario_turn_bonus();
  EXPECT_EQ(107, players[0].rp);
  EXPECT_EQ(50, players[1].rp);
  // Building again wipes the 7 set by hand, so the next call adds nothing.
  build_scenario_table();
  scenario_turn_bonus();
  EXPECT_EQ(107, players[0].rp);
  game_state.custom_war = 1;  // never in a random war
  scenario_table[0].rp_bonus[2][0] = 7;
  scenario_turn_bonus();
  EXPECT_EQ(107, players[0].rp);
  // The fixture's TearDown does not touch the players, so the test clears them itself.
  num_players = 0;
  players[0] = player{};
  players[1] = player{};
}

// Of a record's nine fields, 0 is the heading for both sides; side 1 takes 1, 2, 5 and 6, side 2
// takes 3, 4, 7 and 8. The last one comes back as an integer holding a text pointer.
TEST_F(Briefings, FieldsGoToTheirSides) {
  read("comment line\n" + record("A") + record("B"));
  EXPECT_EQ(3, briefing_count);  // the open record after the last '#' counts
  const char *h, *a, *b, *c;
  intptr_t d;
  briefing_fields(0, 1, &h, &a, &b, &c, &d);
  EXPECT_STREQ("A field 0", h);
  EXPECT_STREQ("A field 1\n", a);  // first texts keep their lines
  EXPECT_STREQ("A field 2", b);
  EXPECT_STREQ("A field 5", c);
  EXPECT_STREQ("A field 6", reinterpret_cast<const char*>(d));
  briefing_fields(1, 2, &h, &a, &b, &c, &d);
  EXPECT_STREQ("B field 3\n", a);
  EXPECT_STREQ("B field 4", b);
  EXPECT_STREQ("B field 7", c);
  EXPECT_STREQ("B field 8", reinterpret_cast<const char*>(d));
  briefing_fields(2, 1, &h, &a, &b, &c, &d);
  EXPECT_EQ(nullptr, h);  // nothing stored after the last '#'
  // Indexes outside the records read, above or below, give null texts and 0.
  briefing_fields(5, 1, &h, &a, &b, &c, &d);
  EXPECT_EQ(nullptr, h);
  EXPECT_EQ(0, d);
  briefing_fields(-1, 1, &h, &a, &b, &c, &d);
  EXPECT_EQ(nullptr, h);
}

TEST_F(Briefings, FirstLineIsAlwaysSkippedAndEmptyFieldsStay) {
  // The '#' on the first line closes no field, so the heading is still field 0. Its runs of blanks
  // shrink to one.
  read("#\nHeading   with    blanks\n#\n#\n");
  const char *h, *a, *b, *c;
  intptr_t d;
  briefing_fields(0, 1, &h, &a, &b, &c, &d);
  EXPECT_STREQ("Heading with blanks", h);
  EXPECT_STREQ("", a);  // two '#' lines in a row
}

TEST_F(Briefings, MissingFileIsFatal) {
  EXPECT_FATAL(3814, read_battle_texts("shapes\\gbattle.txt"));
  EXPECT_STREQ("Failed to open\nshapes\\gbattle.txt", kv::exception_hint_text());
}

TEST_F(Briefings, AMissingFileStopsTheReadingWhileAnotherErrorIsHandled) {
  const std::vector<int> checks =
      kvtest::checks_while_handling_another([] { read_battle_texts("shapes\\gbattle.txt"); });
  // A single check and a count of 0 show that nothing is read after the failed open.
  EXPECT_EQ(std::vector<int>{3814}, checks);
  EXPECT_EQ(0, briefing_count);
}

TEST_F(Briefings, RecordsBeyondTheTablesAreDropped) {
  std::string text = "x\n";
  for (int i = 0; i < 130; ++i) text += record("R" + std::to_string(i));
  read(text);
  EXPECT_EQ(100, briefing_count);
  // Indexed by field, then record: R99 is the last of the 130 to be kept.
  EXPECT_STREQ("R99 field 0", briefing_text[0][99]);
}

TEST_F(Briefings, PageWithoutOrdersIsOneBlank) {
  read("x\n");
  game_state.scenario_index = 3;
  int shown = -1;
  // The requested start of 5 falls back to 0, as there is nothing to scroll through.
  EXPECT_EQ(" ", page(1, 5, 40, 10, &shown));
  EXPECT_EQ(0, shown);
}

TEST_F(Briefings, PagingOverThirtyLineItems) {
  std::string first;
  for (int i = 0; i < 24; ++i) first += "line" + std::to_string(i) + "\n";
  // The two "x" fields are side 2's and must not appear on side 1's page.
  read("x\nHead\n#\n" + first + "#\nSecond\n#\nx\n#\nx\n#\nThird\n#\n#\n#\n#\n");
  auto count_items = [](const std::string& text) {
    int items = 1;
    for (char ch : text) items += ch == '\n';
    return items;
  };
  // 0 Head, 1 blank, 2-25 lines, 26 empty (the first text ends with a line
  // break), 27 Second, 28 blank, 29 Third: the last item is 29.
  ASSERT_EQ(30, count_items(page(1, 0, 60, 1000)));
  int shown = -1;
  // A start past the end is pulled back to 30 - 20 = 10, and item 10 is line8 because line0 is
  // item 2.
  std::string p = page(1, 1000, 60, 20, &shown);
  EXPECT_EQ(10, shown);
  EXPECT_EQ(0u, p.find("line8\n"));
  EXPECT_EQ(20, count_items(p));
  // From 9 the page runs through item 29, giving 21 items, one more than the 20 asked for.
  p = page(1, 9, 60, 20, &shown);
  EXPECT_EQ(9, shown);
  EXPECT_EQ(21, count_items(p));
  EXPECT_EQ("Third", p.substr(p.rfind('\n') + 1));
  p = page(1, 0, 60, 20, &shown);
  EXPECT_EQ(0, shown);
  EXPECT_EQ("Head\n\nline0\n", p.substr(0, 12));
  EXPECT_EQ(20, count_items(p));
  EXPECT_EQ("line17", p.substr(p.rfind('\n') + 1));
}

TEST_F(Briefings, PageTextIsWrappedToTheWidth) {
  read("x\nA heading that is long\n#\nfirst\n#\n#\n#\n#\n#\n#\n#\n#\n");
  std::string p = page(1, 0, 10, 50);
  // "that is long" would take 12 characters, so "long" moves down. The line breaks at the end come
  // from the empty fields and the blank between them.
  EXPECT_EQ("A heading\nthat is\nlong\n\nfirst\n\n\n\n", p);
}

// The first texts keep their lines; their leading blanks go when the field is
// closed, and the page wraps at tabs and counts each line's break.
TEST_F(Briefings, PageWrapsAtTabsAndCountsLineBreaks) {
  read("x\nHead\n#\n   aaaa\nbb cc\nddd\teee\n#\n#\n#\n#\n#\n#\n#\n#\n");
  const char *h, *a, *b, *c;
  intptr_t d;
  briefing_fields(0, 1, &h, &a, &b, &c, &d);
  EXPECT_STREQ("aaaa\nbb cc\nddd\teee\n", a);
  // "bb cc" is 5 characters, but its line break makes 6, over the width of 5, so it is split.
  EXPECT_EQ("Head\n\naaaa\nbb\ncc\nddd\neee\n\n\n\n", page(1, 0, 5, 50));
}

TEST_F(Briefings, PageFitsTheCallersBuffer) {
  std::string heading(3000, 'w');
  read("x\n" + heading + "\n#\n#\n#\n#\n#\n#\n#\n#\n#\n");
  char small[16];
  briefing_page(1, 0, small, sizeof small, 80, 10);
  // The heading has no blank to wrap at and far exceeds the buffer: 15 characters fit, and the
  // 16th byte holds the terminator.
  EXPECT_EQ(15u, std::string(small).size());
}
