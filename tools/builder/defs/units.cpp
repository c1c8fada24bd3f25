// The original unit set. Every race builds twelve kinds of warship (each at
// tech levels 1 to 6), a Space Dock and a Merchant, every ground class at
// tech levels 1 to 4 and every economic building; race 0 also holds the one
// Space Dragon. Values come from one profile per class, scaled by tech level.
// See tools/UNITS.md for the design.
#include "tools/builder/defs/units.h"

#include <cmath>

#include "tools/builder/mkdata.h"

namespace mkdata {
namespace {

constexpr int kRaces = 7;
constexpr int kSpaceLevels = 6;
constexpr int kGroundLevels = 4;
constexpr int kRunLength = 6;           // design names per kind: one per tech level
constexpr int kNameSpaceDragon = 504;   // space_unit_names entries
constexpr int kNameSpaceDock = 505;
constexpr int kNameFirstMerchant = 506;

// The warship kinds of each race, in file order. Together they cover every
// space class 0 to 25.
const std::vector<int> kRosters[kRaces] = {
    {0, 3, 6, 8, 10, 13, 16, 15, 12, 18, 22, 24},  // Voziriv
    {1, 4, 7, 9, 11, 14, 16, 19, 20, 22, 25, 17},  // Rivezevar
    {0, 3, 6, 8, 10, 13, 16, 17, 18, 21, 22, 24},  // Fleet
    {2, 5, 7, 9, 11, 14, 16, 15, 19, 23, 22, 20},  // Derezi
    {1, 4, 6, 8, 10, 13, 16, 12, 18, 21, 22, 24},  // Dareder
    {2, 5, 7, 9, 11, 14, 16, 15, 19, 23, 22, 25},  // Dedadeduv
    {0, 3, 6, 8, 10, 13, 16, 12, 17, 20, 22, 25},  // Dudaza
};

// Ground classes that are combat units (bought and fought with).
const std::vector<int> kGroundCombat = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                        23, 24, 25, 26, 27, 28, 29, 30};
const std::vector<int> kEconClasses = {14, 15, 16, 17, 18, 19, 20, 21, 22};

// Frames kept free in the unit picture files, because the economic pictures
// share their numbers in the shape look-up tables.
bool space_frame_reserved(int frame0) { return frame0 == kEconFrameSpaceDock; }
bool ground_frame_reserved(int frame0) {
  return frame0 == kEconFrameBioDome || frame0 == kEconFrameMine || frame0 == kEconFramePlant ||
         frame0 == kEconFrameFactory || frame0 == kEconFrameMilitaryComplex ||
         frame0 == kEconFrameTechFacility;
}

struct SpaceProfile {
  int cost, move, spot, fuel, ammo, init, range, ray, missile, capacity, ray_def, missile_def;
};

SpaceProfile space_profile(int c) {
  switch (c) {
    case 0: case 1: case 2: return {300, 4, 3, 30, 12, 6, 2, 14, 10, 0, 14, 12};  // Battleship
    case 3: case 4: case 5: return {200, 5, 3, 30, 10, 7, 2, 10, 8, 0, 10, 9};    // Cruiser
    case 6: case 7: return {120, 7, 3, 25, 8, 9, 1, 7, 5, 0, 7, 7};               // Destroyer
    case 8: return {100, 5, 2, 30, 2, 3, 1, 0, 0, 4, 5, 5};                       // Transport
    case 9: return {130, 4, 2, 35, 2, 3, 1, 1, 0, 6, 6, 6};                       // Transport
    case 10: case 11: return {150, 5, 3, 20, 6, 5, 3, 0, 12, 0, 5, 6};            // Missile Boat
    case 12: return {60, 8, 2, 10, 1, 12, 1, 0, 16, 0, 3, 3};                     // Manned Torpedo
    case 13: case 14: return {70, 9, 6, 40, 2, 8, 1, 2, 0, 0, 4, 4};              // Recon
    case 15: return {180, 6, 4, 30, 8, 10, 1, 9, 6, 0, 6, 8};                     // Subether Ship
    case 16: return {110, 5, 3, 60, 20, 3, 1, 1, 0, 0, 6, 6};                     // Tender
    case 17: return {160, 6, 3, 28, 10, 8, 2, 8, 6, 0, 8, 8};                     // Light Cruiser
    case 18: case 19: return {100, 6, 3, 25, 10, 8, 1, 5, 4, 0, 8, 10};           // Destroyer Escort
    case 20: return {80, 4, 2, 15, 8, 5, 1, 6, 3, 0, 6, 5};                       // GunBoat
    case 21: return {220, 2, 3, 15, 14, 4, 3, 12, 12, 0, 16, 14};                 // Monitor
    case 22: return {250, 1, 4, 10, 20, 4, 3, 12, 10, 0, 18, 18};                 // Orbital Station
    case 23: return {260, 6, 4, 30, 10, 9, 2, 13, 8, 0, 10, 10};                  // Vortex Ship
    case 24: return {260, 6, 3, 30, 12, 8, 2, 13, 9, 0, 11, 10};                  // Battle Cruiser
    case 25: return {220, 4, 3, 40, 10, 4, 1, 6, 6, 6, 12, 12};                   // Hive
    case 26: return {100, 0, 2, 0, 10, 2, 1, 4, 0, 0, 15, 15};                    // Space Dock
    case 27: return {150, 5, 2, 40, 0, 2, 1, 0, 0, 0, 4, 4};                      // Merchant
    default: return {0, 6, 4, 99, 99, 12, 1, 25, 0, 0, 25, 25};                   // Space Dragon
  }
}

struct GroundProfile {
  int cost, move, spot, fuel, ammo, range, ground_def, air_def, close_def, hard, soft_atk,
      hard_atk, air_atk, def_air_atk, spotter, air_support;
};

GroundProfile ground_profile(int c) {
  switch (c) {
    case 0: return {60, 6, 2, 30, 8, 1, 8, 4, 5, 1, 7, 8, 1, 1, 0, 0};      // AFV
    case 1: return {70, 5, 2, 25, 8, 1, 7, 4, 4, 1, 4, 11, 1, 1, 0, 0};     // Hunter
    case 2: return {80, 4, 2, 25, 8, 1, 10, 5, 7, 1, 9, 8, 1, 1, 0, 0};     // Assault
    case 3: return {65, 2, 2, 20, 6, 3, 4, 3, 3, 1, 10, 6, 0, 0, 0, 0};     // Artillery
    case 4: return {40, 1, 2, 10, 5, 2, 3, 2, 2, 1, 6, 4, 0, 0, 0, 0};      // Mil Artillery
    case 5: return {30, 2, 2, 10, 8, 1, 6, 4, 9, 0, 6, 3, 2, 2, 0, 0};      // Infantry
    case 6: return {50, 2, 2, 10, 8, 1, 8, 5, 11, 0, 8, 6, 3, 3, 0, 0};     // Heavies
    case 7: return {25, 0, 1, 0, 10, 1, 8, 1, 8, 1, 6, 6, 0, 0, 0, 0};      // Mine Field
    case 8: return {20, 1, 1, 5, 6, 1, 5, 3, 7, 0, 4, 2, 1, 1, 0, 0};       // Mil Infantry
    case 9: return {50, 3, 3, 15, 10, 2, 4, 10, 3, 1, 2, 2, 12, 12, 0, 0};  // AA
    case 10: return {45, 2, 2, 10, 6, 1, 5, 3, 8, 0, 7, 7, 1, 1, 0, 0};     // Engineers
    case 11: return {85, 4, 2, 25, 6, 3, 5, 4, 3, 1, 10, 7, 0, 0, 0, 0};    // Mobile Artillery
    case 12: return {55, 7, 3, 30, 6, 1, 5, 3, 4, 1, 7, 5, 1, 1, 0, 0};     // Raiders
    case 13: return {120, 3, 2, 20, 4, 2, 9, 6, 6, 1, 14, 12, 4, 4, 0, 0};  // Death Blossom
    case 23: return {40, 8, 4, 16, 0, 0, 3, 3, 3, 1, 0, 0, 0, 0, 25, 0};    // Flying Spotter
    case 24: return {70, 8, 3, 16, 6, 1, 4, 4, 4, 1, 6, 6, 3, 3, 0, 20};    // Air Support
    case 25: return {60, 10, 3, 14, 8, 1, 4, 8, 4, 1, 3, 3, 10, 10, 0, 0};  // Fighter
    case 26: return {65, 10, 3, 14, 8, 1, 5, 9, 5, 1, 3, 3, 11, 11, 0, 0};  // Fighter
    case 27: return {90, 8, 2, 16, 6, 1, 4, 5, 4, 1, 11, 11, 2, 2, 0, 0};   // Tactical Bomber
    case 28: return {50, 8, 5, 20, 0, 0, 3, 3, 3, 1, 0, 0, 0, 0, 15, 0};    // Awac
    case 29: return {95, 5, 2, 25, 8, 1, 9, 5, 7, 1, 10, 12, 4, 4, 0, 0};   // Killer
    case 30: return {80, 9, 3, 14, 8, 1, 5, 6, 5, 0, 9, 6, 6, 6, 0, 0};     // Blood Skimmer
    default: return {50, 0, 1, 0, 0, 0, 6, 4, 6, 1, 0, 0, 0, 0, 0, 0};      // economic building
  }
}

// How readily the computer players buy a kind, in percent (word 28 of the
// record). The rotations of their fleet and planet purchases try a class with
// this chance; each race leans a little toward the ships of its own list and
// toward the ground units its attacks favour. The Space Dragon and the
// Merchant are never bought that way.
int purchase_chance(int race, bool ground, int c) {
  if (!ground) {
    static const int kSpace[29] = {45, 45, 45, 50, 50, 50, 55, 55, 35, 35, 45, 45, 40, 30, 30,
                                   40, 15, 55, 50, 50, 45, 35, 20, 40, 45, 35, 10, 0, 0};
    static const std::vector<int> kFavoured[kRaces] = {{17, 18, 15, 10}, {3, 18, 10}, {3, 10, 19}, {0, 10},
                                                       {24, 20, 10},     {6, 10, 19}, {12, 18, 10, 20}};
    if (c < 0 || c >= 29) return 0;
    int chance = kSpace[c];
    for (int f : kFavoured[race])
      if (f == c && chance > 0) chance += 10;
    return chance;
  }
  static const int kGround[32] = {50, 45, 45, 40, 40, 45, 40, 20, 45, 35, 25, 35, 40, 30, 10, 10,
                                  10, 10, 10, 10, 10, 10, 10, 20, 25, 40, 40, 30, 15, 35, 35, 0};
  if (c < 0 || c >= 32) return 0;
  int chance = kGround[c];
  const bool soft = c == 5 || c == 6 || c == 8 || c == 12;
  const bool hard = c == 0 || c == 1 || c == 2 || c == 13;
  if ((race % 3 == 1 && soft) || (race % 3 == 2 && hard)) chance += 5;
  return chance;
}

int scaled(int base, double factor) { return base > 0 ? static_cast<int>(std::lround(base * factor)) : 0; }

int econ_frame(bool ground, int c) {
  if (!ground) return kEconFrameSpaceDock;
  switch (c) {
    case 18: return kEconFrameMine;
    case 19: return kEconFrameFactory;
    case 20: return kEconFramePlant;
    case 21: return kEconFrameMilitaryComplex;
    case 22: return kEconFrameTechFacility;
    default: return kEconFrameBioDome;
  }
}

struct FramePlan {
  std::vector<UnitFrame> space, ground;
  int dragon_frame = -1;
};

// One frame per race and class, numbered in file order, skipping reserved
// frames.
const FramePlan& frame_plan() {
  static const FramePlan plan = [] {
    FramePlan p;
    auto add = [](std::vector<UnitFrame>& frames, bool (*reserved)(int), int race, int c) {
      while (reserved(static_cast<int>(frames.size()))) frames.push_back({});
      frames.push_back({race, c});
      return static_cast<int>(frames.size()) - 1;
    };
    for (int r = 0; r < kRaces; ++r) {
      for (int c : kRosters[r]) add(p.space, space_frame_reserved, r, c);
      if (r == 0) p.dragon_frame = add(p.space, space_frame_reserved, 0, kSpaceClassSpaceDragon);
      for (int c : kGroundCombat) add(p.ground, ground_frame_reserved, r, c);
    }
    return p;
  }();
  return plan;
}

int frame_of(const std::vector<UnitFrame>& frames, int race, int c) {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i].race == race && frames[i].unit_class == c) return static_cast<int>(i);
  return -1;
}

unit_type space_type(int race, int c, int level, int shape1, int name_index) {
  SpaceProfile p = space_profile(c);
  double power = 1.0 + 0.15 * (level - 1);
  double price = 1.0 + 0.2 * (level - 1);
  // A little character per race: odd races shoot a little harder, even
  // races hold a little better; race 2 (the Fleet) is the standard.
  int ray_bonus = (race % 2 == 1 && p.ray > 0) ? 1 : 0;
  int def_bonus = (race % 2 == 0 && race != 2) ? 1 : 0;
  unit_type t{};
  t.race = race;
  t.unit_class = c;
  t.tech_level = level;
  t.shape = shape1;
  t.ground = 0;
  t.name_index = name_index;
  t.cost = scaled(p.cost, price);
  t.salvage = t.cost / 3;
  t.movement = p.move + (level >= 4 && p.move > 0 ? 1 : 0);
  t.spotting = p.spot + (level >= 5 ? 1 : 0);
  t.max_fuel = p.fuel + 2 * (level - 1) * (p.fuel > 0);
  t.max_ammo = p.ammo + (level - 1) * (p.ammo > 0);
  t.initiative = p.init + (level - 1) / 2;
  t.range = p.range;
  t.ray_attack = scaled(p.ray, power) + (p.ray > 0 ? ray_bonus : 0);
  t.missile_attack = scaled(p.missile, power);
  t.capacity = p.capacity > 0 ? p.capacity + (level - 1) / 2 : 0;
  t.ray_defence = scaled(p.ray_def, power) + def_bonus;
  t.missile_defence = scaled(p.missile_def, power) + def_bonus;
  t.target_type = 1;
  t.installation = c == kSpaceClassSpaceDock ? 1 : 0;
  t.ai_purchase_chance = purchase_chance(race, false, c);
  t.info_video = shape1;
  return t;
}

unit_type ground_type(int race, int c, int level, int shape1, bool econ) {
  GroundProfile p = ground_profile(econ ? 14 : c);
  double power = 1.0 + 0.2 * (level - 1);
  double price = 1.0 + 0.25 * (level - 1);
  unit_type t{};
  t.race = race;
  t.unit_class = c;
  t.tech_level = level;
  t.shape = shape1;
  t.ground = 1;
  t.name_index = c;
  t.cost = scaled(p.cost, price);
  t.salvage = t.cost / 3;
  t.movement = p.move + (level >= 3 && p.move >= 4 ? 1 : 0);
  t.spotting = p.spot;
  t.max_fuel = p.fuel + 2 * (level - 1) * (p.fuel > 0);
  t.max_ammo = p.ammo + (level - 1) * (p.ammo > 0);
  t.range = p.range;
  t.ground_defence = scaled(p.ground_def, power);
  t.air_defence = scaled(p.air_def, power);
  t.close_defence = scaled(p.close_def, power);
  t.target_type = p.hard;
  t.soft_attack = scaled(p.soft_atk, power) + (race % 3 == 1 && p.soft_atk > 0 ? 1 : 0);
  t.hard_attack = scaled(p.hard_atk, power) + (race % 3 == 2 && p.hard_atk > 0 ? 1 : 0);
  t.air_attack = scaled(p.air_atk, power);
  t.defensive_air_attack = scaled(p.def_air_atk, power);
  t.spotter_bonus = p.spotter > 0 ? p.spotter + 5 * (level - 1) : 0;
  t.air_support_bonus = p.air_support > 0 ? p.air_support + 5 * (level - 1) : 0;
  t.installation = econ ? 1 : 0;
  t.ai_purchase_chance = purchase_chance(race, true, c);
  t.info_video = shape1;
  return t;
}

bool write_units(const Output& out) {
  std::vector<unit_type> types = unit_definitions();
  Bytes b;
  b.u32(static_cast<uint32_t>(types.size()));
  const auto& layout = unit_type_layout();
  for (const unit_type& t : types) {
    std::vector<uint8_t> rec = layout.write(t);
    b.raw(rec.data(), rec.size());
  }
  return out.write("shapes\\kv_units.dat", b.data);
}

Register reg{"units", 10, &write_units};

}  // namespace

std::vector<UnitFrame> space_unit_frames() { return frame_plan().space; }
std::vector<UnitFrame> ground_unit_frames() { return frame_plan().ground; }
int space_unit_frame_count() { return static_cast<int>(frame_plan().space.size()); }
int ground_unit_frame_count() { return static_cast<int>(frame_plan().ground.size()); }

const std::vector<int>& race_space_classes(int race) { return kRosters[race]; }

int unit_file_shape(int race, bool ground, int c) {
  if (race < 0 || race >= kRaces) return -1;
  if (ground) {
    if (c >= 14 && c <= 22) return econ_frame(true, c) + 1;
    int f = frame_of(frame_plan().ground, race, c);
    return f < 0 ? -1 : f + 1;
  }
  if (c == kSpaceClassSpaceDock) return kEconFrameSpaceDock + 1;
  if (c == kSpaceClassMerchant) return kMiscFrameMerchant + 1;
  int f = frame_of(frame_plan().space, race, c);
  return f < 0 ? -1 : f + 1;
}

std::vector<unit_type> unit_definitions() {
  std::vector<unit_type> types;
  for (int r = 0; r < kRaces; ++r) {
    const std::vector<int>& roster = kRosters[r];
    for (size_t k = 0; k < roster.size(); ++k) {
      int c = roster[k];
      int run = (r * static_cast<int>(roster.size()) + static_cast<int>(k)) * kRunLength;
      for (int level = 1; level <= kSpaceLevels; ++level)
        types.push_back(space_type(r, c, level, unit_file_shape(r, false, c), run + level - 1));
    }
    types.push_back(space_type(r, kSpaceClassSpaceDock, 1, unit_file_shape(r, false, kSpaceClassSpaceDock),
                               kNameSpaceDock));
    types.push_back(space_type(r, kSpaceClassMerchant, 1, unit_file_shape(r, false, kSpaceClassMerchant),
                               kNameFirstMerchant + r));
    if (r == 0)
      types.push_back(space_type(0, kSpaceClassSpaceDragon, 1, frame_plan().dragon_frame + 1, kNameSpaceDragon));
    for (int c : kGroundCombat)
      for (int level = 1; level <= kGroundLevels; ++level)
        types.push_back(ground_type(r, c, level, unit_file_shape(r, true, c), false));
    for (int c : kEconClasses) types.push_back(ground_type(r, c, 1, unit_file_shape(r, true, c), true));
  }
  return types;
}

}  // namespace mkdata
