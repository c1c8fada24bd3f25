// The war setup screen with synthetic input.
#include "screens/war_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "base/game_state.h"
#include "screens/net_screens.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/world_reset.h"

namespace {

// Drives the war setup screen with synthetic mouse input and checks what the clicks leave behind:
// fields of game_state.war_setup, the text of the help widget, and next_state with state_changed.
// The enumerators are indexes into the screen's form, and the fixture turns them into clicks at
// the middle of the widget. Each test starts from the default settings with the screen shown.
// Tests that write the record directly call screen_show() again afterwards, which is also what
// replaces values out of range. The last tests begin real wars, so they look at the players and
// option bits and then reset the world.
enum : int {
  W_HELP = 1,
  W_BEGIN = 2,
  W_BATTLES = 3,
  W_DIPLOMACY_ON = 4,
  W_DIPLOMACY_OFF = 5,
  W_AI_PLUS = 8,
  W_AI_MINUS = 9,
  W_TURNS_PLUS = 13,
  W_TURNS_MINUS = 14,
  W_SHARE_BOX = 20,
  W_ALL_BOX = 21,
  W_EXPANSION_BOX = 22,
  W_NORMAL_BOX = 23,
  W_FIRST_DENSITY = 26,
  W_FIRST_MAPSIZE = 33,
  W_FIRST_EXPERIENCE = 40,
  W_FIRST_SPACE_TECH = 47,
  W_FIRST_GROUND_TECH = 55,
  W_FIRST_RACE = 59,
  // Two widgets per race, human first and computer second: race 3 has 72 and 73, and race 6 ends
  // at 79, just before the RP rows.
  W_FIRST_HUMAN = 66,
  // Five widgets per race. The RP buttons count from offset 1, so the fourth button of race 3 is
  // 80 + 15 + 4 = 99.
  W_FIRST_RP_ROW = 80,
};

class WarSetup : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    s = static_cast<war_setup_screen_class*>(war_setup_screen);
    war_setup_defaults(game_state.war_setup);
    // Reset so that a screen change seen later comes from the test's own clicks.
    next_state = 99;
    state_changed = 0;
    s->screen_show();
  }
  // Hovers first (the help line follows the mouse on the next pass), then clicks.
  void click(int index) {
    hover(index);
    const widget& w = s->form[index];
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  void hover(int index) {
    const widget& w = s->form[index];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  // A null text reads as an empty string, because a std::string must not be built from a null
  // pointer.
  std::string help() const { return s->form[W_HELP].text ? s->form[W_HELP].text : ""; }
  war_setup_record& ws() { return game_state.war_setup; }
  war_setup_screen_class* s = nullptr;
};

// A value out of range gets a fixed replacement, not the nearest limit: ground_turns of 60 and of
// 4 both become 15.
TEST_F(WarSetup, ShowingClampsEachSettingToItsOwnReplacement) {
  struct Case {
    int32_t war_setup_record::*field;
    int32_t value, expected;
  };
  const Case cases[] = {
      {&war_setup_record::ground_turns, 40, 40},     {&war_setup_record::ground_turns, 60, 15},
      {&war_setup_record::ground_turns, 4, 15},      {&war_setup_record::starting_exp, 7, 1},
      {&war_setup_record::starting_exp, -1, 1},      {&war_setup_record::mapsize, 5, 5},
      {&war_setup_record::mapsize, 6, 1},            {&war_setup_record::random_ai_players, 6, 6},
      {&war_setup_record::random_ai_players, 7, 0},  {&war_setup_record::space_tech, 7, 1},
      {&war_setup_record::ground_tech, 5, 1},        {&war_setup_record::expansion, 2, 1},
      {&war_setup_record::diplomacy, -3, 1},         {&war_setup_record::reserved1, 26, 10},
  };
  for (const Case& c : cases) {
    // Restoring the defaults each time leaves the field under test as the only altered one.
    war_setup_defaults(ws());
    ws().*c.field = c.value;
    s->screen_show();
    EXPECT_EQ(c.expected, ws().*c.field) << c.value;
  }
  // RP and human are arrays, whose elements a pointer to an int32_t member cannot name, so they
  // are checked outside the table.
  ws().RP[3] = 9;
  ws().human[2] = 4;
  s->screen_show();
  EXPECT_EQ(4, ws().RP[3]);
  EXPECT_EQ(1, ws().human[2]);
}

TEST_F(WarSetup, RaceButtonsSetPresenceAndPlayerAndRp) {
  click(W_FIRST_HUMAN + 2 * 3);  // race 3 human
  EXPECT_EQ(1, ws().race_present[3]);
  EXPECT_EQ(1, ws().human[3]);
  click(W_FIRST_RACE + 3);  // the name button only clears the present flag
  EXPECT_EQ(0, ws().race_present[3]);
  EXPECT_EQ(1, ws().human[3]);
  // Choosing computer also brings back the present flag that the name button cleared.
  click(W_FIRST_HUMAN + 2 * 3 + 1);  // computer
  EXPECT_EQ(1, ws().race_present[3]);
  EXPECT_EQ(0, ws().human[3]);
  click(W_FIRST_RP_ROW + 5 * 3 + 4);  // fourth RP button
  EXPECT_EQ(4, ws().RP[3]);
  hover(W_FIRST_RP_ROW + 5 * 3 + 3);
  EXPECT_NE(std::string::npos, help().find("begin with 5000 RPs")) << help();
}

// Most rows store the button's offset plus one, so offset 3 gives ground_tech 4. Experience stores
// the offset itself.
TEST_F(WarSetup, RowsTakeTheirChoicesAndRefuseTheHugeMaps) {
  click(W_FIRST_GROUND_TECH + 3);
  click(W_FIRST_SPACE_TECH + 5);
  click(W_FIRST_EXPERIENCE + 0);
  click(W_FIRST_DENSITY + 4);
  click(W_FIRST_MAPSIZE + 2);
  EXPECT_EQ(4, ws().ground_tech);
  EXPECT_EQ(6, ws().space_tech);
  EXPECT_EQ(0, ws().starting_exp);
  EXPECT_EQ(5, ws().density);
  EXPECT_EQ(3, ws().mapsize);
  // Offsets 3 and 4 would be sizes 4 and 5. The click refuses them and keeps 3, although
  // screen_show() accepts a stored 5.
  for (int i : {3, 4}) {
    click(W_FIRST_MAPSIZE + i);
    EXPECT_EQ(3, ws().mapsize);
    EXPECT_EQ("The DOS version is limited to the Large Space Map", help());
  }
  click(W_DIPLOMACY_OFF);
  EXPECT_EQ(0, ws().diplomacy);
  click(W_DIPLOMACY_ON);
  EXPECT_EQ(1, ws().diplomacy);
  click(W_SHARE_BOX);
  EXPECT_EQ(0, ws().genocide);
  click(W_ALL_BOX);
  EXPECT_EQ(1, ws().genocide);
}

// The buttons stop at 25 turns and 5 computer players, tighter than the 40 and 6 that
// screen_show() lets stand.
TEST_F(WarSetup, PlusAndMinusActOnReleaseWithinTheirRanges) {
  ws().ground_turns = 24;
  ws().random_ai_players = 4;
  s->screen_show();
  for (int i = 0; i < 3; ++i) click(W_TURNS_PLUS);
  for (int i = 0; i < 3; ++i) click(W_AI_PLUS);
  EXPECT_EQ(25, ws().ground_turns);
  EXPECT_EQ(5, ws().random_ai_players);
  EXPECT_STREQ("25", s->ground_turns_text);
  // More clicks than the range has steps (20 from 25 down to 5), so the lower limit must hold
  // against the extra ones.
  for (int i = 0; i < 30; ++i) click(W_TURNS_MINUS);
  for (int i = 0; i < 8; ++i) click(W_AI_MINUS);
  EXPECT_EQ(5, ws().ground_turns);
  EXPECT_EQ(0, ws().random_ai_players);
  EXPECT_STREQ("0", s->ai_players_text);
  // A press arms the action; the release anywhere runs it.
  const widget& plus = s->form[W_AI_PLUS];
  kvtest::mouse_down(plus.x + 2, plus.y + 2);
  kvtest::pump();
  EXPECT_EQ(0, ws().random_ai_players);
  kvtest::mouse_up(5, 5);
  kvtest::pump();
  EXPECT_EQ(1, ws().random_ai_players);
}

// The background's release runs the pending action only through a widget.
TEST_F(WarSetup, AReleaseThroughSomethingThatIsNoWidgetIsACheck) {
  // A copy of a real widget with only its magic cleared, so the magic alone can cause the failure.
  widget not_a_widget = s->form[0];
  not_a_widget.magic = 0;
  const widget& plus = s->form[W_AI_PLUS];
  kvtest::mouse_down(plus.x + 2, plus.y + 2);
  kvtest::pump();
  // The handler is called directly because a synthetic mouse release cannot pass it a forged
  // pointer.
  EXPECT_FATAL(3625, s->form[0].on_release(&not_a_widget));
}

TEST_F(WarSetup, ExpansionAllowsAtMostSixHumans) {
  for (int r = 0; r < 6; ++r) click(W_FIRST_HUMAN + 2 * r);
  click(W_EXPANSION_BOX);
  EXPECT_EQ(1, ws().expansion);
  // The seventh human is refused whole: neither the present flag nor the human flag is set.
  click(W_FIRST_HUMAN + 2 * 6);
  EXPECT_EQ(0, ws().race_present[6]);
  EXPECT_EQ(0, ws().human[6]);
  EXPECT_EQ("Maximum of 6 human players allowed in expansion mode", help());
  // Seven humans from the preferences: expansion can go off, not on.
  for (int r = 0; r < 7; ++r) ws().race_present[r] = ws().human[r] = 1;
  s->screen_show();
  // Expansion goes off first, so the 0 after the next click shows a refusal.
  click(W_NORMAL_BOX);
  EXPECT_EQ(0, ws().expansion);
  click(W_EXPANSION_BOX);
  EXPECT_EQ(0, ws().expansion);
  EXPECT_EQ("Expansion mode not allowed with 7 human players", help());
}

TEST_F(WarSetup, BeginWarNeedsTwoActivePlayers) {
  click(W_FIRST_HUMAN);
  click(W_BEGIN);
  EXPECT_EQ(0, state_changed);
  EXPECT_EQ("A war must have 2 or more active players", help());
  // Leaving for the battle selection works with a single active player; only beginning a war needs
  // two.
  click(W_BATTLES);
  EXPECT_EQ(1, state_changed);
  EXPECT_EQ(MS_BATTLE_SELECT, next_state);
}

TEST_F(WarSetup, BeginWarWithTwoHumanRacesStartsAHotSeatWar) {
  ws().mapsize = 1;
  ws().density = 1;
  s->screen_show();
  click(W_FIRST_HUMAN + 2 * 0);
  click(W_FIRST_HUMAN + 2 * 4);
  // Set beforehand so that finding it clear later proves that Begin cleared it.
  game_state.option_bits |= OPT_NETWORK;
  game_state.local_net_slot = -1;
  click(W_BEGIN);
  EXPECT_EQ(1, state_changed);
  EXPECT_EQ(MS_PLAY, next_state);
  EXPECT_EQ(TC_SPACE_INIT, game_state.space_state);
  EXPECT_EQ(0u, game_state.option_bits & OPT_NETWORK);
  EXPECT_NE(0u, game_state.option_bits & OPT_HOTSEAT);
  EXPECT_EQ(0u, game_state.option_bits2 & OPT2_NO_HUMAN);
  int humans = 0;
  for (int p = 0; p < num_players; ++p) {
    humans += players[p].human ? 1 : 0;
    // A player may have no planets; otherwise the first in the list must be the home planet.
    if (players[p].planets) {
      EXPECT_EQ(players[p].planets->planet_index, players[p].home_planet);
    }
  }
  EXPECT_EQ(2, humans);
  EXPECT_EQ(nullptr, s->form[W_HELP].text);
  reset_world();
}

// A war of computers alone: "no human player" is set and computer moves are
// shown.
TEST_F(WarSetup, BeginWarWithComputersOnlySetsNoHumanPlayer) {
  ws().mapsize = 1;
  ws().density = 1;
  s->screen_show();
  click(W_FIRST_HUMAN + 2 * 0 + 1);
  click(W_FIRST_HUMAN + 2 * 4 + 1);
  // The hide and no-human bits start opposite to the values expected after Begin, so the checks
  // cannot pass by leftover state.
  game_state.option_bits |= OPT_HIDE_AI_MOVES;
  game_state.option_bits &= ~OPT_HOTSEAT;
  game_state.option_bits2 &= ~OPT2_NO_HUMAN;
  click(W_BEGIN);
  EXPECT_EQ(MS_PLAY, next_state);
  int humans = 0;
  for (int p = 0; p < num_players; ++p) humans += players[p].human ? 1 : 0;
  EXPECT_EQ(0, humans);
  EXPECT_NE(0u, game_state.option_bits2 & OPT2_NO_HUMAN);
  EXPECT_EQ(0u, game_state.option_bits & OPT_HIDE_AI_MOVES);
  EXPECT_EQ(0u, game_state.option_bits & OPT_HOTSEAT);
  reset_world();
  // Begin set this bit in the global game_state, so it is cleared here to keep it from later
  // tests.
  game_state.option_bits2 &= ~OPT2_NO_HUMAN;
}

}  // namespace
