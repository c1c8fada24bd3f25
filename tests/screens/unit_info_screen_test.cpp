// The unit and ship information screens with synthetic input: the own unit
// and its panel, stepping through the own units, another side's unit and
// the close that selects the own unit again, the warship picture that opens
// the ship information and comes back, the ship screen's steps by level,
// class and race, and storms of input on both.
#include "screens/unit_info_screen.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "media/movie_pane.h"
#include "rules/landing.h"
#include "rules/map_click.h"
#include "screens/map_click_actions.h"
#include "screens/ship_info_screen.h"
#include "screens/transport_screen.h"
#include "tests/screens/battle_fixture.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/input_storm.h"
#include "tests/support/ready_unit.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

using U = unit_info_screen_class;
using S = ship_info_screen_class;

class UnitInfoScreen : public kvtest::BattleScreenTest {
 protected:
  void SetUp() override {
    kvtest::BattleScreenTest::SetUp();
    register_map_click_actions();
    u = static_cast<U*>(unit_info_screen);
    sh = static_cast<S*>(ship_info_screen);
    turn_order_count = 1;
    space_map.turn_index = 0;
    space_map.turn_order[0] = 0;
    set_current_map(&space_map);
    race = players[0].race;
    for (int i = 0; i < num_unit_types; ++i) {
      const unit_type& t = unit_types[i];
      if (t.race < 0) break;
      if (t.race != race) continue;
      if (!t.ground && !t.installation && t.capacity > 0 && transport_type < 0) transport_type = i;
      if (!t.ground && !t.installation && t.capacity == 0 && t.unit_class != kSpaceClassMerchant && warship_type < 0)
        warship_type = i;
      if (!t.ground && t.installation && dock_type < 0) dock_type = i;
      if (t.ground && !t.installation && t.unit_class != kGroundClassNeutroniumBomb && ground_type < 0) ground_type = i;
    }
    ASSERT_GE(transport_type, 0);
    ASSERT_GE(warship_type, 0);
    ASSERT_GE(ground_type, 0);
  }
  void TearDown() override {
    movie_pane_close(&the_movie_pane);
    ship_info_state = ship_info_state_record{};
    unit_info_state = unit_info_state_record{};
    kvtest::BattleScreenTest::TearDown();
  }
  static int free_hex(map_record& m, int from = 0) {
    for (int h = from; h < static_cast<int>(m.hexes.size()); ++h)
      if (const HexState& s = m.hexes[static_cast<size_t>(h)];
          s.ground == nullptr && s.air == nullptr && !(s.flags & (HEX_ASTEROID | HEX_PLANET)) && s.object == nullptr &&
          h % m.rows > 1 && h % m.rows < m.rows - 3 && h / m.rows > 1 && h / m.rows < m.columns - 2)
        return h;
    return -1;
  }
  unit* own(map_record& m, int type) { return kvtest::ready_unit(m, free_hex(m), type); }
  void open_on(unit* x) {
    make_selected_unit(x);
    game_state.option_bits2 |= OPT2_UNIT_INFO_OPEN;
    unit_info_screen->screen_show();
  }
  // A click on the hex of the shown view, the events then pumped.
  static void click_hex(int hex) {
    int x = 0, y = 0;
    ASSERT_TRUE(kvtest::point_of_hex(hex, &x, &y)) << hex;
    kvtest::click(x, y);
    kvtest::pump();
  }
  U* u = nullptr;
  S* sh = nullptr;
  int race = 0, transport_type = -1, warship_type = -1, dock_type = -1, ground_type = -1;
};

TEST_F(UnitInfoScreen, ShowsTheOwnUnitAndATransportsCapacityAndClosesToTheMap) {
  unit* t = own(space_map, transport_type);
  t->fuel = 7;
  t->ammo = 3;
  open_on(t);
  ASSERT_EQ(unit_info_screen, current_screen);
  EXPECT_EQ(t, unit_info_state.shown);
  // The values column: race, cost, level, a gap, then fuel and its most,
  // ammunition and its most.
  const std::vector<std::string> values = kvtest::text_lines(u->upper_values);
  ASSERT_GE(values.size(), 8u);
  const unit_type& type = *t->type;
  EXPECT_EQ((std::vector<std::string>{"7", std::to_string(type.max_fuel), "3", std::to_string(type.max_ammo)}),
            std::vector<std::string>(values.begin() + 4, values.begin() + 8));
  EXPECT_EQ(1, unit_info_state.own);
  const std::string title = u->title;
  EXPECT_NE(std::string::npos, title.find(space_unit_names[unit_types[transport_type].name_index]));
  EXPECT_NE(std::string::npos, title.find("(" + std::to_string(t->strength - t->lost_steps - t->damaged_steps) + ")"));
  EXPECT_NE(std::string::npos, std::string(u->upper_labels).find(game_text_entry(481)));
  // The owner by the race's name ("Voziriv"), not its plural.
  EXPECT_EQ(0u, std::string(u->upper_values).find(std::string(race_adjectives[t->type->race]) + "\n"));
  EXPECT_EQ(0, u->form[U::W_PICTURE].no_shape);
  // Exit: armed by the press, run by the release anywhere.
  const widget& w = u->form[U::W_EXIT];
  kvtest::mouse_down(w.x + 3, w.y + 3);
  kvtest::pump();
  EXPECT_EQ(unit_info_screen, current_screen);
  kvtest::mouse_up(100, 100);
  kvtest::pump();
  EXPECT_EQ(map_screen, current_screen);
  EXPECT_EQ(0u, game_state.option_bits2 & OPT2_UNIT_INFO_OPEN);
}

// An installation shows its price on its own map under the race's name: a
// Factory costs 40 RP on Mars and 50 on Venus.
TEST_F(UnitInfoScreen, AnInstallationShowsItsPriceOnItsPlanet) {
  int factory = -1;
  for (int i = 0; i < num_unit_types && factory < 0; ++i)
    if (unit_types[i].race == race && unit_types[i].installation && unit_types[i].ground && unit_types[i].unit_class == 19)
      factory = i;
  ASSERT_GE(factory, 0);
  map_record& p = planet_maps[0];
  set_current_map(&p);
  unit* f = own(p, factory);
  struct Case {
    int terrain;
    const char* price;
  };
  open_on(f);
  for (const Case c : {Case{1, "40"}, Case{2, "50"}}) {
    p.terrain_set = c.terrain;
    unit_info_show_unit(unit_info_screen, f, 0);
    ASSERT_EQ(f, unit_info_state.shown);
    const std::vector<std::string> values = kvtest::text_lines(u->upper_values);
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(c.price, values[1]) << c.terrain;
  }
  unit_info_screen->screen_close();
  set_current_map(&space_map);
}

// The values column opens with the owner's race name ("Voziriv"), not its
// plural ("Vozirivs"), for units and installations alike.
TEST_F(UnitInfoScreen, TheOwnerIsNamedByItsRaceName) {
  int factory = -1;
  for (int i = 0; i < num_unit_types && factory < 0; ++i)
    if (unit_types[i].race == race && unit_types[i].installation && unit_types[i].ground) factory = i;
  ASSERT_GE(factory, 0);
  const int saved = players[0].race;
  auto owner_lines = [&](unit* x, const char* what) {
    for (int r = 0; r < 7; ++r) {
      players[0].race = r;
      unit_info_show_unit(unit_info_screen, x, 0);
      ASSERT_EQ(x, unit_info_state.shown);
      const std::vector<std::string> values = kvtest::text_lines(u->upper_values);
      ASSERT_FALSE(values.empty());
      EXPECT_EQ(race_adjectives[r], values[0]) << what << " " << r;
    }
    players[0].race = saved;
  };
  open_on(own(space_map, transport_type));
  owner_lines(unit_info_state.shown, "unit");
  unit_info_screen->screen_close();
  set_current_map(&planet_maps[0]);
  unit* f = own(planet_maps[0], factory);
  open_on(f);
  owner_lines(f, "installation");
  unit_info_screen->screen_close();
  set_current_map(&space_map);
}

TEST_F(UnitInfoScreen, StepsSkipInstallationsAndASingleUnitShowsItselfAgain) {
  for (unit* x = players[0].units; x != nullptr; x = x->next_of_owner)
    if (x->map == &space_map) x->map = nullptr;  // out of the way of the steps (they walk this map only)
  unit* a = own(space_map, warship_type);
  if (dock_type >= 0) own(space_map, dock_type);
  open_on(a);
  click_widget(u, U::W_NEXT);
  EXPECT_EQ(a, unit_info_state.shown);
  click_widget(u, U::W_PREVIOUS);
  EXPECT_EQ(a, unit_info_state.shown);
  unit* b = own(space_map, transport_type);
  click_widget(u, U::W_NEXT);
  EXPECT_EQ(b, unit_info_state.shown);
  EXPECT_EQ(b, game_state.selected_unit);
  click_widget(u, U::W_NEXT);
  EXPECT_EQ(a, unit_info_state.shown);
}

TEST_F(UnitInfoScreen, AnotherSidesUnitThenCloseSelectsTheOwnUnitAgain) {
  map_record& p = planet_maps[0];
  set_current_map(&p);
  unit* mine = own(p, ground_type);
  open_on(mine);
  int enemy_type = -1;
  for (int i = 0; i < num_unit_types && unit_types[i].race >= 0; ++i)
    if (unit_types[i].race == players[1].race && unit_types[i].ground && !unit_types[i].installation &&
        unit_types[i].unit_class != kGroundClassNeutroniumBomb) {
      enemy_type = i;
      break;
    }
  ASSERT_GE(enemy_type, 0);
  unit* enemy = kvtest::ready_unit(p, free_hex(p, mine->hex + 1), enemy_type);
  unit_info_show_unit(unit_info_screen, enemy, 0);
  EXPECT_EQ(enemy, unit_info_state.shown);
  EXPECT_EQ(0, unit_info_state.own);
  EXPECT_EQ(mine, unit_info_state.own_unit);
  unit_info_screen->screen_close();
  EXPECT_EQ(mine, game_state.selected_unit);
  EXPECT_EQ(map_screen, current_screen);
  set_current_map(&space_map);
}

TEST_F(UnitInfoScreen, ADeadUnitOrOneOfAnotherMapIsAFatalError) {
  unit* t = own(space_map, warship_type);
  open_on(t);
  unit* elsewhere = own(planet_maps[0], ground_type);
  EXPECT_FATAL(869, unit_info_show_unit(unit_info_screen, elsewhere, 0));
  game_state.selected_unit = nullptr;
  EXPECT_FATAL(4004, unit_info_screen->screen_show());
}

TEST_F(UnitInfoScreen, LongNamesAreCutAndTheNameShowsInsteadOfTheClass) {
  unit* t = own(space_map, warship_type);
  t->name = std::string(300, 'N');
  open_on(t);
  EXPECT_EQ(std::string(40, 'N'), std::string(u->heading));
  EXPECT_EQ(0u, std::string(u->title).find(std::string(40, 'N') + "\n"));
}

TEST_F(UnitInfoScreen, TheWarshipPictureOpensTheShipScreenWhichComesBack) {
  unit* t = own(space_map, warship_type);
  open_on(t);
  click_widget(u, U::W_PICTURE);
  ASSERT_EQ(ship_info_screen, current_screen);
  EXPECT_EQ(t->type->unit_class, ship_info_state.cls);
  EXPECT_EQ(t->type->tech_level, ship_info_state.level);
  EXPECT_EQ(0, ship_info_state.return_to_map);
  sh->screen_close();
  EXPECT_EQ(unit_info_screen, current_screen);
  EXPECT_EQ(1, ship_info_state.return_to_map);
  // From the map the ship screen goes back to the map.
  unit_info_screen->screen_close();
  ship_info_screen->screen_show();
  sh->screen_close();
  EXPECT_EQ(map_screen, current_screen);
  // A ground unit's picture opens nothing.
  set_current_map(&planet_maps[0]);
  open_on(own(planet_maps[0], ground_type));
  click_widget(u, U::W_PICTURE);
  EXPECT_EQ(unit_info_screen, current_screen);
  set_current_map(&space_map);
}

// A click on the shown transport lists its cargo; a click there on another
// own unit shows that unit's information.
TEST_F(UnitInfoScreen, AfterATransportsCargoAClickOnAnotherOwnUnitShowsThatUnit) {
  // Both in the middle of the map, where the pane shows them whole.
  const int middle = (space_map.columns / 2) * space_map.rows + space_map.rows / 2;
  unit* t = kvtest::ready_unit(space_map, free_hex(space_map, middle), transport_type);
  unit* other = kvtest::ready_unit(space_map, free_hex(space_map, t->hex + 1), warship_type);
  open_on(t);
  click_hex(t->hex);
  ASSERT_EQ(transport_screen, current_screen);
  EXPECT_EQ(0, kvtest::fatal_code_of([&] { click_hex(other->hex); }));
  EXPECT_EQ(unit_info_screen, current_screen);
  EXPECT_EQ(other, game_state.selected_unit);
  EXPECT_EQ(other, unit_info_state.shown);
}

// In the cargo list a click on a hex without a unit the side could select
// (an empty hex, another side's ship, an own installation) does nothing: the
// transport stays selected, and Exit or X goes back to its information.
enum class OnTheHex { kNothing, kAnotherSidesShip, kOwnInstallation };
struct CargoClickCase {
  const char* what;
  OnTheHex on_the_hex;
  bool close_by_key;  // X instead of the Exit button
};

void PrintTo(const CargoClickCase& c, std::ostream* os) { *os << c.what; }

class CargoClick : public UnitInfoScreen, public ::testing::WithParamInterface<CargoClickCase> {};

TEST_P(CargoClick, OnAHexWithNoUnitToSelectKeepsTheTransport) {
  const CargoClickCase c = GetParam();
  const int middle = (space_map.columns / 2) * space_map.rows + space_map.rows / 2;
  unit* t = kvtest::ready_unit(space_map, free_hex(space_map, middle), transport_type);
  const int clicked = free_hex(space_map, t->hex + 1);
  ASSERT_GE(clicked, 0);
  if (c.on_the_hex == OnTheHex::kAnotherSidesShip) {
    int enemy_type = -1;
    for (int i = 0; i < num_unit_types && unit_types[i].race >= 0 && enemy_type < 0; ++i)
      if (unit_types[i].race == players[1].race && !unit_types[i].ground && !unit_types[i].installation) enemy_type = i;
    ASSERT_GE(enemy_type, 0);
    kvtest::ready_unit(space_map, clicked, enemy_type);
  } else if (c.on_the_hex == OnTheHex::kOwnInstallation) {
    ASSERT_GE(dock_type, 0);
    kvtest::ready_unit(space_map, clicked, dock_type);
  }
  open_on(t);
  click_hex(t->hex);
  ASSERT_EQ(transport_screen, current_screen);
  EXPECT_EQ(0, kvtest::fatal_code_of([&] { click_hex(clicked); }));
  EXPECT_EQ(transport_screen, current_screen);
  EXPECT_EQ(t, game_state.selected_unit);
  EXPECT_EQ(t, landing_state.transport);
  EXPECT_EQ(0, kvtest::fatal_code_of([&] {
    if (c.close_by_key) {
      kvtest::type_text("x");
      kvtest::pump();
    } else {
      click_widget(transport_screen, transport_screen_class::W_EXIT);
    }
  }));
  EXPECT_EQ(unit_info_screen, current_screen);
  EXPECT_EQ(t, game_state.selected_unit);
  EXPECT_EQ(t, unit_info_state.shown);
}

INSTANTIATE_TEST_SUITE_P(UnitInfoScreen, CargoClick,
                         ::testing::Values(CargoClickCase{"EmptyHexThenExit", OnTheHex::kNothing, false},
                                           CargoClickCase{"EmptyHexThenX", OnTheHex::kNothing, true},
                                           CargoClickCase{"AnotherSidesShipThenExit", OnTheHex::kAnotherSidesShip, false},
                                           CargoClickCase{"OwnInstallationThenX", OnTheHex::kOwnInstallation, true}),
                         [](const ::testing::TestParamInfo<CargoClickCase>& i) { return std::string(i.param.what); });

// The Space Dragon is in no race's table of ship types: a click on its
// picture shows no ship screen and the information stays.
TEST_F(UnitInfoScreen, ASpaceDragonsPictureLeavesItsInformationShown) {
  ASSERT_NE(nullptr, space_dragon_type);
  ASSERT_EQ(-1, space_type_table[space_dragon_type->race][kSpaceClassSpaceDragon][space_dragon_type->tech_level]);
  space_dragon_type->race = race;  // a dragon of the side (its race plays in no predefined battle)
  unit* dragon = own(space_map, unit_type_index(space_dragon_type));
  open_on(dragon);
  EXPECT_EQ(0, kvtest::fatal_code_of([&] { click_widget(u, U::W_PICTURE); }));
  EXPECT_EQ(unit_info_screen, current_screen);
  EXPECT_EQ(dragon, unit_info_state.shown);
}

TEST_F(UnitInfoScreen, ShipScreenStepsByLevelClassAndRace) {
  ship_info_state = ship_info_state_record{};
  ASSERT_GE(space_type_table[2][0][1], 0);
  ship_info_screen->screen_show();
  // The race button names the next race by its name.
  EXPECT_EQ(std::string("Press to view ") + race_adjectives[3] + " ships", sh->screen_help_text(1000));
  ASSERT_EQ(ship_info_screen, current_screen);
  click_widget(sh, 12);  // higher level
  EXPECT_EQ(2, ship_info_state.level);
  click_widget(sh, 15);  // lower level
  click_widget(sh, 16);  // lower level: from 1 round to 6
  EXPECT_EQ(6, ship_info_state.level);
  click_widget(sh, 7);  // next class
  EXPECT_GT(ship_info_state.cls, 0);
  EXPECT_GE(space_type_table[2][ship_info_state.cls][ship_info_state.level], 0);
  click_widget(sh, 4);  // previous class
  EXPECT_EQ(0, ship_info_state.cls);
  click_widget(sh, 4);  // before class 0: from the top, never a Dock, Merchant or Dragon
  EXPECT_LT(ship_info_state.cls, 26);
  EXPECT_GE(space_type_table[2][ship_info_state.cls][ship_info_state.level], 0);
  click_widget(sh, 10);  // pause
  EXPECT_EQ(1, the_movie_pane.hold);
  click_widget(sh, 7);  // a step starts the new video running
  EXPECT_EQ(0, the_movie_pane.hold);
  for (int k = 0; k < 7; ++k) {
    click_widget(sh, S::W_RACE);
    EXPECT_GE(space_type_table[ship_info_state.race][ship_info_state.cls][ship_info_state.level], 0) << k;
  }
  EXPECT_EQ(2, ship_info_state.race);
  EXPECT_NE(nullptr, sh->screen_help_text(1000));
}

TEST_F(UnitInfoScreen, AMissingShipVideoPlaysNothingAndTheStatisticsStillShow) {
  ship_info_state = ship_info_state_record{};
  unit_type& t = unit_types[space_type_table[2][0][1]];
  const int saved = t.info_video;
  t.info_video = 9999;
  ship_info_screen->screen_show();
  t.info_video = saved;
  EXPECT_EQ(0, the_movie_pane.playing);
  EXPECT_EQ(248, kvtest::shown_pixel(620, 342));  // the statistics panel
  EXPECT_EQ(ship_info_screen, current_screen);
}

TEST_F(UnitInfoScreen, StormsOfInputOnBothScreens) {
  unit* t = own(space_map, warship_type);
  own(space_map, transport_type);
  open_on(t);
  std::mt19937 rng(122);
  const SDL_Keycode keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP, SDLK_x, SDLK_RETURN};
  for (int i = 0; i < 500; ++i) {
    kvtest::storm_step(rng, clock, keys, std::size(keys));
    ASSERT_EQ(0, kvtest::fatal_code_of([] { pump_events(); })) << i;
    if (current_screen == unit_info_screen && rng() % 4 == 0) {
      const int hex = static_cast<int>(rng() % static_cast<unsigned>(space_map.hexes.size() + 20)) - 10;
      ASSERT_EQ(0, kvtest::fatal_code_of([hex] { hex_click_action(hex, 0); })) << i;
    }
    if (current_screen != unit_info_screen && current_screen != ship_info_screen) {
      if (game_state.selected_unit == nullptr || !game_state.selected_unit->live()) make_selected_unit(t);
      unit_info_screen->screen_show();
    }
  }
}

}  // namespace
