// A saved game read and checked into staging records, before it replaces the
// running world: shared by the reader (world/savegame_read.cpp) and the
// installer (world/savegame_install.cpp).
#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/flat_map.h"
#include "base/game_state.h"
#include "world/diplomacy_matrix.h"
#include "world/map.h"
#include "world/space_event.h"
#include "world/tactical_map.h"
#include "world/tactical_map_file.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace savegame_staging {

enum record_kind : int { KIND_EVENT = 1, KIND_UNIT = 2, KIND_CITY = 3 };

struct staged_map {
  map_record record;
  uint32_t units_id = 0, cities_id = 0, next_planet_id = 0;
  // The hexes that name a unit or an object, in hex order (ids 0: none).
  struct hex_ids {
    uint32_t hex, ground, air, object;
  };
  std::vector<hex_ids> ids;
  std::vector<int32_t> zones;
  tactical_map* view = nullptr;
};

// Staged units are records of the free list; a refused file gives them back.
struct unit_record_return {
  void operator()(unit* u) const { release_unit_record(u); }
};

struct staged_unit {
  std::unique_ptr<unit, unit_record_return> u;
  uint32_t id = 0, type_id = 0, map_id = 0, next_owner = 0, next_map = 0, next_cargo = 0, carrier = 0;
};

struct staged_city {
  std::unique_ptr<city> c;
  uint32_t id = 0, map_id = 0, next_owner = 0, next_map = 0;
};

struct staged_player {
  player record;
  uint32_t units_id = 0, cities_id = 0, planets_id = 0;
};

struct staged_event {
  std::unique_ptr<space_event> e;
  uint32_t id = 0;
};

struct staged_game {
  uint32_t objects = 0;
  uint32_t type_table = 0, planet_table = 0, space_id = 0, current_id = 0;
  shape_name_table names;
  game_state_record state;
  uint32_t state_ids[4] = {};  // ground-phase planet, selected, planet-view, marked unit
  std::vector<uint32_t> sets[2];
  int32_t race_slot[NUM_RACES] = {};
  int32_t ground_serials[7][NUM_GROUND_CLASSES] = {};
  int32_t space_serials[7][NUM_SPACE_CLASSES] = {};
  std::vector<uint16_t> object_hexes;
  std::vector<staged_player> players;
  std::vector<diplomacy_cell> relations;
  std::vector<staged_map> maps;  // [0] the space map, then the planets
  int32_t black_holes[MAX_BLACK_HOLES] = {};
  int32_t num_black_holes = 0;
  int32_t asteroids[MAX_ASTEROIDS] = {};
  int32_t num_asteroids = 0;
  std::vector<staged_event> events;
  std::vector<staged_unit> units;
  std::vector<staged_city> cities;
  int32_t switches[3] = {};
  const uint8_t* census = nullptr;
  kv::flat_map<uint32_t, std::pair<int, void*>> table;  // old id -> kind, new record

  ~staged_game() {
    for (staged_map& m : maps)
      if (m.view) tactical_map_free(m.view);
    // Last taken, first given back: the free list is as it was.
    for (auto it = units.rbegin(); it != units.rend(); ++it) it->u.reset();
  }
};

// The position of a map id: -1 the space map, 0.. a planet; -2 none (id
// 0); -3 an id that is neither.
int map_position(const staged_game& g, uint32_t id, int planets);

// The new record of an old id of the kind, or null.
template <class T>
T* translate(const staged_game& g, uint32_t id, int kind) {
  const std::pair<int, void*>* e = g.table.find(id);
  if (e == nullptr || e->first != kind) return nullptr;
  return static_cast<T*>(e->second);
}

// Replaces the running world with the staged one.
void install(staged_game& g);

}  // namespace savegame_staging
