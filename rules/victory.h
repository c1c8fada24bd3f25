// Victory and elimination: the test that removes a player who has lost
// everything that counts, the victory conditions of a predefined battle and
// of a random war, and the decision that ends the game.
#pragma once
#include <cstdint>

// Player slot of a major victor (for the end screen), -1 when none.
extern int32_t winner_slot;
// Set while check_player_eliminated destroys a player's units: unit
// destruction then skips its own consequences.
extern int32_t removing_player_units;

// 1 when the race's player has just been eliminated: its units are destroyed,
// it is out, and text (size bytes) holds the announcement. Else 0.
int check_player_eliminated(int race, char* text, int size);
// Decides the game: game-over flag, announcement box, game-over main state.
void check_victory();
// The victory flags of a race, by the rules of the running game.
void victory_condition_met(int race, int* major, int* minor);
// Random war: a share of the planets, or every counted planet with genocide.
void victory_custom_war(int race, int* major, int* minor);
// Predefined battle: every planet owned by the race.
void victory_predefined(int race, int* major, int* minor);
// Sets the game-over flag when the first live player meets the condition.
void quick_victory_check();
