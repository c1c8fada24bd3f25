// Ground battle control: the ground rounds of a planet's ground phase. Two
// machines run on the current map while the space player's state is the
// ground phase: ground_state steps the round (sides set, sides' turns, end of
// the round) and ground_player_state the side to move (set-up, turn, a
// conquest, end of the side's turn). Here also lives the rule that decides
// when an invaded planet has fallen.
#pragma once

#include <cstdint>

// Check: the current map is missing or not a planet.
constexpr int kNoPlanetCheck = 7460;

struct map_record;

// Set when a planet is conquered or an invasion ends; a computer space player
// then leaves the planet at the end of the round.
extern int32_t planet_battle_decided;
// The owner race of the planet that has just fallen, -1 when none.
extern int32_t fallen_owner_race;

// One step of the round machine (ground_state 9 to 11).
void ground_turn_control();
// One step of the side machine (ground_player_state 12 to 16).
void ground_player_control();
// The planet's sides and turn index for a new round.
void ground_battle_init();
// The side to move gets its units ready for its turn.
void ground_side_init();
// View, command panel and RP line for the side's turn.
void ground_turn_start();
// End-of-turn bookkeeping of the side that moved: eliminations, the
// automatic save, go-to orders, idle units and entrenchment marks.
void end_ground_turn();
// Hands the turn to the next side, or ends the round.
void next_ground_side();
// End-of-round rules: supply of idle air units, entrenchment, Engineers,
// crashes of air units without fuel, the round counter.
void ground_battle_conclude();
// 1 when the planet has fallen to its invader (its fall has then been
// started); with count set, an end of a side's turn while the invader holds
// every city counts towards the six that make the planet fall.
int check_invasion_over(map_record* planet, int count);
// Forgets every planet battle's global state (world reset).
void reset_ground_battles();
// A loaded game that was saved at the end of a side's ground turn (the
// automatic save) had that end of turn counted for the invader's hold
// already: the turn's end, run again, does not count it twice.
void ground_turn_loaded();
