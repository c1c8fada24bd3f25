// Unit definitions: one unit_type record per kind of unit, read from
// "shapes\kv_units.dat" at start-up, plus the look-up tables built from them.
#pragma once
#include <cstdint>
#include <vector>

#include "base/record_layout.h"

constexpr int kNumRaces = 7;
constexpr int kSpaceClasses = 29;   // space classes 0..28
constexpr int kGroundClasses = 32;  // ground classes 0..31
constexpr int kTechSlots = 7;       // tech level slots 0..6
constexpr int kUnitTypeSize = 136;  // bytes per record in the file
constexpr int kMaxUnitFileRecords = 2999;

constexpr int kSpaceClassMannedTorpedo = 12;
constexpr int kSpaceClassSubether = 15;      // the one ship that may stay unseen in sight
constexpr int kSpaceClassSpaceDock = 26;
constexpr int kSpaceClassMerchant = 27;
constexpr int kSpaceClassSpaceDragon = 28;
constexpr int kGroundClassFactory = 19;
constexpr int kGroundClassTechFacility = 22;
constexpr int kGroundClassNeutroniumBomb = 31;

// 34 signed 32-bit words, in file order.
struct unit_type {
  int32_t race;            // 0..6; -1 in the end record
  int32_t unit_class;      // space 0..28 or ground 0..31
  int32_t tech_level;      // 1..6 space, 1..4 ground
  int32_t shape;           // 1-based in the file, 0-based after start-up
  int32_t ground;          // 1 ground unit, 0 space unit
  int32_t name_index;      // space_unit_names / ground_class_names
  int32_t cost;            // purchase price in RP
  int32_t salvage;         // "Salvaged RP"
  int32_t movement;
  int32_t spotting;        // sight radius in hexes
  int32_t max_fuel;
  int32_t max_ammo;
  int32_t initiative;      // space combat rating
  int32_t range;           // firing range in hexes
  int32_t ray_attack;
  int32_t missile_attack;
  int32_t capacity;        // units it can carry
  int32_t ray_defence;
  int32_t missile_defence;
  int32_t ground_defence;
  int32_t air_defence;
  int32_t close_defence;
  int32_t target_type;     // 1 hard, 0 soft
  int32_t soft_attack;
  int32_t hard_attack;
  int32_t air_attack;
  int32_t reserved26;
  int32_t installation;    // 1 for economic buildings / installations
  int32_t ai_purchase_chance;  // percent: how readily the computer players buy it
  int32_t reserved29;
  int32_t defensive_air_attack;
  int32_t spotter_bonus;      // percent, Flying Spotter
  int32_t air_support_bonus;  // percent, Air Support
  int32_t info_video;         // n of "sinfo%d.smk"
};

// The ground classes that fly (23-28 and 30): their units stand in a hex's
// air layer, and the rules treat them as air units.
constexpr bool is_air_ground_class(int unit_class) {
  return (unit_class >= 23 && unit_class <= 28) || unit_class == 30;
}
inline bool is_air_type(const unit_type* t) {
  return t != nullptr && t->ground != 0 && is_air_ground_class(t->unit_class);
}
// The installation classes: ground 14 to 22 and the space class 26 (the
// Space Dock).
bool is_economic_class(const unit_type& t);

// The file layout of one record (136 bytes, little-endian).
const kv::Layout<unit_type>& unit_type_layout();

// ---- Tables built at start-up -------------------------------------------
// File records, then seven Neutronium Bombs (races 0..6), then the end
// record (every byte 0xFF).
extern unit_type* unit_types;
extern int num_unit_types;  // file records + 7
extern int space_type_table[kNumRaces][kSpaceClasses][kTechSlots];    // -1 none
extern int ground_type_table[kNumRaces][kGroundClasses][kTechSlots];  // -1 none
// Indexed by 0-based shape number (num_unit_types entries): first type with
// that shape, -1 where none.
extern int* space_shape_to_unit;
extern int* G_ShapeToUnit;
extern unit_type* space_dragon_type;
// {lowest level, highest level, lowest level}; 0, 0, 0 when the class has none.
extern int space_tech_range[kNumRaces][kSpaceClasses][3];
extern int ground_tech_range[kNumRaces][kGroundClasses][3];
// The shape numbers as read from the file, for the write-back.
extern std::vector<uint16_t> unit_file_shapes;

// Reads "shapes\kv_units.dat" (fatal 3796..3799, bad records 3795) and
// appends the Neutronium Bombs and the end record.
void load_unit_definitions();
// Counts the types, builds the shape maps and both type tables, sets the
// installation shapes and caps fuel and ammo.
void build_unit_type_tables();
void build_shape_to_unit();
void build_tech_ranges();
void installation_shape(int type_index);
// Writes "shapes\kv_units.dat" back from the table with the file's shape
// numbers, through a temporary file renamed over it; false when it cannot
// be written (the old file is then untouched).
bool write_unit_definitions();
// Frees everything (tests, shutdown).
void reset_unit_types();

// Index of a type record in unit_types.
inline int unit_type_index(const unit_type* t) { return static_cast<int>(t - unit_types); }
// Display name of a type (space_unit_names or ground_class_names).
const char* unit_type_name(const unit_type& t);
