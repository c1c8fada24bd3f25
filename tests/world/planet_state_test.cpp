/*
 * Tests the upkeep of planets and units between moves: merchant income, badges on units, tallies,
 * battle state, players dropping out and a few small helpers. Each test builds its units on the
 * maps of the shared world, calls one operation and reads the result from the global players,
 * planets and map cells. Merchant tests use a larger space map of their own, so that the distance
 * between the two planets is known. Broken input is expected to end in a fatal check with a fixed
 * code.
 */
#include "world/planet_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/relations.h"
#include "rules/go_to_planner.h"
#include "tests/world/world_fixture.h"
#include "world/hexgeom.h"

namespace {

using namespace worldtest;

class PlanetState : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    // Set after the base SetUp and before any unit is made, so every unit in these tests is placed
    // with the option on.
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
  }
  unit* make(map_record& m, int hex, int type) { return new_unit(&m, hex, type); }
};

// ---- Merchant trade --------------------------------------------------------

// A 14 x 12 space map with the two planets ten hexes apart in one row.
class MerchantTrade : public PlanetState {
 protected:
  void SetUp() override {
    PlanetState::SetUp();
    // The old view is freed before make_map builds the larger map in the same record.
    tactical_map_free(space_map.view);
    make_map(space_map, -1, 14, 12);
    // A hex index is column x rows + row, so with 12 rows the planets are at 17 and 137, in
    // columns 1 and 11 of row 5.
    place_planet(0, 1 * 12 + 5);
    place_planet(1, 11 * 12 + 5);
    // The current-map pointers still refer to the arrays from before make_map and must be pointed
    // at the new ones.
    current_hexes = space_map.hexes.data();
    current_view = space_map.view;
    ASSERT_EQ(10, the_rules.map_hex_distance(&space_map, home_hex(), target_hex()));
    int n[6];
    the_rules.hex_neighbours(target_hex(), n, &space_map);
    beside_target = n[SLOT_ABOVE];
    merchant = make(space_map, beside_target, T_MERCHANT);
    merchant->planet = 0;
    // These installations count toward the income: 3, plus half the distance of 10, makes 8 points
    // a trade.
    planet_maps[1].tallies[0][TALLY_INSTALLATIONS] = 3;
    players[0].rp = 100;
  }
  // Links both ways: the planet knows its hex, and the hex carries the flag and points back to the
  // planet. Distance uses the first, finding a planet beside the merchant needs the second.
  void place_planet(int index, int hex) {
    map_record& p = planet_maps[index];
    p.planet_hex = hex;
    HexState& s = space_map.hexes[static_cast<size_t>(hex)];
    s.flags |= HEX_PLANET;
    s.object = &p;
  }
  int home_hex() const { return planet_maps[0].planet_hex; }
  int target_hex() const { return planet_maps[1].planet_hex; }
  int beside_target = -1;
  unit* merchant = nullptr;
};

TEST_F(MerchantTrade, TradesAtAnotherPlanetOfItsRace) {
  // Cleared first, so that the check below can only pass if the trade itself sets a destination.
  go_to_destination = -1;
  merchant_trade_income(merchant);
  EXPECT_EQ(home_hex(), go_to_destination);  // sent back toward its old home
  ASSERT_TRUE(merchant->has(UNIT_HAS_PATH));
  EXPECT_EQ(beside_target, merchant->path.front());
  EXPECT_EQ(home_hex(), merchant->path.back());
  EXPECT_EQ(108, players[0].rp);  // 3 installations + 10 x 50 / 100
  EXPECT_EQ(8, players[0].space_rp_gained);
  // The planet it traded at becomes its new home, so staying beside it earns nothing more.
  EXPECT_EQ(1, merchant->planet);
  EXPECT_STREQ("Merchant arrived, 8 RPs gained", merchant_trade_text());
}

TEST_F(MerchantTrade, NoTrade) {
  struct Case {
    const char* name;
    int owner;            // owner race of the planet next to the merchant
    int home;             // merchant's home planet
    bool path_far;        // a go-to path that ends more than 2 hexes away
    bool computer_turn;
  };
  const Case cases[] = {
      {"planet of another race", 1, 0, false, false},
      {"its own home planet", 0, 1, false, false},
      {"passing on a path that ends far away", 0, 0, true, false},
  };
  for (const Case& c : cases) {
    // Owner, home, path and points are all set again for each case, so no case depends on the one
    // before.
    planet_maps[1].owner = c.owner;
    merchant->planet = c.home;
    merchant->set(UNIT_HAS_PATH, c.path_far);
    // Filled in every case but counted only with the path flag set. It ends at the first planet,
    // far from the merchant's hex.
    merchant->path = {static_cast<uint16_t>(beside_target), static_cast<uint16_t>(home_hex())};
    merchant->path_length = 2;
    players[0].rp = 100;
    merchant_trade_income(merchant);
    EXPECT_EQ(100, players[0].rp) << c.name;
    EXPECT_EQ(c.home, merchant->planet) << c.name;
    EXPECT_STREQ("", merchant_trade_text()) << c.name;
  }
}

TEST_F(MerchantTrade, PathEndingAtThePlanetTrades) {
  merchant->set(UNIT_HAS_PATH, true);
  // The far case turned round: the path now ends on the merchant's own hex, within the two-hex
  // limit, so the trade goes through.
  merchant->path = {static_cast<uint16_t>(home_hex()), static_cast<uint16_t>(beside_target)};
  merchant->path_length = 2;
  merchant_trade_income(merchant);
  EXPECT_EQ(108, players[0].rp);
}

TEST_F(MerchantTrade, AComputerMerchantTradesOnlyAwayFromItsHome) {
  game_state.option_bits |= OPT_AI_TURN;
  players[0].human = 0;
  go_to_destination = -1;
  merchant_trade_income(merchant);
  EXPECT_EQ(108, players[0].rp);
  EXPECT_EQ(-1, go_to_destination);  // the computer routes its merchants itself
  EXPECT_STREQ("", merchant_trade_text());  // no message for a computer player
  // The first trade moved its home, so it is put back before the second attempt.
  merchant->planet = 0;
  planet_maps[0].planet_hex = beside_target + 1;  // its home is now next door
  merchant_trade_income(merchant);
  // Still the total of the first trade, so the second call paid nothing.
  EXPECT_EQ(108, players[0].rp);
}

TEST_F(MerchantTrade, ABrokenHomeIsAFatalCheck) {
  merchant->planet = 7;
  EXPECT_FATAL(4259, merchant_trade_income(merchant));
}

// ---- Badges ----------------------------------------------------------------

TEST_F(PlanetState, StrengthAndTechBadges) {
  unit* u = make(planet(), 44, T_INFANTRY_B);
  u->strength = 10;
  u->lost_steps = 2;
  u->damaged_steps = 3;
  draw_unit_badge(u, -1);
  // Race 1 starts at frame 15, the strength is 10 - 2 - 3 = 5, and frames count from 0, which
  // gives 19. With the number 9 passed in below, the unit's own strength is ignored and the frame
  // is 23.
  EXPECT_EQ(15 + 5 - 1, cell(planet(), 44).marker_frame);
  EXPECT_EQ("shapes\\strn.shp", cell(planet(), 44).marker_shapes);
  EXPECT_EQ("shapes\\strn1.shp", cell(planet(), 44).marker_alt_shapes);
  draw_unit_badge(u, 9);
  EXPECT_EQ(15 + 9 - 1, cell(planet(), 44).marker_frame);
  game_state.option_bits |= OPT_TECH_BADGES;
  draw_unit_badge(u, -1);
  // Technology badges have six frames for each race: race 1 at level 1 gives 6 + 1 - 1 = 6.
  EXPECT_EQ(6 + 1 - 1, cell(planet(), 44).marker_frame);
  EXPECT_EQ("shapes\\tech.shp", cell(planet(), 44).marker_shapes);
}

TEST_F(PlanetState, BadgeChecks) {
  unit* u = make(planet(), 44, T_INFANTRY);
  // Each race has 15 strength frames, so 16 would run into the next race's badges.
  EXPECT_FATAL(4058, draw_unit_badge(u, 16));
  // All ten steps are lost, leaving a strength of 0, for which there is no frame.
  u->lost_steps = 10;
  EXPECT_FATAL(4060, draw_unit_badge(u, -1));
  unit carried = *u;
  // The copy still has no strength left, so passing shows that a unit off the map is turned away
  // before its strength is checked.
  carried.hex = -1;
  EXPECT_NO_FATAL(draw_unit_badge(&carried, -1));  // a carried unit has no cell
}

// ---- Tallies and battle state ----------------------------------------------

TEST_F(PlanetState, CountPlanetUnits) {
  make(planet(), 44, T_INFANTRY);
  make(planet(), 46, T_MILITIA);
  make(planet(), 48, T_MINE);
  make(planet(), 50, T_INFANTRY_B);
  new_city(&planet(), 52, 1);
  planet().tallies[3][TALLY_UNITS] = 9;  // stale
  count_planet_units(&planet());
  // Infantry and militia both count as units, and the militia is counted again in its own tally.
  // The mine counts as an installation and as a mine, but not as a unit.
  EXPECT_EQ(2, planet().tallies[0][TALLY_UNITS]);
  EXPECT_EQ(1, planet().tallies[0][TALLY_MILITIA]);
  EXPECT_EQ(1, planet().tallies[0][TALLY_INSTALLATIONS]);
  EXPECT_EQ(1, planet().tallies[0][TALLY_MINES]);
  EXPECT_EQ(1, planet().tallies[1][TALLY_UNITS]);
  EXPECT_EQ(1, planet().tallies[1][TALLY_CITIES]);
  // The stale 9 must be gone: the count starts from zero for every race, also for one with nothing
  // on the planet.
  EXPECT_EQ(0, planet().tallies[3][TALLY_UNITS]);
  EXPECT_EQ(3, planet().totals[TALLY_UNITS]);
  EXPECT_EQ(1, planet().totals[TALLY_CITIES]);
}

TEST_F(PlanetState, BattleStateFollowsTheRacesOnThePlanet) {
  init_relations();
  make(planet(), 44, T_INFANTRY);
  update_planet_battle_state(&planet());
  EXPECT_FALSE(planet().invasion_in_progress());
  EXPECT_EQ(-1, planet().invader);
  make(planet(), 50, T_INFANTRY_B);
  // The second race turns the planet into a battle: race 1 becomes the invader, the two races are
  // at war and the planet's hex in space gets its second icon.
  update_planet_battle_state(&planet());
  EXPECT_TRUE(planet().invasion_in_progress());
  EXPECT_EQ(1, planet().invader);
  EXPECT_EQ(1, relation_cell(0, 1).at_war);
  EXPECT_EQ(1, cell(space_map, planet().planet_hex).icon2);
  clear_relations();
}

// ---- Players dropping out and the announcement -------------------------------

TEST_F(PlanetState, APlayerWithOnlyInstallationsIsOut) {
  struct Case {
    const char* name;
    std::vector<int> types;  // units of race 1 on the planet
    bool city;
    bool planet;
    int out;
  };
  const Case cases[] = {
      {"only Mines and a Military Complex", {T_MINE_B, T_COMPLEX_B}, false, false, 1},
      {"a single infantry unit", {T_INFANTRY_B}, false, false, 0},
      {"a city", {}, true, false, 0},
      {"a planet", {}, false, true, 0},
      {"nothing at all", {}, false, false, 1},
  };
  for (const Case& c : cases) {
    for (unit* u = players[1].units; u;) {
      // Read before the record is released, since the link is inside it.
      unit* next = u->next_of_owner;
      unlink_unit_from_map(u);
      release_unit_record(u);
      u = next;
    }
    // The loop took the units off the map only, so the owner's list would still point to released
    // records.
    players[1].units = nullptr;
    players[1].out = 0;
    // Units go on hexes 44, 66 and so on, each on a hex of its own.
    int hex = 22;
    for (int t : c.types) make(planet(), hex += 22, t);
    // Only its address matters, as a list that is not empty; the pointer is cleared before this
    // local goes away.
    city held;
    players[1].cities = c.city ? &held : nullptr;
    players[1].planets = c.planet ? &planet_maps[1] : nullptr;
    EXPECT_EQ(c.out, check_player_out(1)) << c.name;
    EXPECT_EQ(c.out, players[1].out) << c.name;
    players[1].cities = nullptr;
    players[1].planets = nullptr;
  }
  EXPECT_FATAL(3154, check_player_out(2));
}

// Two races keep the given order and share one article. With three, the last of the list comes
// first and each name has its own article, so 0, 1, 3 is told as 3, 0, 1.
TEST_F(PlanetState, DestroyedRacesText) {
  struct Case {
    std::vector<int> races;
    const char* text;
  };
  // Three races A, B, C: C is named first, A and B come last.
  const Case cases[] = {
      {{3}, "The Derezin have been destroyed!"},
      {{3, 1}, "The Derezin and Rivezevars have been destroyed!"},
      {{0, 1, 3}, "The Derezin, The Vozirivs and The Rivezevars have been destroyed!"},
  };
  for (const Case& c : cases) {
    char buffer[200];
    format_destroyed_text(buffer, sizeof buffer, c.races.data(), static_cast<int>(c.races.size()));
    EXPECT_STREQ(c.text, buffer);
  }
  // Room for eleven characters and the terminating zero, exactly "The Derezin"; the rest is cut
  // without writing past the end.
  char small[12];
  const int one = 3;
  format_destroyed_text(small, sizeof small, &one, 1);
  EXPECT_STREQ("The Derezin", small);
  const int bad = 7;
  EXPECT_FATAL(3149, format_destroyed_text(small, sizeof small, &bad, 1));
  EXPECT_FATAL(3129, format_destroyed_text(small, sizeof small, &one, 0));
}

// ---- Small operations -------------------------------------------------------

TEST_F(PlanetState, GroundRoundAvailable) {
  game_state.ground_rounds = 2;
  // The side to move is taken from the space map's turn index, not from the planet's.
  space_map.turn_index = 0;
  EXPECT_EQ(0, ground_round_available(&planet()));  // race 0 has nothing there
  make(planet(), 44, T_INFANTRY);
  EXPECT_EQ(1, ground_round_available(&planet()));
  // The limit of two rounds is reached, so none is left although the infantry is still there.
  planet().round_counter = 2;
  EXPECT_EQ(0, ground_round_available(&planet()));
  planet().round_counter = 0;
  space_map.turn_index = 5;  // no side to move
  EXPECT_EQ(0, ground_round_available(&planet()));
}

TEST_F(PlanetState, RefuelAllUnits) {
  unit* a = make(planet(), 44, T_INFANTRY);
  unit* b = make(space_map, 20, T_FIGHTER);
  a->fuel = 1;
  b->ammo = 0;
  // One call fills units on the planet and in space alike, each up to the amounts of its type.
  refuel_all_units();
  EXPECT_EQ(30, a->fuel);
  EXPECT_EQ(9, b->ammo);
}

TEST_F(PlanetState, ObjectHexesCycleForTheRaceThatExploredThem) {
  num_object_hexes = 2;
  object_hexes[0] = 30;
  object_hexes[1] = 31;
  // One bit for each race: race 1 has explored hex 30, and nobody has explored hex 31.
  hs(space_map, 30).explored = 1u << 1;
  mark_object_hexes_seen(1);
  EXPECT_TRUE(cell(space_map, 30).overlay_shown);
  EXPECT_FALSE(cell(space_map, 31).overlay_shown);
  // The overlays are worked out afresh for the given race, so the one just shown to race 1 is
  // hidden again.
  mark_object_hexes_seen(0);
  EXPECT_FALSE(cell(space_map, 30).overlay_shown);
}

TEST_F(PlanetState, HexAtMapEdge) {
  struct Case {
    int col, row, top, bottom, left, right;
  };
  // The edge is more than one hex deep: column 1 counts as left and row 1 as top. A corner sets
  // two sides at once.
  const Case cases[] = {{5, 5, 0, 0, 0, 0}, {0, 0, 1, 0, 1, 0}, {1, 8, 0, 1, 1, 0}, {10, 1, 1, 0, 0, 1}};
  for (const Case& c : cases) {
    int t, b, l, r;
    const int any = hex_at_map_edge(&planet(), c.col * 10 + c.row, &t, &b, &l, &r);
    EXPECT_EQ(c.top, t);
    EXPECT_EQ(c.bottom, b);
    EXPECT_EQ(c.left, l);
    EXPECT_EQ(c.right, r);
    EXPECT_EQ((c.top || c.bottom || c.left || c.right) ? 1 : 0, any);
  }
}

}  // namespace
