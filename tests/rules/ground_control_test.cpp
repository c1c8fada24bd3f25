// Ground rounds: who moves in each round, the count of the invader's hold
// on every city, entrenchment, supply and crashes at the end of a round.
#include "rules/ground_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/rules/ground_fixture.h"
#include "world/savegame.h"
#include "world/savegame_format.h"

namespace {

using groundtest::Ground;
using groundtest::side_turns;
using groundtest::SideTurn;
using namespace worldtest;

class GroundRounds : public Ground {};

// Who moves in each round of a ground phase, by who stands on the planet.
TEST_F(GroundRounds, TheSidesOfEveryRound) {
  struct Case {
    const char* name;
    int space_slot;
    std::function<void()> build;
    std::vector<int> sides;  // the side turns of every round
    // A computer garrison with nothing to move, and a computer defender
    // outnumbered on its planet, leave after their first round.
    int rounds = 10;
  };
  const Case cases[] = {
      {"one race alone: its side moves once a round",
       0, [this] { place(planet(), 55, T_INFANTRY); }, {0}, 1},
      {"a human alone moves through the map screen", 0,
       [this] {
         players[0].human = 1;
         place(planet(), 55, T_INFANTRY);
       },
       {0}},
      {"the invader came from space: it moves first, then the owner", 1,
       [this] {
         place(planet(), 55, T_INFANTRY);
         place(planet(), 57, T_INFANTRY_B);
       },
       {1, 0}},
      {"the owner came from space: the invader moves second", 0,
       [this] {
         place(planet(), 55, T_INFANTRY);
         place(planet(), 57, T_INFANTRY_B);
       },
       {0, 1}, 1},
      {"a neutral side 1 is skipped in every round", 0,
       [this] {
         players[1].neutral = 1;
         place(planet(), 55, T_INFANTRY);
         place(planet(), 57, T_INFANTRY_B);
       },
       {0}, 1},
      {"a landing left the planet without a side to move: the round sets it again", 0,
       [this] {
         place(planet(), 55, T_INFANTRY);
         planet().turn_index = -1;
       },
       {0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    for (int s = 0; s < 4; ++s) players[s].human = 0;
    c.build();
    space_player(c.space_slot);
    enter(planet());
    run_phase();
    EXPECT_EQ(c.rounds, planet().round_counter);
    EXPECT_EQ(0, planet().turn_index);
    for (int r = 0; r < c.rounds; ++r) EXPECT_EQ(c.sides, sides_of_round(r)) << "round " << r;
    EXPECT_EQ(c.rounds * c.sides.size(), side_turns.size());
  }
}

// The invader holds every city while the defender keeps a combat unit: each
// end of a side's turn counts, and the sixth, at the end of the third round,
// hands the planet over; the defender's unit is destroyed.
TEST_F(GroundRounds, ThePlanetFallsAtTheSixthEndOfTurn) {
  for (int s = 0; s < 4; ++s) players[s].human = 0;
  unit* defender = place(planet(), 55, T_INFANTRY);
  place(planet(), 57, T_INFANTRY_B);
  city_of(planet(), 33, 1);
  space_player(1);
  enter(planet());
  run_phase();
  std::vector<int> held;
  for (const SideTurn& t : side_turns) held.push_back(t.rounds_held);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6}), held);
  EXPECT_EQ((std::vector<int>{1, 0}), sides_of_round(0));
  EXPECT_EQ((std::vector<int>{1, 0}), sides_of_round(1));
  // After the conquest the winner's side starts its turn again.
  EXPECT_EQ((std::vector<int>{1, 0, 1}), sides_of_round(2));
  EXPECT_EQ(3, planet().round_counter);  // the computer leaves the decided planet
  EXPECT_EQ(1, planet().owner);
  EXPECT_EQ(-1, planet().invader);
  EXPECT_EQ(6, planet().rounds_held);
  EXPECT_FALSE(planet().invasion_in_progress());
  EXPECT_FALSE(defender->live());
  EXPECT_EQ(&planet(), players[1].planets);
}

// A human invader holds every city; the game saved automatically at the end
// of its ground turn is loaded again: that end of turn was counted before the
// save, so the reloaded game goes on from the same count and the planet falls
// at the sixth end of turn, as without the reload.
std::vector<uint8_t> g_autosave;
TEST_F(GroundRounds, AReloadedAutosaveCountsTheEndOfTheHumansTurnOnce) {
  for (int s = 0; s < 4; ++s) players[s].human = 0;
  players[1].human = 1;
  place(planet(), 55, T_INFANTRY);
  place(planet(), 57, T_INFANTRY_B);
  city_of(planet(), 33, 1);
  game_state.option_bits |= OPT_AUTOSAVE;
  game_state.version = SAVE_VERSION;
  g_autosave.clear();
  savefmt::g_write_hook = [](const std::string&, const std::vector<uint8_t>& bytes) {
    if (g_autosave.empty()) g_autosave = bytes;
    return true;
  };
  space_player(1);
  enter(planet());
  run([] { return !g_autosave.empty(); });
  savefmt::g_write_hook = nullptr;
  ASSERT_FALSE(g_autosave.empty());
  const int planet_index = planet().planet_index;
  const int held_when_saved = planet().rounds_held;
  EXPECT_EQ(1, held_when_saved);  // the invader's first end of turn

  ASSERT_EQ(0, load_game_bytes(g_autosave));
  map_record& reloaded = planet_maps[planet_index];
  EXPECT_EQ(held_when_saved, reloaded.rounds_held);
  EXPECT_EQ(TC_GROUND_PLAYER_DONE, game_state.ground_player_state);
  next_state = MS_PLAY;
  turn_control_step();  // the saved end of the turn goes on
  EXPECT_EQ(held_when_saved, reloaded.rounds_held);
  EXPECT_EQ(1, reloaded.turn_index);  // the owner's side comes next
}

// check_invasion_over at the end of a side's turn (count 1) and during one.
TEST_F(GroundRounds, TheCountOfTheInvadersHold) {
  struct Case {
    const char* name;
    std::vector<int> city_races;
    bool defender_combat_unit;  // else only an installation
    int held_before, count;
    bool battle;
    int result, held_after;
  };
  const Case cases[] = {
      {"the invader holds every city: one more end of turn", {1}, true, 2, 1, true, 0, 3},
      {"during a turn nothing is counted", {1}, true, 2, 0, true, 0, 2},
      {"the defender retakes a city: back to 0", {1, 0}, true, 4, 1, true, 0, 0},
      {"the invader lost every city to the owner: the count stays", {0}, true, 4, 1, true, 0, 4},
      {"a planet without cities: the count stays", {}, true, 4, 1, true, 0, 4},
      {"the sixth end of turn: the planet falls", {1}, true, 5, 1, true, 1, 6},
      {"six from an earlier conquest: the planet falls at the next check", {1}, true, 6, 0, true, 1, 6},
      {"the defender has only installations left: the planet falls at once", {1}, false, 0, 0, true, 1, 0},
      {"no battle: no answer", {1}, true, 3, 1, false, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    show(planet());
    map_record& p = planet();
    place(p, 55, c.defender_combat_unit ? T_INFANTRY : T_MINE);
    place(p, 57, T_INFANTRY_B);
    int hex = 33;
    for (int race : c.city_races) city_of(p, hex++, race);
    p.owner = 0;
    p.invader = 1;
    set_planet_battle_flag(&p, c.battle);
    p.rounds_held = c.held_before;
    p.turn_order[0] = 0;
    p.turn_order[1] = 1;
    p.turn_index = 0;
    game_state.ground_player_state = TC_GROUND_PLAYER_DONE;
    EXPECT_EQ(c.result, check_invasion_over(&p, c.count));
    EXPECT_EQ(c.held_after, p.rounds_held);
    EXPECT_EQ(c.result ? 0 : -1, fallen_owner_race);
    EXPECT_EQ(c.result ? TC_PLANET_CONQUERED : TC_GROUND_PLAYER_DONE, game_state.ground_player_state);
    if (c.result) {
      // The human owner is to move: the box waits for the player.
      EXPECT_EQ(one_button_box, pending_screen);
      EXPECT_STREQ("The Rivezevars have conquered Terra!", one_button_box->text);
      EXPECT_EQ(1, one_button_box->race_picture);
      EXPECT_EQ(4, one_button_box->next_action);
      EXPECT_EQ(MS_RUN_SCREEN, next_state);
    }
  }
}

// An unmoved surface unit gains one level of entrenchment a round up to 3,
// a moved one drops to 0; an unmoved air unit near a city is resupplied at
// the end of the round.
TEST_F(GroundRounds, EntrenchmentAndSupplyAtTheEndOfTheRound) {
  players[0].human = 0;
  computer_ground_turns_by(groundtest::passing_computer_ground_turn);  // its units stay put
  game_state.ground_rounds = 3;
  unit* still = place(planet(), 55, T_INFANTRY);
  unit* mover = place(planet(), 75, T_INFANTRY);
  mover->entrenchment = 2;
  const int air_hex = 35;
  city_of(planet(), next_to(planet(), air_hex, SLOT_BELOW), 0);
  unit* air = place(planet(), air_hex, T_AIR);
  ASSERT_TRUE(air->has(UNIT_AIR));
  air->fuel = 5;
  std::vector<int> still_levels, mover_levels, air_fuel;
  std::vector<bool> blinking;
  groundtest::on_side_turn = [&](int) {
    blinking.push_back(cell(planet(), still->hex).blink);
    still_levels.push_back(still->entrenchment);
    mover_levels.push_back(mover->entrenchment);
    air_fuel.push_back(air->fuel);
    mover->movement_used = 1;
  };
  space_player(0);
  enter(planet());
  run_phase();
  EXPECT_EQ((std::vector<int>{0, 1, 2}), still_levels);
  EXPECT_EQ((std::vector<int>{2, 0, 0}), mover_levels);
  EXPECT_EQ(3, still->entrenchment);
  EXPECT_EQ(0, air->entrenchment);
  // The computer's units blink while its turn runs, and stop when it ends.
  EXPECT_EQ((std::vector<bool>{true, true, true}), blinking);
  EXPECT_FALSE(cell(planet(), still->hex).blink);
  // Half the maximum (15) at the end of the first round, capped at 30.
  EXPECT_EQ((std::vector<int>{5, 20, 30}), air_fuel);
}

// Rivezevar Engineers fortify the Rivezevar units next to them at once.
TEST_F(GroundRounds, RivezevarEngineersFortifyTheirNeighbours) {
  players[1].human = 0;
  planet().owner = 1;
  unit_type engineers = trooper(1, 10);
  unit* e = make(planet(), 55, engineers);
  unit* neighbour = place(planet(), next_to(planet(), 55, SLOT_ABOVE), T_INFANTRY_B);
  unit* farther = place(planet(), 58, T_INFANTRY_B);
  game_state.ground_rounds = 1;
  groundtest::on_side_turn = [&](int) { farther->movement_used = 1; };
  space_player(1);
  enter(planet());
  run_phase();
  EXPECT_EQ(3, neighbour->entrenchment);
  EXPECT_EQ(1, e->entrenchment);
  EXPECT_EQ(0, farther->entrenchment);
}

// An air unit whose fuel has run out crashes at the end of the round, the
// computer's as well as a human's.
// A side's turn starts its ground units on the planet fresh: moves back,
// status icons and blink. Where two of them share a hex with different
// icons, the icons of the one later in the side's list stay: the earlier
// made, unless the list was put in another order (as the computer's
// ordering of its units does). The other side's units and the side's units
// elsewhere keep theirs.
TEST_F(GroundRounds, ASidesTurnStartsItsUnitsOnThePlanetFresh) {
  struct Case {
    const char* name;
    int first, second;        // made in this order at hex 55
    int first_damaged, second_damaged;
    int icon1, icon2;         // the icons of hex 55 afterwards
    bool first_to_front = false;  // the first made taken to the head of the side's list
  };
  const Case cases[] = {
      {"a damaged air unit over an infantry unit made after it", T_AIR, T_INFANTRY, 1, 0, 1, 1},
      {"an infantry unit under a damaged air unit made after it", T_INFANTRY, T_AIR, 0, 1, 1, 0},
      {"a Mine under an air unit made after it", T_MINE, T_AIR, 0, 0, 0, 0},
      {"an air unit over a Mine made after it", T_AIR, T_MINE, 0, 0, 1, 0},
      {"two units with the same icons", T_INFANTRY, T_AIR, 0, 0, 1, 0},
      {"a damaged air unit taken to the front over an infantry unit", T_AIR, T_INFANTRY, 1, 0, 1, 0, true},
      {"an air unit taken to the front over a Mine", T_AIR, T_MINE, 0, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    unit* first = place(planet(), 55, c.first);
    unit* second = place(planet(), 55, c.second);
    first->damaged_steps = c.first_damaged;
    second->damaged_steps = c.second_damaged;
    unit* moved = place(planet(), 35, T_INFANTRY);
    unit* enemy = place(planet(), 57, T_INFANTRY_B);
    unit* elsewhere = place(planet_maps[1], 35, T_INFANTRY);
    if (c.first_to_front) {
      unlink_unit_from_player(first);
      first->next_of_owner = players[0].units;
      players[0].units = first;
    }
    for (unit* u : {first, second, moved, enemy, elsewhere}) {
      u->movement_used = 3;
      u->set(UNIT_MOVED, true);
      u->set(UNIT_DEFENSIVE_FIRE, true);
    }
    current_map = &planet();
    planet().turn_order[0] = 0;
    planet().turn_order[1] = 1;
    planet().turn_index = 0;
    ground_side_init();
    EXPECT_EQ(c.icon1, cell(planet(), 55).icon1);
    EXPECT_EQ(c.icon2, cell(planet(), 55).icon2);
    EXPECT_TRUE(cell(planet(), 55).blink);
    EXPECT_TRUE(cell(planet(), 35).blink);
    EXPECT_FALSE(cell(planet(), 57).blink);
    for (unit* u : {first, second, moved}) {
      EXPECT_EQ(0, u->movement_used);
      EXPECT_FALSE(u->has(UNIT_MOVED));
      EXPECT_FALSE(u->has(UNIT_DEFENSIVE_FIRE));
    }
    for (unit* u : {enemy, elsewhere}) {
      EXPECT_EQ(3, u->movement_used);
      EXPECT_TRUE(u->has(UNIT_MOVED));
      EXPECT_TRUE(u->has(UNIT_DEFENSIVE_FIRE));
    }
  }
}

TEST_F(GroundRounds, AnAirUnitWithoutFuelCrashes) {
  for (int human : {1, 0}) {
    SCOPED_TRACE(human ? "human" : "computer");
    fresh();
    players[0].human = human;
    computer_ground_turns_by(groundtest::staying_computer_ground_turn);
    game_state.ground_rounds = 2;
    unit* air = place(planet(), 35, T_AIR);
    air->fuel = 0;
    const int air_shape = air->type->shape;
    unit* other = place(planet(), 55, T_INFANTRY);
    bool alive_in_round_0 = false;
    groundtest::on_side_turn = [&](int) {
      if (planet().round_counter == 0) alive_in_round_0 = air->live();
    };
    space_player(0);
    enter(planet());
    run_phase();
    EXPECT_TRUE(alive_in_round_0);
    EXPECT_FALSE(air->live());
    EXPECT_TRUE(other->live());
    EXPECT_EQ(1, worldtest::census_units_lost());
    EXPECT_EQ(1, worldtest::census_tally(CENSUS_GROUND_LOST, 0, air_shape, 1, 0));
    EXPECT_EQ(2, planet().round_counter);
  }
}

// A crash that takes the last combat unit of a player frees the rest of its
// units, among them the one the round's walk would visit next: the walk
// never reads a freed record and still reaches every unit alive (run under
// the address sanitizer).
TEST_F(GroundRounds, ACrashThatEliminatesAPlayerFreesNoUnitTheRoundStillReads) {
  for (int s = 0; s < 4; ++s) players[s].human = 0;
  game_state.ground_rounds = 1;
  unit* last_defender = place(planet(), 75, T_INFANTRY);  // the end of the list
  unit* mine = place(planet(), 57, T_MINE_B);
  unit* crasher = place(planet(), 58, T_AIR_B);  // the head of the list
  crasher->fuel = 0;
  kill_unit(&unit_selection, space_map.hexes[12].ground, 0);  // race 1's ship: the crasher is its last
  ASSERT_EQ(0, players[1].out);
  ASSERT_EQ(crasher, planet().units);
  ASSERT_EQ(mine, crasher->next_on_map);
  space_player(0);
  enter(planet());
  run_phase();
  EXPECT_FALSE(crasher->live());
  EXPECT_FALSE(mine->live());
  EXPECT_EQ(1, players[1].out);
  EXPECT_TRUE(last_defender->live());
  EXPECT_EQ(1, last_defender->entrenchment);  // the walk went on to it
  EXPECT_EQ(last_defender, planet().units);
}

// The round counter is compared with at least the set number of rounds, so
// a planet already past it ends the ground phase too.
TEST_F(GroundRounds, ARoundCounterPastTheSettingEndsThePhase) {
  show(planet());
  place(planet(), 55, T_INFANTRY);
  planet().round_counter = 12;
  game_state.player_state = TC_GROUND_PHASE;
  game_state.ground_state = TC_GROUND_CONCLUDE;
  game_state.option_bits |= OPT_AI_ON_PLANET | OPT_AI_LEAVES_EARLY;
  ground_battle_conclude();
  EXPECT_EQ(13, planet().round_counter);
  EXPECT_EQ(TC_BACK_FROM_GROUND, game_state.player_state);
  EXPECT_EQ(0u, game_state.option_bits & (OPT_AI_ON_PLANET | OPT_AI_LEAVES_EARLY));
  EXPECT_EQ(MS_PLAY, next_state);
}

// The end of a side's turn: a nested call is fatal, a game decided by an
// elimination ends there, a human's turn is saved.
TEST_F(GroundRounds, TheEndOfASidesTurn) {
  show(planet());
  place(planet(), 55, T_INFANTRY);
  planet().turn_order[0] = 0;
  planet().turn_index = 0;
  game_state.option_bits |= OPT_AUTOSAVE;
  reset_auto_save_counter();
  end_ground_turn();
  EXPECT_EQ(1, auto_save_count());
  EXPECT_FATAL(7460, {
    show(space_map);
    end_ground_turn();
  });
}

}  // namespace
