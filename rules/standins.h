// Turn-engine services used by the main loop and start-up before the turn
// engine exists. Each is replaced in place when the turn engine arrives.
#pragma once
#include <cstdint>

#include "ui/standins.h"

struct map_record;
struct unit;

// One step of the game-turn machine (main loop, play state). Until the turn
// engine exists a started battle rests on the map screen.
void turn_control_step();
// Ends the ground turn of the side to move on the current map.
void end_ground_turn();
// Decides whether the invasion of a planet is over.
void check_invasion_over(map_record* map, int flag);

// The static record handed to every unit command.
struct unit_selection_record {
  unit* selected = nullptr;
  uint32_t time_ms = 0;
};
extern unit_selection_record unit_selection;
// The side to move leaves the planet map for the space map.
void leave_ground_map(unit_selection_record* selection);

// Plays an explosion; hex -1 with no unit only loads the explosion shapes.
void play_explosion(int hex, unit* target, int race, int other_race);
// Loads the ion-storm shape.
void load_ion_storm_shape();

// ---- Screens and end-of-turn services of the turn engine -------------------
// The transport cargo screen and the diplomacy screen: until they exist,
// empty screens that only become current.
class transport_screen_class : public empty_screen {};
class diplomacy_screen_class : public empty_screen {};
extern screen* diplomacy_screen;
// The end-of-game check (message-box next actions 9 and 10), and the player
// slot of the winning race it leaves (-1 none).
void check_victory();
extern int32_t winner_player;
// Ends the current player's space or ground turn.
void end_turn();
// Ends the ground battle of the current planet.
void end_planet_battle();
// Toggles the tech-level badges of the units (F1).
void toggle_tech_badges(int redraw);
