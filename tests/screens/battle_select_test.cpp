// The battle selection screen with synthetic input.
#include "screens/battle_select.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "screens/saveload_screen.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "world/scenarios.h"

namespace {

// Indexes into the screen's form, which must follow the order of its widgets. Rows are addressed
// by offset: W_FIRST_SKILL + 3 is skill 3, and W_SIDE1 + 1 and + 2 are the human and computer
// buttons of side 1, just as 37 and 38 are for side 2.
enum : int {
  W_TITLE = 5,
  W_ORDERS = 6,
  W_UP = 7,
  W_DOWN = 8,
  W_HELP = 9,
  W_FIRST_SLOT_AREA = 14,
  W_LOAD = 22,
  W_WAR = 23,
  W_BEGIN = 24,
  W_RP_ONLY = 25,
  W_EXIT = 26,
  W_SIDE1 = 27,
  W_SKILL_ROW = 30,
  W_FIRST_SKILL = 31,
  W_SIDE2 = 36,
  W_SIDE2_HUMAN = 37,
  W_SIDE2_COMPUTER = 38,
  W_FIRST_RP = 40,
  W_PREVIOUS = 45,
  W_NEXT = 46,
};

class BattleSelect : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    s = static_cast<battle_select_screen_class*>(battle_select_screen);
    // 99 is none of the states the tests expect, so an untouched next_state can be told from a
    // real change of screen.
    next_state = 99;
    state_changed = 0;
    s->screen_show();
  }
  std::pair<int, int> centre(int index) const {
    const widget& w = s->form[index];
    return {w.x + w.w / 2, w.y + w.h / 2};
  }
  // Goes through the mouse position and the event pump instead of calling the widget's handler, so
  // hit testing and the press and release order are tested as well.
  void click(int index) {
    auto [x, y] = centre(index);
    kvtest::click(x, y);
    kvtest::pump();
  }
  void hover(int index) {
    auto [x, y] = centre(index);
    kvtest::mouse_move(x, y);
    kvtest::pump();
  }
  // Can be null while no help is shown, so tests that read it as a string assert that first.
  const char* help() const { return s->form[W_HELP].text; }
  battle_select_screen_class* s = nullptr;
};

TEST_F(BattleSelect, ABattleIsChosenWithTheMouseAndItsHelpNamesBothRaces) {
  hover(W_FIRST_SLOT_AREA + 1);
  const scenario_info& b = scenario_table[1];
  const std::string expected = std::string("Press to select ") + b.title + ",   (" + race_adjectives[b.first_race] +
                               " vs " + race_adjectives[b.second_race] + ")";
  ASSERT_NE(nullptr, help());
  EXPECT_EQ(expected, help());
  click(W_FIRST_SLOT_AREA + 1);
  EXPECT_EQ(1, game_state.scenario_index);
  EXPECT_STREQ(b.title, s->form[W_TITLE].text);
  // Frames start at widget 1 and click areas at widget 14, so battle 1 has its frame at 2 and its
  // area at 15.
  EXPECT_EQ(1, s->form[2].state);  // the chosen frame is lit
  EXPECT_EQ(0, s->form[1].state);
  EXPECT_EQ(0, s->orders_first_line);
  EXPECT_NE('\0', s->orders_text[0]);
}

TEST_F(BattleSelect, HelpTextsBuiltFromDataAreCut) {
  // The table keeps just the pointer, so this string has to live until the title is put back. At
  // 400 letters the title alone is meant to overfill the help buffer, and the length check leaves
  // one byte for the terminator.
  std::string long_title(400, 'T');
  const char* kept = scenario_table[0].title;
  scenario_table[0].title = long_title.c_str();
  hover(W_FIRST_SLOT_AREA);
  ASSERT_NE(nullptr, help());
  EXPECT_EQ(sizeof s->help_buffer - 1, std::strlen(help()));
  scenario_table[0].title = kept;
}

// Side 2 starts as computer, so one click is enough to leave no human. Begin writes the choice
// into the battle's human array, which is indexed by race and not by side.
TEST_F(BattleSelect, BothSidesComputerStillBegins) {
  click(W_SIDE1 + 2);  // side 1 computer
  EXPECT_EQ(0, s->side_human[0]);
  click(W_BEGIN);
  EXPECT_EQ(MS_BRIEFING, next_state);
  EXPECT_EQ(1, state_changed);
  EXPECT_EQ(0u, game_state.option_bits & OPT_HOTSEAT);
  const scenario_info& b = scenario_table[game_state.scenario_index];
  EXPECT_EQ(0, b.human[b.first_race]);
  EXPECT_EQ(0, b.human[b.second_race]);
}

TEST_F(BattleSelect, BothSidesHumanIsAHotSeatGame) {
  click(W_SIDE2_HUMAN);
  click(W_BEGIN);
  EXPECT_NE(0u, game_state.option_bits & OPT_HOTSEAT);
  const scenario_info& b = scenario_table[game_state.scenario_index];
  EXPECT_EQ(1, b.human[b.first_race]);
  EXPECT_EQ(1, b.human[b.second_race]);
}

// The press arms the action and the release carries it out, even at a point away from the button.
// The press alone must not change the state.
TEST_F(BattleSelect, BeginBattleTakesEffectWhereverTheButtonIsLetGo) {
  auto [x, y] = centre(W_BEGIN);
  kvtest::mouse_move(x, y);
  kvtest::mouse_down(x, y);
  kvtest::pump();
  EXPECT_EQ(0, state_changed);
  kvtest::mouse_move(500, 150);
  kvtest::mouse_up(500, 150);
  kvtest::pump();
  EXPECT_EQ(MS_BRIEFING, next_state);
}

// The background's release runs the pending action only through a widget.
TEST_F(BattleSelect, AReleaseThroughSomethingThatIsNoWidgetIsACheck) {
  // A copy with its magic cleared no longer passes as a widget. The release looks at that just
  // when an action is pending, so the same call passes here and is fatal once Begin is held down.
  widget not_a_widget = s->form[0];
  not_a_widget.magic = 0;
  s->form[0].on_release(&not_a_widget);  // nothing pending: nothing to check
  auto [x, y] = centre(W_BEGIN);
  kvtest::mouse_move(x, y);
  kvtest::mouse_down(x, y);
  kvtest::pump();
  EXPECT_FATAL(3625, s->form[0].on_release(&not_a_widget));
}

TEST_F(BattleSelect, TheOtherButtonsLeaveForTheirScreens) {
  struct Case {
    int widget;
    int32_t state;
    int custom_war;  // after the click; Load forgets the random war
  };
  for (const Case c : {Case{W_LOAD, MS_LOAD_GAME, 0}, Case{W_WAR, MS_WAR_SETUP, 1}, Case{W_EXIT, MS_TITLE, 1}}) {
    state_changed = 0;
    // The previous row's click has left the screen and switched the scroll keys off, so it is
    // shown anew before the next one.
    s->screen_show();
    game_state.custom_war = 1;
    click(c.widget);
    EXPECT_EQ(c.state, next_state) << c.widget;
    EXPECT_EQ(c.custom_war, game_state.custom_war) << c.widget;
    EXPECT_EQ(1, state_changed) << c.widget;
    EXPECT_EQ(nullptr, line_scroll_cb) << c.widget;  // the scroll keys are off
  }
  EXPECT_EQ(1, static_cast<saveload_screen*>(load_screen)->origin);
}

TEST_F(BattleSelect, EnterDoesNothingHere) {
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(0, state_changed);
  EXPECT_EQ(99, next_state);
}

TEST_F(BattleSelect, TheSkillMarkerFollowsTheSkillInForce) {
  // The preferences, read after the screens were built, restored skill 4.
  game_state.ai_skill = 4;
  s->screen_show();
  EXPECT_EQ(4, s->skill_button);
  const shape_table* shapes = load_shape_table("shapes\\battles.shp");
  // The marker is drawn alone on an empty buffer, and just its non-zero pixels are compared with
  // the real screen. What lies behind or around the marker therefore does not matter.
  std::vector<uint8_t> marker(640 * 480, 0);
  // The bitmap and the viewport take the last column and row, 639 and 479, not the width and
  // height.
  bitmap b{marker.data(), 639, 479};
  const viewport vp{&b, 0, 0, 639, 479};
  const widget& row = s->form[W_SKILL_ROW];
  // Skill steps are 18 pixels wide, so skill 4 stands at 18 * 4 = 72, where the comparison window
  // below begins.
  draw_shape(&vp, shapes, 4, row.x + 18 * 4, row.y);
  int matching = 0, drawn = 0;
  for (int y = row.y; y < row.y + 12; ++y)
    for (int x = row.x + 72; x < row.x + 86; ++x)
      if (marker[y * 640 + x]) {
        ++drawn;
        matching += back_buffer.data[y * 640 + x] == marker[y * 640 + x];
      }
  // Without this, a marker with no pixels would count as a full match of 0 and 0.
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(drawn, matching);
  click(W_FIRST_SKILL + 1);
  EXPECT_EQ(1, game_state.ai_skill);
  EXPECT_EQ(1, s->skill_button);
  hover(W_FIRST_SKILL + 3);
  EXPECT_STREQ("Set AI skill level to Commodore", help());
}

TEST_F(BattleSelect, TheStartingRpRow) {
  click(W_FIRST_RP + 4);
  EXPECT_EQ(200, game_state.ai_rp_percent);
  EXPECT_EQ(4, s->rp_button);
  hover(W_FIRST_RP);
  EXPECT_STREQ("Set AI to begin with 50% RPs", help());
}

TEST_F(BattleSelect, RpsOnlyTogglesWithItsHelp) {
  // Read before the click, so the test holds for either starting value. Afterwards the help names
  // the mode now in force.
  const uint32_t before = game_state.option_bits2 & OPT2_RP_ONLY;
  click(W_RP_ONLY);
  EXPECT_NE(before, game_state.option_bits2 & OPT2_RP_ONLY);
  EXPECT_STREQ(before ? "Start with Units" : "Start with RPs only", help());
}

TEST_F(BattleSelect, PagesOfBattles) {
  EXPECT_EQ(0, s->battle_page);
  click(W_PREVIOUS);
  EXPECT_EQ(0, s->battle_page);
  // Five clicks reach the end of up to six pages, and the surplus ones must stay on the last page.
  // Subtracting 1 before the division keeps a full last page from adding an empty one: 16 battles
  // at 8 a page would give 15 / 8 = 1, the second page.
  for (int i = 0; i < 5; ++i) click(W_NEXT);
  EXPECT_EQ((scenario_count - 1) / kBattlesPerPage, s->battle_page);
  click(W_FIRST_SLOT_AREA);
  EXPECT_EQ(s->battle_page * kBattlesPerPage, game_state.scenario_index);
  for (int i = 0; i < 5; ++i) click(W_PREVIOUS);
  EXPECT_EQ(0, s->battle_page);
}

TEST_F(BattleSelect, PageDownJumpsToTheLastPageOfOrdersAndPageUpBack) {
  kvtest::key(SDLK_PAGEDOWN);
  kvtest::pump();
  const int last = s->orders_first_line;
  EXPECT_GT(last, 0);
  // A first line far past the end is pulled back by briefing_page to the last page's first line,
  // which it returns. That gives the expected place without knowing the length of the orders.
  EXPECT_EQ(last, briefing_page(s->orders_side, 10000, s->orders_text, sizeof s->orders_text, kOrdersColumns,
                                kOrdersLines));
  kvtest::key(SDLK_PAGEUP);
  kvtest::pump();
  EXPECT_EQ(0, s->orders_first_line);
}

TEST_F(BattleSelect, ScrollingDownPastTheEndStopsTheRepeat) {
  auto [x, y] = centre(W_DOWN);
  kvtest::mouse_move(x, y);
  kvtest::mouse_down(x, y);
  kvtest::pump();
  EXPECT_EQ(1, s->orders_first_line);
  // Time moves just through the test's clock. The limit of 200 steps keeps a repeat that never
  // stops from hanging the test.
  for (int i = 0; i < 200 && key_repeat_running(); ++i) {
    clock.advance(60);
    pump_events();
  }
  EXPECT_EQ(0, key_repeat_running());
  const int last = s->orders_first_line;
  // The press itself scrolled one line, so more than 1 proves that the repeat went on from there.
  EXPECT_GT(last, 1);
  kvtest::mouse_up(x, y);
  kvtest::pump();
  EXPECT_EQ(0, s->form[W_DOWN].state);  // the arrow is up again
  EXPECT_EQ(0, state_changed);
  // The side's orders button switches the text back to the top.
  click(W_SIDE2);
  EXPECT_EQ(2, s->orders_side);
  EXPECT_EQ(0, s->orders_first_line);
  hover(W_SIDE1);
  const scenario_info& b = scenario_table[game_state.scenario_index];
  EXPECT_EQ(std::string("Press for ") + race_adjectives[b.first_race] + " battle orders", help());
}

TEST_F(BattleSelect, LeavingWhileTheArrowRepeatsStopsIt) {
  auto [x, y] = centre(W_DOWN);
  kvtest::mouse_move(x, y);
  kvtest::mouse_down(x, y);
  kvtest::pump();
  ASSERT_EQ(1, key_repeat_running());
  set_scroll_callbacks(nullptr, nullptr);  // as every leave does
  EXPECT_EQ(0, key_repeat_running());
  // Long enough for a repeat that was still running to come due, and it would then find no
  // callback to call.
  clock.advance(500);
  EXPECT_NO_FATAL(pump_events());
}

TEST_F(BattleSelect, RacesOutsideTheTableAreChecks) {
  const int kept = scenario_table[0].second_race;
  scenario_table[0].second_race = 9;
  EXPECT_FATAL(3803, s->screen_show());
  scenario_table[0].second_race = kept;
  scenario_table[0].first_race = -1;
  // The caller passes in the number of the check, so a bad first race is told from a bad second
  // one, which raised 3803 above.
  EXPECT_FATAL(3802, battle_race_picture(scenario_table[0].first_race, 3802));
  scenario_table[0].first_race = 2;
}

}  // namespace
