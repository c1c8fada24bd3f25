// The purchase screen with synthetic input: the class window and its
// scrolling, the tech arrows, the keys, the help line, buying with RP on the
// marked hexes, installation prices that leave the unit types alone, the
// Neutronium Bomb, and a storm of input.
#include "screens/purchase_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "app/game_state.h"
#include "app/game_text.h"
#include "media/font.h"
#include "rules/deployment.h"
#include "rules/map_click.h"
#include "screens/map_click_actions.h"
#include "tests/screens/battle_fixture.h"
#include "tests/support/fatal.h"
#include "tests/support/input_storm.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "world/tactical_map.h"
#include "world/bldscen.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/space_map_file.h"
#include "world/map_screens.h"
#include "world/rp_amount.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

using P = purchase_screen_class;

class PurchaseScreen : public kvtest::BattleScreenTest {
 protected:
  void SetUp() override {
    kvtest::BattleScreenTest::SetUp();
    purchase_state = purchase_state_record{};
    purchase_init();
    register_map_click_actions();
    s = static_cast<P*>(purchase_screen);
    turn_order_count = 1;
    space_map.turn_index = 0;
    space_map.turn_order[0] = 0;
    set_current_map(&space_map);
    race = players[0].race;
  }
  void TearDown() override {
    set_scroll_callbacks(nullptr, nullptr);
    set_side_scroll_callback(nullptr);
    kvtest::BattleScreenTest::TearDown();
  }
  int frame(int slot) const { return s->form[P::W_SLOTS + 5 * slot].shape_num[0]; }
  int slot_class(int slot) const { return s->form[P::W_SLOTS + 5 * slot + 1].user_value; }
  // The classes the race has on the space map, in order.
  std::vector<int> space_classes() const {
    std::vector<int> out;
    for (int c = 0; c < kSpaceClasses; ++c)
      for (int k = 1; k <= 6; ++k)
        if (space_type_table[race][c][k] >= 0) {
          out.push_back(c);
          break;
        }
    return out;
  }
  P* s = nullptr;
  int race = 0;
};

TEST_F(PurchaseScreen, OpensOnTheRacesLastSixSpaceClassesAndScrollsByRows) {
  const std::vector<int> classes = space_classes();
  ASSERT_GE(classes.size(), 8u);
  purchase_screen->screen_show();
  ASSERT_EQ(purchase_screen, current_screen);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(classes[classes.size() - 6 + k], slot_class(k)) << k;
  EXPECT_EQ(-1, purchase_state.selected_slot);
  click_widget(s, P::W_SCROLL_FORWARD);  // the end of the list: nothing moves
  EXPECT_EQ(classes[classes.size() - 6], slot_class(0));
  click_widget(s, P::W_SCROLL_BACK);
  EXPECT_EQ(classes[classes.size() - 8], slot_class(0));
  for (int i = 0; i < 20; ++i) click_widget(s, P::W_SCROLL_BACK);
  EXPECT_EQ(classes[0], slot_class(0));  // the start of the list: stays
  click_widget(s, P::W_SCROLL_FORWARD);
  EXPECT_EQ(classes[2], slot_class(0));
  // The window keeps its place when the screen opens again.
  purchase_screen->screen_close();
  purchase_screen->screen_show();
  EXPECT_EQ(classes[2], slot_class(0));
}

TEST_F(PurchaseScreen, KeysWithNothingSelectedAndTheSelectionMarksItsHexes) {
  planet_maps[0].owner = race;
  planet_maps[0].space_docks = 1;
  players[0].rp = 100000;
  purchase_screen->screen_show();
  tap(SDLK_DOWN);
  EXPECT_EQ(1, purchase_state.selected_slot);
  EXPECT_EQ(7, frame(1));
  purchase_state.selected_frame = purchase_state.selected_slot = purchase_state.selected_type = -1;
  tap(SDLK_RIGHT);
  EXPECT_EQ(0, purchase_state.selected_slot);
  tap(SDLK_RIGHT);
  EXPECT_EQ(1, purchase_state.selected_slot);
  tap(SDLK_DOWN);
  EXPECT_EQ(3, purchase_state.selected_slot);
  tap(SDLK_LEFT);
  EXPECT_EQ(2, purchase_state.selected_slot);
  tap(SDLK_UP);
  EXPECT_EQ(0, purchase_state.selected_slot);
  const int first = slot_class(0);
  tap(SDLK_UP);  // above the first row: one row of classes back, the slot stays
  EXPECT_EQ(0, purchase_state.selected_slot);
  EXPECT_NE(first, slot_class(0));
  tap(SDLK_PAGEDOWN);
  EXPECT_EQ(first, slot_class(0));
  // A warship's hexes lie around the docked planet.
  int marked = 0;
  for (int h = 0; h <= space_map.last_hex; ++h) marked += is_deploy_hex(h);
  EXPECT_GT(marked, 0);
  // A press on a slot frame selects it; a second press on it changes nothing.
  click_widget(s, P::W_SLOTS + 5 * 4);
  EXPECT_EQ(4, purchase_state.selected_slot);
  EXPECT_EQ(P::W_SLOTS + 20, purchase_state.selected_frame);
}

TEST_F(PurchaseScreen, TechArrowsSkipMissingLevelsAndSelectTheSlot) {
  purchase_screen->screen_show();
  const int c = slot_class(2);
  ASSERT_GE(c, 0);
  // Leave only levels 1, 3 and 6 of the class.
  int saved[kTechSlots];
  std::memcpy(saved, space_type_table[race][c], sizeof saved);
  space_type_table[race][c][2] = space_type_table[race][c][4] = space_type_table[race][c][5] = -1;
  click_widget(s, P::W_SLOTS + 5 * 2 + 3);  // up
  EXPECT_EQ(2, purchase_state.selected_slot);
  EXPECT_EQ(space_type_table[race][c][3], purchase_state.slot_type[2]);
  EXPECT_STREQ("3", s->slot_text[2]);
  click_widget(s, P::W_SLOTS + 5 * 2 + 3);
  click_widget(s, P::W_SLOTS + 5 * 2 + 3);  // no level above 6: unchanged
  EXPECT_EQ(space_type_table[race][c][6], purchase_state.slot_type[2]);
  EXPECT_EQ(5, purchase_state.space_level[race][c]);
  click_widget(s, P::W_SLOTS + 5 * 2 + 4);  // down: 3
  EXPECT_EQ(space_type_table[race][c][3], purchase_state.slot_type[2]);
  EXPECT_EQ(2, s->form[P::W_SLOTS + 5 * 2 + 2].shape_num[0]);
  std::memcpy(space_type_table[race][c], saved, sizeof saved);
}

TEST_F(PurchaseScreen, BuyingOnAMarkedHexWithRpEqualToTheCost) {
  planet_maps[0].owner = race;
  planet_maps[0].space_docks = 1;
  purchase_screen->screen_show();
  click_widget(s, P::W_SLOTS);
  const int t = purchase_state.selected_type;
  ASSERT_GE(t, 0);
  const int cost = unit_types[t].cost;
  players[0].rp = cost;
  // Buyable again with the new RP.
  purchase_screen->screen_show();
  ASSERT_EQ(1, purchase_state.slot_buyable[0]);
  int hex = -1;
  for (int h = 0; h <= space_map.last_hex && hex < 0; ++h)
    if (is_deploy_hex(h)) hex = h;
  ASSERT_GE(hex, 0);
  // An unmarked hex buys nothing.
  EXPECT_EQ(0, buy_unit(purchase_screen, planet_maps[0].planet_hex));
  EXPECT_EQ(cost, players[0].rp);
  hex_click_action(hex, 0);
  EXPECT_EQ(0, players[0].rp);
  ASSERT_NE(nullptr, space_map.hexes[static_cast<size_t>(hex)].ground);
  EXPECT_EQ(t, unit_type_index(space_map.hexes[static_cast<size_t>(hex)].ground->type));
  EXPECT_EQ(cost, players[0].space_rp_spent);
  // Nothing is affordable now: every filled slot turns to the not-buyable frame.
  for (int k = 1; k < 6; ++k)
    if (purchase_state.slot_type[k] >= 0 && unit_types[purchase_state.slot_type[k]].cost > 0) {
      EXPECT_EQ(14, frame(k)) << k;
    }
  EXPECT_STREQ("RP: 0", s->rp_text);
  // Too few RP: nothing happens, no message.
  EXPECT_EQ(0, buy_unit(purchase_screen, hex));
  // The most RP a player can hold fit their line.
  players[0].rp = kMaxRp;
  purchase_screen->screen_show();
  EXPECT_STREQ("RP: 2000000000", s->rp_text);
  const widget& line = s->form[P::W_RP];
  EXPECT_LE(line.text_x + text_width(line.font, s->rp_text), line.w);
}

TEST_F(PurchaseScreen, ShowingInstallationsLeavesEveryUnitTypeAsTheFileHasIt) {
  std::vector<unit_type> before(unit_types, unit_types + num_unit_types);
  purchase_screen->screen_show();
  for (int t = 0; t < num_unit_types; ++t)
    if (unit_types[t].race >= 0 && unit_types[t].installation && !unit_types[t].ground) s->show_unit_stats(t, 0);
  // On a planet as well: the prices there differ.
  set_current_map(&planet_maps[0]);
  for (int t = 0; t < num_unit_types; ++t)
    if (unit_types[t].race >= 0 && unit_types[t].installation && unit_types[t].ground) {
      s->show_unit_stats(t, 0);
      char want[42];
      std::snprintf(want, sizeof want, game_text_entry(74), the_rules.installation_cost(&planet_maps[0], &unit_types[t]));
      EXPECT_STREQ(want, s->cost_text) << t;
    }
  for (int t = 0; t < num_unit_types; ++t)
    EXPECT_EQ(0, std::memcmp(&before[static_cast<size_t>(t)], &unit_types[t], sizeof(unit_type))) << t;
  set_current_map(&space_map);
}

TEST_F(PurchaseScreen, HelpLineOverTheButtonsAndSlots) {
  purchase_screen->screen_show();
  auto hover = [&](int index) {
    const widget& w = s->form[index];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
    return std::string(s->help_text);
  };
  EXPECT_EQ(game_text_entry(446), hover(P::W_EXIT));
  EXPECT_EQ(game_text_entry(447), hover(P::W_STRATEGIC));
  EXPECT_EQ(game_text_entry(450), hover(P::W_SCROLL_BACK));
  EXPECT_EQ(game_text_entry(451), hover(P::W_SCROLL_FORWARD));
  EXPECT_EQ(game_text_entry(448), hover(P::W_SLOTS + 3));
  EXPECT_EQ(game_text_entry(449), hover(P::W_SLOTS + 4));
  players[0].rp = 0;
  const char* reason = nullptr;
  the_rules.purchase_check(&space_map, 0, purchase_state.slot_type[0], &reason);
  EXPECT_EQ(std::string(reason && *reason ? reason : " "), hover(P::W_SLOTS));
  kvtest::mouse_move(322, 120);  // off every button: the line is blank again
  kvtest::pump();
  EXPECT_STREQ(" ", s->help_text);
}

TEST_F(PurchaseScreen, ExitArmsOnPressAndClosesOnTheRelease) {
  purchase_screen->screen_show();
  const widget& w = s->form[P::W_EXIT];
  kvtest::mouse_down(w.x + 5, w.y + 5);
  kvtest::pump();
  EXPECT_EQ(purchase_screen, current_screen);
  kvtest::mouse_up(200, 300);
  kvtest::pump();
  EXPECT_NE(purchase_screen, current_screen);
  EXPECT_EQ(nullptr, line_scroll_cb);
  EXPECT_EQ(nullptr, side_scroll_cb);
  EXPECT_EQ(0u, game_state.option_bits & OPT_STRATEGIC_MAP);
}

TEST_F(PurchaseScreen, ARaceWithFewerThanSixSpaceClassesOrNoGroundClassIsAFatalError) {
  int saved[kSpaceClasses][kTechSlots];
  std::memcpy(saved, space_type_table[3], sizeof saved);
  int kept = 0;
  for (int c = 0; c < kSpaceClasses; ++c) {
    bool any = false;
    for (int k = 1; k <= 6; ++k) any = any || space_type_table[3][c][k] >= 0;
    if (any && ++kept > 5)
      for (int k = 0; k < kTechSlots; ++k) space_type_table[3][c][k] = -1;
  }
  EXPECT_FATAL(4140, purchase_init());
  std::memcpy(space_type_table[3], saved, sizeof saved);
  // Exactly six: the window shows them all and never scrolls.
  kept = 0;
  for (int c = 0; c < kSpaceClasses; ++c) {
    bool any = false;
    for (int k = 1; k <= 6; ++k) any = any || space_type_table[3][c][k] >= 0;
    if (any && ++kept > 6)
      for (int k = 0; k < kTechSlots; ++k) space_type_table[3][c][k] = -1;
  }
  EXPECT_EQ(0, kvtest::fatal_code_of([] { purchase_init(); }));
  players[0].race = 3;
  race = 3;
  purchase_screen->screen_show();
  const int first = slot_class(0);
  for (int k = 0; k < 6; ++k) EXPECT_GE(slot_class(k), 0);
  click_widget(s, P::W_SCROLL_FORWARD);
  click_widget(s, P::W_SCROLL_BACK);
  EXPECT_EQ(first, slot_class(0));
  std::memcpy(space_type_table[3], saved, sizeof saved);
}

TEST_F(PurchaseScreen, AStormOfInputOnTheScreenAndItsMapPane) {
  planet_maps[0].owner = race;
  planet_maps[0].space_docks = 1;
  players[0].rp = 5000;
  purchase_screen->screen_show();
  std::mt19937 rng(120);
  const SDL_Keycode keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_x, SDLK_RETURN};
  for (int i = 0; i < 600; ++i) {
    kvtest::storm_step(rng, clock, keys, std::size(keys));
    ASSERT_EQ(0, kvtest::fatal_code_of([] { pump_events(); })) << i;
    if (current_screen == purchase_screen && rng() % 3 == 0) {
      const int hex = static_cast<int>(rng() % static_cast<unsigned>(space_map.hexes.size() + 20)) - 10;
      ASSERT_EQ(0, kvtest::fatal_code_of([hex] { hex_click_action(hex, 0); })) << i;
    }
    ASSERT_GE(players[0].rp, 0);
    if (current_screen != purchase_screen) purchase_screen->screen_show();
  }
}

}  // namespace
