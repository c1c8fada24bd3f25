// The fall of an invaded planet, its conquest with the installations and
// Space Docks that change hands, and the end of a failed invasion.
#include "rules/conquest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/bitset.h"
#include "tests/rules/ground_fixture.h"
#include "tests/support/drawn_cells.h"
#include "tests/support/seams/screen_seams.h"
#include "ui/tactical_map_draw.h"

namespace {

using groundtest::Ground;
using namespace worldtest;

constexpr const char* kConquestText = "The Rivezevars have conquered Terra!";

class Conquest : public Ground {
 protected:
  // Terra (race 0's) invaded by race 1, which holds its city; each side has
  // a combat unit there. Side 0 is slot 0, side 1 slot 1.
  void invaded(int side_index) {
    map_record& p = planet();
    defender = place(p, 55, T_INFANTRY);
    invader = place(p, 57, T_INFANTRY_B);
    city_of(p, 33, 1);
    p.owner = 0;
    players[0].planets = &p;
    p.invader = 1;
    set_planet_battle_flag(&p, true);
    p.turn_order[0] = 0;
    p.turn_order[1] = 1;
    p.turn_index = side_index;
  }
  // A space type of the race and class made to measure, entered in the
  // space type table like the types read at start-up.
  int table_space_type(int race, int cls, int level, int installation) {
    unit_type t = ship(race, cls);
    t.tech_level = level;
    t.installation = installation;
    const int index = add_type(t);
    space_type_table[race][cls][level] = index;
    return index;
  }
  unit* defender = nullptr;
  unit* invader = nullptr;
};

// planet_falls by where the player sees it and who is to move.
TEST_F(Conquest, ThePlanetFalls) {
  struct Case {
    const char* name;
    int shown;  // 0 the space view, 1 the planet, 2 the transport screen over the planet
    int side_index;
    bool side_human;
    int32_t ground_player_state;
    int32_t main_state;
    int box_action;  // -1: no box waits
    bool timed_box;
  };
  const Case cases[] = {
      {"the transport screen is current: conquered at once", 2, 0, true, TC_GROUND_DO_TURN, MS_PLAY, 0, false},
      {"the planet is not shown", 0, 1, true, TC_PLANET_CONQUERED, MS_PLAY, -1, false},
      {"a computer side to move", 1, 1, false, TC_PLANET_CONQUERED, MS_PLAY, -1, true},
      {"a human side to move", 1, 1, true, TC_PLANET_CONQUERED, MS_RUN_SCREEN, 4, false},
      {"no side to move after a landing", 1, -1, true, TC_PLANET_CONQUERED, MS_PLAY, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    invaded(c.side_index);
    players[1].human = c.side_human ? 1 : 0;
    show(planet());
    if (c.shown == 0) set_shown_view(space_map.view);
    if (c.shown == 2) current_screen = transport_screen;
    game_state.ground_player_state = TC_GROUND_DO_TURN;
    next_state = MS_PLAY;
    state_changed = 0;
    planet_falls();
    EXPECT_EQ(c.ground_player_state, game_state.ground_player_state);
    EXPECT_EQ(c.main_state, next_state);
    if (c.box_action >= 0) {
      EXPECT_EQ(one_button_box, pending_screen);
      EXPECT_STREQ(kConquestText, one_button_box->text);
      EXPECT_EQ(1, one_button_box->race_picture);
      EXPECT_EQ(c.box_action, one_button_box->next_action);
    } else {
      EXPECT_EQ(nullptr, pending_screen);
    }
    EXPECT_EQ(c.timed_box ? kConquestText : "", timed_->last);
    // Only on the transport screen is the planet taken at once, quietly.
    EXPECT_EQ(c.shown == 2 ? 1 : 0, planet().owner);
    EXPECT_EQ(c.shown != 2, defender->live());
    EXPECT_EQ("", last_message_line);
  }
}

// The conquest step: the planet goes to the invader; an owner left with
// nothing is announced, and the step runs once more without announcing it
// again.
TEST_F(Conquest, TheConquestStep) {
  struct Case {
    const char* name;
    bool owner_keeps_a_ship;
    bool winner_human;
    int32_t ground_player_state;
    int32_t main_state;
  };
  const Case cases[] = {
      {"the owner stays in the game", true, false, TC_GROUND_PLAYER_INIT, MS_PLAY},
      {"the owner is eliminated, a computer won", false, false, TC_PLANET_CONQUERED, MS_PLAY},
      {"the owner is eliminated, a human won", false, true, TC_PLANET_CONQUERED, MS_RUN_SCREEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    invaded(1);
    players[1].human = c.winner_human ? 1 : 0;
    if (!c.owner_keeps_a_ship) kill_unit(&unit_selection, space_map.hexes[11].ground, 0);
    ASSERT_EQ(0, players[0].out);
    current_map = &planet();  // nobody watches
    current_hexes = planet().hexes.data();
    fallen_owner_race = 0;
    game_state.ground_player_state = TC_PLANET_CONQUERED;
    planet_conquered_step();
    EXPECT_EQ(1, planet().owner);
    EXPECT_EQ(-1, planet().invader);
    EXPECT_EQ(0, planet().turn_index);
    EXPECT_EQ(1, planet().turn_order[0]);
    EXPECT_FALSE(defender->live());
    EXPECT_EQ(c.ground_player_state, game_state.ground_player_state);
    EXPECT_EQ(c.main_state, next_state);
    EXPECT_EQ(1, state_changed);
    if (c.owner_keeps_a_ship) {
      EXPECT_EQ(nullptr, pending_screen);
      continue;
    }
    EXPECT_EQ(1, players[0].out);
    EXPECT_EQ(one_button_box, pending_screen);
    EXPECT_EQ(10, one_button_box->next_action);
    EXPECT_EQ(0, one_button_box->race_picture);
    EXPECT_NE(std::string::npos, std::string(one_button_box->text).find("Vozirivs"));
    // The game goes on: the step again, with nothing left to destroy.
    pending_screen = nullptr;
    planet_conquered_step();
    EXPECT_EQ(nullptr, pending_screen);
    EXPECT_EQ(TC_GROUND_PLAYER_INIT, game_state.ground_player_state);
    EXPECT_EQ(1, planet().owner);
  }
}

// A conquest the player sees: the message line, the standing defender
// explodes; one nobody watches: the losers vanish without a picture.
TEST_F(Conquest, SeenAndUnseenConquests) {
  for (bool seen : {true, false}) {
    SCOPED_TRACE(seen ? "seen" : "unseen");
    fresh();
    invaded(1);
    show(planet());
    if (!seen) set_current_map(&space_map);
    kvtest::record_drawn_cells();
    if (space_map.in_sight != nullptr) bitset_clear(space_map.in_sight, MAX_HEXES);
    conquer_planet(&planet(), 1, 0);
    // The new owner sees the planet and its surroundings, tinted.
    const int centre = planet().planet_hex;
    int n[6];
    the_rules.hex_neighbours(centre, n, &space_map);
    for (int h : {centre, n[0], n[1], n[2], n[3], n[4], n[5]}) {
      if (h < 0) continue;
      EXPECT_TRUE(space_map.in_sight != nullptr && bitset_test(h + 1, space_map.in_sight)) << h;
      EXPECT_TRUE(cell(space_map, h).tint) << h;
    }
    EXPECT_FALSE(defender->live());
    EXPECT_TRUE(invader->live());
    EXPECT_EQ(seen ? kConquestText : "", last_message_line);
    bool exploded = false;
    for (const drawn_cell_shape& d : drawn_cell_shapes) exploded |= d.hex == 55;
    EXPECT_EQ(seen, exploded);
    EXPECT_EQ(0u, game_state.option_bits & OPT_MESSAGE_LINE);
    EXPECT_EQ(1, planet_battle_decided);
    EXPECT_NE(0u, game_state.option_bits & OPT_AI_LEAVES_EARLY);
    EXPECT_EQ(&planet(), players[1].planets);
    EXPECT_EQ(0, cell(space_map, planet().planet_hex).icon2);
  }
}

// The installations on the planet and the Space Docks next to it, the
// losers' and a third race's, take the winner's types of the same class and
// level; a Tech Facility takes its place in the owners' counts along.
TEST_F(Conquest, InstallationsAndSpaceDocksChangeHands) {
  invaded(1);
  unit* mine = place(planet(), 75, T_MINE);
  unit* tech = place(planet(), 77, T_TECH);
  ASSERT_EQ(1, players[0].tech_facilities);
  table_space_type(0, kSpaceClassSpaceDock, 1, 1);
  table_space_type(1, kSpaceClassSpaceDock, 1, 1);
  table_space_type(2, kSpaceClassSpaceDock, 1, 1);
  const int winners_dock = space_type_table[1][kSpaceClassSpaceDock][1];
  unit* dock = make(space_map, next_to(space_map, planet().planet_hex, SLOT_ABOVE),
                    unit_types[space_type_table[0][kSpaceClassSpaceDock][1]]);
  unit* third = make(space_map, next_to(space_map, planet().planet_hex, SLOT_BELOW),
                     unit_types[space_type_table[2][kSpaceClassSpaceDock][1]]);
  capture_planet_installations(&planet(), 1);
  for (unit* u : {mine, tech}) {
    EXPECT_EQ(1, u->type->race);
    EXPECT_EQ(1, u->owner);
  }
  EXPECT_EQ(&unit_types[T_MINE_B], mine->type);
  EXPECT_EQ(&unit_types[T_TECH_B], tech->type);
  EXPECT_EQ(0, players[0].tech_facilities);
  EXPECT_EQ(1, players[1].tech_facilities);
  for (unit* d : {dock, third}) {
    EXPECT_EQ(&unit_types[winners_dock], d->type);
    EXPECT_EQ(1, d->owner);
  }
  // The planet's tallies count them for the winner.
  EXPECT_EQ(2, planet().tallies[1][TALLY_INSTALLATIONS]);
  EXPECT_EQ(0, planet().tallies[0][TALLY_INSTALLATIONS]);
}

// The conqueror needs its own type of the same class and level: an
// installation on the planet, a Space Dock next to it.
TEST_F(Conquest, TheConquerorsTypeMustExist) {
  struct Case {
    const char* name;
    bool dock;  // else a Mine on the planet
    std::function<int()> winners_type;  // index of the type the table names, -1 none
    int check;
  };
  const Case cases[] = {
      {"no ground type", false, [] { return -1; }, 523},
      {"a ground type that is no installation", false, [] { return int{T_INFANTRY_B}; }, 524},
      {"a ground type of another class", false, [] { return int{T_TECH_B}; }, 525},
      {"a ground type of another level", false,
       [this] {
         unit_type t = trooper(1, 18);
         t.installation = 1;
         t.tech_level = 2;
         return add_type(t);
       },
       526},
      {"no Space Dock type", true, [] { return -1; }, 4187},
      {"a Space Dock type that is no installation", true,
       [this] { return add_type(ship(1, kSpaceClassSpaceDock)); }, 4188},
      {"a space type of another class", true,
       [this] {
         unit_type t = ship(1, 3);
         t.installation = 1;
         return add_type(t);
       },
       4189},
      {"a Space Dock type of another level", true,
       [this] {
         unit_type t = ship(1, kSpaceClassSpaceDock);
         t.installation = 1;
         t.tech_level = 2;
         return add_type(t);
       },
       4190},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    invaded(1);
    if (c.dock) {
      table_space_type(0, kSpaceClassSpaceDock, 1, 1);
      make(space_map, next_to(space_map, planet().planet_hex, SLOT_ABOVE),
           unit_types[space_type_table[0][kSpaceClassSpaceDock][1]]);
      space_type_table[1][kSpaceClassSpaceDock][1] = c.winners_type();
    } else {
      place(planet(), 75, T_MINE);
      ground_type_table[1][18][1] = c.winners_type();
    }
    EXPECT_FATAL(c.check, capture_planet_installations(&planet(), 1));
  }
}

// A failed invasion: who goes on, by whether the invader is the space
// player and whether it is the side to move.
TEST_F(Conquest, TheInvasionFails) {
  struct Case {
    const char* name;
    int space_slot;
    int side_index;  // of the planet (slot 0 owner, slot 1 invader); -1 none
    int32_t player_state, ground_state, ground_player_state;
  };
  const Case cases[] = {
      {"the invader came from space and is moving: back to space", 1, 1, TC_BACK_FROM_GROUND, TC_GROUND_SIDES,
       TC_GROUND_PLAYER_DONE},
      {"the invader came from space, the defender is moving: its turn goes on", 1, 0, TC_GROUND_PHASE,
       TC_GROUND_SIDES, TC_GROUND_DO_TURN},
      {"the invader is moving, the owner came from space: the next round", 0, 1, TC_GROUND_PHASE, TC_GROUND_INIT,
       TC_GROUND_PLAYER_DONE},
      {"the owner came from space and is moving: its turn goes on", 0, 0, TC_GROUND_PHASE, TC_GROUND_SIDES,
       TC_GROUND_DO_TURN},
      {"no side to move after a landing", 0, -1, TC_GROUND_PHASE, TC_GROUND_SIDES, TC_GROUND_DO_TURN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    invaded(c.side_index);
    show(planet());
    space_player(c.space_slot);
    planet().round_counter = 4;
    planet().battle_turns = 2;
    game_state.player_state = TC_GROUND_PHASE;
    game_state.ground_state = TC_GROUND_SIDES;
    game_state.ground_player_state = TC_GROUND_PLAYER_DONE;
    end_planet_battle();
    EXPECT_EQ(c.player_state, game_state.player_state);
    EXPECT_EQ(c.ground_state, game_state.ground_state);
    EXPECT_EQ(c.ground_player_state, game_state.ground_player_state);
    EXPECT_FALSE(planet().invasion_in_progress());
    EXPECT_EQ(-1, planet().invader);
    EXPECT_EQ(0, planet().round_counter);  // the space player's rounds there start again
    EXPECT_EQ(0, planet().battle_turns);
    EXPECT_EQ(1, planet_battle_decided);
    EXPECT_EQ(MS_PLAY, next_state);
    EXPECT_EQ(nullptr, pending_screen);
  }
  // An invader left with nothing anywhere is announced over the owner's
  // picture.
  fresh();
  invaded(0);
  show(planet());
  removing_player_units = 1;
  kill_unit(&unit_selection, space_map.hexes[12].ground, 0);
  kill_unit(&unit_selection, invader, 0);
  capture_city(&planet(), 33, 0, 1);
  removing_player_units = 0;
  end_planet_battle();
  EXPECT_EQ(1, players[1].out);
  EXPECT_EQ(one_button_box, pending_screen);
  EXPECT_EQ(10, one_button_box->next_action);
  EXPECT_EQ(0, one_button_box->race_picture);
  EXPECT_NE(std::string::npos, std::string(one_button_box->text).find("Rivezevars"));
  EXPECT_EQ(MS_RUN_SCREEN, next_state);
}

}  // namespace
