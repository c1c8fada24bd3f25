// The war status report on a predefined battle: the title and turns line,
// the class columns of the side to move and its estimate of the enemy, a
// random war's turn shown twice, a planet's line, texts cut at their
// buffers, and the continue button back to play.
#include "screens/status_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "tests/support/seams/screen_seams.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "rules/relations.h"
#include "tests/support/fatal.h"
#include "tests/support/hot_seat_battle.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "world/bldscen.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/space_map_file.h"
#include "world/views.h"

namespace {

// The tests set up the world's state, call screen_show on s and then read the text buffers the
// screen filled. Since s points to the global status report screen, its buffers carry over from
// one showing to the next.
class StatusReport : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    // A failed ASSERT here returns from SetUp with s still null; the test framework then skips the
    // test body but still runs TearDown.
    ASSERT_EQ(0, kvtest::start_hot_seat_battle());
    s = static_cast<status_report_screen_class*>(status_report_screen);
  }
  // The steps undo the setup from the inside out: the shown view is dropped before the maps are
  // freed, and the base class cleans up last.
  void TearDown() override {
    game_state.custom_war = 0;
    set_shown_view(nullptr);
    EXPECT_EQ(0, kvtest::fatal_code_of([] { free_loaded_maps(); }));
    clear_relations();
    kvtest::ScreenTest::TearDown();
  }
  // Builds the expected text from the same message table the screen uses. A message that takes
  // only the number, such as 387, ignores the spare string argument. The result is copied into a
  // std::string before the local buffer ends, cut at 119 characters.
  static std::string format(int message, int a, const char* b = "") {
    char line[120];
    std::snprintf(line, sizeof line, game_text[message], a, b);
    return line;
  }
  status_report_screen_class* s = nullptr;
};

TEST_F(StatusReport, OneSpaceTurnLeftSaysTurnAndTheColumnsLineUp) {
  // round_counter starts at 0, so the title shows it plus one, and the turns left are the limit
  // minus the counter. At limit - 1 one turn is left and the line takes text 90; at 0 the whole
  // limit is left and it takes text 91.
  space_map.round_counter = game_state.turn_limit - 1;
  s->screen_show();
  ASSERT_EQ(status_report_screen, current_screen);
  EXPECT_EQ(format(387, space_map.round_counter + 1), s->title);
  EXPECT_EQ(format(89, 1, game_text[90]), s->turns_line);
  EXPECT_EQ(0, std::strncmp(s->columns[0], "Resource Pts", 12));
  char rp[16];
  // The newline belongs to the compared prefix; without it a value of 12 would also match a column
  // that starts with 120.
  std::snprintf(rp, sizeof rp, "%d\n", players[0].rp);
  EXPECT_EQ(0, std::strncmp(s->columns[1], rp, std::strlen(rp)));
  // The side to move counts its own ships; the other side's column is an estimate.
  EXPECT_EQ(std::string("\n\n\n\n") + race_plurals[players[0].race] + "\n\n",
            std::string(s->columns[2]).substr(0, 6 + std::strlen(race_plurals[players[0].race])));
  // The prefix length is three newlines and the one after text 396, which makes the 4, plus the
  // lengths of the two texts.
  EXPECT_EQ(std::string("\n\n\n") + game_text[396] + "\n" + race_plurals[players[1].race],
            std::string(s->columns[3]).substr(0, 4 + std::strlen(game_text[396]) + std::strlen(race_plurals[players[1].race])));
  space_map.round_counter = 0;
  s->screen_show();
  EXPECT_EQ(format(89, game_state.turn_limit, game_text[91]), s->turns_line);
}

TEST_F(StatusReport, ARandomWarShowsTheSpaceTurnTwice) {
  game_state.custom_war = 1;
  space_map.round_counter = 4;
  s->screen_show();
  EXPECT_EQ(format(387, 5), s->title);
  // In a random war the turns line repeats the title's text instead of counting the turns left;
  // counter 4 reads as turn 5 in both.
  EXPECT_EQ(format(387, 5), s->turns_line);
  EXPECT_EQ(std::string(game_text[393]) + "\n\n\n\n\n", std::string(s->columns[0]).substr(0, std::strlen(game_text[393]) + 5));
}

TEST_F(StatusReport, APlanetWithoutABattleIsUncontestedAndLongNamesAreCut) {
  map_record& p = planet_maps[0];
  // Clearing the flag leaves the planet without a battle, and order entry 0 with index 0 makes
  // slot 0 the side to move there.
  p.flags &= ~MAP_INVASION_IN_PROGRESS;
  p.turn_order[0] = 0;
  p.turn_index = 0;
  ASSERT_EQ(0, set_current_map(&p));
  s->screen_show();
  char uncontested[120];
  std::snprintf(uncontested, sizeof uncontested, game_text[392], p.name.c_str());
  EXPECT_EQ(std::string(uncontested), s->planet_line);
  // The whole column is compared here, not a prefix, so nothing may follow text 394.
  EXPECT_EQ(game_text[394], std::string(s->columns[2]));
  // The name is replaced and the screen shown again without setting the map anew, so the second
  // showing has to cope with 300 characters.
  p.name = std::string(300, 'N');
  s->screen_show();
  EXPECT_LT(std::strlen(s->planet_line), sizeof s->planet_line);
  // The reference keeps the array type, so sizeof gives the size of the column's buffer and not
  // that of a pointer.
  for (const auto& c : s->columns) EXPECT_LT(std::strlen(c), sizeof c);
}

TEST_F(StatusReport, TheButtonGoesOnWithTheMainPanel) {
  s->screen_show();
  // These three start values differ from the expected ones, so the checks below can pass only if
  // the click changed them.
  map_panels.command_panel = -1;
  next_state = MS_STATUS_REPORT;
  state_changed = 0;
  const widget& b = s->form[SR_CONTINUE];
  kvtest::click(b.x + b.w / 2, b.y + b.h / 2);
  kvtest::pump();
  EXPECT_EQ(MS_PLAY, next_state);
  EXPECT_EQ(1, state_changed);
  EXPECT_EQ(1, map_panels.command_panel);
}

// The space columns of a predefined battle: after the race's name, its
// planets and ten sums of its space classes, in this order.
TEST_F(StatusReport, TheSpaceColumnsSumTheirClasses) {
  // Each inner list is one line of the column. Every class in turn is given to one ship type; the
  // expected sums come from the_rules and are compared with the last eleven numbers shown. With
  // class 24 the retyped ships must appear in the second sum, beside classes 3, 4 and 5.
  const std::vector<std::vector<int>> groups = {{0, 1, 2},  {3, 4, 5, 24}, {6, 7},        {10, 11}, {13, 14}, {15},
                                                {20},       {17, 18, 19},  {16, 25},      {12, 21, 22, 23, 26}};
  const int race = players[0].race;
  // One of the side's ship types counts as each class of the columns in turn.
  unit_type* retyped = nullptr;
  // Takes the type of the side's first non-ground unit on the space map. The const_cast is needed
  // because units point to a const type; a type is shared, so the change reaches every unit that
  // has it.
  for (unit* u = players[0].units; u != nullptr && retyped == nullptr; u = u->next_of_owner)
    if (u->map == &space_map && !u->type->ground) retyped = const_cast<unit_type*>(u->type);
  ASSERT_NE(nullptr, retyped);
  const int saved_class = retyped->unit_class;
  for (const auto& group : groups) {
    for (int cls : group) {
      retyped->unit_class = cls;
      s->screen_show();
      int counts[29] = {};
      the_rules.count_classes_on_map(&space_map, race, counts, 29);
      // The class is put back once the screen and the_rules have both used it, and before the
      // ASSERT, so a failure can't leave the type altered.
      retyped->unit_class = saved_class;
      // Without a ship of this class the sums could agree without testing it, so a zero count
      // stops the test.
      ASSERT_GT(counts[cls], 0) << cls;
      std::vector<int> expected = {the_rules.count_planets_owned(race)};
      for (const auto& g : groups) {
        int n = 0;
        for (int c : g) n += counts[c];
        expected.push_back(n);
      }
      std::vector<std::string> lines;
      std::string column = s->columns[2];
      // Splits at each newline and keeps the last piece even when no newline follows. When find
      // returns npos, substr takes the rest and at becomes npos, which ends the loop.
      for (size_t at = 0; at != std::string::npos;) {
        const size_t end = column.find('\n', at);
        lines.push_back(column.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : end + 1;
      }
      // Keeps the unsigned subtraction below from wrapping round when the column has too few
      // lines.
      ASSERT_GE(lines.size(), expected.size());
      std::vector<int> shown;
      // Counts from the end, so the heading lines need no parsing: with 13 lines and 11 expected
      // numbers, reading starts at index 2.
      for (size_t k = lines.size() - expected.size(); k < lines.size(); ++k)
        shown.push_back(std::atoi(lines[k].c_str()));
      EXPECT_EQ(expected, shown) << cls;
    }
  }
}

// The planet line of a battle says "Invasion" to the invader and "Defense" to
// the owner.
TEST_F(StatusReport, APlanetBattleIsAnInvasionOrADefenseByTheSideToMove) {
  map_record& p = planet_maps[0];
  const int owner = players[0].race, invader = players[1].race;
  p.owner = owner;
  p.invader = invader;
  p.turn_index = 0;
  // A combat unit of each side on the planet.
  const int hexes[2] = {p.last_hex / 3, 2 * p.last_hex / 3};
  for (int k = 0; k < 2; ++k) {
    const int race = k == 0 ? owner : invader;
    int type = -1;
    // Stops at the first ground type of the race that is no installation and has class 3; type
    // stays -1 if there is none, which the ASSERT below catches.
    for (int i = 0; i < num_unit_types && type < 0; ++i)
      if (unit_types[i].race == race && unit_types[i].ground && !unit_types[i].installation &&
          unit_types[i].unit_class == 3)
        type = i;
    ASSERT_GE(type, 0);
    // The building option is on only around new_unit, so the screen is later shown without it.
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    new_unit(&p, hexes[k], type);
    game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  }
  for (int side : {0, 1}) {
    // turn_index is 0, so this entry alone decides who moves: slot 0 is the owner and slot 1 the
    // invader.
    p.turn_order[0] = side;
    ASSERT_EQ(0, set_current_map(&p));
    s->screen_show();
    ASSERT_TRUE(p.invasion_in_progress());
    const std::string line = s->planet_line;
    EXPECT_EQ(side == 1 ? "Invasion" : "Defense", line.substr(0, side == 1 ? 8 : 7)) << line;
  }
}

}  // namespace
