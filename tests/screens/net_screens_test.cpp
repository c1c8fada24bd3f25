// The network screens and the message log with the empty network hooks.
#include "screens/net_screens.h"

#include <gtest/gtest.h>

#include <string>

#include "base/game_state.h"
#include "screens/net_message_log.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "world/map.h"

namespace {

// Positions in the connect screen's form array, used by the tests to find what to press. The
// service cells are a run of kNetCells entries from kFirstCell, so cell k is form[8 + k].
constexpr int kCreate = 3, kName = 7, kFirstCell = 8, kOk = 14, kCancel = 15, kHelp = 16;

class NetConnect : public kvtest::ScreenTest {
 protected:
  // The screen object is shared by the tests, and one of them leaves origin at 1, so each field is
  // set again here. They are set before screen_show so that the screen opens with these values.
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    c = static_cast<net_connect_screen_class*>(net_connect_screen);
    c->origin = 0;
    c->create = 1;
    c->selected_service = -1;
    c->sessions_phase = 0;
    game_state.net_game_name[0] = 0;
    c->screen_show();
  }
  // Presses the middle of the widget and pumps, so the press has been handled before the caller
  // checks anything.
  void click(int index) {
    const widget& w = c->form[index];
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  // A null text reads as an empty string, because a std::string must not be built from a null
  // pointer.
  std::string help() const { return c->form[kHelp].text ? c->form[kHelp].text : ""; }
  net_connect_screen_class* c = nullptr;
};

TEST_F(NetConnect, WithoutServicesOkAsksForOneAndCancelGoesBack) {
  // With no services the cells have no press handler, so the click below leaves selected_service
  // at -1.
  for (int k = 0; k < kNetCells; ++k) EXPECT_EQ(nullptr, c->form[kFirstCell + k].on_press);
  click(kFirstCell);
  EXPECT_EQ(-1, c->selected_service);
  click(kOk);
  EXPECT_EQ(net_connect_screen, current_screen);
  EXPECT_EQ("A service, such as TCP, must be selected.", help());
  click(kCancel);
  EXPECT_EQ(war_setup_screen, current_screen);
  // origin decides where Cancel leads: 0 to the war setup, 1 to the battle selection.
  c->origin = 1;
  c->screen_show();
  click(kCancel);
  EXPECT_EQ(battle_select_screen, current_screen);
}

TEST_F(NetConnect, TheGameNameIsTypedIntoItsField) {
  click(kName);
  EXPECT_EQ(1, entry_open);
  kvtest::type_text("Armada of a very long name");
  kvtest::pump();
  click(kCreate);  // any other press completes the name
  EXPECT_EQ(0, entry_open);
  // The field keeps the first 12 of the 26 typed characters, the trailing space included.
  EXPECT_EQ("Armada of a ", std::string(game_state.net_game_name));
  EXPECT_EQ(1, c->create);
}

TEST_F(NetConnect, TheMainLoopShowsItInItsState) {
  next_state = MS_NET_CONNECT;
  c->origin = 0;
  net_connect_screen->screen_show();
  EXPECT_EQ(net_connect_screen, current_screen);
  EXPECT_EQ(1, menu_music_screen());
}

TEST_F(NetConnect, ThePlayerSetupListsTheSevenRacesOfAWar) {
  auto* p = static_cast<net_players_screen_class*>(net_players_screen);
  p->battle = 0;
  p->screen_show();
  EXPECT_EQ(net_players_screen, current_screen);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(k, players[k].race);
    EXPECT_EQ(1, p->editable[k]);
  }
  // OK without enough players: only the creator may start, and it needs two humans.
  const widget& ok = p->form[37];
  kvtest::mouse_move(ok.x + 3, ok.y + 3);
  kvtest::pump();
  kvtest::click(ok.x + 3, ok.y + 3);
  kvtest::pump();
  EXPECT_EQ("Cannot start game - not enough players joined", std::string(p->form[39].text ? p->form[39].text : ""));
  const widget& cancel = p->form[38];
  kvtest::click(cancel.x + 3, cancel.y + 3);
  kvtest::pump();
  EXPECT_EQ(war_setup_screen, current_screen);
}

TEST(NetMessageLog, TheEleventhMessageReplacesTheOldest) {
  net_message_log log;
  net_log_reset(&log);
  // game_state is global and this test has no fixture, so the bits are saved here and put back
  // before the ASSERT, which could otherwise return with OPT_NETWORK still set.
  const uint32_t bits = game_state.option_bits;
  net_log_add(&log, 0, 2, "not in a network game");
  EXPECT_TRUE(log.messages.empty());
  game_state.option_bits |= OPT_NETWORK;
  // Eleven messages, 0 to 10, go into a log that holds ten: message 0 drops out and message 1
  // becomes the front. The third argument runs from -1 to 7 and then starts again.
  for (int i = 0; i < 11; ++i) net_log_add(&log, i % 2, i % 9 - 1, ("message " + std::to_string(i)).c_str());
  game_state.option_bits = bits;
  ASSERT_EQ(10u, log.messages.size());
  EXPECT_EQ("message 1", log.messages.front().text);
  EXPECT_EQ("message 10", log.messages.back().text);
  net_log_reset(&log);
  EXPECT_TRUE(log.messages.empty());
  EXPECT_EQ(1, log.state);
}

}  // namespace
