// The world reset: every world record freed and cleared when a game ends,
// is abandoned or before a saved game takes its place.
#pragma once

// Clears the whole world; nothing while the world is already empty.
void reset_world();
// Marks the game being started as one with humans or without: a game without
// humans shows the computers' moves, and the player's own choice comes back
// when its world is reset.
void set_game_without_humans(bool none);
// Frees every allocation of the world (only reset_world calls it).
void free_world();
// With kill set every unit of the player's list goes back to the free
// records; in any case the player's message lines go.
void remove_player_units(int slot, int kill);
