// The computer players' target tables: for space units, the programs by
// race and attacker group (steps that search lists of target classes or
// scan, test and stop) with the transport pass before them and the race's
// common list after; for units on a planet, the plans by race and attacker
// group (weak-unit checks and searches of target classes up to a bound).
// Start-up checks every entry; a malformed one is a fatal error naming it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// ---- Space programs ---------------------------------------------------------
// Attacker groups: Battleship, Cruiser and Light Cruiser, Destroyer, Missile
// Boat, Recon, Subether Ship.
inline constexpr int kSpaceProgramGroups = 6;
// The group of a space attacker class (-1: no program).
int space_program_group(int space_class);

enum class space_op : uint8_t {
  classes,           // search the classes in order, each at growing distance
  priority_scan,     // the highest rank A in reach, at least a Cruiser's
  gated_finish_off,  // with a chance of 0.35, a badly weakened unit in reach
  finish_off,        // a badly weakened unit in reach
  ammunition_gate,   // no target while the magazine holds 2 or less
  no_target,         // stop: no target
};
struct space_step {
  space_op op = space_op::classes;
  std::vector<int> classes;  // only for space_op::classes
};
using space_program = std::vector<space_step>;

struct space_program_tables {
  space_program transport_pass;
  space_program programs[7][kSpaceProgramGroups];
  space_program common[7];
};
const space_program_tables& ai_space_programs();

// ---- Ground plans -----------------------------------------------------------
// Attacker groups: AFV, Hunter, Assault, artillery (3, 4, 11), infantry (5,
// 8), Heavies, Fighters (25, 26), Tactical Bomber, Blood Skimmer.
inline constexpr int kGroundPlanGroups = 9;
// The group of a ground attacker class (-1: no plan).
int ground_plan_group(int ground_class);

inline constexpr int kAnyInstallation = -1;

enum class plan_op : uint8_t {
  weak,    // a badly weakened unit within the range
  single,  // one class, at growing distance up to the bound
  sweep,   // every entry at distance 1, then 2, ... up to the bound
};
// How far a step searches: the range (the attacker's, at most the distance
// asked for), half of it plus 1, or the attacker's whole range.
enum class plan_bound : uint8_t { range, half_range, full_range };
struct plan_entry {
  plan_entry(int c) : cls(c) {}  // NOLINT: a bare class number is an entry
  plan_entry(double p, int c) : chance(p), cls(c) {}
  double chance = 0.0;  // 0: always, else drawn before the entry on each pass
  int cls;              // kAnyInstallation: any installation
};
struct plan_step {
  plan_op op = plan_op::weak;
  double chance = 0.0;  // 0: always, else drawn once before the step
  plan_bound bound = plan_bound::range;
  std::vector<plan_entry> entries;
};
using ground_plan = std::vector<plan_step>;

struct ground_plan_tables {
  ground_plan plans[7][kGroundPlanGroups];
  ground_plan race3_closing;
};
const ground_plan_tables& ai_ground_plans();

// ---- Checks -----------------------------------------------------------------
// A malformed program (check 4401) or plan (check 4402) is a fatal error
// whose hint names the entry ("race 2 Destroyer step 3").
void ai_check_target_tables(const space_program_tables& programs, const ground_plan_tables& plans);
// The game's own tables (start-up).
void ai_check_target_tables();
