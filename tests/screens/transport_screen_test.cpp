// The transport screen with synthetic input: the cargo grid, its arrows and
// slots, the statistics, the capacity line, the exit button's armed press
// and the close, in cargo view and after a landing.
#include "screens/transport_screen.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "rules/landing.h"
#include "rules/map_click.h"
#include "rules/transport_display.h"
#include "screens/command_panel.h"
#include "screens/map_commands.h"
#include "tests/screens/battle_fixture.h"
#include "tests/support/fatal.h"
#include "tests/support/input_storm.h"
#include "tests/support/ready_unit.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/game_rules.h"
#include "world/tactical_map.h"
#include "world/bldscen.h"
#include "world/cargo.h"
#include "world/space_map_file.h"
#include "world/map.h"
#include "rules/relations.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

using T = transport_screen_class;

class TransportScreen : public kvtest::BattleScreenTest {
 protected:
  void SetUp() override {
    kvtest::BattleScreenTest::SetUp();
    s = static_cast<T*>(transport_screen);
    for (int i = 0; i < num_unit_types; ++i) {
      const unit_type& t = unit_types[i];
      if (t.race < 0) break;
      if (t.race != players[0].race) continue;
      if (!t.ground && t.capacity > 0 && transport_type < 0) transport_type = i;
      if (t.ground && !t.installation && t.unit_class != kGroundClassNeutroniumBomb && ground_type < 0) ground_type = i;
    }
    ASSERT_GE(transport_type, 0);
    ASSERT_GE(ground_type, 0);
  }
  void TearDown() override {
    landing_state = landing_state_record{};
    kvtest::BattleScreenTest::TearDown();
  }

  // A free hex of a map: both slots empty.
  static int free_hex(map_record& m, int from = 0) {
    for (int h = from; h < static_cast<int>(m.hexes.size()); ++h)
      if (const HexState& s = m.hexes[static_cast<size_t>(h)];
          s.ground == nullptr && s.air == nullptr && !(s.flags & (HEX_ASTEROID | HEX_PLANET)) && s.object == nullptr)
        return h;
    return -1;
  }
  // A transport on the space map carrying n ground units made on the planet;
  // selected, as when its cargo is looked at from the unit information screen.
  unit* transport_with(int n) {
    unit* t = kvtest::ready_unit(space_map, free_hex(space_map), transport_type);
    game_state.selected_unit = t;
    map_record& p = planet_maps[0];
    int h = 0;
    for (int i = 0; i < n; ++i) {
      h = free_hex(p, h);
      unit* u = kvtest::ready_unit(p, h, ground_type);
      load_unit(u, t);
    }
    return t;
  }
  // A transport at the space hex carrying n ground units made on the planet;
  // its side alone to move on the space map, the current map, and it
  // selected.
  unit* transport_to_land_at(int hex, int n) {
    unit* t = kvtest::ready_unit(space_map, hex, transport_type);
    map_record& p = planet_maps[0];
    for (int i = 0, h = 0; i < n; ++i) {
      h = free_hex(p, h);
      load_unit(kvtest::ready_unit(p, h, ground_type), t);
    }
    turn_order_count = 1;
    space_map.turn_index = 0;
    space_map.turn_order[0] = t->owner;
    set_current_map(&space_map);
    game_state.selected_unit = t;
    return t;
  }
  void click(int index) {
    const widget& w = s->form[index];
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  T* s = nullptr;
  int transport_type = -1, ground_type = -1;
};

TEST_F(TransportScreen, MoreThanNineUnitsScrollOneAtATimeAndTheEndsChangeNothing) {
  open_cargo_view(transport_with(11));
  ASSERT_EQ(transport_screen, current_screen);
  EXPECT_EQ(11, landing_state.cargo_count);
  EXPECT_EQ(0, transport_panels.grid_selected);
  EXPECT_NE(nullptr, s->form[T::W_GRID + 17].text);
  click(T::W_UP);  // the first unit: nothing changes
  EXPECT_EQ(0, landing_state.selected_cargo);
  EXPECT_EQ(0, landing_state.first_shown);
  for (int i = 0; i < 8; ++i) click(T::W_DOWN + (i % 2));
  EXPECT_EQ(8, landing_state.selected_cargo);
  EXPECT_EQ(0, landing_state.first_shown);
  click(T::W_DOWN);  // past the last visible slot: the grid moves by one
  EXPECT_EQ(9, landing_state.selected_cargo);
  EXPECT_EQ(1, landing_state.first_shown);
  EXPECT_EQ(8, transport_panels.grid_selected);
  click(T::W_DOWN);
  click(T::W_DOWN);  // the last unit: nothing changes
  EXPECT_EQ(10, landing_state.selected_cargo);
  EXPECT_EQ(2, landing_state.first_shown);
  for (int i = 0; i < 8; ++i) click(T::W_UP);
  EXPECT_EQ(2, landing_state.selected_cargo);
  EXPECT_EQ(2, landing_state.first_shown);
  click(T::W_UP + 1);  // before the first visible slot
  EXPECT_EQ(1, landing_state.selected_cargo);
  EXPECT_EQ(1, landing_state.first_shown);
  // A slot press selects its unit.
  click(T::W_GRID + 2 * 4);
  EXPECT_EQ(5, landing_state.selected_cargo);
  EXPECT_EQ(4, transport_panels.grid_selected);
  EXPECT_EQ(T::W_GRID + 2 * 4, s->form[T::W_GRID + 2 * 4].index);
  EXPECT_EQ(4, s->form[T::W_GRID + 2 * 4].shape_num[0]);
  EXPECT_NE(std::string::npos, transport_panels.stats_labels.find("Max Ammo"));
  EXPECT_STREQ(transport_panels.stats_values.c_str(), s->form[T::W_VALUES].text);
}

TEST_F(TransportScreen, ATransportWithoutCargoShowsAnEmptyGrid) {
  unit* t = transport_with(0);
  open_cargo_view(t);
  const std::string capacity = std::to_string(t->type->capacity);
  EXPECT_EQ("Capacity: " + capacity + "   Remaining: " + capacity, transport_panels.capacity);
  EXPECT_STREQ(transport_panels.capacity.c_str(), s->form[T::W_CAPACITY].text);
  EXPECT_EQ(" ", transport_panels.stats_labels);
  EXPECT_EQ(" ", transport_panels.stats_values);
  for (int slot = 0; slot < 9; ++slot) {
    EXPECT_EQ(3, s->form[T::W_GRID + 2 * slot].shape_num[0]);
    EXPECT_EQ(3, s->form[T::W_GRID + 2 * slot + 1].shape_num[0]);
    EXPECT_STREQ("", s->form[T::W_GRID + 2 * slot + 1].text);
  }
  click(T::W_GRID);   // nothing to select
  click(T::W_DOWN);
  EXPECT_EQ(-1, landing_state.selected_cargo);
}

TEST_F(TransportScreen, TheExitReleaseNotThePressClosesTheCargoView) {
  open_cargo_view(transport_with(2));
  const widget& exit = s->form[T::W_EXIT];
  kvtest::mouse_move(exit.x + 5, exit.y + 5);
  kvtest::mouse_down(exit.x + 5, exit.y + 5);
  kvtest::pump();
  EXPECT_EQ(transport_screen, current_screen);
  EXPECT_STREQ("Press to exit screen", s->help_line->text);
  kvtest::mouse_move(500, 300);
  kvtest::mouse_up(500, 300);
  kvtest::pump();
  EXPECT_EQ(unit_info_screen, current_screen);
  EXPECT_EQ(0, landing_state.cargo_view);
  EXPECT_EQ(nullptr, landing_state.transport);
}

TEST_F(TransportScreen, ClosingAfterALandingKeepsThePlanetScrollInTheLandingPlayersSlot) {
  map_record& p = planet_maps[0];
  unit* t = kvtest::ready_unit(space_map, p.planet_hex, transport_type);
  ASSERT_EQ(t, space_map.hexes[static_cast<size_t>(p.planet_hex)].ground);
  const int slot = t->owner;
  turn_order_count = 1;
  space_map.turn_index = 0;
  space_map.turn_order[0] = slot;
  game_state.selected_unit = t;
  set_current_map(&space_map);
  game_state.selected_unit = t;
  tactical_scroll* before[MAX_PLAYERS];
  for (int k = 0; k < MAX_PLAYERS; ++k) before[k] = p.view_slots[k].records[0];
  ASSERT_EQ(1, start_landing(0)) << "a transport on a free planet's hex lands";
  transport_screen->screen_show();
  EXPECT_EQ(-1, p.turn_index);
  p.view->scroll = tactical_scroll{3, 5, 4, 2};  // the player scrolled the planet
  if (tactical_scroll* r = p.view_slots[slot].records[p.view_slots[slot].in_use]) *r = tactical_scroll{};
  kvtest::type_text("x");  // X closes the transport screen through the map screen's hot keys
  kvtest::pump();
  EXPECT_EQ(&space_map, current_map);
  const tactical_scroll* kept = p.view_slots[slot].records[p.view_slots[slot].in_use];
  ASSERT_NE(nullptr, kept);
  EXPECT_EQ(p.view->scroll.first_col, kept->first_col);
  EXPECT_EQ(p.view->scroll.first_row, kept->first_row);
  EXPECT_NE(1, kept->first_col);
  for (int k = 0; k < MAX_PLAYERS; ++k)
    if (k != slot) {
      EXPECT_EQ(before[k], p.view_slots[k].records[0]) << k;
    }
  EXPECT_EQ(nullptr, landing_state.planet);
  EXPECT_FALSE(game_state.option_bits & OPT_STRATEGIC_MAP);
}

// "Land on Planet" (command 41) with a transport over a free planet: the
// planet's view takes the scroll position the side to move kept for it, the
// transport screen shows the planet in its pane, nothing selected there.
TEST_F(TransportScreen, TheLandCommandOpensThePlanetInTheTransportScreen) {
  map_record& p = planet_maps[0];
  unit* t = kvtest::ready_unit(space_map, p.planet_hex, transport_type);
  const int slot = t->owner;
  turn_order_count = 1;
  space_map.turn_index = 0;
  space_map.turn_order[0] = slot;
  set_current_map(&space_map);
  game_state.selected_unit = t;
  game_state.option_bits |= OPT_LANDING_MODE;  // the planet keeps its side to move
  p.turn_order[0] = slot;
  p.turn_index = 0;
  tactical_scroll*& kept = p.view_slots[slot].records[0];
  if (kept == nullptr) kept = tactical_map_get_scroll(p.view, nullptr);
  *kept = tactical_scroll{0, 0, 3, 2};
  tactical_map_select_hex(p.view, 5, 1);  // a cell left selected on the planet
  ASSERT_EQ(5, tactical_map_selected_hex(p.view));
  do_map_command(41);
  game_state.option_bits &= ~OPT_LANDING_MODE;
  EXPECT_EQ(transport_screen, current_screen);
  EXPECT_EQ(&p, current_map);
  EXPECT_EQ(t, landing_state.transport);
  EXPECT_EQ(3, p.view->scroll.first_col);
  EXPECT_EQ(2, p.view->scroll.first_row);
  EXPECT_EQ(kept, p.view_slots[slot].records[0]);
  EXPECT_EQ(-1, tactical_map_selected_hex(p.view));
  EXPECT_FALSE(p.view->cells[5].selected);
  for (const tactical_map* v : {space_map.view, p.view}) {
    EXPECT_EQ(16, v->pane_x);
    EXPECT_EQ(28, v->pane_y);
    EXPECT_EQ(362, v->pane_w);
    EXPECT_EQ(427, v->pane_h);
  }
}

TEST_F(TransportScreen, HelpTextsOfTheButtons) {
  open_cargo_view(transport_with(1));
  struct Case {
    int index;
    const char* text;
  } cases[] = {{T::W_EXIT, "Press to exit screen"},
               {T::W_STRATEGIC, "Press to display strategic map"},
               {T::W_UP, "Press to select previous unit in transport"},
               {T::W_DOWN + 1, "Press to select next unit in transport"}};
  for (const Case& c : cases) {
    const widget& w = s->form[c.index];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
    EXPECT_STREQ(c.text, s->help_line->text) << c.index;
  }
}

TEST_F(TransportScreen, LongPlayerNamesAreCutInTheStatistics) {
  unit* t = transport_with(1);
  t->next_in_cargo->name = std::string(300, 'N');
  open_cargo_view(t);
  EXPECT_LT(transport_panels.stats_labels.size(), 200u);
  EXPECT_NE(std::string::npos, transport_panels.stats_labels.find("NNNN"));
}

// Storms of clicks, drags, keys and map clicks while a transport with
// cargo lands: no crash, no numbered check, the selection stays in the list.
TEST_F(TransportScreen, AStormWhileATransportLands) {
  map_record& p = planet_maps[0];
  transport_to_land_at(p.planet_hex, 12);
  ASSERT_EQ(1, start_landing(0));
  transport_screen->screen_show();
  std::mt19937 rng(23);
  const SDL_Keycode keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEUP, SDLK_x, SDLK_RETURN, SDLK_F2};
  for (int i = 0; i < 600; ++i) {
    kvtest::storm_step(rng, clock, keys, std::size(keys));
    ASSERT_EQ(0, kvtest::fatal_code_of([] { pump_events(); })) << i;
    if (current_screen == transport_screen && landing_state.planet != nullptr && rng() % 4 == 0) {
      const int hex = static_cast<int>(rng() % static_cast<unsigned>(p.hexes.size() + 20)) - 10;
      ASSERT_EQ(0, kvtest::fatal_code_of([hex] { hex_click_action(hex, 0); })) << i;
    }
    ASSERT_GE(landing_state.selected_cargo, -1);
    ASSERT_LT(landing_state.selected_cargo, std::max(landing_state.cargo_count, 1));
    ASSERT_GE(landing_state.first_shown, 0);
    if (current_screen != transport_screen) break;  // closed by the exit button
  }
}

// After an earlier look at another transport's cargo, Land on Planet shows
// the landing transport's capacity and room from the start.
TEST_F(TransportScreen, ALandingShowsTheTransportsCapacityAndRoomFromTheStart) {
  open_cargo_view(transport_with(1));
  click(T::W_EXIT);
  ASSERT_EQ(unit_info_screen, current_screen);
  map_record& p = planet_maps[0];
  int nb[6];
  the_rules.hex_neighbours(p.planet_hex, nb, &space_map);
  int beside = -1;
  for (int h : nb)
    if (beside < 0 && h >= 0 && space_map.hexes[static_cast<size_t>(h)].ground == nullptr &&
        the_rules.planet_adjacent_to_hex(h) == &p)
      beside = h;
  ASSERT_GE(beside, 0);
  unit* t = transport_to_land_at(beside, 2);
  unit_info_screen->screen_close();
  ASSERT_EQ(map_screen, current_screen);
  ASSERT_EQ(t, game_state.selected_unit);
  set_command_panel(PANEL_MAIN);
  kvtest::type_text("l");  // Land on Planet
  kvtest::pump();
  ASSERT_EQ(transport_screen, current_screen);
  ASSERT_EQ(&p, landing_state.planet);
  const int capacity = t->type->capacity;
  const std::string line = "Capacity: " + std::to_string(capacity) + "   Remaining: " + std::to_string(capacity - 2);
  EXPECT_EQ(line, transport_panels.capacity);
  EXPECT_STREQ(line.c_str(), s->form[T::W_CAPACITY].text);
}

}  // namespace
