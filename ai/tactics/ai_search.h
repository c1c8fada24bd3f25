// The computer players' searches of the maps: distance sorts of units and
// hexes, the nearest planet, unit, base, city, landing zone or exploration
// target, the unit in a hex and the neighbour hex near installations.
// Searches return 1 when they found something and write the hex through
// their out-parameter.
#pragma once
#include <cstdint>
#include <vector>

struct map_record;
struct unit;

// Sorts units by the distance of their hexes from the unit's hex (ties keep
// their order). Returns 1.
int sort_units_by_distance(const unit* u, unit** units, int count);
// The same, told the hex each unit stands on (hexes[i] of units[i], as the
// list stood before the sort; the hexes are left as they were).
int sort_units_by_distance_at(const unit* u, unit** units, const int32_t* hexes, int count);
// The same, the hexes moved with their units (hexes[i] of units[i] before
// and after the sort).
int sort_units_and_hexes_by_distance(const unit* u, unit** units, int32_t* hexes, int count);
// Sorts hexes by distance from the unit's hex, or from a hex of a map.
int sort_hexes_by_distance(const unit* u, int32_t* hexes, int count);
int sort_hexes_near_hex(const map_record* map, int hex, int32_t* hexes, int count);
// The comparators of the sorts: -1 when a lies nearer the last sort's
// reference than b, 1 when farther, 0 when equal.
int compare_units_by_distance(const unit* a, const unit* b);
int compare_hexes_by_distance(int32_t a, int32_t b);
// The reference the last sort set.
struct ai_sort_reference {
  const map_record* map = nullptr;
  int32_t column = 0;
  int32_t row = 0;
};
ai_sort_reference ai_last_sort_reference();

// The nearest Asteroid of the list explored by the race to move on the space
// map; among equal distances the later entry.
int ai_nearest_system_hex(int hex, int count, const int32_t* hexes, int32_t* out);
// The nearest explored planet of another race (owner filter -1) or of race r.
int ai_nearest_planet(int race, int owner_filter, int hex, int32_t* out);
// The nearest explored planet of the race that is being invaded.
int ai_nearest_own_planet(int race, int hex, int32_t* out);
// The nearest unit of the map of every hostile race (filter -1), of race r,
// or the race's own (filter = race); -1 written when none.
int ai_nearest_enemy_unit(map_record* map, int race, int race_filter, int hex, int32_t* out);
// The nearest unit of the space class (-1: of any class) of a race hostile
// to the race, on a hex the race has explored; the first within 1 ends the
// search. 1 and its hex (-1 written when none), else 0.
int ai_nearest_hostile_of_class(int race, int space_class, int hex, int32_t* out);
// ai_nearest_enemy_unit asked again and again from hexes of the space map
// that all lie within `reach` of one centre hex. When no hostility asked
// could draw, the units that may answer are picked once: those that pass the
// race filter, are explored, and lie near enough to the centre to be the
// nearest (or, under 2 hexes, the first) for some such hex, in their order.
// Every search then finds exactly the hex, and ticks the idle pump exactly as
// often, as the whole scan would; otherwise each search is the whole scan.
struct ai_nearest_unit_scan {
  map_record* map = nullptr;
  int race = 0;
  int race_filter = -1;
  bool picked = false;
  // The race test per race of a picked scan.
  bool passes[7] = {};
  // Above 0: picked for answers nearer than this only (see
  // ai_prepare_nearest_unit_scan_within).
  int limit = 0;
  // Some unit of the map passes the tests (of a picked scan).
  bool any = false;
  std::vector<const unit*> units;
  // Set by a caller that moves no unit between the picking and its
  // searches: the units' records are then not read again.
  bool units_still = false;
  // Where each picked unit stood when picked, by column and row; a unit
  // moved since is looked up again.
  struct place {
    int32_t hex, col, row;
  };
  std::vector<place> places;
  // The places by square blocks of the map: block b holds the indexes
  // block_units[block_start[b] .. block_start[b + 1]), in list order. A
  // search among units that stand still reads only the blocks near its hex.
  // A scan picked within a limit makes them at the first such search.
  bool blocks_made = false;
  int32_t block_rows = 0;
  int32_t block_columns = 0;
  std::vector<int32_t> block_start;
  std::vector<int32_t> block_units;
  // Of a scan picked within a limit: the centre and reach it was picked
  // for, and (made at its first distance asked, while the units stand still)
  // the least distance, up to the limit, from a picked unit to each hex of
  // the box around the centre; a hex of distance 0 is looked up by the walk.
  // It is made once enough hexes were asked (field_asked counts them).
  int32_t centre = -1;
  int32_t centre_col = 0, centre_row = 0;  // the centre's column and row
  int32_t reach = 0;
  bool field_made = false;
  int32_t field_asked = 0;
  int32_t field_col = 0, field_row = 0, field_columns = 0, field_rows = 0;
  std::vector<int8_t> field;
  // Set by ai_nearest_unit_scan_expect: the box of columns and rows of the
  // hexes to be asked and how many they are. The field then answers only
  // within that box, covers only what can lie nearer than the limit to it,
  // and is made at the first distance asked when they are enough.
  bool asks_known = false;
  int32_t asks = 0;
  int32_t ask_col0 = 0, ask_col1 = -1, ask_row0 = 0, ask_row1 = -1;
  // Of a scan picked within a limit, what the picking read besides the
  // places (counted by unit_places_changes, kept in `changes`): the hexes of
  // the units near enough that passed the race test but stood where the race
  // had not explored. Prepared again for the same search and centre, no
  // wider reach, with the places, the race tests and the explored marks of
  // these and of the picked units' hexes as they were, the scan is kept as
  // it is, its field with it.
  uint64_t changes = 0;
  uint64_t owner_lists = 0;  // and of the owners' lists (a type changed)
  std::vector<int32_t> unexplored;
};
void ai_prepare_nearest_unit_scan(ai_nearest_unit_scan& scan, map_record* map, int race, int race_filter,
                                  int centre, int reach);
// The same, for ai_nearest_unit_distance asked with limits up to `limit`
// only (2 or more): the units picked are those that can lie nearer than it
// to a hex within reach of the centre. ai_nearest_unit_from on such a scan
// makes the whole search.
void ai_prepare_nearest_unit_scan_within(ai_nearest_unit_scan& scan, map_record* map, int race, int race_filter,
                                         int centre, int reach, int limit);
// Tells a scan within a limit the hexes its distances will be asked for
// (others may be asked too, answered by reading the blocks): the same
// answers, found at less cost.
void ai_nearest_unit_scan_expect(ai_nearest_unit_scan& scan, const int32_t* hexes, int count);
// The same, told only how many hexes will be asked and the least and most
// column and row of those on the map (least above most where none is).
struct ai_asked_box {
  int count = 0;
  int col0 = 1 << 30, col1 = -1, row0 = 1 << 30, row1 = -1;
  void take(int col, int row) {
    col0 = col < col0 ? col : col0;
    col1 = col > col1 ? col : col1;
    row0 = row < row0 ? row : row0;
    row1 = row > row1 ? row : row1;
  }
};
void ai_nearest_unit_scan_expect_box(ai_nearest_unit_scan& scan, const ai_asked_box& box);
int ai_nearest_unit_from(const ai_nearest_unit_scan& scan, int hex, int32_t* out);
// The distance from the hex of the unit ai_nearest_unit_from finds, or
// `limit` when that lies `limit` or more away, or -1 when it finds none; the
// same draws and pauses. Units that stand still are looked for no farther
// than the limit.
int ai_nearest_unit_distance(ai_nearest_unit_scan& scan, int hex, int limit);
// The same for a hex of the map given with its column and row.
int ai_nearest_unit_distance_at(ai_nearest_unit_scan& scan, int hex, int col, int row, int limit);
// The nearest marked unit of the unit's race.
int ai_nearest_marked_unit(map_record* map, const unit* u, int32_t* out);
// The nearest unit of a class (with rank set on the space map: of at least
// the class's rank in table A) that is no installation.
int ai_nearest_unit_of_class(map_record* map, int race, int race_filter, int unit_class, int hex, int* out,
                             int rank);
// The same search among the units nearer than `limit` (at most 999): the
// unit ai_nearest_unit_of_class finds when it lies nearer, else none; the
// same draws and pauses either way.
int ai_nearest_unit_of_class_within(map_record* map, int race, int race_filter, int unit_class, int hex, int* out,
                                    int rank, int limit);
// The unit's nearest own Tender or Space Dock (the Space Dock on a tie).
int ai_nearest_repair_base(map_record* map, const unit* u, int32_t* out);
// On the ground-phase planet: the race's nearest city there, the nearest
// landing zone, and a neighbour holding an installation or the hex of the
// race's nearest installation.
int ai_nearest_own_city(int race, int hex, int32_t* out);
int ai_nearest_landing_zone(int hex, int32_t* out);
// The last ask's installations, met in the walk of the player's list, are
// kept for the next ask on the same planet while no unit entered or left a
// map's list or the player's list since.
int ai_pick_neighbour_hex(int race, int hex, int32_t* out);

// An empty transport or Hive, a Recon or a Tender on the space map.
int ai_unit_may_explore(const unit* u);
// The unit in a slot of a hex: on the space map or with layer 1 the ground
// layer, with layer 0 on a planet the air layer. Returns 1.
int unit_at_hex(int hex, unit** out, const map_record* map, int layer);
// The units of the current map not of the race (installations, other units,
// only race_filter's with a filter), in the shared list of 4096 entries.
constexpr int kOtherUnitsListSize = 4096;
int ai_list_other_units(unit*** out, int race, int race_filter, int installations, int others);
