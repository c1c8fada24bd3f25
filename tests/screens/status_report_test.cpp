// The war status report on a predefined battle: the title and turns line,
// the class columns of the side to move and its estimate of the enemy, a
// random war's turn shown twice, a planet's line, texts cut at their
// buffers, and the continue button back to play.
#include "screens/status_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/game_state.h"
#include "base/game_text.h"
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
#include "world/map.h"
#include "world/space_map_file.h"
#include "world/views.h"

namespace {

class StatusReport : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    ASSERT_EQ(0, kvtest::start_hot_seat_battle());
    s = static_cast<status_report_screen_class*>(status_report_screen);
  }
  void TearDown() override {
    game_state.custom_war = 0;
    set_shown_view(nullptr);
    EXPECT_EQ(0, kvtest::fatal_code_of([] { free_loaded_maps(); }));
    clear_relations();
    kvtest::ScreenTest::TearDown();
  }
  static std::string format(int message, int a, const char* b = "") {
    char line[120];
    std::snprintf(line, sizeof line, game_text[message], a, b);
    return line;
  }
  status_report_screen_class* s = nullptr;
};

TEST_F(StatusReport, OneSpaceTurnLeftSaysTurnAndTheColumnsLineUp) {
  space_map.round_counter = game_state.turn_limit - 1;
  s->screen_show();
  ASSERT_EQ(status_report_screen, current_screen);
  EXPECT_EQ(format(387, space_map.round_counter + 1), s->title);
  EXPECT_EQ(format(89, 1, game_text[90]), s->turns_line);
  EXPECT_EQ(0, std::strncmp(s->columns[0], "Resource Pts", 12));
  char rp[16];
  std::snprintf(rp, sizeof rp, "%d\n", players[0].rp);
  EXPECT_EQ(0, std::strncmp(s->columns[1], rp, std::strlen(rp)));
  // The side to move counts its own ships; the other side's column is an estimate.
  EXPECT_EQ(std::string("\n\n\n\n") + race_plurals[players[0].race] + "\n\n",
            std::string(s->columns[2]).substr(0, 6 + std::strlen(race_plurals[players[0].race])));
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
  EXPECT_EQ(format(387, 5), s->turns_line);
  EXPECT_EQ(std::string(game_text[393]) + "\n\n\n\n\n", std::string(s->columns[0]).substr(0, std::strlen(game_text[393]) + 5));
}

TEST_F(StatusReport, APlanetWithoutABattleIsUncontestedAndLongNamesAreCut) {
  map_record& p = planet_maps[0];
  p.flags &= ~MAP_INVASION_IN_PROGRESS;
  p.turn_order[0] = 0;
  p.turn_index = 0;
  ASSERT_EQ(0, set_current_map(&p));
  s->screen_show();
  char uncontested[120];
  std::snprintf(uncontested, sizeof uncontested, game_text[392], p.name.c_str());
  EXPECT_EQ(std::string(uncontested), s->planet_line);
  EXPECT_EQ(game_text[394], std::string(s->columns[2]));
  p.name = std::string(300, 'N');
  s->screen_show();
  EXPECT_LT(std::strlen(s->planet_line), sizeof s->planet_line);
  for (const auto& c : s->columns) EXPECT_LT(std::strlen(c), sizeof c);
}

TEST_F(StatusReport, TheButtonGoesOnWithTheMainPanel) {
  s->screen_show();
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

}  // namespace
