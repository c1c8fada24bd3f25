// Hex information: what the status panel says about the hex under the mouse.
#include "rules/hex_info.h"

#include <gtest/gtest.h>

#include "rules/labels.h"
#include "tests/rules/command_fixture.h"
#include "tests/support/seams/screen_seams.h"

namespace {

using commandtest::Commands;
using namespace worldtest;

class HexInfo : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    show(planet());
  }
};

// Within one hex the panel is not drawn again; -2 always clears it, and the
// hex asked for after it is shown again.
TEST_F(HexInfo, OneHexIsShownOnce) {
  place(planet(), 45, T_INFANTRY);
  show_hex_info(45, 0);
  const int draws = map_panels.panel_draws;
  EXPECT_EQ("Artillery\nArtillery (10)", map_panels.panel_text);
  show_hex_info(45, 0);
  EXPECT_EQ(draws, map_panels.panel_draws);
  show_hex_info(-2, 0);
  EXPECT_EQ(draws + 1, map_panels.panel_draws);
  EXPECT_EQ("", map_panels.panel_text);
  show_hex_info(-2, 0);
  EXPECT_EQ(draws + 2, map_panels.panel_draws);
  // -1 clears only a panel that shows something.
  show_hex_info(-1, 0);
  EXPECT_EQ(draws + 2, map_panels.panel_draws);
  show_hex_info(45, 0);
  EXPECT_EQ("Artillery\nArtillery (10)", map_panels.panel_text);
  show_hex_info(-1, 0);
  EXPECT_EQ(draws + 4, map_panels.panel_draws);
  EXPECT_EQ(-1, map_panels.panel_race);
  show_hex_info(-2, 0);
  show_hex_info(45, 0);
  EXPECT_EQ("Artillery\nArtillery (10)", map_panels.panel_text);
}

// With a ground and an air unit in one hex, the one drawn on top is
// described.
TEST_F(HexInfo, TheUnitOnTopIsDescribed) {
  unit* ground = place(planet(), 45, T_INFANTRY);
  unit* air = place(planet(), 45, T_AIR);
  ASSERT_EQ(ground, hs(planet(), 45).ground);
  ASSERT_EQ(air, hs(planet(), 45).air);
  hs(planet(), 45).flags |= HEX_AIR_SHOWN;
  show_hex_info(45, 0);
  EXPECT_EQ("Flying Spotter\nFlying Spotter (10)", map_panels.panel_text);
  EXPECT_EQ("Flying Spotter", map_panels.name_line);
  hs(planet(), 45).flags &= ~HEX_AIR_SHOWN;
  show_hex_info(-2, 0);
  show_hex_info(45, 0);
  EXPECT_EQ("Artillery\nArtillery (10)", map_panels.panel_text);
  EXPECT_EQ(0, map_panels.panel_race);
}

// An installation shows no entrenchment and no experience; another unit
// shows both, strength less lost and damaged steps.
TEST_F(HexInfo, InstallationsShowNoEntrenchmentOrExperience) {
  place(planet(), 46, T_MINE);
  unit* u = place(planet(), 45, T_INFANTRY);
  u->entrenchment = 3;
  u->lost_steps = 2;
  u->damaged_steps = 1;
  set_unit_experience(&unit_selection, u, 240);
  show_hex_info(46, 0);
  EXPECT_EQ(-1, map_panels.entrenchment);
  EXPECT_EQ(-1, map_panels.experience);
  EXPECT_EQ("Mine\nMine (10)", map_panels.panel_text);
  show_hex_info(45, 0);
  EXPECT_EQ(3, map_panels.entrenchment);
  EXPECT_EQ(240, map_panels.experience);
  EXPECT_EQ("Artillery\nArtillery (7)", map_panels.panel_text);
}

// A planet hex of the space map is named only once the viewing race has
// explored it; before, the panel stays cleared.
TEST_F(HexInfo, AnUnexploredPlanetStaysCleared) {
  show(space_map);
  hs(space_map, 44).explored = 0x7E;
  const int draws = map_panels.panel_draws;
  show_hex_info(44, 0);
  EXPECT_EQ(draws, map_panels.panel_draws);
  EXPECT_EQ("", map_panels.panel_text);
  hs(space_map, 44).explored = 0x7F;
  show_hex_info(-2, 0);
  show_hex_info(44, 0);
  EXPECT_EQ("Terra", map_panels.panel_text);
  EXPECT_EQ("Terra", map_panels.name_line);
  EXPECT_EQ(0, map_panels.panel_race);
  // Moving on to empty space clears the planet's name again.
  show_hex_info(11, 0);
  EXPECT_EQ("", map_panels.panel_text);
}

TEST_F(HexInfo, ACityIsNamed) {
  city* c = new_city(&planet(), 55, 1);
  c->name = "Gotham";
  hs(planet(), 55).flags |= HEX_CITY;
  show_hex_info(55, 0);
  EXPECT_EQ("Gotham", map_panels.panel_text);
  EXPECT_EQ(1, map_panels.panel_race);
  c->name.clear();
  show_hex_info(-2, 0);
  EXPECT_FATAL(729, show_hex_info(55, 0));
}

// Nothing while the message line is in use.
TEST_F(HexInfo, TheMessageLineHoldsThePanel) {
  place(planet(), 45, T_INFANTRY);
  game_state.option_bits |= OPT_MESSAGE_LINE;
  show_hex_info(45, 0);
  EXPECT_EQ(0, map_panels.panel_draws);
  game_state.option_bits &= ~OPT_MESSAGE_LINE;
  show_hex_info(45, 0);
  EXPECT_EQ(1, map_panels.panel_draws);
}

// The hover: on the map screen the hex information and the status line, on
// the transport screen the summary of the unit under the mouse.
TEST_F(HexInfo, TheHover) {
  unit* u = place(planet(), 45, T_INFANTRY);
  hex_hover(45, TERRAIN_CLEAR, 4, 5);
  EXPECT_EQ("Artillery\nArtillery (10)", map_panels.panel_text);
  EXPECT_EQ("8 4,5", map_panels.tooltip);
  current_screen = transport_screen;
  hex_hover(45, TERRAIN_CLEAR, 4, 5);
  EXPECT_EQ(u, last_unit_summary);
  hex_hover(46, TERRAIN_CLEAR, 4, 6);
  EXPECT_EQ(nullptr, last_unit_summary);
}

// The transport screen's summary names a ship's class, not its short label.
TEST_F(HexInfo, TheSummaryShowsTheClassName) {
  unit* ship = place(space_map, 45, T_FIGHTER);
  ship->lost_steps = 3;
  std::string name, class_name;
  get_unit_names(ship, &name, &class_name);
  char label[64];
  format_unit_label(ship, label, sizeof label);
  ASSERT_NE(class_name, label);
  show_unit_summary(ship);
  EXPECT_EQ(name + "\n" + class_name + " (7)", transport_panels.prompt);
  show_unit_summary(nullptr);
  EXPECT_EQ("", transport_panels.prompt);
}

}  // namespace
