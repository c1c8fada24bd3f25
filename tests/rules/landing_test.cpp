// Transports and landing: which planet a transport lands on and when it may,
// choosing the landing point, the landing that clears the area around it,
// loading and unloading for humans and computers, the cargo view, and a
// landing that takes a planet right after its ground rounds.
#include "rules/landing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "rules/deployment.h"
#include "rules/selection.h"
#include "rules/transport_display.h"
#include "tests/rules/ground_fixture.h"

namespace {

using groundtest::Ground;
using namespace worldtest;

class Landing : public Ground {
 protected:
  void SetUp() override {
    Ground::SetUp();
    landing_zone_at(planet(), kZone);
  }

  static constexpr int kZone = 55;  // a Landing Zone of Terra

  void landing_zone_at(map_record& p, int hex) {
    hs(p, hex).flags |= HEX_LANDING_ZONE;
    p.landing_zones = new landing_zone{hex, p.landing_zones};
  }
  // A transport of the type in the neighbour slot of Terra's space hex.
  unit* transport_by_terra(int slot = SLOT_ABOVE, int type = T_TRANSPORT) {
    return place(space_map, next_to(space_map, planet().planet_hex, slot), type);
  }
  // What the map command "Land on Planet" does: the landing begins, and the
  // transport screen shows the planet, its placement hexes and the prompt.
  int open_landing(unit* t) {
    select(t);
    const int started = start_landing(0);
    if (started) {
      transport_screen->screen_show();
      reset_deploy_hexes();
      refresh_landing_button();
    }
    return started;
  }
  void click(int hex) {
    current_screen = transport_screen;
    hex_click_action(hex, 0);
  }
  // A hex of the planet at the given distance from the hex, free of units
  // and of anything but open ground, the zone itself and the ones in avoid left out.
  int hex_at_distance(int from, int distance, const std::vector<int>& avoid = {}) {
    map_record& p = planet();
    for (int h = 0; h <= p.last_hex; ++h) {
      if (h == kZone || !hex_in_play_area(&p, h) || the_rules.map_hex_distance(&p, from, h) != distance) continue;
      const HexState& s = hs(p, h);
      if (s.ground != nullptr || s.air != nullptr || (s.flags & (HEX_CITY | HEX_LANDING_ZONE))) continue;
      bool skip = false;
      for (int a : avoid) skip |= a == h;
      if (!skip) return h;
    }
    return -1;
  }
  // A transport type of race 0 that carries that many units.
  int carrier_type(int capacity) {
    unit_type t = ship(0, 8);
    t.capacity = capacity;
    t.movement = 4;
    return add_type(t);
  }
};

// The planet a transport lands on, and when it may land at all.
TEST_F(Landing, WhereATransportMayLand) {
  struct Case {
    const char* name;
    std::function<unit*()> build;  // returns the transport
    map_record* planet;            // the planet it lands on, null: refused
    bool computer_asks = true;     // can_transport_land asked as well
  };
  // Luna moved to a hex of the space map, with a Landing Zone.
  auto luna_at = [this](int hex) {
    map_record& luna = planet_maps[1];
    hs(space_map, luna.planet_hex).flags &= ~HEX_PLANET;
    hs(space_map, luna.planet_hex).object = nullptr;
    luna.planet_hex = hex;
    hs(space_map, hex).flags |= HEX_PLANET;
    hs(space_map, hex).object = &luna;
    landing_zone_at(luna, 22);
  };
  const Case cases[] = {
      {"next to Terra", [this] { return transport_by_terra(); }, &planet_maps[0]},
      {"between two planets: the first in neighbour order",
       [&, this] {
         unit* t = transport_by_terra(SLOT_ABOVE);  // Terra is below it
         luna_at(next_to(space_map, t->hex, SLOT_ABOVE));
         return t;
       },
       &planet_maps[1]},
      {"on a planet's own hex: that planet first",
       [&, this] {
         luna_at(next_to(space_map, planet().planet_hex, SLOT_ABOVE));
         return place(space_map, planet().planet_hex, T_TRANSPORT);
       },
       &planet_maps[0], false},
      {"one other race on the planet",
       [this] {
         place(planet(), 60, T_INFANTRY_B);
         return transport_by_terra();
       },
       &planet_maps[0]},
      {"two other races fight there",
       [this] {
         place(planet(), 60, T_INFANTRY_B);
         make(planet(), 62, trooper(2, 3));
         return transport_by_terra();
       },
       nullptr},
      {"an enemy ship next to the planet",
       [this] {
         ship_of(1, 0, next_to(space_map, planet().planet_hex, SLOT_BELOW));
         return transport_by_terra();
       },
       nullptr},
      {"an allied ship next to the planet",
       [this] {
         players[0].human = players[2].human = 0;  // two computers are allies
         ship_of(2, 0, next_to(space_map, planet().planet_hex, SLOT_BELOW));
         return transport_by_terra();
       },
       nullptr},
      {"no planet next to it", [this] { return place(space_map, 110, T_TRANSPORT); }, nullptr},
      {"a ship without capacity", [this] { return transport_by_terra(SLOT_ABOVE, T_FIGHTER); }, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    landing_zone_at(planet(), kZone);
    unit* t = c.build();
    if (c.computer_asks) {
      map_record* p = nullptr;
      EXPECT_EQ(c.planet != nullptr ? 1 : 0, can_transport_land(t, &p));
      if (c.planet != nullptr) {
        EXPECT_EQ(c.planet, p);
      }
    }
    select(t);
    EXPECT_EQ(c.planet != nullptr ? 1 : 0, start_landing(1));
    EXPECT_EQ(&space_map, current_map);  // the test alone changes nothing
    EXPECT_EQ(t, game_state.selected_unit);
    EXPECT_EQ(c.planet != nullptr ? 1 : 0, start_landing(0));
    EXPECT_EQ(c.planet, landing_state.planet);
    if (c.planet == nullptr) continue;
    EXPECT_EQ(c.planet, current_map);
    EXPECT_EQ(t, landing_state.transport);
    EXPECT_EQ(-1, landing_state.zone_hex);
    EXPECT_EQ(0, landing_state.landed);
    EXPECT_EQ(-1, c.planet->turn_index);  // no side to move until its next ground round
    EXPECT_EQ(nullptr, game_state.selected_unit);
    EXPECT_EQ(0, transport_panels.emblem_race);
  }
  // In the land-more-transports mode the planet keeps its side to move.
  fresh();
  landing_zone_at(planet(), kZone);
  game_state.option_bits |= OPT_LANDING_MODE;
  planet().turn_index = 1;
  select(transport_by_terra());
  EXPECT_EQ(1, start_landing(0));
  EXPECT_EQ(1, planet().turn_index);
}

// Choosing the landing point: the prompts and which hexes will do.
TEST_F(Landing, ChoosingTheLandingPoint) {
  enum Kind { IN_BATTLE, OWN_AT_PEACE, ENEMY_AT_PEACE };
  struct Case {
    const char* name;
    Kind planet_kind;
    std::function<int()> hex;
    const char* first_prompt;
    const char* prompt;
    bool chosen;
  };
  const char* zone_first = "Select a landing zone (left mouse button)";
  const char* site_first = "Select a landing site (left mouse button)";
  const char* confirm_zone = "Confirm landing zone (left mouse button)";
  const char* confirm_site = "Confirm landing site (left mouse button)";
  const char* must_select = "Must first select a landing site...";
  const Case cases[] = {
      {"a Landing Zone of a planet in battle", IN_BATTLE, [] { return kZone; }, zone_first, confirm_zone,
       true},
      {"any other hex of a planet in battle", IN_BATTLE, [this] { return hex_at_distance(kZone, 3); },
       zone_first, must_select, false},
      {"a free open hex of an own planet at peace", OWN_AT_PEACE,
       [this] { return hex_at_distance(kZone, 3); }, site_first, confirm_site, true},
      {"a forest hex of an own planet", OWN_AT_PEACE,
       [this] {
         const int h = hex_at_distance(kZone, 3);
         hs(planet(), h).flags |= HEX_FOREST;
         return h;
       },
       site_first, must_select, false},
      {"an occupied hex of an own planet", OWN_AT_PEACE,
       [this] { return place(planet(), hex_at_distance(kZone, 3), T_INFANTRY)->hex; }, site_first,
       must_select, false},
      {"a Landing Zone of another race's planet at peace", ENEMY_AT_PEACE, [] { return kZone; },
       zone_first, confirm_site, true},
      {"a free hex of another race's planet", ENEMY_AT_PEACE, [this] { return hex_at_distance(kZone, 3); },
       zone_first, must_select, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    landing_zone_at(planet(), kZone);
    if (c.planet_kind == IN_BATTLE) {
      place(planet(), 80, T_INFANTRY_B);
      place(planet(), 82, T_INFANTRY);
      planet().invader = 1;
      set_planet_battle_flag(&planet(), true);
    } else if (c.planet_kind == ENEMY_AT_PEACE) {
      planet().owner = 1;
    }
    const int hex = c.hex();
    unit* t = transport_by_terra();
    ASSERT_EQ(1, open_landing(t));
    EXPECT_EQ(c.first_prompt, transport_panels.prompt);
    click(hex);
    EXPECT_EQ(c.prompt, transport_panels.prompt);
    EXPECT_EQ("", transport_panels.summary);
    EXPECT_EQ(c.chosen ? hex : -1, landing_state.zone_hex);
    EXPECT_EQ(c.chosen ? hex : -1, tactical_map_selected_hex(planet().view));
    EXPECT_EQ(c.chosen, cue_played("unit_chosen"));
    EXPECT_EQ(0, landing_state.landed);
  }
}

// A click elsewhere after a zone was chosen forgets it and chooses again.
TEST_F(Landing, AnotherClickChoosesAgain) {
  planet().owner = 1;  // only Landing Zones will do
  landing_zone_at(planet(), 77);
  ASSERT_EQ(1, open_landing(transport_by_terra()));
  click(kZone);
  click(77);
  EXPECT_EQ(77, landing_state.zone_hex);
  EXPECT_EQ(77, tactical_map_selected_hex(planet().view));
  EXPECT_EQ("Confirm landing site (left mouse button)", transport_panels.prompt);
  click(hex_at_distance(kZone, 4));
  EXPECT_EQ(-1, landing_state.zone_hex);
  EXPECT_EQ("Must first select a landing site...", transport_panels.prompt);
  EXPECT_EQ(0, landing_state.landed);
}

// The landing destroys every unit of another race within two hexes of the
// landing point, allied or not, installations included.
TEST_F(Landing, TheLandingClearsTheArea) {
  for (int other : {1, 2}) {
    fresh();
    landing_zone_at(planet(), kZone);
    players[0].human = 0;
    players[1].human = 1;  // hostile to the computer race 0
    players[2].human = 0;  // two computers are allies
    SCOPED_TRACE(the_rules.are_allied(0, other) ? "allied" : "hostile");
    ASSERT_EQ(other == 2, the_rules.are_allied(0, other) == 1);
    planet().owner = other;
    unit* near = make(planet(), hex_at_distance(kZone, 1), trooper(other, 3));
    unit_type mine = trooper(other, 18);
    mine.installation = 1;
    unit* installation = make(planet(), hex_at_distance(kZone, 2), mine);
    unit* air = make(planet(), hex_at_distance(kZone, 2, {installation->hex}), trooper(other, 23));
    unit* own = place(planet(), hex_at_distance(kZone, 1, {near->hex}), T_INFANTRY);
    unit* far = make(planet(), hex_at_distance(kZone, 3), trooper(other, 3));
    unit* t = transport_by_terra();
    ASSERT_EQ(1, open_landing(t));
    click(kZone);
    click(kZone);
    EXPECT_EQ(1, landing_state.landed);
    EXPECT_TRUE(cue_played("lands"));
    EXPECT_FALSE(near->live());
    EXPECT_FALSE(installation->live());
    EXPECT_FALSE(air->live());
    EXPECT_TRUE(own->live());
    EXPECT_TRUE(far->live());
    EXPECT_TRUE(t->has(UNIT_MOVED));
    EXPECT_EQ(SEEN_MARK, far->seen_by[0]);
    // The zone shows the landed transport, the prompt is empty, and the
    // landing area around the zone takes the cargo.
    EXPECT_EQ(9, cell(planet(), kZone).unit_frame);
    EXPECT_EQ("shapes\\misc.shp", cell(planet(), kZone).unit_shapes);
    EXPECT_EQ("", transport_panels.prompt);
    EXPECT_EQ(1, is_deploy_hex(own->hex));
    EXPECT_EQ(0, is_deploy_hex(far->hex));
    EXPECT_EQ("Capacity: 4   Remaining: 4", transport_panels.capacity);
  }
}

// Loading and unloading on an own planet: militia stays, a full transport
// takes nothing more, the selected cargo unit is unloaded onto a free hex.
TEST_F(Landing, LoadingAndUnloading) {
  unit* t = transport_by_terra(SLOT_ABOVE, carrier_type(6));
  const int site = 64;  // open ground in the middle of Terra
  ASSERT_EQ(1, open_landing(t));
  click(site);
  click(site);
  ASSERT_EQ(1, landing_state.landed);
  EXPECT_EQ("Capacity: 6   Remaining: 6", transport_panels.capacity);
  EXPECT_EQ(" ", transport_panels.stats_labels);
  unit* militia = place(planet(), hex_at_distance(site, 2), T_MILITIA);
  click(militia->hex);
  EXPECT_EQ(0, the_rules.cargo_count(t));
  std::vector<unit*> troops;
  for (int k = 0; k < 7; ++k) troops.push_back(place(planet(), hex_at_distance(site, 3), T_INFANTRY));
  combattest::sound_cues_played.clear();
  for (unit* u : troops) click(u->hex);
  EXPECT_EQ(6, the_rules.cargo_count(t));
  EXPECT_EQ(6, landing_state.cargo_count);
  const std::vector<std::string> played = cues();
  EXPECT_EQ(6, std::count(played.begin(), played.end(), "loaded"));
  EXPECT_NE(-1, troops[6]->hex);  // the full transport took nothing
  EXPECT_EQ("Capacity: 6   Remaining: 0", transport_panels.capacity);
  EXPECT_EQ(0, landing_state.selected_cargo);
  EXPECT_EQ(0, transport_panels.grid_selected);
  EXPECT_EQ("1", transport_panels.grid[5]);
  EXPECT_EQ("", transport_panels.grid[6]);
  EXPECT_NE(std::string::npos, transport_panels.stats_values.find("Soft"));
  // Unloading the selected unit: the free hex takes it, its summary shows.
  unit* first = landing_state.cargo[0];
  first->entrenchment = 2;
  const int free_hex = hex_at_distance(site, 1);
  click(free_hex);
  EXPECT_EQ(free_hex, first->hex);
  EXPECT_EQ(5, the_rules.cargo_count(t));
  EXPECT_TRUE(cue_played("unloaded"));
  char panel[200];
  unit_panel_text(first, panel, sizeof panel);
  EXPECT_EQ(panel, transport_panels.prompt);
  EXPECT_EQ("Entrenchment: 2", transport_panels.summary);
  EXPECT_EQ("Capacity: 6   Remaining: 1", transport_panels.capacity);
  // Not onto the landing point, nor onto a hex the unit cannot enter.
  click(site);
  const int lake = hex_at_distance(site, 2, {militia->hex});
  hs(planet(), lake).flags |= HEX_LAKE;
  click(lake);
  EXPECT_EQ(5, the_rules.cargo_count(t));
}

// A transport whose type carries more than the cargo list's 32 units takes
// the 32nd and refuses the 33rd, on the transport screen and for a computer.
TEST_F(Landing, ACapacityAbove32StopsAt32) {
  for (bool computer : {false, true}) {
    SCOPED_TRACE(computer ? "computer" : "human");
    fresh();
    landing_zone_at(planet(), kZone);
    players[0].human = computer ? 0 : 1;
    unit* t = transport_by_terra(SLOT_ABOVE, carrier_type(40));
    std::vector<unit*> troops;
    for (int h = 0; h <= planet().last_hex && troops.size() < 33; ++h)
      if (hex_in_play_area(&planet(), h) && h != kZone) troops.push_back(place(planet(), h, T_INFANTRY));
    ASSERT_EQ(33u, troops.size());
    if (computer) {
      select(t);
      map_record* p = nullptr;
      ASSERT_EQ(1, can_transport_land(t, &p));
      land_selected_transport(kZone);
      for (unit* u : troops) EXPECT_NO_FATAL(load_unit_into_transport(u));
    } else {
      ASSERT_EQ(1, open_landing(t));
      click(kZone);
      click(kZone);
      for (unit* u : troops) EXPECT_NO_FATAL(click(u->hex));
      EXPECT_EQ(32, landing_state.cargo_count);
    }
    EXPECT_EQ(32, the_rules.cargo_count(t));
    EXPECT_NE(-1, troops[32]->hex);
    EXPECT_EQ(&planet(), troops[32]->map);
  }
}

// A computer lands: the landing, the loadable units and the landing hexes,
// unloading and loading, and the end of the landing; unseen, then watched.
TEST_F(Landing, AComputerLands) {
  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watched" : "unseen");
    fresh();
    landing_zone_at(planet(), kZone);
    for (int s = 0; s < 4; ++s) players[s].human = 0;
    players[1].human = watched ? 1 : 0;  // the owner watches its planet
    planet().owner = 1;
    unit* defender = place(planet(), hex_at_distance(kZone, 1), T_INFANTRY_B);
    place(planet(), hex_at_distance(kZone, 4), T_INFANTRY_B);
    unit* t = transport_by_terra();
    unit* a = place(planet_maps[1], 30, T_INFANTRY);
    unit* b = place(planet_maps[1], 31, T_INFANTRY);
    load_unit(a, t);
    load_unit(b, t);
    space_player(0);
    select(t);
    map_record* p = nullptr;
    ASSERT_EQ(1, can_transport_land(t, &p));
    ASSERT_EQ(&planet(), p);
    land_selected_transport(kZone);
    EXPECT_FALSE(defender->live());
    EXPECT_EQ(1, landing_state.landed);
    EXPECT_EQ(t, landing_state.transport);
    EXPECT_EQ(watched ? transport_screen : map_screen, current_screen);
    EXPECT_EQ(watched ? &planet() : &space_map, current_map);
    std::vector<int> free;
    const int n = free_landing_hexes(&planet(), kZone, &free);
    ASSERT_GT(n, 1);
    std::vector<int> all;
    EXPECT_GE(landing_hexes(&planet(), kZone, &all), n);
    for (int h : all) EXPECT_LE(the_rules.map_hex_distance(&planet(), kZone, h), 2);
    unload_unit_from_transport(a, free[0]);
    unload_unit_from_transport(b, free[1]);
    EXPECT_EQ(free[0], a->hex);
    EXPECT_EQ(&planet(), b->map);
    EXPECT_EQ(0, the_rules.cargo_count(t));
    EXPECT_TRUE(planet().invasion_in_progress());
    EXPECT_EQ(0, planet().invader);
    std::vector<unit*> loadable;
    EXPECT_EQ(2, list_loadable_units(&planet(), kZone, &loadable));
    load_unit_into_transport(a);
    EXPECT_EQ(1, the_rules.cargo_count(t));
    EXPECT_EQ(watched ? 1 : 0, landing_state.cargo_count);
    end_landing();
    EXPECT_EQ(nullptr, landing_state.transport);
    EXPECT_EQ(nullptr, landing_state.planet);
    EXPECT_EQ(-1, landing_state.zone_hex);
    EXPECT_EQ(&space_map, current_map);
    if (watched) {
      EXPECT_EQ(NO_FRAME, cell(planet(), kZone).unit_frame);
      EXPECT_FALSE(cell(planet(), kZone).units_visible);
    }
  }
}

// The cargo view from the unit information screen: the grid, the capacity
// line of the cargo it lists, and a click on the map that leaves it.
TEST_F(Landing, TheCargoView) {
  unit* t = transport_by_terra(SLOT_ABOVE, carrier_type(6));
  unit* a = place(planet(), 30, T_INFANTRY_T2);
  unit* b = place(planet(), 31, T_INFANTRY);
  load_unit(a, t);
  load_unit(b, t);
  open_cargo_view(t);
  EXPECT_EQ(transport_screen, current_screen);
  EXPECT_EQ(1, landing_state.cargo_view);
  EXPECT_EQ("Capacity: 6   Remaining: 4", transport_panels.capacity);
  EXPECT_EQ((std::vector<std::string>{"1", "2", ""}),
            (std::vector<std::string>{transport_panels.grid[0], transport_panels.grid[1], transport_panels.grid[2]}));
  EXPECT_EQ(0, transport_panels.grid_selected);
  EXPECT_TRUE(transport_panels.prompt_hidden);
  hex_click_action(t->hex, 0);
  EXPECT_EQ(unit_info_screen, current_screen);
  EXPECT_EQ(0, landing_state.cargo_view);
  EXPECT_EQ(nullptr, landing_state.transport);
  EXPECT_EQ("", transport_panels.grid[0]);
  EXPECT_FATAL(7472, open_cargo_view(a));
}

// The human space player has played its ground rounds on a planet it
// invades; it lands another transport there, and the landing destroys the
// last defender: the planet falls at once on the transport screen while the
// planet has no side to move (run under the address sanitizer).
TEST_F(Landing, ALandingAfterTheGroundRoundsTakesThePlanet) {
  for (int s = 1; s < 4; ++s) players[s].human = 0;
  computer_ground_turns_by(groundtest::passing_computer_ground_turn);  // the defender stays put
  game_state.ground_rounds = 2;
  planet().owner = 1;
  players[1].planets = &planet();
  place(planet(), 80, T_INFANTRY);
  city_of(planet(), 82, 0);
  unit* defender = place(planet(), hex_at_distance(kZone, 2), T_INFANTRY_B);
  space_player(0);
  start_ground_phase(&unit_selection, &planet());
  ASSERT_TRUE(planet().invasion_in_progress());
  run_phase();
  run([] { return game_state.player_state == TC_SPACE_DO_TURN && next_state == MS_RUN_SCREEN; });
  ASSERT_EQ(&space_map, current_map);
  ASSERT_TRUE(defender->live());
  ASSERT_EQ(4, planet().rounds_held);
  unit* t = transport_by_terra();
  ASSERT_EQ(1, open_landing(t));
  ASSERT_EQ(-1, planet().turn_index);
  click(kZone);
  click(kZone);
  EXPECT_FALSE(defender->live());
  EXPECT_EQ(0, planet().owner);
  EXPECT_FALSE(planet().invasion_in_progress());
  EXPECT_EQ(0, planet().turn_index);
  EXPECT_EQ(one_button_box, pending_screen);
  EXPECT_EQ(0, one_button_box->next_action);
  EXPECT_STREQ("The Vozirivs have conquered Terra!", one_button_box->text);
  EXPECT_EQ(TC_SPACE_DO_TURN, game_state.player_state);
  end_landing();
  EXPECT_EQ(&space_map, current_map);
  EXPECT_EQ(nullptr, landing_state.transport);
}

}  // namespace
