// The purchase screen with synthetic input: the class window and its
// scrolling, the tech arrows, the keys, the help line, buying with RP on the
// marked hexes, installation prices that leave the unit types alone, the
// Neutronium Bomb, and a storm of input.
#include "screens/purchase_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "media/font.h"
#include "rules/deployment.h"
#include "rules/map_click.h"
#include "screens/map_click_actions.h"
#include "tests/screens/battle_fixture.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/hidden_ship.h"
#include "tests/support/input_storm.h"
#include "tests/support/ready_unit.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "world/tactical_map.h"
#include "world/bldscen.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/space_map_file.h"
#include "world/map_screens.h"
#include "world/rp_amount.h"
#include "world/sight.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

using P = purchase_screen_class;

// Ground classes.
constexpr int kMilArtillery = 4, kMilInfantry = 8, kMilitaryComplex = 21;

class PurchaseScreen : public kvtest::BattleScreenTest {
 protected:
  void SetUp() override {
    kvtest::BattleScreenTest::SetUp();
    kvtest::side_zero_on_the_space_map();
    register_map_click_actions();
    s = static_cast<P*>(purchase_screen);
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
  // Side 0 to move on its planet, where it has two cities and a Military
  // Complex of its own; the class window opens on the militia. False when
  // the data has no site for the complex.
  bool on_own_planet_with_a_complex() {
    map_record& p = planet_maps[0];
    if (p.owner != race) return false;
    p.turn_order[0] = 0;
    p.turn_index = 0;
    set_current_map(&p);
    players[0].rp = 100000;
    int complex_type = -1;
    for (int k = 1; k <= 6 && complex_type < 0; ++k) complex_type = ground_type_table[race][kMilitaryComplex][k];
    int site = -1;
    for (int h = 0; h <= p.last_hex && site < 0; ++h)
      if (military_complex_site_ok(&p, h, 1)) site = h;
    if (complex_type < 0 || site < 0) return false;
    kvtest::ready_unit(p, site, complex_type);
    purchase_state.first_ground_class[race] = kMilArtillery;
    return true;
  }
  // The slot showing a class that passes the test, or -1.
  template <typename Test>
  int slot_where(Test test) const {
    for (int k = 0; k < 6; ++k)
      if (purchase_state.slot_type[k] >= 0 && test(unit_types[purchase_state.slot_type[k]])) return k;
    return -1;
  }
  static bool militia(const unit_type& t) {
    return t.ground && (t.unit_class == kMilInfantry || t.unit_class == kMilArtillery);
  }
  static bool placed_by_a_complex(const unit_type& t) {
    return t.ground && !t.installation && !militia(t) && t.unit_class != kGroundClassNeutroniumBomb;
  }
  static std::vector<int> hexes_where(const map_record& m, bool (*test)(const map_record&, int)) {
    std::vector<int> out;
    for (int h = 0; h <= m.last_hex; ++h)
      if (test(m, h)) out.push_back(h);
    return out;
  }
  static bool tinted(const map_record& m, int h) { return m.view->cells[static_cast<size_t>(h)].tint; }
  static bool deploy(const map_record& m, int h) { return is_deploy_hex_on_map(&m, h) != 0; }
  void hover(int index) {
    const widget& w = s->form[index];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  // The lowest tech level's type of a row of the type tables (-1 none).
  static int first_level(const int (&levels)[kTechSlots]) {
    for (int k = 1; k <= 6; ++k)
      if (levels[k] >= 0) return levels[k];
    return -1;
  }
  // The type chosen in the first slot as buyable, on the shown screen.
  static void choose(int type) {
    purchase_screen->screen_show();
    purchase_state.selected_slot = 0;
    purchase_state.slot_buyable[0] = 1;
    purchase_state.selected_type = type;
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

// A Recon bought on the space map within range of an enemy Subether Ship in
// sight shows that ship at once.
TEST_F(PurchaseScreen, ABoughtReconShowsTheSubetherShipInItsRange) {
  constexpr int kRecon = 13, kSubether = 15;
  planet_maps[0].owner = race;
  planet_maps[0].space_docks = 1;
  const int recon = first_level(space_type_table[race][kRecon]);
  ASSERT_GE(recon, 0);
  int subether = -1;
  for (int s = 1; s < num_players && subether < 0; ++s)
    subether = kvtest::first_space_design(players[s].race, kSubether);
  ASSERT_GE(subether, 0);
  race_spot_all(0);
  choose(recon);
  mark_deploy_hexes(0, &unit_types[recon], &space_map);
  int bought_at = -1, hidden_at = -1;
  for (int h = 0; h <= space_map.last_hex && hidden_at < 0; ++h)
    if (is_deploy_hex(h) && space_map.hexes[static_cast<size_t>(h)].ground == nullptr) {
      bought_at = h;
      hidden_at = kvtest::concealed_hex_near(0, h, unit_types[recon].spotting);
    }
  ASSERT_GE(hidden_at, 0);
  new_unit(&space_map, hidden_at, subether);
  ASSERT_EQ(0, the_rules.can_see_hex(&space_map, hidden_at));
  players[0].rp = unit_types[recon].cost;
  hex_click_action(bought_at, 0);
  ASSERT_NE(nullptr, space_map.hexes[static_cast<size_t>(bought_at)].ground);
  EXPECT_EQ(1, the_rules.can_see_hex(&space_map, hidden_at));
  EXPECT_TRUE(space_map.view->cells[static_cast<size_t>(hidden_at)].units_visible);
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

// A Space Dock bought on the space map costs the price of the planet next to
// the hex clicked: 100 RP by a planet of terrain sets 1 to 3, else 50.
TEST_F(PurchaseScreen, ASpaceDockCostsThePriceOfThePlanetNextToItsHex) {
  const int dock = first_level(space_type_table[race][kSpaceClassSpaceDock]);
  ASSERT_GE(dock, 0);
  map_record& p = planet_maps[0];
  p.owner = race;
  p.flags |= 1u << 2;  // a Space Dock may be built by it
  struct Case {
    int terrain, price;
  };
  for (const Case c : {Case{2, 100}, Case{4, 50}}) {
    p.terrain_set = c.terrain;
    p.space_docks = 0;
    choose(dock);
    mark_deploy_hexes(0, &unit_types[dock], &space_map);
    mark_space_dock_sites(&p, &unit_types[dock], 0, 0);
    int hex = -1;
    for (int h = 0; h <= space_map.last_hex && hex < 0; ++h)
      if (is_deploy_hex(h) && the_rules.planet_adjacent_to_hex(h) == &p) hex = h;
    ASSERT_GE(hex, 0) << c.terrain;
    players[0].rp = 1000;
    EXPECT_EQ(1, buy_unit(purchase_screen, hex)) << c.terrain;
    EXPECT_EQ(1000 - c.price, players[0].rp) << c.terrain;
  }
}

// On a planet the class window never offers the BioDomes (classes 15 to
// 17), whatever the race could buy.
TEST_F(PurchaseScreen, APlanetsClassWindowLeavesOutTheBioDomes) {
  // Every BioDome class is given a type for the test, put back afterwards.
  struct Restore {
    int race;
    int rows[3][kTechSlots];
    explicit Restore(int r) : race(r) { std::memcpy(rows, &ground_type_table[r][15], sizeof rows); }
    ~Restore() { std::memcpy(&ground_type_table[race][15], rows, sizeof rows); }
  } restore(race);
  for (int c = 15; c <= 17; ++c)
    for (int k = 1; k <= 6; ++k)
      if (ground_type_table[race][c][k] < 0) ground_type_table[race][c][k] = ground_type_table[race][15][1] >= 0
                                                                               ? ground_type_table[race][15][1]
                                                                               : ground_type_table[race][18][1];
  bool available = false;
  for (int c = 15; c <= 17; ++c) available |= ground_type_table[race][c][1] >= 0;
  ASSERT_TRUE(available);
  planet_maps[0].owner = race;
  set_current_map(&planet_maps[0]);
  purchase_screen->screen_show();
  for (int i = 0; i < 20; ++i) click_widget(s, P::W_SCROLL_BACK);
  std::vector<int> seen;
  for (int i = 0; i < 20; ++i) {
    for (int k = 0; k < 6; ++k) seen.push_back(slot_class(k));
    click_widget(s, P::W_SCROLL_FORWARD);
  }
  ASSERT_FALSE(seen.empty());
  for (int c : seen) EXPECT_TRUE(c < 15 || c > 17) << c;
  set_current_map(&space_map);
}

// The Neutronium Bomb is bought on any hex of the planet, marked or not: its
// price is paid and it goes off there.
TEST_F(PurchaseScreen, TheNeutroniumBombIsBoughtOnAnyHex) {
  const int bomb = first_level(ground_type_table[race][kGroundClassNeutroniumBomb]);
  ASSERT_GE(bomb, 0);
  map_record& p = planet_maps[0];
  set_current_map(&p);
  choose(bomb);
  reset_deploy_hexes();
  const int hex = p.last_hex / 2;
  ASSERT_FALSE(is_deploy_hex(hex));
  // A unit of the other side on the hex goes up with it.
  const int trooper = first_level(ground_type_table[players[1].race][5]);
  ASSERT_GE(trooper, 0);
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* victim = new_unit(&p, hex, trooper);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  const int32_t victim_id = victim->id;
  players[0].rp = unit_types[bomb].cost + 7;
  game_state.option_bits2 |= OPT2_FAST_MODE;  // the blast's pauses pass at once
  EXPECT_EQ(1, buy_unit(purchase_screen, hex));
  game_state.option_bits2 &= ~OPT2_FAST_MODE;
  EXPECT_EQ(7, players[0].rp);
  EXPECT_EQ(unit_types[bomb].cost, players[0].ground_rp_spent);
  EXPECT_TRUE(!victim->live() || victim->id != victim_id);
  EXPECT_EQ(nullptr, p.hexes[static_cast<size_t>(hex)].ground);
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

// On a planet the map shows, with nothing selected, no placement hexes; with
// a slot selected, that type's placement hexes and no others.
TEST_F(PurchaseScreen, OnAPlanetOnlyTheSelectedSlotsPlacementHexesAreHighlighted) {
  ASSERT_TRUE(on_own_planet_with_a_complex());
  map_record& p = planet_maps[0];
  const std::vector<int> before = hexes_where(p, tinted);
  purchase_screen->screen_show();
  ASSERT_EQ(purchase_screen, current_screen);
  EXPECT_EQ(-1, purchase_state.selected_slot);
  EXPECT_EQ(before, hexes_where(p, tinted));
  for (int k = 0; k < 6; ++k) {
    if (purchase_state.slot_type[k] < 0 || !purchase_state.slot_buyable[k]) continue;
    SCOPED_TRACE(k);
    click_widget(s, P::W_SLOTS + 5 * k);
    ASSERT_EQ(k, purchase_state.selected_slot);
    std::vector<int> shown = before;
    for (int h : hexes_where(p, deploy))
      if (!std::binary_search(before.begin(), before.end(), h)) shown.push_back(h);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, hexes_where(p, tinted));
  }
}

// Hovering a slot explains it on the help line and leaves the selected slot's
// placement hexes as they were: an AFV is bought only beside its complex.
TEST_F(PurchaseScreen, HoveringAMilitiaSlotLeavesTheSelectedTypesPlacementHexes) {
  ASSERT_TRUE(on_own_planet_with_a_complex());
  map_record& p = planet_maps[0];
  purchase_screen->screen_show();
  const int militia_slot = slot_where(militia);
  const int afv_slot = slot_where(placed_by_a_complex);
  ASSERT_GE(militia_slot, 0);
  ASSERT_GE(afv_slot, 0);
  click_widget(s, P::W_SLOTS + 5 * afv_slot);
  ASSERT_EQ(afv_slot, purchase_state.selected_slot);
  const std::vector<int> afv_hexes = hexes_where(p, deploy);
  ASSERT_FALSE(afv_hexes.empty());
  hover(P::W_SLOTS + 5 * militia_slot);
  EXPECT_STREQ(game_text_entry(452), s->help_text);  // "Purchase within 2 hexes of a city"
  EXPECT_EQ(afv_hexes, hexes_where(p, deploy));
  // A click beside a city but away from the complex buys nothing.
  const int rp = players[0].rp;
  uint16_t militia_hexes[MAX_HEXES];
  const int n = the_rules.list_placement_hexes(0, &unit_types[purchase_state.slot_type[militia_slot]], &p, militia_hexes);
  for (int i = 0; i < n; ++i) {
    const int h = militia_hexes[i];
    if (std::binary_search(afv_hexes.begin(), afv_hexes.end(), h)) continue;
    hex_click_action(h, 0);
    EXPECT_EQ(nullptr, p.hexes[static_cast<size_t>(h)].ground) << h;
  }
  EXPECT_EQ(rp, players[0].rp);
}

// What the six slots show on the screen: their frames, pictures and levels.
std::vector<int> shown_slots(const P* s) {
  std::vector<int> pixels;
  for (int k = 0; k < 6; ++k) {
    const widget& w = s->form[P::W_SLOTS + 5 * k];
    for (int y = w.y; y < w.y + w.h; ++y)
      for (int x = w.x; x < w.x + w.w; ++x) pixels.push_back(kvtest::shown_pixel(x, y));
  }
  return pixels;
}

TEST_F(PurchaseScreen, AfterAPurchaseTheSixSlotsStillShowTheirPictures) {
  planet_maps[0].owner = race;
  planet_maps[0].space_docks = 1;
  players[0].rp = 100000;
  purchase_screen->screen_show();
  click_widget(s, P::W_SLOTS);
  ASSERT_EQ(0, purchase_state.selected_slot);
  int hex = -1, x = 0, y = 0;
  for (int h = 0; h <= space_map.last_hex && hex < 0; ++h)
    if (is_deploy_hex(h) && kvtest::point_of_hex(h, &x, &y)) hex = h;
  ASSERT_GE(hex, 0);
  kvtest::mouse_move(x, y);  // the pointer off the slots
  kvtest::pump();
  const std::vector<int> before = shown_slots(s);
  kvtest::click(x, y);
  kvtest::pump();
  ASSERT_NE(nullptr, space_map.hexes[static_cast<size_t>(hex)].ground);
  EXPECT_LT(players[0].rp, 100000);
  EXPECT_TRUE(before == shown_slots(s));
}

}  // namespace
