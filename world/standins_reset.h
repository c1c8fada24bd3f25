// Services of the world model that are not built yet (the world reset of
// saved games, the unit census). Each is replaced here when it arrives.
#pragma once
#include <cstdint>
#include <vector>

struct map_record;

// Clears the world (units, maps, players) when a game ends.
void reset_world();
// Counts the unit types per race and class.
void build_type_census();
// Stands for the automatic save of slots 7 and 8 in turn: only counts the saves asked for.
void auto_save();
// Automatic saves asked for so far (tests).
extern int32_t auto_saves_asked;
// Stands for freeing a player's units (kill set) and message lines.
void remove_player_units(int slot, int kill);
// Stands for rebuilding every list and hex slot of the world from the records.
void rebuild_occupancy();
// Stands for the census of destroyed units: losses listed in order, RP lost summed by race (tests).
struct census_loss {
  int race, shape, installation, ground;
};
void census_count(int race, int shape, int installation, int ground);
void census_add(int race, int shape, int ground, int amount);
extern std::vector<census_loss> census_losses;
extern int32_t census_rp_lost[7];
