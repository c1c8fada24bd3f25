// The unit census: each race's unit types grouped into designs (types that
// share one shape) per kind, and the per-design tallies of losses that the
// race statistics show. The design lists are built once at start-up; the
// tallies start at zero with every new game and travel with saved games.
#pragma once
#include <cstdint>
#include <vector>

constexpr int CENSUS_DESIGNS = 25;   // designs per race and kind
constexpr int CENSUS_TALLIES = 7;
constexpr int CENSUS_BYTES = CENSUS_TALLIES * 7 * CENSUS_DESIGNS * 4;  // 4900 in a saved game

// Tally numbers of unit_census.
enum census_tally : int {
  CENSUS_INSTALLATIONS_LOST = 0,
  CENSUS_SPACE_LOST = 1,
  CENSUS_GROUND_LOST = 2,
  CENSUS_SPACE_RP_LOST = 3,
  CENSUS_SPACE_EXPERIENCE = 4,
  CENSUS_GROUND_RP_LOST = 5,
  CENSUS_GROUND_EXPERIENCE = 6,
};
extern int32_t unit_census[CENSUS_TALLIES][7][CENSUS_DESIGNS];

// Builds the design lists from the unit-type table and clears the tallies.
// More than 25 designs of one kind for a race is fatal (kTooManyDesigns)
// with a hint naming the unit file.
void build_type_census();
constexpr int kTooManyDesigns = 3461;
// The races with a Subether Ship among their types (race_mask_bit of each),
// as the last build of the design lists found them.
uint32_t census_subether_races();
// Zeroes the seven tallies (a new game is built).
void clear_census_tallies();

int census_type_indices(int race, int ground, int installation, int* out_list);
int census_type_ids(int race, int ground, int installation, int* out_list);
void census_count(int race, int shape, int installation, int ground);
void census_add(int race, int shape, int ground, int amount);
void census_tallies(int race, int ground, int32_t** out_lost, int32_t** out_rp_lost, int32_t** out_experience);
// Per design of the list (count entries): living units, their experience
// and tech-level sums. The results live until the next call.
void race_unit_summary(int race, int ground, const int* design_ids, int count, int32_t* out_counts,
                       int32_t* out_experience, int32_t* out_tech);
void race_installation_summary(int race, const int* design_ids, int count, int32_t* out_counts,
                               int32_t* out_income, int32_t* out_lost);

// The census block of a saved game (CENSUS_BYTES bytes, tally after tally,
// race-major, little-endian).
void save_census(std::vector<uint8_t>& out);
void load_census(const uint8_t* in);
