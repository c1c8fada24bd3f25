// Random war generation: turns the neutral map of a random war into a war
// between the chosen races.
#pragma once

// Called once after start_custom_war: afterwards there are at least two
// players, every player owns a planet and every planet and city has an owner.
void make_random_war();

// The steps, in the order make_random_war uses them.
int choose_war_races();  // the expansion race, or -1
void create_war_players(int expansion_race);
void clear_planet_ownership();
void swap_hex_states(int hex_a, int hex_b);
void remove_planet(int hex);
int pick_home_planet(int hex);  // 1 when the planet there has more than two cities
void give_planet_to_race(int hex, int slot);
// Distribution patterns over the kept planets' space hexes; the band and
// centre patterns return -1 when some player would get no planet.
int distribute_planets_clusters(const int* hexes, int count);
int distribute_planets_centre(const int* hexes, int count);
int distribute_planets_bands(const int* hexes, int count);
int distribute_planets_corners(const int* hexes, int count);

// Starting RP of a starting-RP choice (1..4); 0 for any other choice.
int war_starting_rp(int choice);
