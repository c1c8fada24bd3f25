// Scenario building: turns a map folder into a playable world, for a
// predefined battle or for a random war.
#pragma once

// Starts the predefined battle selected in game_state.
void start_battle();
// Starts a random war on a map folder (the generator then deals the races).
void start_custom_war(const char* folder);
// The computer players' reset of their shared state, registered by them at
// start-up; every game built (and every game loaded) starts from it.
void set_ai_state_reset(void (*reset)());
// Runs the registered reset (nothing before one is registered).
void reset_ai_state();
// Reads the space map and every planet map of the folder and finishes the world.
void build_scenario(const char* folder);
// Creates the player of a race while the maps are read; returns its slot.
// Race 7 (none) gives 0 and changes nothing.
int add_player_for_race(int race);
// Moves a pre-placed unit's type to one of the battle's two races; -1 when
// the unit is dropped.
void remap_unit_type_to_battle(int* type_index);
// The type of a race for a class near a tech level, following the class
// fallbacks; -1 when none.
int find_unit_type(int ground, int race, int unit_class, int tech_level);
// Gives every planet a name no other planet has.
void rename_duplicate_planets();

constexpr int kSparePlanetNames = 23;
extern const char* const spare_planet_names[kSparePlanetNames];
