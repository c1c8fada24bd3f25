// The unit record and its lifecycle: creation, the unit lists, the free list
// of records and the serial counters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/record_layout.h"
#include "world/hexgeom.h"
#include "world/unit_types.h"

struct unit_type;
struct map_record;
struct tactical_map;
class stream;

constexpr uint32_t UNIT_MAGIC = 0x89782319u;
constexpr int32_t FREED_UNIT_HEX = 999999;
constexpr int UNIT_RECORD_SIZE = 187;
constexpr int NUM_SPACE_CLASSES = 29;
constexpr int NUM_GROUND_CLASSES = 32;
constexpr uint8_t SEEN_MARK = 'X';

// Bits of unit::flags (byte A: bits 0-7, byte B: bits 8-15).
enum unit_flag : uint32_t {
  UNIT_MOVED = 1u << 2,              // may not move or attack any more this turn
  UNIT_AIR = 1u << 3,                // stands in the air layer of its hex
  UNIT_SHOWN = 1u << 4,              // its layer is the one drawn in its hex
  UNIT_RESUPPLY_DEFERRED = 1u << 5,
  UNIT_AI_MARK = 1u << 6,            // computer player's space play
  UNIT_HAS_PATH = 1u << 7,           // has a go-to path
  UNIT_WEAK = 1u << 8,               // computer player's rating
  UNIT_IDLE_ROUND = 1u << 9,         // did not move during this ground round
  UNIT_CAPTURED = 1u << 10,          // will be captured with a city
  UNIT_VISITED = 1u << 11,           // visited by the city-capture search
  UNIT_MIRRORED = 1u << 12,          // drawn facing left
  UNIT_DEAD = 1u << 13,              // the record is free
  UNIT_DEFENSIVE_FIRE = 1u << 14,    // gave defensive fire this turn
  UNIT_INVASION_LOAD = 1u << 15,     // loaded for an invasion
};

struct alignas(64) unit {
  // What the walks of the unit lists read comes first, in one cache line.
  uint32_t magic = 0;
  int32_t id = 0;
  const unit_type* type = nullptr;
  map_record* map = nullptr;
  int32_t hex = 0;           // -1 while carried; FREED_UNIT_HEX when free
  int32_t owner = 0;         // player slot
  unit* next_of_owner = nullptr;  // owner's list; next free record while free
  unit* next_on_map = nullptr;
  uint32_t flags = 0;
  tactical_map* view = nullptr;
  int32_t previous_hex = 0;
  int32_t earlier_hex = 0;
  int32_t planet = 0;        // planet index of its map (-1 in space); Merchant: home system
  std::string name;          // a typed name, empty when none
  int32_t strength = 0;      // steps, 10 = full
  int32_t lost_steps = 0;
  int32_t damaged_steps = 0;
  int32_t experience_level = 0;
  int32_t experience_points = 0;
  int32_t battles = 0;
  int32_t kills = 0;
  int32_t entrenchment = 0;
  int32_t fuel = 0;
  int32_t ammo = 0;
  int32_t reserved84 = 0;
  int32_t serial = 0;
  int32_t reserved92 = 0;
  unit* next_in_cargo = nullptr;
  unit* carrier = nullptr;
  int32_t movement_used = 0;
  int32_t ai_history[8] = {};
  int32_t destination_stack[4] = {};
  std::vector<uint16_t> path;  // go-to path hexes
  int32_t path_length = 0;
  uint8_t seen_by[7] = {};     // 'X' when race r has seen the unit
  uint32_t range_stamp = 0;    // now_ms when its range was last computed
  // Where the place index keeps the unit (world/unit_places.h); not saved.
  uint64_t list_stamp = 0;     // later stamps stand nearer the head of its map's list
  const map_record* place_map = nullptr;
  int32_t place_block = -1;    // -1: not kept

  bool live() const { return magic == UNIT_MAGIC; }
  bool has(uint32_t flag) const { return (flags & flag) != 0; }
  void set(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }
};

// Head of the free records, linked through next_of_owner.
extern unit* unit_free_list;
// Last serial given per race and class.
extern int32_t space_serials[7][NUM_SPACE_CLASSES];
extern int32_t ground_serials[7][NUM_GROUND_CLASSES];

// Creates a unit of type index type_index at hex of map; it becomes the head
// of the map's and of the owner's unit list (and is returned).
unit* new_unit(map_record* map, int hex, int type_index);
// Lowers the planet's tallies, takes the unit out of its map's list and hex.
void unlink_unit_from_map(unit* u);
// Takes the unit out of its owner's list (owner found from its type's race).
void unlink_unit_from_player(unit* u);
// Takes the unit out of that player's list.
void remove_from_player_list(unit* u, int slot);
// Counts the changes of each player's unit list: a unit entering or leaving
// it, the list linked anew, or one of its units taking another type. What is
// kept of a list's order holds while the list's count stays.
uint64_t owner_list_changes(int slot);
// The same for every player's list together (each count only grows, so the
// sum stays while every list's count stays).
uint64_t owner_lists_changes();
// Tells of such a change of the slot's list; an invalid slot: of every list.
void note_owner_list_change(int slot);
// Counts the ways a list may come to hold a weak unit (UNIT_WEAK): a mark
// set, a marked unit joining another player's list, every list linked anew
// (a restored game, a reset, a relink). A new unit is never marked and a unit
// leaving a list takes its mark with it, so a list found with no weak unit
// holds none while this count stays.
uint64_t unit_weak_marks();
// Marks the unit weak and counts the mark.
void mark_unit_weak(unit* u);
// The unit has joined the slot's list from another player's: tells of the
// list's change, and counts its weak mark if it carries one.
void note_unit_joined_list(const unit* u, int slot);
// The unit was taken out of the slot's list (found false: it was not in it).
void note_unit_left_list(const unit* u, int slot, bool found);
// Counts the changes of the steps (strength, lost or damaged steps) of each
// player's units: a sum over a list's units kept while both this count and
// the list's count stay holds.
uint64_t owner_steps_changes(int slot);
// Tells of a change of the unit's steps, counted for its owner's list (an
// invalid owner: every list) and its race's player's list.
void note_unit_steps_change(const unit* u);
// A unit's steps: what a change of them is told with.
struct unit_steps {
  int32_t strength = 0, lost = 0, damaged = 0;
};
unit_steps steps_of(const unit* u);
// The same, telling also the steps the unit had before the change: a live
// unit in the list of its owner, who is its race's player, has the change
// kept with its count (see owner_steps_change).
void note_unit_steps_change(const unit* u, const unit_steps& before);
// One told change of a player's list or of its units' steps: a unit of the
// type joined the list (units +1, with its steps after), left it (units -1,
// with its steps before) or had its steps changed (units 0).
struct owner_change {
  const unit_type* type = nullptr;
  unit_steps before, after;
  int32_t units = 0;
};
// The change that brought the slot's count of steps changes to n, while it is
// among the last ones kept; nullptr when it is not kept, or was told without
// the unit's steps or for more than one list.
const owner_change* owner_steps_change(int slot, uint64_t n);
// The same for the slot's count of list changes: a unit joining or leaving the
// list is told; the list linked anew or ordered, a unit retyped are not.
const owner_change* owner_list_change(int slot, uint64_t n);
// Whether every change of the slot's list counted after `from` up to `to` is
// kept and told of a unit joining or leaving the list whose type passes
// `passes`: a change of another kind, or one no longer kept, fails.
bool owner_list_told_changes_pass(int slot, uint64_t from, uint64_t to, bool (*passes)(const unit_type*));
// Forgets every kept told change (each count stays): the world they tell of
// is cleared, or the unit types they hold are freed.
void forget_told_changes();
// Spends the rest of the unit's movement this turn.
void end_unit_moves(unit* u, int redraw);
// The two status icons of the unit's cell: the first while it has not moved
// this turn and has ammunition left, the second while it has damaged steps.
// Nothing for an installation, a unit off the map, or a ground unit whose
// hex shows the other layer's unit.
void show_status_icons(const unit* u);
// Debug lines about a type or a unit.
void dump_unit_type(stream* s, const unit_type* t);
void dump_unit(const unit* u, stream* s);
// Trace sinks: they discard their arguments.
[[gnu::format(printf, 1, 2)]] void log_unit_action(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void log_control(const char* format, ...);

// A cleared record: the head of the free list, or a new one when it is empty.
unit* take_unit_record();
// Returns a record (already unlinked) to the free list: all fields cleared,
// hex FREED_UNIT_HEX, the dead flag set.
void release_unit_record(unit* u);
// Clears the serial counters (start-up and world reset).
void clear_unit_serials();

// Small type helpers used throughout the world code.
// (Inline: the move range and the computer players ask them of every unit.)
inline bool is_ground_type(const unit_type* t) { return t != nullptr && t->ground != 0; }
inline bool is_installation_type(const unit_type* t) { return t != nullptr && t->installation != 0; }
int type_class(const unit_type* t);
int type_race(const unit_type* t);
inline bool is_ground_unit(const unit* u) { return is_ground_type(u->type); }
inline bool is_installation(const unit* u) { return is_installation_type(u->type); }
// A ground unit standing in the air layer of its hex.
inline bool in_air_layer(const unit* u) { return is_ground_unit(u) && u->has(UNIT_AIR); }
// A ground Military Complex (class 21), which occupies three hexes.
inline bool is_military_complex(const unit* u) {
  return u != nullptr && is_ground_type(u->type) && u->type->unit_class == MILITARY_COMPLEX_CLASS;
}
// Militia: a ground Mil Artillery (class 4) or Mil Infantry (class 8).
bool is_militia(const unit* u);

// File layout of the unit record (187 bytes, pointers as 32-bit ids).
const kv::Layout<unit>& unit_layout();
