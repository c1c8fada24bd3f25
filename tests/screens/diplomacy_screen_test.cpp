// The diplomacy screen on a random war, with synthetic input.
#include "screens/diplomacy_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/game_state.h"
#include "base/game_text.h"
#include "base/random.h"
#include "media/bitmap.h"
#include "media/shapes.h"
#include "rules/relations.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "world/map.h"
#include "world/world_reset.h"

namespace {

constexpr int kFirstPanel = 6;
int panel_part(int panel, int part) { return kFirstPanel + 11 * panel + part; }
constexpr int kAmount = 1, kPlus = 2, kMinus = 3, kSend = 4;

class Diplomacy : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    kvtest::start_computer_war("warsmal1");
    current_map = &space_map;
    for (int p = 0; p < num_players; ++p) space_map.turn_order[p] = p;
    turn_order_count = num_players;
    space_map.turn_index = 0;
    viewer = map_current_player(current_map);
    ASSERT_GE(viewer, 0);
    for (int r = 0; r < 7; ++r) game_state.races_met[players[viewer].race][r] = 1;
    d = static_cast<diplomacy_screen_class*>(diplomacy_screen);
    for (auto& row : d->offers)
      for (int32_t& o : row) o = 300;
  }
  void TearDown() override {
    reset_world();
    kvtest::ScreenTest::TearDown();
  }
  void click(int index) {
    const widget& w = d->form[index];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  int32_t& offer(int panel) { return d->offers[players[viewer].race][panel]; }
  int viewer = -1;
  diplomacy_screen_class* d = nullptr;
};

TEST_F(Diplomacy, PanelsShowTheMetRacesStillInTheGame) {
  const int v = players[viewer].race;
  int out_race = -1, unmet_race = -1;
  for (int p = 0; p < num_players; ++p) {
    if (p == viewer) continue;
    if (out_race < 0) {
      out_race = players[p].race;
      players[p].out = 1;
    } else if (unmet_race < 0) {
      unmet_race = players[p].race;
      game_state.races_met[v][unmet_race] = 0;
    }
  }
  d->screen_show();
  EXPECT_EQ(diplomacy_screen, current_screen);
  int filled = 0;
  for (int k = 0; k < kDiplomacyPanels; ++k) {
    EXPECT_NE(out_race, d->slot_races[k]);
    EXPECT_NE(v, d->slot_races[k]);
    if (d->slot_races[k] >= 0) {
      ++filled;
      EXPECT_STREQ("300", d->offer_texts[k]);
    } else {
      EXPECT_STREQ("", d->offer_texts[k]);
    }
  }
  // Seven races: the viewer, one out and one unmet leave four panels
  // (unless the unmet race was seen on the map just now).
  EXPECT_GE(filled, 4);
  EXPECT_LE(filled, 5);
}

TEST_F(Diplomacy, PlusStopsAtTheRpRoundedDownAndOffersReadInThousands) {
  players[viewer].rp = 250;
  d->screen_show();
  click(panel_part(0, kPlus));
  EXPECT_EQ(200, offer(0));
  EXPECT_STREQ("200", d->offer_texts[0]);
  players[viewer].rp = 5000;
  offer(0) = 1100;
  click(panel_part(0, kPlus));
  EXPECT_EQ(1200, offer(0));
  EXPECT_STREQ("1.2K", d->offer_texts[0]);
  for (int i = 0; i < 4; ++i) click(panel_part(0, kMinus));
  EXPECT_STREQ("800", d->offer_texts[0]);
  for (int i = 0; i < 10; ++i) click(panel_part(0, kMinus));
  EXPECT_EQ(0, offer(0));
  EXPECT_STREQ("  0", d->offer_texts[0]);
}

TEST_F(Diplomacy, OfferTextsStayWithinTheirRoom) {
  struct Case {
    int offer;
    const char* text;
  };
  const Case cases[] = {{900, "900"}, {1200, "1.2K"}, {0, "  0"}, {999999, "1000.0K"}, {2147483600, "2147483.6"}};
  for (const Case& c : cases) {
    char text[kOfferTextSize];
    std::memset(text, 'x', sizeof text);
    format_offer(text, c.offer);
    EXPECT_STREQ(c.text, text) << c.offer;
  }
}

TEST_F(Diplomacy, SendingAllRpLowersEveryOfferAndLogsTheGift) {
  players[viewer].rp = 300;
  players[viewer].message_serial = 0;
  space_map.round_counter = 0;
  d->screen_show();
  const int receiver = d->slot_races[0];
  ASSERT_GE(receiver, 0);
  const int receiver_rp = players[race_slot[receiver]].rp;
  const int messages = players[viewer].message_count;
  click(panel_part(0, kSend));
  EXPECT_EQ(0, players[viewer].rp);
  EXPECT_EQ(receiver_rp + 300, players[race_slot[receiver]].rp);
  for (int k = 0; k < kDiplomacyPanels && d->slot_races[k] >= 0; ++k) EXPECT_EQ(0, offer(k)) << k;
  ASSERT_EQ(messages + 1, players[viewer].message_count);
  const std::string line = players[viewer].messages[players[viewer].message_count - 1];
  EXPECT_EQ(0u, line.find("001) Turn 1, Sent 300 RP to ")) << line;
  EXPECT_EQ(1, players[viewer].message_serial);
  EXPECT_EQ("You have 0 resource points left to spend", std::string(d->status_line));
  // With no RP left, Send arms nothing.
  offer(1) = 100;
  click(panel_part(1, kSend));
  EXPECT_EQ(nullptr, d->pressed_button);
  EXPECT_EQ(1, players[viewer].message_serial);
}

TEST_F(Diplomacy, HotSpotsNameTheRelationAndExitGoesBack) {
  d->screen_show();
  const int race = d->slot_races[0];
  ASSERT_GE(race, 0);
  declare_war(players[viewer].race, race);
  const widget& centre = d->form[panel_part(0, 10)];
  kvtest::mouse_move(centre.x + 5, centre.y + 5);
  kvtest::pump();
  EXPECT_EQ(0u, std::string(d->status_line).find("Currently At War with the ")) << d->status_line;
  click(4);
  EXPECT_NE(diplomacy_screen, current_screen);
}

// The help line of plus and minus under the mouse: plus says whether 100
// more can be offered, minus speaks only while something is offered.
TEST_F(Diplomacy, PlusAndMinusExplainThemselves) {
  struct Case {
    int rp, offer, part;
    int entry;  // -1: an empty line
  };
  const Case cases[] = {{1000, 300, kPlus, 384}, {400, 300, kPlus, 384}, {399, 300, kPlus, 385},
                        {1000, 300, kMinus, 386}, {1000, 0, kMinus, -1}};
  d->screen_show();
  ASSERT_GE(d->slot_races[0], 0);
  for (const Case& c : cases) {
    players[viewer].rp = c.rp;
    offer(0) = c.offer;
    kvtest::mouse_move(1, 1);
    kvtest::pump();
    const widget& w = d->form[panel_part(0, c.part)];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
    EXPECT_EQ(c.entry < 0 ? "" : std::string(game_text[c.entry]), std::string(d->slot_line))
        << c.rp << " " << c.offer << " " << c.part;
  }
}

// The log scrolls back to its first line and forward until its last seven
// lines show.
TEST_F(Diplomacy, TheMessageLogScrollsWithinItsLines) {
  player& p = players[viewer];
  p.message_count = 10;
  for (int i = 0; i < 10; ++i) p.messages[i] = "line " + std::to_string(i);
  p.first_message_shown = 3;
  d->screen_show();
  for (int i = 0; i < 5; ++i) click(2);  // older
  EXPECT_EQ(0, p.first_message_shown);
  for (int i = 0; i < 5; ++i) click(3);  // newer
  EXPECT_EQ(10 - MESSAGE_LINES_SHOWN, p.first_message_shown);
}

// Each panel's two markers on the relation scale: frame 0 where the relation
// stands, frame 1 where the offer would take it (a tenth of the offer, held
// within plus and minus the attitude); the attitude sets their height.
TEST_F(Diplomacy, MarkersShowTheRelationAndWhereTheOfferTakesIt) {
  struct Case {
    int panel, attitude, relation, offer;
    int x0, x1, y;  // the relation's and the offer's marker, their row
  };
  const Case cases[] = {
      {0, 100, -200, 2000, 83, 117, 90},   // the offer brings it to 0
      {0, 60, -60, 5000, 107, 127, 77},    // held at the attitude
      {0, 0, 0, 0, 117, 117, 59},          // both on the middle mark
      {0, 50, -200, 0, 83, 109, 74},       // held at minus the attitude
      {4, 100, -100, 0, 310, 310, 237},    // second row, second column
      {1, 100, -100, 3000, 310, 344, 90},  // second column, held at 100
  };
  const int v = players[viewer].race;
  for (const Case& c : cases) {
    d->screen_show();
    const int race = d->slot_races[c.panel];
    if (race < 0) continue;
    diplomacy_cell& cell = relation_cell(v, race);
    cell.attitude = c.attitude;
    cell.relation = c.relation;
    offer(c.panel) = c.offer;
    d->screen_show();
    const auto marker_at = [&](int frame, int x, int y) {
      return kvtest::back_buffer_holds([&] { draw_shape(&screen_viewport, d->markers, frame, x, y); });
    };
    EXPECT_TRUE(marker_at(1, c.x1, c.y)) << c.panel << " " << c.relation << " " << c.offer;
    if (c.x0 != c.x1) {
      EXPECT_TRUE(marker_at(0, c.x0, c.y)) << c.panel << " " << c.relation;
      EXPECT_FALSE(marker_at(1, c.x0, c.y)) << c.panel << " " << c.relation;
    }
    EXPECT_FALSE(marker_at(1, c.x1 + 2, c.y)) << c.panel;
    EXPECT_FALSE(marker_at(1, c.x1, c.y + 2)) << c.panel;
  }
  ASSERT_GE(d->slot_races[1], 0);
}

}  // namespace
