/*
 * Keeps per-race counters of what each unit design has lost and sums up what a race still has
 * alive. build_type_census has to run first: it sorts the type table into design lists by kind,
 * and a design's position in its list is its column in unit_census. The counting calls turn a
 * shape into that column and add to a tally; the queries hand out lists, tally rows or fresh sums
 * over a player's unit chain. Saved data holds just the tallies, so their columns match only
 * design lists built from the same type table.
 */
#include "world/census.h"

#include <algorithm>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/record_layout.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

int32_t unit_census[CENSUS_TALLIES][7][CENSUS_DESIGNS] = {};

namespace {

enum design_kind : int { KIND_SPACE = 0, KIND_GROUND = 1, KIND_INSTALLATION = 2 };

// Parallel rows per race: for design k, ids holds the shape and types the index of the first type
// listed with it. Entries from count on are unused.
struct design_list {
  int count[7] = {};
  int ids[7][CENSUS_DESIGNS] = {};
  int types[7][CENSUS_DESIGNS] = {};
};
design_list designs[3];
// The races with a Subether Ship among their types.
uint32_t subether_type_races = 0;

// The installation flag wins, so a ground installation is never listed among the ground designs.
int kind_of(int ground, int installation) {
  return installation ? KIND_INSTALLATION : (ground ? KIND_GROUND : KIND_SPACE);
}

// A linear search that gives the tally column, or -1 for an unlisted shape. The race is not tested
// here, so callers must have it in 0..6.
int design_index(int kind, int race, int shape) {
  const design_list& d = designs[kind];
  for (int k = 0; k < d.count[race]; ++k)
    if (d.ids[race][k] == shape) return k;
  return -1;
}

void append_design(int kind, int race, int shape, int type_index) {
  design_list& d = designs[kind];
  // Tested before the limit, so a repeated shape takes no place and a full list still accepts
  // further types of its own designs.
  if (design_index(kind, race, shape) >= 0) return;
  if (d.count[race] >= CENSUS_DESIGNS)
    exception_hint(kTooManyDesigns, "More than 25 designs of one kind\nshapes\\kv_units.dat");
  d.ids[race][d.count[race]] = shape;
  d.types[race][d.count[race]] = type_index;
  ++d.count[race];
}

// Whether the race of the player to move on the current map has seen the
// unit, when computer moves are hidden; always true otherwise.
bool counted_for_viewer(const unit* u) {
  if (!(game_state.option_bits & OPT_HIDE_AI_MOVES)) return true;
  const int slot = current_map ? map_current_player(current_map) : -1;
  // While moves are hidden, having no valid player to move means that no unit is counted.
  if (!valid_slot(slot)) return false;
  const int viewer = players[slot].race;
  return viewer >= 0 && viewer < 7 && u->seen_by[viewer] == SEEN_MARK;
}

// Whether every design id of a list is a shape number of the type table:
// the shape maps hold one entry per type, and the ground pictures of the
// races last in the file run past 150.
bool design_ids_known(const int* design_ids, int count) {
  for (int k = 0; k < count; ++k)
    if (design_ids[k] >= num_unit_types) return false;
  return true;
}

}  // namespace

void clear_census_tallies() { std::memset(unit_census, 0, sizeof unit_census); }

void build_type_census() {
  for (design_list& d : designs) d = design_list{};
  clear_census_tallies();
  subether_type_races = 0;
  for (int i = 0; i < num_unit_types; ++i) {
    const unit_type& t = unit_types[i];
    if (!t.ground && t.unit_class == kSpaceClassSubether) subether_type_races |= race_mask_bit(t.race);
  }
  // A type with the shape of the type before it belongs to that type's
  // design; only a type of the same race can share it (a ground type of
  // another race left out would make its losses fatal).
  int previous_shape = -1, previous_race = -1;
  for (int i = 0; i < num_unit_types; ++i) {
    const unit_type& t = unit_types[i];
    // Skipped before previous_shape is set, so a dragon between two types of one shape does not
    // split their design.
    if (!t.ground && t.unit_class == kSpaceClassSpaceDragon) continue;
    const int r = t.race;
    const int s = t.shape;
    if (r < 0 || r >= 7) continue;
    if (t.installation) {
      append_design(KIND_INSTALLATION, r, s, i);
    } else if (s != previous_shape || r != previous_race) {
      if (t.ground)
        append_design(KIND_GROUND, r, s, i);
      else if (t.unit_class != kSpaceClassMerchant)
        append_design(KIND_SPACE, r, s, i);
    }
    // Set for merchants too, although they get no design of their own. If types 10, 11 and 12 are
    // ordinary ships of one race with shapes 40, 40 and 41, the list gets two designs, with type
    // indices 10 and 12.
    previous_shape = s;
    previous_race = r;
  }
}

uint32_t census_subether_races() { return subether_type_races; }

// A null out_list asks for the count alone; otherwise it needs room for up to CENSUS_DESIGNS
// entries. A race outside 0..6 gives 0 and leaves the list untouched.
int census_type_indices(int race, int ground, int installation, int* out_list) {
  if (race < 0 || race >= 7) return 0;
  const design_list& d = designs[kind_of(ground, installation)];
  if (out_list) std::copy(d.types[race], d.types[race] + d.count[race], out_list);
  return d.count[race];
}

int census_type_ids(int race, int ground, int installation, int* out_list) {
  if (race < 0 || race >= 7) return 0;
  const design_list& d = designs[kind_of(ground, installation)];
  if (out_list) std::copy(d.ids[race], d.ids[race] + d.count[race], out_list);
  return d.count[race];
}

void census_count(int race, int shape, int installation, int ground) {
  KV_CHECK(race >= 0 && race < 7, 640);
  // kind_of takes the two flags in the opposite order to this function's parameters.
  const int kind = kind_of(ground, installation);
  const int k = design_index(kind, race, shape);
  if (installation) {
    KV_CHECK(designs[kind].count[race] > 0, 641);
    KV_CHECK(k >= 0, 642);
  }
  // An unlisted ship or ground shape is dropped without an error; an installation has already
  // failed the checks above.
  if (k < 0) return;
  const int tally = installation ? CENSUS_INSTALLATIONS_LOST : (ground ? CENSUS_GROUND_LOST : CENSUS_SPACE_LOST);
  ++unit_census[tally][race][k];
}

void census_add(int race, int shape, int ground, int amount) {
  KV_CHECK(race >= 0 && race < 7, 652);
  const int kind = ground ? KIND_GROUND : KIND_SPACE;
  const int k = design_index(kind, race, shape);
  // Stricter than census_count: an unlisted ground shape fails a check here, while an unlisted
  // ship is still ignored.
  if (ground) {
    KV_CHECK(designs[kind].count[race] > 0, 653);
    KV_CHECK(k >= 0, 654);
  }
  if (k < 0) return;
  unit_census[ground ? CENSUS_GROUND_RP_LOST : CENSUS_SPACE_RP_LOST][race][k] += amount;
}

// The pointers lead into the live table, so writes through them change the tallies. Each row has
// CENSUS_DESIGNS entries in the order of census_type_ids, and a race out of range gets the rows of
// race 0.
void census_tallies(int race, int ground, int32_t** out_lost, int32_t** out_rp_lost, int32_t** out_experience) {
  if (race < 0 || race >= 7) race = 0;
  if (out_lost) *out_lost = unit_census[ground ? CENSUS_GROUND_LOST : CENSUS_SPACE_LOST][race];
  if (out_rp_lost) *out_rp_lost = unit_census[ground ? CENSUS_GROUND_RP_LOST : CENSUS_SPACE_RP_LOST][race];
  if (out_experience)
    *out_experience = unit_census[ground ? CENSUS_GROUND_EXPERIENCE : CENSUS_SPACE_EXPERIENCE][race];
}

void race_unit_summary(int race, int ground, const int* design_ids, int count, int32_t* out_counts,
                       int32_t* out_experience, int32_t* out_tech) {
  count = std::clamp(count, 0, CENSUS_DESIGNS);
  // Zeroed before the early returns, so a race without a player reads as zeros rather than as old
  // contents.
  std::fill(out_counts, out_counts + count, 0);
  std::fill(out_experience, out_experience + count, 0);
  std::fill(out_tech, out_tech + count, 0);
  KV_CHECK(design_ids_known(design_ids, count), 639);
  if (race < 0 || race >= 7 || !race_has_player[race]) return;
  const int slot = race_slot[race];
  if (!valid_slot(slot)) return;
  for (const unit* u = players[slot].units; u; u = u->next_of_owner) {
    if (!u->live() || is_installation(u) || (is_ground_unit(u) != 0) != (ground != 0)) continue;
    if (!counted_for_viewer(u)) continue;
    // The first matching entry takes the unit, so an id given twice leaves its second entry at
    // zero. Two units of tech levels 3 and 5 give a count of 2 and a tech sum of 8.
    for (int k = 0; k < count; ++k)
      if (design_ids[k] == u->type->shape) {
        ++out_counts[k];
        out_experience[k] += the_rules.unit_experience(u);
        out_tech[k] += u->type->tech_level;
        break;
      }
  }
}

void race_installation_summary(int race, const int* design_ids, int count, int32_t* out_counts,
                               int32_t* out_income, int32_t* out_lost) {
  count = std::clamp(count, 0, CENSUS_DESIGNS);
  std::fill(out_counts, out_counts + count, 0);
  std::fill(out_income, out_income + count, 0);
  std::fill(out_lost, out_lost + count, 0);
  KV_CHECK(design_ids_known(design_ids, count), 657);
  if (race < 0 || race >= 7 || !race_has_player[race]) return;
  // Losses come from the tallies, so they are filled in even without a valid slot and are not
  // limited to what the viewer has seen. The caller's order may differ from the design list, hence
  // the lookup for each id.
  for (int k = 0; k < count; ++k) {
    const int d = design_index(KIND_INSTALLATION, race, design_ids[k]);
    if (d >= 0) out_lost[k] = unit_census[CENSUS_INSTALLATIONS_LOST][race][d];
  }
  const int slot = race_slot[race];
  if (!valid_slot(slot)) return;
  for (const unit* u = players[slot].units; u; u = u->next_of_owner) {
    if (!u->live() || !is_installation(u) || !counted_for_viewer(u)) continue;
    for (int k = 0; k < count; ++k)
      if (design_ids[k] == u->type->shape) {
        ++out_counts[k];
        // Installations that are not ground units, or have no map, are counted but add no income.
        if (is_ground_unit(u) && u->map) out_income[k] += the_rules.installation_income(u->map, u->type);
        break;
      }
  }
}

void save_census(std::vector<uint8_t>& out) {
  const size_t at = out.size();
  out.resize(at + CENSUS_BYTES);
  // Taken after the resize, which may move the buffer. Tally 2, race 3, design 4 lands at byte ((2
  // * 7 + 3) * 25 + 4) * 4 = 1716 of the block.
  uint8_t* o = out.data() + at;
  for (auto& tally : unit_census)
    for (auto& row : tally)
      for (int32_t v : row) {
        kv::put_le(o, static_cast<uint32_t>(v), 4);
        o += 4;
      }
}

// Reads exactly CENSUS_BYTES without a length test, so the caller must have that many bytes at
// hand.
void load_census(const uint8_t* in) {
  for (auto& tally : unit_census)
    for (auto& row : tally)
      for (int32_t& v : row) {
        v = static_cast<int32_t>(kv::get_le(in, 4));
        in += 4;
      }
}
