// The work of the space machine's steps: the start of a game turn (race
// slots, turn order, bonuses), the start and end of each space player's turn,
// the choice of the next player and the end of the game turn (turn counter,
// turn limit, victory, supply, income, the drift of relations).
#pragma once

// Refills race_slot from the player table.
void build_race_slots();
// TC_SPACE_INIT: race slots, planet round counters, the turn order (humans
// first, then computers, each in slot order, players out of the game left
// out) and the turn bonus. The turn index goes to the first entry that is
// neither out nor neutral, or past the end when there is none.
void begin_game_turn();
// TC_SPACE_PLAYER_INIT for the space map's current player.
void begin_space_turn();
// TC_SPACE_DO_TURN: the active phase of the current player's space turn.
void space_turn_do();
// TC_SPACE_PLAYER_DONE: automatic save, unit flags, hazards, eliminations,
// relations and the hand-over of the space view to the next player.
void end_space_player_turn();
// Advances the turn order to the next player who is neither out nor neutral,
// or to TC_SPACE_CONCLUDE after the last one.
void next_space_player();
// TC_SPACE_CONCLUDE: turn counter and limit, victory, supply, income, relations.
void end_game_turn();
// The RP a race earns per game turn from its installations and cities.
int player_income(int race);
// The planet marks of the space view for the viewing player.
void refresh_planet_marks();
// Allocates the space map's in-sight set when it is missing (the newly-seen
// set of the sight code is static storage and always there).
void ensure_sight_sets();
