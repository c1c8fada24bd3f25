// Exploring the asteroids of the space map: a ship next to an asteroid
// finds what its event holds (RP, lost fuel, a blast) and the message names
// the race that was there first.
#pragma once
#include <string>

struct space_event;
struct unit;

// The event in the hex or one of its six neighbours (asteroid hex to
// out_hex), or null; only while the space map is current.
space_event* find_space_event_near(int hex, int* out_hex);
int can_explore_space_event(const unit* ship);
void trigger_space_event(unit* ship);
// The message for the event's current state ("title ... text").
std::string build_event_text(const space_event* event);
// The lowest race in the visited-by mask.
int visit_race(const space_event* event);
std::string replace_race_marker(const std::string& text, const space_event* event);
std::string replace_rp_marker(const std::string& text, int rp);
// Blast damage on the ship; 1 when it was destroyed.
int asteroid_blast(int asteroid_hex, const space_event* event, unit* ship);
// Takes the asteroid off the map and frees its event.
void remove_space_event(int asteroid_hex, space_event* event);
