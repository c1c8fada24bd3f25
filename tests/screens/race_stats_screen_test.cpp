// The race statistics screen on a random war, with synthetic input.
#include "screens/race_stats_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "base/shared_assets.h"
#include "media/font.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/ready_unit.h"
#include "tests/support/seams/screen_seams.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "world/census.h"
#include "world/map.h"
#include "world/world_reset.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kLosses = 1, kEconomy = 2, kUnits = 3, kExit = 6, kFirstLeft = 7, kFirstRight = 14, kGround = 33;

class RaceStats : public kvtest::ScreenTest {
 protected:
  void SetUp() override {
    kvtest::ScreenTest::SetUp();
    hide_mouse_cursor();
    kvtest::start_computer_war("warsmal1");
    for (int p = 0; p < num_players; ++p) space_map.turn_order[p] = p;
    turn_order_count = num_players;
    current_map = &space_map;
    space_map.turn_index = 0;
    s = static_cast<race_stats_screen_class*>(race_stats_screen);
  }
  void TearDown() override {
    reset_world();
    kvtest::ScreenTest::TearDown();
  }
  void click(int index) {
    const widget& w = s->form[index];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  // What a hover over the pane writes into its header (empty: nothing).
  std::string hover(int pane, int x, int y) {
    kvtest::DrawnTexts drawn;
    s->pane_hover(pane, x, y);
    return drawn.texts().empty() ? std::string() : drawn.texts().back().text;
  }
  // The total under a column of the last table drawn (0 left, 1 right).
  static std::string total(const kvtest::DrawnTexts& drawn, int column) {
    return drawn.at(&screen_viewport, column == 0 ? 285 : 350, 346);
  }
  race_stats_screen_class* s = nullptr;
};

TEST_F(RaceStats, OpensOnTheViewersOwnExistingSpaceUnits) {
  kvtest::DrawnTexts drawn;
  s->screen_show();
  EXPECT_EQ(race_stats_screen, current_screen);
  const int v = players[0].race;
  EXPECT_EQ(v, s->viewer);
  EXPECT_EQ(23, s->tab[v]);
  EXPECT_EQ(v, s->left_race[v]);
  EXPECT_EQ(v, s->right_race[v]);
  EXPECT_EQ(STATS_SPACE, s->kind[v]);
  // Both columns count the same living units.
  EXPECT_NE("", total(drawn, 0));
  EXPECT_EQ(total(drawn, 0), total(drawn, 1));
}

// The units table's first row on the left: the count, then the average
// experience (level * 100 + points) and the average technology level of the
// viewer's units of that design, with two decimals.
TEST_F(RaceStats, TheUnitsTableShowsAveragesWithTwoDecimals) {
  const int v = players[0].race;
  int ids[CENSUS_DESIGNS] = {};
  ASSERT_GT(census_type_ids(v, 0, 0, ids), 0);
  int type = -1;
  for (int i = 0; i < num_unit_types && type < 0; ++i)
    if (unit_types[i].race == v && !unit_types[i].ground && !unit_types[i].installation && unit_types[i].shape == ids[0])
      type = i;
  ASSERT_GE(type, 0);
  for (unit* u = players[0].units; u; u = u->next_of_owner) ASSERT_FALSE(u->live() && u->type->shape == ids[0]);
  std::vector<unit*> row;
  for (int h = 0; h < space_map.last_hex && row.size() < 2; ++h)
    if (const HexState& c = space_map.hexes[static_cast<size_t>(h)];
        c.ground == nullptr && c.air == nullptr && c.object == nullptr && !(c.flags & (HEX_PLANET | HEX_ASTEROID)))
      row.push_back(kvtest::ready_unit(space_map, h, type));
  ASSERT_EQ(2u, row.size());
  ASSERT_EQ(0, row[1]->owner);
  row[0]->experience_level = 1, row[0]->experience_points = 25;
  row[1]->experience_level = 0, row[1]->experience_points = 0;
  char tech[16];
  std::snprintf(tech, sizeof tech, "%d.00", row[0]->type->tech_level);
  s->screen_show();
  ASSERT_EQ(23, s->tab[v]);
  ASSERT_EQ(v, s->left_race[v]);
  const auto number_at = [](int x, const char* text) {
    return kvtest::back_buffer_holds([&] {
      text_colour_table[1] = 241;
      draw_text(&screen_viewport, x, 31, text_font, text, text_colour_table);
    });
  };
  EXPECT_TRUE(number_at(80, "2"));
  EXPECT_TRUE(number_at(125, "62.50"));
  EXPECT_TRUE(number_at(180, tech));
  // Other figures in the same places would change the picture.
  EXPECT_FALSE(number_at(125, "125.00"));
  EXPECT_FALSE(number_at(125, "63.00"));
  EXPECT_FALSE(number_at(180, "9.50"));
}

// The viewer's race has neither ground units nor installations: the census
// is built over the unit types with those of the viewer's left out (their
// race set to one the census skips), and built whole again afterwards.
TEST_F(RaceStats, ARaceWithoutTypesOfTheKindShowsAnEmptyTable) {
  const int v = map_current_player(&space_map) >= 0 ? players[map_current_player(&space_map)].race : 0;
  std::vector<unit_type> types(unit_types, unit_types + num_unit_types + 1);
  for (unit_type& t : types)
    if (t.race == v && (t.ground || t.installation)) t.race = 7;
  unit_type* const saved = unit_types;
  unit_types = types.data();
  build_type_census();
  unit_types = saved;
  struct Rebuild {
    ~Rebuild() { build_type_census(); }
  } rebuild;
  ASSERT_EQ(0, census_type_ids(v, 1, 0, nullptr));
  ASSERT_EQ(0, census_type_ids(v, 1, 1, nullptr));
  ASSERT_EQ(0, census_type_ids(v, 0, 1, nullptr));
  ASSERT_GT(census_type_ids(v, 0, 0, nullptr), 0);
  s->screen_show();
  ASSERT_EQ(v, s->viewer);
  int empty_tables = 0;
  kvtest::DrawnTexts drawn;
  for (int tab : {kLosses, kEconomy, kUnits})
    for (int kind : {32, kGround}) {
      click(tab);
      click(kind);
      if (census_type_ids(v, s->kind[v] == STATS_GROUND, tab == kEconomy, nullptr) == 0) {
        ++empty_tables;
        EXPECT_EQ("0", total(drawn, 0)) << tab;
      }
    }
  EXPECT_EQ(4, empty_tables);
  EXPECT_EQ(STATS_GROUND, s->kind[v]);
  EXPECT_EQ(23, s->tab[v]);
}

// No race has a design counted: the census is built over none of the unit
// types (the types themselves stay), and built whole again afterwards.
TEST_F(RaceStats, WithNoRaceCountedEveryTableIsEmpty) {
  struct EmptyCensus {
    EmptyCensus() {
      const int types = num_unit_types;
      num_unit_types = 0;
      build_type_census();
      num_unit_types = types;
    }
    ~EmptyCensus() { build_type_census(); }
  } empty;
  // Losses tallied for designs no list holds are never read out.
  for (int tally = 0; tally < CENSUS_TALLIES; ++tally)
    for (int race = 0; race < 7; ++race)
      for (int k = 0; k < CENSUS_DESIGNS; ++k) unit_census[tally][race][k] = 9;
  ASSERT_EQ(0, kvtest::fatal_code_of([&] { s->screen_show(); }));
  const int v = s->viewer;
  for (int race = 0; race < 7; ++race)
    for (int kind = 0; kind < 2; ++kind)
      for (int economic = 0; economic < 2; ++economic) ASSERT_EQ(0, census_type_ids(race, kind, economic, nullptr));
  const int views[][3] = {{kUnits, 32, 6}, {kEconomy, kGround, 2}, {kLosses, kGround, 0}};
  for (const auto& view : views) {
    kvtest::DrawnTexts drawn;
    EXPECT_EQ(0, kvtest::fatal_code_of([&] {
      click(view[0]);
      click(view[1]);
      click(kFirstLeft + view[2]);
      click(kFirstRight + (view[2] + 3) % 7);
    })) << view[0] << "," << view[1];
    EXPECT_EQ("0", total(drawn, 0)) << view[0] << "," << view[1];
    EXPECT_EQ("0", total(drawn, 1)) << view[0] << "," << view[1];
    // The picture columns have no row to name, top to bottom; the number
    // columns still explain themselves.
    for (int pane = 0; pane < 2; ++pane) {
      const int pictures_x = pane == 0 ? 30 : 430;
      const int numbers_x = pane == 0 ? 100 : 500;
      for (int y = 0; y < 480; y += 19) {
        std::string shown;
        ASSERT_EQ(0, kvtest::fatal_code_of([&] { shown = hover(pane, pictures_x, y); })) << pane << "," << y;
        EXPECT_EQ("", shown) << pane << "," << y;
      }
      EXPECT_NE("", hover(pane, numbers_x, 100)) << pane;
    }
    // And the real mouse over both columns of both panes, through the
    // screen's own hovers.
    for (int y = 0; y < 480; y += 37)
      for (int x : {30, 100, 430, 500}) {
        kvtest::mouse_move(x, y);
        ASSERT_EQ(0, kvtest::fatal_code_of([] { pump_events(); })) << x << "," << y;
      }
  }
  EXPECT_EQ(STATS_GROUND, s->kind[v]);
  EXPECT_EQ(11, s->tab[v]);  // losses
  click(kExit);
  EXPECT_EQ(map_screen, current_screen);
}

// The units table on the ground side for every race, on both panes: the
// race last in the type file has ground pictures numbered past 150, and two
// of its units of the highest numbered design show in its tables like any
// other race's units; the other races have no ground units.
TEST_F(RaceStats, EveryRacesGroundUnitsShowOnBothPanes) {
  int high_race = -1, high_id = -1, high_type = -1;
  for (int race = 0; race < 7; ++race) {
    ASSERT_TRUE(race_has_player[race]);
    for (const unit* u = players[race_slot[race]].units; u; u = u->next_of_owner)
      ASSERT_FALSE(u->live() && is_ground_unit(u)) << race;
    int ids[CENSUS_DESIGNS] = {}, types[CENSUS_DESIGNS] = {};
    const int n = census_type_ids(race, 1, 0, ids);
    ASSERT_EQ(n, census_type_indices(race, 1, 0, types));
    for (int k = 0; k < n; ++k)
      if (ids[k] > high_id) high_race = race, high_id = ids[k], high_type = types[k];
  }
  ASSERT_GE(high_id, 150);
  map_record& p = planet_maps[0];
  for (int h = 0, placed = 0; h < p.last_hex && placed < 2; ++h)
    if (const HexState& c = p.hexes[static_cast<size_t>(h)]; c.ground == nullptr && c.air == nullptr && c.object == nullptr) {
      kvtest::ready_unit(p, h, high_type);
      ++placed;
    }
  ASSERT_EQ(0, kvtest::fatal_code_of([&] { s->screen_show(); }));
  const int v = s->viewer;
  click(kUnits);
  click(kGround);
  ASSERT_EQ(STATS_GROUND, s->kind[v]);
  for (int race = 0; race < 7; ++race) {
    kvtest::DrawnTexts drawn;
    EXPECT_EQ(0, kvtest::fatal_code_of([&] {
      click(kFirstLeft + race);
      click(kFirstRight + race);
    })) << race;
    EXPECT_EQ(race, s->left_race[v]);
    EXPECT_EQ(race, s->right_race[v]);
    const char* units = race == high_race ? "2" : "0";
    EXPECT_EQ(units, total(drawn, 0)) << race;
    EXPECT_EQ(units, total(drawn, 1)) << race;
  }
  click(kExit);
  EXPECT_EQ(map_screen, current_screen);
}

TEST_F(RaceStats, EachHotSeatViewerKeepsItsOwnChoices) {
  s->screen_show();
  const int first = s->viewer;
  click(kEconomy);
  click(kFirstRight + (first + 1) % 7);
  click(kExit);
  EXPECT_EQ(map_screen, current_screen);
  space_map.turn_index = 1;
  s->screen_show();
  const int second = s->viewer;
  ASSERT_NE(first, second);
  EXPECT_EQ(23, s->tab[second]);
  click(kFirstLeft + first);
  EXPECT_EQ(first, s->left_race[second]);
  space_map.turn_index = 0;
  s->screen_show();
  EXPECT_EQ(21, s->tab[first]);
  EXPECT_EQ((first + 1) % 7, s->right_race[first]);
  EXPECT_EQ(first, s->left_race[first]);
}

TEST_F(RaceStats, HoversOutsideTheRowsShowNothing) {
  s->screen_show();
  click(kUnits);
  const int n = census_type_ids(s->viewer, 0, 0, nullptr);
  ASSERT_GT(n, 0) << "the viewer's race has space designs";
  // Rows are 434 / n pixels apart (43 without types): the strip just below
  // the last row counts as the last row; further down, above the first row
  // and without types there is no row, and nothing shows.
  const int step = 434 / n;
  struct Case {
    int x, y;
    bool shows;
  };
  const Case cases[] = {
      {30, 25, true},                   // the first picture: its class name
      {30, 20 + n * step - 1, true},    // the last row
      {30, 20 + n * step + 1, true},    // the strip below it
      {30, 20 + (n + 1) * step, false}, // further down: no row
      {30, 10, false},                  // above the first row
      {30, 19, false},                  // just above it
      {60, 100, false},                 // the gap between pictures and numbers
      {100, 100, true},                 // a number column
  };
  for (const Case& c : cases) {
    std::string shown;
    EXPECT_EQ(0, kvtest::fatal_code_of([&] { shown = hover(0, c.x, c.y); })) << c.x << "," << c.y;
    EXPECT_EQ(c.shows, !shown.empty()) << c.x << "," << c.y;
  }
  EXPECT_EQ("Number of existing units", hover(0, 100, 100));
  click(kLosses);
  EXPECT_EQ("Experience Gained", hover(1, 600, 100));
  EXPECT_EQ("Number of units lost", hover(1, 500, 100));
}

TEST_F(RaceStats, AStormOfMovesOverThePanesEndsNothing) {
  s->screen_show();
  const int views[2][2] = {{kLosses, 32}, {kEconomy, kGround}};
  for (const auto& v : views) {
    click(v[0]);
    click(v[1]);
    for (int y = 0; y < 480; y += 29)
      for (int x = 0; x < 640; x += 73) {
        kvtest::mouse_move(x, y);
        ASSERT_EQ(0, kvtest::fatal_code_of([] { pump_events(); })) << x << "," << y;
      }
  }
}

}  // namespace
