// The computer players' shared state: the census of every race's forces,
// the fixed race traits and class rankings, the patrol routes along the
// space map's edges and the purchase rotation. All of it is indexed by race
// (0..6) and none of it is saved with a game.
#pragma once
#include <cstdint>

struct unit;

// One race's census: counts and strengths by category, in this order.
struct ai_census_entry {
  int32_t planets = 0;
  int32_t cities = 0;
  int32_t space_units = 0;  // space combat units (not 8, 9, 13, 14, 16, 22, 26)
  int32_t space_strength = 0;
  int32_t space_effective = 0;
  int32_t ground_units = 0;  // ground units other than classes 14..22
  int32_t ground_strength = 0;
  int32_t ground_effective = 0;
  int32_t biodomes = 0;  // ground 14..17
  int32_t mines = 0;     // ground 18
  int32_t factories = 0;
  int32_t plants = 0;
  int32_t military_complexes = 0;
  int32_t tech_facilities = 0;  // ground 22
  int32_t space_docks = 0;      // space 26
  int32_t orbital_stations = 0; // space 22
  int32_t rp = 0;
  int32_t transports = 0;  // space 8, 9
  int32_t recon = 0;       // space 13, 14
  int32_t tenders = 0;     // space 16
};
extern ai_census_entry ai_census_table[7];

// Six fixed traits per race; each rule names the trait it compares.
extern const int32_t race_ai_traits[7][6];

// The eight patrol points P0..P7 and the two rotation counters.
struct ai_strategic_point_record {
  int32_t points[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int32_t recon_counter = 0;
  int32_t fleet_counter = 0;
};
extern ai_strategic_point_record ai_strategic_point_table;

// Per race: [0] planet purchases, [1] space-fleet purchases.
extern int32_t ai_purchase_rotation[2][7];

// Recounts the race's census entry (fatal 1041 for a race outside 0..6); a
// race without a player gets an empty entry. Returns 1.
int ai_census(int race);
// Forgets the kept counts: the next census of each race walks its list (a
// game started or loaded).
void ai_census_reset();
// The space class's rank in table A or B; 0 for a class that is not listed.
int class_priority_a(int space_class);
int class_priority_b(int space_class);
// The eight patrol points of the space map being played (column, row three
// hexes in from the border), in route order.
void ai_patrol_points(int32_t out[8]);
// Writes the next patrol route into the unit's AI history: recon ships and
// the other ships rotate independently around the eight points. Returns 1.
int ai_strategic_points(unit* u);
