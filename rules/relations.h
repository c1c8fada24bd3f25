// Relations between races: the diplomacy matrix with its attitudes and
// relations, the random drift of the memories, war declarations, RP gifts and
// each player's message log.
#pragma once
#include "world/diplomacy_matrix.h"

constexpr int START_ATTITUDE = 50;

// The cell of a pair of races (either order). Races outside 0..7 are fatal
// (kRelationRaceCheck).
constexpr int kRelationRaceCheck = 3698;
diplomacy_cell& relation_cell(int race_a, int race_b);

// Starting values of every pair: attitude 50, relation 0, memories 50 and 0.
void init_relations();
// Zeroes the whole matrix (world reset); a new battle starts again from
// init_relations.
void clear_relations();
// at_war, allied and low_attitude from the pair's attitude and relation.
void derive_relation_state(int race_a, int race_b);
void declare_war(int race_a, int race_b);
// Random wars only: both memories and values move, clamped, then derived.
void change_relation(int race_a, int race_b, int attitude_change, int relation_change);
// Player slot a's view of slot b from the warships near a's planets.
void recompute_relation(int slot_a, int slot_b);
// Random wars only: recompute with every other player still in the game.
void meet_all_players(int slot);
// Every game turn: random drift of all memories.
void drift_relations();
// Random wars only: both memories of the race's pairs fall to 80 %.
void decay_relation_memories(int race);
// Moves RP from one race's player to another's (all the giver has when it
// has less); paid receives the amount moved.
void transfer_rp(int giving_race, int receiving_race, int amount, int* paid);
// Space-map distance test: 1 when the hexes are at most limit apart; d gets
// the distance (limit + 1 when clearly further or a hex is off the map).
int hex_within(int limit, int hex_a, int hex_b, int* d);
// Appends a line to the message log of the side to move on the current map.
void add_player_message(const char* text, int refresh);

// Lines shown at once by the diplomacy screen's log.
constexpr int MESSAGE_LINES_SHOWN = 7;
