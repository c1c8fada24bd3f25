/*
 * Checks how a planet hex that holds a ground and an air unit decides which one is drawn on top.
 * The tests place units with new_unit, then change the order through the option bit, a toggle, a
 * selection or a removal. After each step they compare the records that must agree: HEX_AIR_SHOWN
 * on the hex, UNIT_SHOWN on the units and the two frame slots of the map cell, with
 * layers_consistent as the overall check. Further tests cover the redraw of an area, through a
 * replaced hook, and which unit classes count as air.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tests/world/layer_check.h"
#include "tests/world/world_fixture.h"
#include "ui/tactical_map_draw.h"
#include "world/map_view_hooks.h"

namespace {

using namespace worldtest;

class HexLayers : public World {
 protected:
  // The base SetUp comes first because the lines after it use planet(). The planet's view must be
  // the shown one, since toggle_air_layer_view does nothing while the space view is shown.
  void SetUp() override {
    World::SetUp();
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    current_map = &planet();
    current_hexes = planet().hexes.data();
    game_state.current_planet = 0;
    set_shown_view(planet().view);
  }
  // Changes the option alone and leaves units already placed as they are, so it decides only how
  // later arrivals are layered. toggle_air_layer_view changes both.
  void set_air_on_top(bool on) {
    game_state.option_bits = on ? (game_state.option_bits | OPT_AIR_ON_TOP) : (game_state.option_bits & ~OPT_AIR_ON_TOP);
  }
  bool air_shown(int hex) { return (hs(planet(), hex).flags & HEX_AIR_SHOWN) != 0; }
  // Takes a unit out of its hex as a kill or a move does.
  void remove(unit* u) {
    unlink_unit_from_map(u);
    erase_unit_from_cell(&planet(), u);
  }
};

TEST_F(HexLayers, AirUnitOverAMineIsOnTopEitherWay) {
  for (bool option : {false, true}) {
    set_air_on_top(option);
    // Each pass takes its own hex, because the units of the first pass stay on the map.
    const int hex = option ? 46 : 44;
    new_unit(&planet(), hex, T_MINE);
    unit* air = new_unit(&planet(), hex, T_AIR);
    EXPECT_TRUE(air->has(UNIT_SHOWN));
    EXPECT_TRUE(air_shown(hex));
    // The Mine stays an overlay (its four-frame cycle starts out of step).
    EXPECT_EQ(5, cell(planet(), hex).overlay_frame - cell(planet(), hex).phase);
    // The air unit has the main slot and the second slot stays empty: a mine takes no place in the
    // two layers, so there is nothing to put under the air unit.
    EXPECT_EQ(11, cell(planet(), hex).unit_frame);
    EXPECT_EQ(NO_FRAME, cell(planet(), hex).unit2_frame);
    EXPECT_TRUE(layers_consistent(planet()));
  }
}

TEST_F(HexLayers, FighterGoesUnderInfantryWithGroundOnTop) {
  unit* inf = new_unit(&planet(), 44, T_INFANTRY);
  // Places a bare type with no unit behind it. The 0 goes with the air shape landing below: the
  // infantry's frame 10 keeps the main slot and frame 11 goes to the second.
  EXPECT_EQ(0, place_type_in_hex(&planet(), 44, &unit_types[T_AIR]));
  EXPECT_TRUE(inf->has(UNIT_SHOWN));
  EXPECT_EQ(10, cell(planet(), 44).unit_frame);
  EXPECT_EQ(11, cell(planet(), 44).unit2_frame);
  // Takes the bare type's traces out again, so that the real air unit arrives in a hex holding
  // only the infantry.
  hs(planet(), 44).flags &= ~HEX_AIR_SHOWN;
  tactical_hex_clear_unit2(planet().view, 44);
  unit* air = new_unit(&planet(), 44, T_AIR);
  EXPECT_FALSE(air->has(UNIT_SHOWN));
  EXPECT_FALSE(air_shown(44));
  EXPECT_TRUE(layers_consistent(planet()));
  // With air on top, the next air arrival goes over the infantry.
  set_air_on_top(true);
  unit* inf2 = new_unit(&planet(), 46, T_INFANTRY);
  unit* air2 = new_unit(&planet(), 46, T_AIR);
  EXPECT_TRUE(air2->has(UNIT_SHOWN));
  EXPECT_FALSE(inf2->has(UNIT_SHOWN));
  EXPECT_TRUE(layers_consistent(planet()));
}

TEST_F(HexLayers, DemoteThenToggleRestoresTheRule) {
  unit* inf = new_unit(&planet(), 44, T_INFANTRY);
  unit* air = new_unit(&planet(), 44, T_AIR);
  new_unit(&planet(), 64, T_INFANTRY);
  new_unit(&planet(), 64, T_AIR);
  // The air unit leaves and comes back: the arrival puts it on top although
  // ground units are on top.
  remove(air);
  EXPECT_TRUE(layers_consistent(planet()));
  // Does by hand what an arrival does: link the unit into the map's list, push the infantry down,
  // then enter the air unit in the hex, mark it shown and draw it. These lines do not set
  // HEX_AIR_SHOWN themselves, though it is expected to be set afterwards.
  air->next_on_map = planet().units;
  planet().units = air;
  demote_other_layer(air, 44);
  hs(planet(), 44).air = air;
  air->set(UNIT_SHOWN, true);
  tactical_hex_set_unit(planet().view, 44, air->type->shape, "shapes\\gndunt1.shp");
  EXPECT_TRUE(air_shown(44));
  EXPECT_FALSE(inf->has(UNIT_SHOWN));
  EXPECT_TRUE(layers_consistent(planet()));
  // The hexes differ here: 44 already shows air, 64 shows ground. The toggle must bring both to
  // the new setting; swapping every hex blindly would turn 44 the wrong way.
  toggle_air_layer_view(0);  // air on top everywhere
  EXPECT_TRUE(game_state.option_bits & OPT_AIR_ON_TOP);
  EXPECT_TRUE(air_shown(44));
  EXPECT_TRUE(air_shown(64));
  EXPECT_TRUE(layers_consistent(planet()));
  toggle_air_layer_view(0);  // ground on top everywhere
  EXPECT_FALSE(air_shown(44));
  EXPECT_FALSE(air_shown(64));
  EXPECT_TRUE(inf->has(UNIT_SHOWN));
  EXPECT_TRUE(layers_consistent(planet()));
}

TEST_F(HexLayers, KillingTheTopUnitPromotesTheOther) {
  for (bool kill_air : {false, true}) {
    const int hex = kill_air ? 66 : 44;
    unit* inf = new_unit(&planet(), hex, T_INFANTRY);
    unit* air = new_unit(&planet(), hex, T_AIR);
    // With ground on top by default the infantry covers the air unit, so the layers are swapped
    // first to make the air unit the top one.
    if (kill_air) toggle_hex_layers(&planet(), inf, air);
    unit* top = kill_air ? air : inf;
    unit* other = kill_air ? inf : air;
    remove(top);
    EXPECT_TRUE(other->has(UNIT_SHOWN));
    EXPECT_EQ(other->type->shape, cell(planet(), hex).unit_frame);
    EXPECT_EQ(NO_FRAME, cell(planet(), hex).unit2_frame);
    EXPECT_TRUE(layers_consistent(planet()));
  }
}

TEST_F(HexLayers, SelectingAnUnderUnitFlipsTheWholeMap) {
  new_unit(&planet(), 44, T_INFANTRY);
  unit* air = new_unit(&planet(), 44, T_AIR);
  new_unit(&planet(), 64, T_INFANTRY);
  new_unit(&planet(), 64, T_AIR);
  // Unlike make_selected_unit below, this changes the option and with it every shared hex, which
  // is why 64 follows although its units were not named.
  bring_layer_on_top(air);
  EXPECT_TRUE(game_state.option_bits & OPT_AIR_ON_TOP);
  EXPECT_TRUE(air_shown(44));
  EXPECT_TRUE(air_shown(64));
  EXPECT_TRUE(layers_consistent(planet()));
  // make_selected_unit swaps only its own hex and selects the unit.
  unit* inf = hs(planet(), 44).ground;
  EXPECT_EQ(1, make_selected_unit(inf));
  EXPECT_EQ(inf, game_state.selected_unit);
  EXPECT_FALSE(air_shown(44));
  EXPECT_TRUE(air_shown(64));
  EXPECT_TRUE(layers_consistent(planet()));
}

TEST_F(HexLayers, ToggleOnTheSpaceViewDoesNothing) {
  set_shown_view(space_map.view);
  toggle_air_layer_view(1);
  EXPECT_FALSE(game_state.option_bits & OPT_AIR_ON_TOP);
}

TEST_F(HexLayers, ShowUnitLayerAndAlone) {
  unit* inf = new_unit(&planet(), 44, T_INFANTRY);
  unit* air = new_unit(&planet(), 44, T_AIR);
  show_unit_layer(air);
  EXPECT_TRUE(air_shown(44));
  EXPECT_TRUE(layers_consistent(planet()));
  show_unit_layer(inf);
  EXPECT_FALSE(air_shown(44));
  EXPECT_TRUE(layers_consistent(planet()));
  unit* mine = new_unit(&planet(), 46, T_MINE);
  EXPECT_EQ(0, show_unit_alone(&planet(), 46, mine));
  // The infantry shares hex 44 with an air unit and gives 673. The unit in the next check stands
  // on space_map while the planet is passed, which gives 588.
  EXPECT_FATAL(673, show_unit_alone(&planet(), 44, inf));
  EXPECT_FATAL(588, show_unit_alone(&planet(), 44, new_unit(&space_map, 3, T_FIGHTER)));
}

TEST_F(HexLayers, PlacingAUnitCopiesItsMirrorFlag) {
  unit* inf = new_unit(&planet(), 44, T_INFANTRY);
  remove(inf);
  // The flag is set while the unit is off the map, so only the placing can carry it into the cell.
  inf->set(UNIT_MIRRORED, true);
  EXPECT_EQ(1, place_unit_in_hex(&planet(), 45, inf));
  EXPECT_TRUE(cell(planet(), 45).unit_mirror);
}

TEST_F(HexLayers, FatalChecks) {
  new_unit(&planet(), 44, T_INFANTRY);
  new_unit(&planet(), 45, T_AIR);
  // Hex 44 has its ground layer taken and 45 its air layer, so a second unit of the same layer is
  // refused with 253 or 252. A space type on a planet gives 250.
  EXPECT_FATAL(250, place_type_in_hex(&planet(), 46, &unit_types[T_FIGHTER]));
  EXPECT_FATAL(253, place_type_in_hex(&planet(), 44, &unit_types[T_INFANTRY]));
  EXPECT_FATAL(252, place_type_in_hex(&planet(), 45, &unit_types[T_AIR]));
  EXPECT_FATAL(268, place_type_in_hex(&planet(), 500, &unit_types[T_AIR]));
  EXPECT_FATAL(610, toggle_hex_layers(&planet(), nullptr, hs(planet(), 44).ground));
  EXPECT_FATAL(4129, bring_layer_on_top(nullptr));
  EXPECT_FATAL(990, make_selected_unit(nullptr));
  // The map has 120 hexes, 0 to 119, so 120 is the first one refused. The two corners are accepted
  // although part of their surroundings lies off the map.
  EXPECT_FATAL(628, redraw_hex_area(&planet(), 120, 1));
  EXPECT_NO_FATAL(redraw_hex_area(&planet(), 0, 1));
  EXPECT_NO_FATAL(redraw_hex_area(&planet(), 119, 1));
}

// The one-cell redraws asked of the map view: hex, refresh.
std::vector<std::pair<int, int>> g_redrawn;
// These are globals because the hook is a plain function pointer, and a lambda converts to one
// only if it captures nothing.
const tactical_map* g_redrawn_view = nullptr;
void (*g_real_redraw)(tactical_map*, int, int) = nullptr;

TEST_F(HexLayers, RedrawingAnAreaCoversEveryHexWithinTwo) {
  // This is a copy, not a reference, so it still holds the real hooks after the slot is
  // overwritten.
  const map_view_hooks saved = map_view_hook_slots();
  g_redrawn.clear();
  g_redrawn_view = planet().view;
  g_real_redraw = saved.redraw_hex;
  map_view_hook_slots().redraw_hex = [](tactical_map* view, int hex, int refresh) {
    EXPECT_EQ(g_redrawn_view, view);
    g_redrawn.emplace_back(hex, refresh);
    if (g_real_redraw) g_real_redraw(view, hex, refresh);
  };
  const int centre = 5 * 10 + 4;  // column 5, row 4: both rings inside the map
  redraw_hex_area(&planet(), centre, 1);
  // Restored before the first ASSERT, which leaves the test on failure and would otherwise keep
  // the recording hook installed for later tests.
  map_view_hook_slots() = saved;
  const std::vector<std::pair<int, int>>& redrawn = g_redrawn;
  ASSERT_FALSE(redrawn.empty());
  EXPECT_EQ(std::make_pair(centre, 1), redrawn.back());  // the hex itself last, refreshed
  std::set<int> hexes;
  // Stops one short of the end, because the last entry is the centre with refresh 1, checked
  // above. The set accepts a hex that was drawn more than once.
  for (size_t k = 0; k + 1 < redrawn.size(); ++k) {
    EXPECT_EQ(0, redrawn[k].second);
    hexes.insert(redrawn[k].first);
  }
  std::set<int> within_two;
  for (int h = 0; h <= planet().last_hex; ++h)
    if (h != centre && the_rules.map_hex_distance(&planet(), centre, h) <= 2) within_two.insert(h);
  // Six hexes at distance 1 and twelve at distance 2. A centre nearer the edge would give fewer.
  EXPECT_EQ(18u, within_two.size());
  hexes.erase(centre);
  EXPECT_EQ(within_two, hexes);
}

}  // namespace

namespace {

using namespace worldtest;

class AirClasses : public World {};

// Ground classes 23 to 28 and 30 fly; their neighbours 22, 29 and 31 do not.
// One rule serves the air layer and the rules object.
TEST_F(AirClasses, BothEndsOfTheAirClasses) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  current_map = &planet();
  current_hexes = planet().hexes.data();
  game_state.current_planet = 0;
  struct Case {
    int unit_class;
    bool air;
  };
  const Case cases[] = {{22, false}, {23, true}, {28, true}, {29, false}, {30, true}, {31, false}};
  int hex = 20;
  for (const Case& c : cases) {
    // The type is shared, so units from earlier rounds change class with it. Each round therefore
    // looks only at its own new hex: 20, 22 and so on up to 30.
    types_[T_INFANTRY].unit_class = c.unit_class;
    EXPECT_EQ(c.air ? 1 : 0, the_rules.is_air_unit(&unit_types[T_INFANTRY])) << c.unit_class;
    unit* u = new_unit(&planet(), hex, T_INFANTRY);
    ASSERT_NE(nullptr, u) << c.unit_class;
    EXPECT_EQ(c.air ? u : nullptr, hs(planet(), hex).air) << c.unit_class;
    EXPECT_EQ(c.air ? nullptr : u, hs(planet(), hex).ground) << c.unit_class;
    hex += 2;
  }
  types_[T_FIGHTER].unit_class = 23;  // a space class of that number is no air unit
  EXPECT_EQ(0, the_rules.is_air_unit(&unit_types[T_FIGHTER]));
}

}  // namespace
