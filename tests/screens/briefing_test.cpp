// The briefing screen with synthetic input.
#include "screens/briefing.h"

#include <gtest/gtest.h>

#include <string>

#include "base/game_state.h"
#include "media/display.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/world_reset.h"

namespace {

// Indexes into the briefing form. They must follow the order of its widgets.
enum : int { W_LEFT = 1, W_RIGHT = 2, W_TITLE = 3, W_TEXT = 4, W_UP = 5, W_DOWN = 6, W_HELP = 7, W_BEGIN = 8 };

class Briefing : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    b = static_cast<briefing_screen_class*>(briefing_screen);
    // The screen keeps its side and line from one showing to the next, so both are put back before
    // it is shown, or a test would start where the last one stopped.
    b->shown_side = 1;
    b->first_line = 0;
    game_state.scenario_index = 0;
    next_state = 99;
    state_changed = 0;
    b->screen_show();
  }
  void TearDown() override {
    // Starting a battle builds its planets and units, which must not reach the next test.
    reset_world();
    kvtest::ScreenTest::TearDown();
  }
  std::pair<int, int> centre(int index) const {
    const widget& w = b->form[index];
    return {w.x + w.w / 2, w.y + w.h / 2};
  }
  void click(int index) {
    auto [x, y] = centre(index);
    kvtest::click(x, y);
    kvtest::pump();
  }
  // The page as the screen composes it for a side from a first line.
  std::string page(int side, int first) {
    // The same size as the screen's own buffer, so that a long page would be cut at the same place
    // in both.
    char text[sizeof b->text];
    briefing_page(side, first, text, sizeof text, kBriefingColumns, kBriefingLines);
    return text;
  }
  briefing_screen_class* b = nullptr;
};

TEST_F(Briefing, ShowsTheChosenBattle) {
  EXPECT_STREQ(scenario_table[0].title, b->title->text);
  EXPECT_EQ(page(1, 0), b->text);
  EXPECT_EQ(briefing_portrait(scenario_table[0].first_race), b->form[W_LEFT].shape_num[0]);
  EXPECT_EQ(briefing_portrait(scenario_table[0].second_race), b->form[W_RIGHT].shape_num[0]);
}

TEST_F(Briefing, PortraitsSwitchTheSideAndTheFirstLineReturnsToTheTop) {
  kvtest::key(SDLK_DOWN);
  // Let go before the pump, so the key scrolls exactly one line and no repeat is left running.
  kvtest::key_up(SDLK_DOWN);
  kvtest::pump();
  EXPECT_EQ(1, b->first_line);
  click(W_LEFT);  // the side shown: the place is kept
  EXPECT_EQ(1, b->first_line);
  click(W_RIGHT);
  EXPECT_EQ(2, b->shown_side);
  EXPECT_EQ(0, b->first_line);
  EXPECT_EQ(page(2, 0), b->text);
  EXPECT_EQ(nullptr, b->pressed_widget);  // a portrait has no release
  // The mouse goes back to the left portrait because the help line follows what is under it.
  kvtest::mouse_move(centre(W_LEFT).first, centre(W_LEFT).second);
  kvtest::pump();
  EXPECT_STREQ("Press for battle orders", b->help_line->text);
}

TEST_F(Briefing, PageDownAndPageUp) {
  kvtest::key(SDLK_PAGEDOWN);
  kvtest::pump();
  const int last = b->first_line;
  EXPECT_GT(last, 0);
  EXPECT_EQ(page(1, last), b->text);
  kvtest::key(SDLK_PAGEUP);
  kvtest::pump();
  EXPECT_EQ(0, b->first_line);
}

TEST_F(Briefing, HoldingTheDownArrowAtTheEndStopsTheRepeatAndKeepsItPressed) {
  auto [x, y] = centre(W_DOWN);
  kvtest::mouse_move(x, y);
  kvtest::mouse_down(x, y);
  kvtest::pump();
  // scroll_held is separate from the repeat: the repeat ends when the text does, while the arrow
  // counts as held until the button is let go.
  EXPECT_EQ(1, b->scroll_held);
  for (int i = 0; i < 200 && key_repeat_running(); ++i) {
    clock.advance(60);
    pump_events();
  }
  EXPECT_EQ(0, key_repeat_running());
  EXPECT_GT(b->first_line, 0);
  EXPECT_EQ(b->form + W_DOWN, b->pressed_widget);  // drawn pressed until the release
  kvtest::mouse_up(x, y);
  kvtest::pump();
  EXPECT_EQ(0, b->scroll_held);
  EXPECT_EQ(nullptr, b->pressed_widget);
}

TEST_F(Briefing, AnotherBattleKeepsTheSideAndTheClampedPlace) {
  click(W_RIGHT);
  kvtest::key(SDLK_PAGEDOWN);
  kvtest::pump();
  const int last = b->first_line;
  game_state.scenario_index = 3;
  b->screen_show();
  EXPECT_EQ(2, b->shown_side);
  // The expected place is the old line, limited to the length of battle 3's orders for side 2. It
  // drops to their last page if they are shorter and stays as it was if they are not.
  EXPECT_EQ(briefing_page(2, last, b->text, sizeof b->text, kBriefingColumns, kBriefingLines), b->first_line);
  EXPECT_STREQ(scenario_table[3].title, b->title->text);
}

TEST_F(Briefing, ABattleWithoutOrdersShowsAnEmptyBoxAndRefusesToScroll) {
  reset_battle_texts();
  b->screen_show();
  // A box without orders holds one space, not an empty string.
  EXPECT_STREQ(" ", b->text);
  kvtest::key(SDLK_DOWN);
  kvtest::key_up(SDLK_DOWN);
  kvtest::key(SDLK_PAGEDOWN);
  kvtest::pump();
  EXPECT_EQ(0, b->first_line);
  EXPECT_EQ(0, key_repeat_running());
}

// Enter does more than change the state: the battle's world is built at once, so planets exist and
// the empty-world bit is off before play begins. The scroll callbacks are gone too, so the arrow
// keys no longer reach this screen.
TEST_F(Briefing, EnterStartsTheBattle) {
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(MS_PLAY, next_state);
  EXPECT_EQ(1, state_changed);
  EXPECT_EQ(TC_SPACE_INIT, game_state.space_state);
  EXPECT_GT(num_planet_maps, 0);
  EXPECT_EQ(0u, game_state.option_bits & OPT_WORLD_EMPTY);
  EXPECT_EQ(nullptr, line_scroll_cb);
}

TEST_F(Briefing, BeginBattleStartsItOnRelease) {
  auto [x, y] = centre(W_BEGIN);
  kvtest::mouse_move(x, y);
  kvtest::mouse_down(x, y);
  kvtest::pump();
  // The press just arms the button and shows its help; the battle starts when the mouse is let go.
  EXPECT_EQ(0, state_changed);
  EXPECT_STREQ("Begin Battle", b->help_line->text);
  kvtest::mouse_up(x, y);
  kvtest::pump();
  EXPECT_EQ(MS_PLAY, next_state);
}

// Needs no screen, since the portrait number depends on the race alone. Races 0 to 6 are valid,
// and 7 is the first one refused.
TEST(BriefingPortraits, RacesOutsideTheTableAreChecks) {
  EXPECT_EQ(22, briefing_portrait(0));
  EXPECT_EQ(42, briefing_portrait(6));
  EXPECT_FATAL(3918, briefing_portrait(7));
}

}  // namespace
