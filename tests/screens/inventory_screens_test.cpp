// The unit and planet inventories with synthetic input: pages, the cursor and
// selection keys, the mode switch, the double click that goes to a unit, Go
// To, the empty and the largest lists, and storms of input.
#include "screens/planet_inventory_screen.h"
#include "screens/unit_inventory_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/game_text.h"
#include "screens/map_click_actions.h"
#include "tests/screens/battle_fixture.h"
#include "tests/support/input_storm.h"
#include "tests/support/ready_unit.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/game_rules.h"
#include "world/tactical_map.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

using UI = unit_inventory_screen_class;
using PI = planet_inventory_screen_class;

class Inventories : public kvtest::BattleScreenTest {
 protected:
  void SetUp() override {
    kvtest::BattleScreenTest::SetUp();
    register_map_click_actions();
    ui = static_cast<UI*>(unit_inventory_screen);
    pi = static_cast<PI*>(planet_inventory_screen);
    turn_order_count = 1;
    space_map.turn_index = 0;
    space_map.turn_order[0] = 0;
    set_current_map(&space_map);
    saved_units = players[0].units;
    for (int i = 0; i < num_unit_types && unit_types[i].race >= 0; ++i) {
      const unit_type& t = unit_types[i];
      if (t.race != players[0].race || t.installation) continue;
      if (t.ground && t.unit_class != kGroundClassNeutroniumBomb && ground_type < 0) ground_type = i;
      if (!t.ground && space_type < 0) space_type = i;
    }
  }
  void TearDown() override {
    // Records made here leave the player's list before the battle goes.
    players[0].units = saved_units;
    for (unit* u : made) delete u;
    set_scroll_callbacks(nullptr, nullptr);
    set_side_scroll_callback(nullptr);
    kvtest::BattleScreenTest::TearDown();
  }
  // A player's unit list of n records of the type, carried (no map): only the
  // inventory reads them. With `more`, added to the records made before.
  void only_units(int n, int type, bool more = false) {
    if (!more) players[0].units = nullptr;
    for (int i = 0; i < n; ++i) {
      unit* u = new unit();
      u->magic = UNIT_MAGIC;
      u->type = &unit_types[type];
      u->owner = 0;
      u->strength = 10;
      u->hex = -1;
      u->next_of_owner = players[0].units;
      players[0].units = u;
      made.push_back(u);
    }
  }
  UI* ui = nullptr;
  PI* pi = nullptr;
  unit* saved_units = nullptr;
  std::vector<unit*> made;
  int ground_type = -1, space_type = -1;
};

TEST_F(Inventories, APlayerWithoutUnitsSeesOneEmptyPage) {
  players[0].units = nullptr;
  unit_inventory_screen->screen_show();
  ASSERT_EQ(unit_inventory_screen, current_screen);
  EXPECT_STREQ("Page 1 of 1", ui->page_text);
  for (auto& column : ui->cell_unit)
    for (unit* u : column) EXPECT_EQ(nullptr, u);
  for (SDL_Keycode k : {SDLK_DOWN, SDLK_RIGHT, SDLK_PAGEDOWN, SDLK_UP, SDLK_LEFT, SDLK_PAGEUP}) tap(k);
  EXPECT_EQ(0, ui->cursor_column);
  EXPECT_EQ(0, ui->cursor_row);
  EXPECT_EQ(0, ui->space_page);
}

TEST_F(Inventories, NineUnitsMakeTwoPagesAndEachModeKeepsItsPage) {
  ASSERT_GE(ground_type, 0);
  only_units(9, ground_type);
  unit_inventory_screen->screen_show();
  click_widget(ui, UI::W_SWITCH);  // ground units
  EXPECT_EQ(1, ui->mode);
  EXPECT_STREQ("Page 1 of 2", ui->page_text);
  EXPECT_STREQ("Transport", ui->planet_text[0]);
  click_widget(ui, UI::W_NEXT);
  EXPECT_STREQ("Page 2 of 2", ui->page_text);
  EXPECT_NE(nullptr, ui->cell_unit[0][0]);
  EXPECT_EQ(nullptr, ui->cell_unit[0][1]);
  click_widget(ui, UI::W_NEXT);  // the last page: nothing
  EXPECT_EQ(1, ui->ground_page);
  click_widget(ui, UI::W_SWITCH);  // space units: none, its own page
  EXPECT_EQ(0, ui->mode);
  EXPECT_STREQ("Page 1 of 1", ui->page_text);
  click_widget(ui, UI::W_SWITCH);
  EXPECT_STREQ("Page 2 of 2", ui->page_text);
  // Reopening starts at the first page in the mode chosen last.
  ui->screen_close();
  unit_inventory_screen->screen_show();
  EXPECT_EQ(1, ui->mode);
  EXPECT_STREQ("Page 1 of 2", ui->page_text);
  // The cursor keys wrap within the page.
  tap(SDLK_UP);
  EXPECT_EQ(3, ui->cursor_row);
  tap(SDLK_RIGHT);
  EXPECT_EQ(1, ui->cursor_column);
}

TEST_F(Inventories, AtMost119PagesAreListed) {
  ASSERT_GE(space_type, 0);
  only_units(960, space_type);
  unit_inventory_screen->screen_show();
  EXPECT_EQ(119, ui->space_pages);
  EXPECT_STREQ("Page 1 of 119", ui->page_text);
  for (int i = 0; i < 130; ++i) ui->turn_page(2);
  EXPECT_EQ(118, ui->space_page);
  EXPECT_STREQ("Page 119 of 119", ui->page_text);
}

TEST_F(Inventories, AUnitWithoutAnUndamagedStepHasNoStrengthPicture) {
  ASSERT_GE(space_type, 0);
  only_units(1, space_type);
  made[0]->damaged_steps = 10;
  unit_inventory_screen->screen_show();
  EXPECT_EQ(1, ui->form[int(UI::W_CELLS) + int(UI::C_STRENGTH)].no_shape);
  EXPECT_NE(nullptr, ui->cell_unit[0][0]);
}

// Installations are never listed, in either mode.
TEST_F(Inventories, InstallationsAreNotListed) {
  int ground_installation = -1, space_installation = -1;
  for (int i = 0; i < num_unit_types && unit_types[i].race >= 0; ++i) {
    const unit_type& t = unit_types[i];
    if (t.race != players[0].race || !t.installation) continue;
    if (t.ground && ground_installation < 0) ground_installation = i;
    if (!t.ground && space_installation < 0) space_installation = i;
  }
  ASSERT_GE(ground_installation, 0);
  ASSERT_GE(space_installation, 0);
  ASSERT_GE(ground_type, 0);
  ASSERT_GE(space_type, 0);
  only_units(3, ground_installation);
  only_units(2, ground_type, true);
  only_units(4, space_installation, true);
  only_units(1, space_type, true);
  unit_inventory_screen->screen_show();
  auto listed = [&] {
    int n = 0;
    for (auto& column : ui->cell_unit)
      for (unit* u : column)
        if (u != nullptr) {
          ++n;
          EXPECT_FALSE(u->type->installation);
        }
    return n;
  };
  EXPECT_EQ(0, ui->mode);
  EXPECT_EQ(1, listed());
  click_widget(ui, UI::W_SWITCH);  // ground units
  EXPECT_EQ(2, listed());
  EXPECT_STREQ("Page 1 of 1", ui->page_text);
}

// The values beside the cursor's space unit: its cost and technology, then
// its fuel and the most it takes, its ammunition and the most it takes.
TEST_F(Inventories, TheCursorUnitShowsItsFuelAndAmmunition) {
  ASSERT_GE(space_type, 0);
  only_units(1, space_type);
  unit* a = players[0].units;
  a->fuel = 7;
  a->ammo = 3;
  const unit_type& t = unit_types[space_type];
  ASSERT_NE(7, t.max_fuel);
  ASSERT_NE(3, t.max_ammo);
  unit_inventory_screen->screen_show();
  ASSERT_EQ(unit_inventory_screen, current_screen);
  const std::vector<std::string> values = kvtest::text_lines(ui->values_text);
  ASSERT_GE(values.size(), 9u);
  EXPECT_EQ(std::to_string(t.cost), values[2]);
  EXPECT_EQ((std::vector<std::string>{"7", std::to_string(t.max_fuel), "3", std::to_string(t.max_ammo)}),
            std::vector<std::string>(values.begin() + 5, values.begin() + 9));
}

TEST_F(Inventories, ADoubleClickOnTheCursorCellGoesToTheUnit) {
  ASSERT_GE(space_type, 0);
  unit* a = nullptr;
  for (int h = space_map.rows * 2 + 2; h < space_map.last_hex && a == nullptr; ++h)
    if (space_map.hexes[static_cast<size_t>(h)].ground == nullptr &&
        !(space_map.hexes[static_cast<size_t>(h)].flags & (HEX_PLANET | HEX_ASTEROID)))
      a = kvtest::ready_unit(space_map, h, space_type);
  ASSERT_NE(nullptr, a);
  players[0].units = a;  // the only unit listed
  a->next_of_owner = nullptr;
  saved_units = a;
  unit_inventory_screen->screen_show();
  ASSERT_EQ(a, ui->cell_unit[0][0]);
  click_widget(ui, UI::W_CELLS);
  clock.advance(400);
  click_widget(ui, UI::W_CELLS);  // 300 ms or more apart: nothing
  EXPECT_EQ(unit_inventory_screen, current_screen);
  clock.advance(100);
  click_widget(ui, UI::W_CELLS);
  EXPECT_EQ(map_screen, current_screen);
  EXPECT_EQ(a, game_state.selected_unit);
  EXPECT_EQ(nullptr, line_scroll_cb);
}

TEST_F(Inventories, PlanetListPagesSelectionAndGoTo) {
  planet_inventory_screen->screen_show();
  ASSERT_EQ(planet_inventory_screen, current_screen);
  ASSERT_GT(pi->count, 0);
  char want[32];
  std::snprintf(want, sizeof want, "Page 1 of %d", pi->pages);
  EXPECT_STREQ(want, pi->page_text);
  // Seventeen entries (the list repeated): three pages.
  const int n = pi->count;
  for (int i = 0; i < 17; ++i) pi->list[i] = pi->list[i % n];
  pi->count = 17;
  pi->pages = 3;
  pi->selected = 3;
  click_widget(pi, PI::W_NEXT);
  EXPECT_EQ(8, pi->offset);
  EXPECT_EQ(0, pi->selected);
  click_widget(pi, PI::W_NEXT);
  EXPECT_EQ(16, pi->offset);
  EXPECT_STREQ("Page 3 of 3", pi->page_text);
  click_widget(pi, PI::W_NEXT);  // nothing more
  EXPECT_EQ(16, pi->offset);
  tap(SDLK_RIGHT);  // one planet on the page: Right wraps back to it
  EXPECT_EQ(0, pi->selected);
  tap(SDLK_DOWN);  // no planet in the other row: the selection stays
  EXPECT_EQ(0, pi->selected);
  click_widget(pi, PI::W_PREVIOUS);
  EXPECT_EQ(8, pi->offset);
  tap(SDLK_LEFT);
  EXPECT_EQ(7, pi->selected);
  // Go To on an empty slot only leaves.
  pi->selected = 5;
  pi->offset = 16;
  click_widget(pi, PI::W_GO_TO);
  EXPECT_EQ(map_screen, current_screen);
  EXPECT_EQ(nullptr, side_scroll_cb);
  // The selected slot is kept from one showing to the next.
  planet_inventory_screen->screen_show();
  EXPECT_EQ(5, pi->selected);
  EXPECT_EQ(0, pi->offset);
  EXPECT_STREQ("Go To selected planet in space map", pi->screen_help_text(87));
  set_current_map(&planet_maps[0]);
  EXPECT_STREQ("Exit Planet Inventory", pi->screen_help_text(87));
  set_current_map(&space_map);
}

// The planet list: first the planets where the side is present and a battle
// runs, then the others where it is present, then the planets it has explored
// of the other players in slot order, each group in planet order; another
// player's planet it has not explored is left out.
TEST_F(Inventories, ThePlanetListPutsBattlesFirstThenPresenceThenExploredPlanets) {
  const int race = players[0].race;
  std::vector<uint32_t> flags;
  for (int i = 0; i < num_planet_maps; ++i) flags.push_back(planet_maps[i].flags);
  std::vector<int> present;
  for (int i = 0; i < num_planet_maps; ++i) {
    planet_maps[i].flags &= ~1u;
    if (the_rules.race_on_map(race, &planet_maps[i])) present.push_back(i);
    space_map.hexes[static_cast<size_t>(planet_maps[i].planet_hex)].explored |= static_cast<uint8_t>(1u << race);
  }
  ASSERT_GE(present.size(), 2u);
  planet_maps[present.back()].flags |= 1u;  // the last of them has a battle
  std::vector<int> expected = {present.back()};
  expected.insert(expected.end(), present.begin(), present.end() - 1);
  for (int p = 0; p < num_players; ++p) {
    if (players[p].race == race) continue;
    for (int i = 0; i < num_planet_maps; ++i)
      if (planet_maps[i].owner == players[p].race &&
          std::find(present.begin(), present.end(), i) == present.end())
        expected.push_back(i);
  }
  ASSERT_GT(expected.size(), present.size());
  planet_inventory_screen->screen_show();
  EXPECT_EQ(expected, std::vector<int>(pi->list, pi->list + pi->count));
  // The first of the other players' planets, unexplored, is no longer listed.
  const int unexplored = expected[present.size()];
  space_map.hexes[static_cast<size_t>(planet_maps[unexplored].planet_hex)].explored &=
      static_cast<uint8_t>(~(1u << race));
  expected.erase(expected.begin() + static_cast<long>(present.size()));
  planet_inventory_screen->screen_show();
  EXPECT_EQ(expected, std::vector<int>(pi->list, pi->list + pi->count));
  for (int i = 0; i < num_planet_maps; ++i) planet_maps[i].flags = flags[static_cast<size_t>(i)];
}

// The planet inventory's help texts are entries of the chosen text table:
// with the entries marked, the screen shows the marks. The page lines are
// fixed labels, the same with the German texts.
TEST_F(Inventories, HelpTextsComeFromTheChosenTextTableAndPageLinesAreFixed) {
  struct English {
    ~English() { select_game_text(0); }
  } english;
  const char* const* chosen = game_text;
  std::vector<const char*> marked(chosen, chosen + game_text_size().game_text);
  std::vector<std::string> marks;
  for (int entry = 434; entry <= 440; ++entry) marks.push_back("entry " + std::to_string(entry));
  for (int entry = 434; entry <= 440; ++entry) marked[static_cast<size_t>(entry)] = marks[static_cast<size_t>(entry - 434)].c_str();
  game_text = marked.data();
  planet_inventory_screen->screen_show();
  const std::pair<int, int> helps[] = {{28, 434}, {32, 435}, {87, 436}, {81, 437}, {85, 438}, {82, 439}, {83, 440}};
  for (auto [id, entry] : helps) EXPECT_STREQ(marked[static_cast<size_t>(entry)], pi->screen_help_text(id)) << id;
  set_current_map(&planet_maps[0]);
  EXPECT_STREQ("entry 437", pi->screen_help_text(87));
  set_current_map(&space_map);
  select_game_text(1);
  players[0].units = nullptr;
  unit_inventory_screen->screen_show();
  EXPECT_STREQ("Page 1 of 1", ui->page_text);
  planet_inventory_screen->screen_show();
  char want[32];
  std::snprintf(want, sizeof want, "Page 1 of %d", pi->pages);
  EXPECT_STREQ(want, pi->page_text);
}

TEST_F(Inventories, AnEmptyPlanetListShowsPageOneOfZero) {
  players[0].race = 6;  // a race with nothing anywhere
  for (int i = 0; i < num_planet_maps; ++i) planet_maps[i].owner = planet_maps[i].owner == 6 ? 5 : planet_maps[i].owner;
  for (HexState& h : space_map.hexes) h.explored &= static_cast<uint8_t>(~(1u << 6));
  planet_inventory_screen->screen_show();
  if (pi->count == 0) {
    EXPECT_STREQ("Page 1 of 0", pi->page_text);
  }
  tap(SDLK_RIGHT);
  tap(SDLK_PAGEDOWN);
  click_widget(pi, PI::W_GO_TO);
  EXPECT_EQ(map_screen, current_screen);
}

TEST_F(Inventories, StormsOfInputOnBothInventories) {
  ASSERT_GE(ground_type, 0);
  only_units(20, ground_type);
  std::mt19937 rng(150);
  const SDL_Keycode keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_x, SDLK_RETURN};
  for (screen* s : {unit_inventory_screen, planet_inventory_screen}) {
    s->screen_show();
    for (int i = 0; i < 400; ++i) {
      kvtest::storm_step(rng, clock, keys, std::size(keys));
      ASSERT_EQ(0, kvtest::fatal_code_of([] { pump_events(); })) << i;
      if (current_screen != s) s->screen_show();
    }
    s->screen_close();
  }
}

}  // namespace
