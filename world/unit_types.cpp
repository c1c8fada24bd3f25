/*
 * Reads the unit types from their file into one array and derives the tables that find a type by
 * race, class and tech level or by shape. load_unit_definitions checks the records and appends a
 * bomb for each race and an end record. build_unit_type_tables then counts up to that end, has
 * build_shape_to_unit adjust the records and map their shapes, and fills the type tables, from
 * which build_tech_ranges takes its ranges. These steps change the records in place, so they run
 * in that order, once for each load. write_unit_definitions puts the file's shapes back before it
 * writes.
 */
#include "world/unit_types.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_text.h"
#include "base/memory.h"
#include "base/streams.h"
#include "platform/paths.h"
#include "world/unit.h"

unit_type* unit_types = nullptr;
int num_unit_types = 0;
// An entry is an index into unit_types, or -1 where the race has no such type; 0 is a real index
// and cannot mean none.
int space_type_table[kNumRaces][kSpaceClasses][kTechSlots];
int ground_type_table[kNumRaces][kGroundClasses][kTechSlots];
int* space_shape_to_unit = nullptr;
int* G_ShapeToUnit = nullptr;
unit_type* space_dragon_type = nullptr;
int space_tech_range[kNumRaces][kSpaceClasses][3];
int ground_tech_range[kNumRaces][kGroundClasses][3];
// The shape of each file record as read, since start-up overwrites the one in the record. Its
// length is also the number of records that write_unit_definitions writes.
std::vector<uint16_t> unit_file_shapes;

namespace {

constexpr const char* kUnitFile = "shapes\\kv_units.dat";
constexpr int kBadUnitRecordCheck = 3795;

// Records allocated for unit_types (file records + 8).
int allocated_records = 0;
// Entries of each shape map.
int shape_map_entries = 0;

// The file's values index the look-up tables, so each record is checked
// before anything uses it.
bool record_is_sound(const unit_type& t, int records_in_file) {
  // A race of -1 marks the end of the array, so a file record with it would cut short the count in
  // build_unit_type_tables.
  if (t.race < 0 || t.race >= kNumRaces) return false;
  if (t.ground != 0 && t.ground != 1) return false;
  if (t.ground == 1) {
    if (t.unit_class < 0 || t.unit_class >= kGroundClasses) return false;
    if (t.tech_level < 1 || t.tech_level > 4) return false;
  } else {
    if (t.unit_class < 0 || t.unit_class >= kSpaceClasses) return false;
    if (t.tech_level < 1 || t.tech_level > 6) return false;
  }
  // 1-based in the file; after start-up it indexes the shape maps, which
  // have one entry per type.
  if (t.shape < 1 || t.shape > records_in_file + kNumRaces) return false;
  // unit_type_name indexes the name tables without a check of its own, so the bound is kept here.
  game_text_sizes sizes = game_text_size();
  int names = t.ground == 1 ? sizes.ground_class_names : sizes.space_unit_names;
  if (t.name_index < 0 || t.name_index >= names) return false;
  return true;
}

void clear_type_tables() {
  for (auto& race : space_type_table)
    for (auto& cls : race)
      for (int& slot : cls) slot = -1;
  for (auto& race : ground_type_table)
    for (auto& cls : race)
      for (int& slot : cls) slot = -1;
}

void free_tables() {
  // A sized free needs the size that was allocated, and num_unit_types would not give it: it
  // leaves out the end record and is recounted later.
  if (unit_types) mem_free_sized(unit_types, static_cast<size_t>(allocated_records) * sizeof(unit_type), 0);
  if (space_shape_to_unit)
    mem_free_sized(space_shape_to_unit, static_cast<size_t>(shape_map_entries) * sizeof(int), 0);
  if (G_ShapeToUnit) mem_free_sized(G_ShapeToUnit, static_cast<size_t>(shape_map_entries) * sizeof(int), 0);
  unit_types = nullptr;
  forget_told_changes();
  space_shape_to_unit = nullptr;
  G_ShapeToUnit = nullptr;
  allocated_records = 0;
  shape_map_entries = 0;
}

}  // namespace

static_assert(sizeof(unit_type) == kUnitTypeSize);

const kv::Layout<unit_type>& unit_type_layout() {
  static const kv::Layout<unit_type> layout = [] {
    using U = unit_type;
    // The order here is the file's order: field i is read at byte 4 * i, so cost, the seventh,
    // lies at byte 24.
    int32_t U::*fields[34] = {
        &U::race,          &U::unit_class,      &U::tech_level,     &U::shape,
        &U::ground,        &U::name_index,      &U::cost,           &U::salvage,
        &U::movement,      &U::spotting,        &U::max_fuel,       &U::max_ammo,
        &U::initiative,    &U::range,           &U::ray_attack,     &U::missile_attack,
        &U::capacity,      &U::ray_defence,     &U::missile_defence, &U::ground_defence,
        &U::air_defence,   &U::close_defence,   &U::target_type,    &U::soft_attack,
        &U::hard_attack,   &U::air_attack,      &U::reserved26,     &U::installation,
        &U::ai_purchase_chance,    &U::reserved29,      &U::defensive_air_attack, &U::spotter_bonus,
        &U::air_support_bonus, &U::info_video};
    kv::Layout<U> l(kUnitTypeSize);
    // Each call adds a field to l in place.
    for (int i = 0; i < 34; ++i) static_cast<void>(std::move(l).i32(static_cast<size_t>(4 * i), fields[i]));
    return l;
  }();
  return layout;
}

void load_unit_definitions() {
  // Every failed check returns: the real exception ends the program, but
  // while another fatal error is being handled it comes back.
  FILE* f = platform::open_file(kUnitFile, "rb");
  if (!f) return exception_hint(3796, "Failed to open\nshapes\\kv_units.dat");
  uint8_t count_bytes[4];
  int32_t n = 0;
  // A count that cannot be read leaves n at 0 and, like a negative one, is reported as no unit
  // types.
  if (std::fread(count_bytes, 1, 4, f) == 4) n = static_cast<int32_t>(kv::get_le(count_bytes, 4));
  if (n >= 3000 || n <= 0) {
    std::fclose(f);
    if (n >= 3000) return exception_hint(3797, "Too many unit types\nshapes\\kv_units.dat");
    return exception_hint(3798, "No unit types\nshapes\\kv_units.dat");
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(n) * kUnitTypeSize);
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  if (got < bytes.size()) return exception_hint(3799, "Short unit file\nshapes\\kv_units.dat");

  // The records are all in memory by now, so a failure before this point leaves the old types in
  // place.
  free_tables();
  // The eight spare records must hold a bomb for each race and the end record, so kNumRaces can be
  // 7 at most.
  allocated_records = n + 8;
  unit_types = static_cast<unit_type*>(
      mem_alloc_named(static_cast<size_t>(allocated_records) * sizeof(unit_type), "unit_types"));
  const auto& layout = unit_type_layout();
  unit_file_shapes.assign(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    unit_type& t = unit_types[i];
    layout.read(t, bytes.data() + static_cast<size_t>(i) * kUnitTypeSize);
    if (!record_is_sound(t, n)) {
      // Nothing of a refused file stays: later steps index tables by it.
      reset_unit_types();
      return exception_hint(kBadUnitRecordCheck, "Bad unit record\nshapes\\kv_units.dat");
    }
    // Taken before the merchants' shape is replaced. The value fits 16 bits, as record_is_sound
    // holds it to n + kNumRaces with n below 3000.
    unit_file_shapes[static_cast<size_t>(i)] = static_cast<uint16_t>(t.shape & 0xFFFF);
    if (t.ground == 0 && t.unit_class == kSpaceClassMerchant) t.shape = 19;
  }
  // The bombs are not in the file. Their shape is 1-based like a file record's, because
  // build_shape_to_unit takes one off theirs too.
  for (int r = 0; r < kNumRaces; ++r) {
    unit_type& bomb = unit_types[n + r];
    std::memset(&bomb, 0, sizeof bomb);
    bomb.race = r;
    bomb.unit_class = kGroundClassNeutroniumBomb;
    bomb.tech_level = 1;
    bomb.shape = 1;
    bomb.ground = 1;
    bomb.name_index = 31;
    bomb.cost = 500;
  }
  // Bytes of 0xFF make every field -1, and a race of -1 is the end mark. The count leaves this
  // record out.
  std::memset(&unit_types[n + kNumRaces], 0xFF, sizeof(unit_type));
  num_unit_types = n + kNumRaces;
}

void build_unit_type_tables() {
  if (unit_types == nullptr) return exception(3792, 1);  // the file is read first
  num_unit_types = 0;
  while (unit_types[num_unit_types].race != -1) ++num_unit_types;
  // Comes before the loop below, which relies on zero-based shapes and on fuel already raised to
  // the movement.
  build_shape_to_unit();

  clear_type_tables();

  for (int j = 0; j < num_unit_types; ++j) {
    unit_type& t = unit_types[j];
    // Of two types with the same race, class and level, the later one keeps the slot. Space
    // dragons get no slot and are reached through space_dragon_type.
    if (t.ground == 1)
      ground_type_table[t.race][t.unit_class][t.tech_level] = j;
    else if (t.unit_class != kSpaceClassSpaceDragon)
      space_type_table[t.race][t.unit_class][t.tech_level] = j;
    // This sets a shape that is already zero-based, so it must follow the subtraction in
    // build_shape_to_unit. The shape maps keep what the file's shapes gave.
    if (t.installation) installation_shape(j);
    // With a movement of 120 and a max_fuel of 60, build_shape_to_unit raises the fuel to 120 and
    // this brings it down to 99.
    if (t.max_fuel >= 100) t.max_fuel = 99;
    if (t.max_ammo >= 100) t.max_ammo = 99;
  }
}

void build_shape_to_unit() {
  // The old maps are freed by their old size, so this must happen before shape_map_entries takes
  // the new count.
  if (space_shape_to_unit)
    mem_free_sized(space_shape_to_unit, static_cast<size_t>(shape_map_entries) * sizeof(int), 0);
  if (G_ShapeToUnit) mem_free_sized(G_ShapeToUnit, static_cast<size_t>(shape_map_entries) * sizeof(int), 0);
  shape_map_entries = num_unit_types;
  size_t map_bytes = static_cast<size_t>(shape_map_entries) * sizeof(int);
  space_shape_to_unit = static_cast<int*>(mem_alloc_named(map_bytes, "space_shape_to_unit"));
  G_ShapeToUnit = static_cast<int*>(mem_alloc_named(map_bytes, "G_ShapeToUnit"));
  for (int i = 0; i < shape_map_entries; ++i) space_shape_to_unit[i] = G_ShapeToUnit[i] = -1;

  // Cleared first, because the loop checks that it is still null when it meets a space dragon: a
  // second one in the array fails the check.
  space_dragon_type = nullptr;
  int wrongly_marked = 0;
  int previous_ground_shape = -1;
  int previous_space_shape = -1;
  for (int j = 0; j < num_unit_types; ++j) {
    unit_type& t = unit_types[j];
    bool space = t.ground != 1;
    if (space && t.unit_class == kSpaceClassMannedTorpedo) t.range = 1;
    if (space && t.unit_class == kSpaceClassSpaceDragon) {
      KV_CHECK(space_dragon_type == nullptr, 810);
      space_dragon_type = &t;
    }
    // Every call takes one off again, so a second call on the same records would shift all the
    // shapes.
    t.shape -= 1;
    if (t.max_fuel < t.movement) t.max_fuel = t.movement;
    // Range is cut to what the unit can spot, then lifted to at least 1 for types that are neither
    // air nor installations: a range of 3 with a spotting of 0 becomes 0, then 1.
    if (t.spotting < t.range) t.range = t.spotting;
    if (!is_air_type(&t) && !t.installation && t.range <= 0) t.range = 1;
    // Merchants' fixed shape lies outside the map; they are never entered.
    if (!space && t.unit_class != kGroundClassNeutroniumBomb) {
      // The first type of a run of equal shapes is entered, and a later run of the same shape
      // replaces it: shapes 5, 5, 6, 5 at types 0 to 3 leave shape 5 at type 3.
      if (t.shape != previous_ground_shape && t.shape >= 0 && t.shape < shape_map_entries)
        G_ShapeToUnit[t.shape] = j;
      previous_ground_shape = t.shape;
    } else if (space && t.unit_class != kSpaceClassMerchant) {
      if (t.shape != previous_space_shape && t.shape >= 0 && t.shape < shape_map_entries)
        space_shape_to_unit[t.shape] = j;
      previous_space_shape = t.shape;
    }
    // Each wrong record is logged before the single check after the loop, so the log names them
    // all.
    if (t.installation && !is_economic_class(t)) {
      stream_printf(log_stream, "Unit %d wrongly marked as econ unit\n", j);
      ++wrongly_marked;
    }
  }
  KV_CHECK(wrongly_marked == 0, 238);
}

void installation_shape(int type_index) {
  unit_type& t = unit_types[type_index];
  if (t.ground == 1) {
    switch (t.unit_class) {
      case 14: case 15: case 16: case 17: t.shape = 4; break;
      case 18: t.shape = 20; break;
      case 19: t.shape = 28; break;
      case 20: t.shape = 24; break;
      case 21: t.shape = 44; break;
      case 22: t.shape = 45; break;
      default: break;
    }
  } else {
    t.shape = 16;
  }
}

void build_tech_ranges() {
  // Gaps between filled slots are ignored: types at levels 2 and 4 give 2, 4, 2 (lowest, highest,
  // lowest again), and a class with no types gives three zeros.
  auto walk = [](const int* slots, int* range) {
    bool found = false;
    int lowest = 0, highest = 0;
    for (int s = 0; s < kTechSlots; ++s) {
      if (slots[s] < 0) continue;
      if (!found) {
        lowest = highest = s;
        found = true;
      }
      if (s > highest) highest = s;
      lowest = std::max(1, std::min(lowest, s));
    }
    range[0] = range[2] = found ? lowest : 0;
    range[1] = found ? highest : 0;
  };
  for (int r = 0; r < kNumRaces; ++r) {
    for (int c = 0; c < kSpaceClasses; ++c) walk(space_type_table[r][c], space_tech_range[r][c]);
    for (int c = 0; c < kGroundClasses; ++c) walk(ground_type_table[r][c], ground_tech_range[r][c]);
  }
}

bool write_unit_definitions() {
  if (!unit_types) return false;
  int n = static_cast<int>(unit_file_shapes.size());
  std::vector<uint8_t> bytes(4 + static_cast<size_t>(n) * kUnitTypeSize);
  kv::put_le(bytes.data(), static_cast<uint32_t>(n), 4);
  const auto& layout = unit_type_layout();
  // Only the file's own records are written, not the bombs or the end record. Shape is restored in
  // a copy, so the array in use keeps its start-up value; the other fields go out as they stand in
  // memory.
  for (int i = 0; i < n; ++i) {
    unit_type t = unit_types[i];
    t.shape = unit_file_shapes[static_cast<size_t>(i)];
    layout.write(t, bytes.data() + 4 + static_cast<size_t>(i) * kUnitTypeSize);
  }
  // A failed write leaves the old file as it was.
  return platform::replace_file(kUnitFile, bytes.data(), bytes.size());
}

void reset_unit_types() {
  free_tables();
  num_unit_types = 0;
  space_dragon_type = nullptr;
  unit_file_shapes.clear();
  // Zeros are what build_tech_ranges gives a class with no types, while the type tables need -1
  // for the same.
  std::memset(space_tech_range, 0, sizeof space_tech_range);
  std::memset(ground_tech_range, 0, sizeof ground_tech_range);
  clear_type_tables();
}

const char* unit_type_name(const unit_type& t) {
  return t.ground == 1 ? ground_class_names[t.name_index] : space_unit_names[t.name_index];
}

bool is_economic_class(const unit_type& t) {
  // The ground classes 14 to 22 are the ones installation_shape has shapes for, so the two must
  // change together.
  return t.ground == 1 ? (t.unit_class >= 14 && t.unit_class <= 22) : t.unit_class == kSpaceClassSpaceDock;
}
