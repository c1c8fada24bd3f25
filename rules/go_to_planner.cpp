#include "rules/go_to_planner.h"

#include <cstring>

#include "base/bitset.h"
#include "base/exception.h"
#include "base/random.h"
#include "rules/move_map.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/unit.h"
#include "world/unit_types.h"

planned_route planned_path;
int32_t go_to_destination = -1;

namespace {

constexpr int kNoPrice = 99999999;
constexpr int64_t kValueLimit = 9999999;
constexpr int kAvoidPenalty = 100;
constexpr int kMaxSearchSteps = 10000;
constexpr int kRandomSearches = 5;

uint16_t search_path[MAX_HEXES];
int search_length = 0;
uint32_t search_visited[HEX_SET_WORDS];
int avoid_list[MAX_AVOIDED_HEXES];
int avoid_count = 0;

bool on_avoid_list(int hex) {
  for (int i = 0; i < avoid_count; ++i)
    if (avoid_list[i] == hex) return true;
  return false;
}

bool in_sight(const map_record* map, int hex) {
  return map->in_sight != nullptr && bitset_test(hex + 1, map->in_sight) != 0;
}

// A unit of another race that the searches steer around stands in the hex,
// in the moving unit's layer (in space: a ship in sight that is not a
// concealed Subether Ship).
bool other_race_in_layer(const unit* u, map_record* map, int race, int hex) {
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  const unit* o = in_air_layer(u) ? s.air : s.ground;
  if (o == nullptr || o->type == nullptr || o->type->race == race) return false;
  if (!map->is_space()) return true;
  return in_sight(map, hex) && the_rules.subether_ship_revealed(hex, 0);
}

void reset_planned_path() {
  planned_path.length = 0;
  planned_path.price = kNoPrice;
  planned_path.found = false;
}

void tint_route(tactical_map* view, const uint16_t* hexes, int length, int on) {
  for (int i = 0; i < length; ++i) tactical_hex_set_range_tint(view, hexes[i], on);
}

}  // namespace

bool path_hex_passable(const unit* u, const map_record* map, int race, int hex) {
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  if (!map->is_space()) {
    if (s.flags & HEX_LANDING_ZONE) return false;
    if (in_air_layer(u)) return s.air == nullptr || s.air->type->race == race;
    if (s.flags & HEX_LAKE) return false;
    return s.ground == nullptr || (s.ground->type->race == race && !is_installation(s.ground));
  }
  if (s.ground == nullptr || !in_sight(map, hex) || !the_rules.subether_ship_revealed(hex, 0)) return true;
  return s.ground->type->race == race && !is_installation(s.ground);
}

int path_step_cost(const unit* u, map_record* map, int race, int hex) {
  int n[6];
  the_rules.hex_neighbours(hex, n, map);
  for (int h : n)
    if (h >= 0 && other_race_in_layer(u, map, race, h)) return u->type->movement;
  int fuel = 0;
  return move_cost(u, hex, &fuel, 0);
}

int path_search(const unit* u, map_record* map, int race, int from_hex, int to_hex, path_search_kind kind) {
  KV_CHECK(hex_on_map(map, from_hex), 912);
  KV_CHECK(hex_on_map(map, to_hex), 913);
  search_length = 0;
  search_path[search_length++] = static_cast<uint16_t>(from_hex);
  std::memset(search_visited, 0, sizeof search_visited);
  bitset_set(from_hex + 1, search_visited);
  int to_col = 0, to_row = 0;
  the_rules.hex_to_col_row(map, to_hex, &to_col, &to_row);
  for (int steps = 0; steps <= kMaxSearchSteps; ++steps) {
    const int here = search_path[search_length - 1];
    if (here == to_hex) return 1;
    int taken = -1;
    if (path_hex_passable(u, map, race, here)) {
      int n[6];
      the_rules.hex_neighbours(here, n, map);
      int64_t best = kValueLimit;
      for (int h : n) {
        if (h < 0 || bitset_test(h + 1, search_visited)) continue;
        KV_CHECK(h <= map->last_hex, 914);
        if (h == to_hex) {
          taken = h;
          break;
        }
        int col = 0, row = 0;
        the_rules.hex_to_col_row(map, h, &col, &row);
        int64_t value = static_cast<int64_t>(col - to_col) * (col - to_col) +
                        static_cast<int64_t>(row - to_row) * (row - to_row);
        if (on_avoid_list(h)) value += kAvoidPenalty;
        if (kind != PATH_BY_DISTANCE) value *= path_step_cost(u, map, race, h);
        if (kind == PATH_RANDOM) value = static_cast<int64_t>(static_cast<double>(value) * (1.0 + random_unit() / 5.0));
        if (value < best) {
          best = value;
          taken = h;
        }
      }
    }
    if (taken >= 0) {
      search_path[search_length++] = static_cast<uint16_t>(taken);
      bitset_set(taken + 1, search_visited);
    } else if (--search_length == 0) {
      return 0;
    }
  }
  search_length = 0;
  return 0;
}

int search_route_length() { return search_length; }
const uint16_t* search_route() { return search_path; }

int path_remove_loops(const map_record* map, uint16_t* route, int length) {
  for (int i = 0; i + 2 < length;) {
    int n[6];
    the_rules.hex_neighbours(route[i], n, map);
    int cut = -1;
    for (int j = i + 2; j < length && cut < 0; ++j)
      for (int h : n)
        if (h >= 0 && h == route[j]) {
          cut = j;
          break;
        }
    if (cut < 0) {
      ++i;
      continue;
    }
    std::memmove(route + i + 1, route + cut, static_cast<size_t>(length - cut) * sizeof *route);
    length -= cut - i - 1;
    i = 0;  // the scan starts again from the beginning
  }
  return length;
}

int path_cost(const unit* u, map_record* map, int race, const uint16_t* route, int length) {
  int price = 0;
  for (int i = 0; i < length; ++i) price += path_step_cost(u, map, race, route[i]);
  return price;
}

int plan_go_to_path(unit* u, int from_hex, int to_hex, map_record* map, int race) {
  if (to_hex < 0) {
    to_hex = go_to_destination;
    if (to_hex < 0) return 0;
  } else {
    go_to_destination = to_hex;
  }
  reset_planned_path();
  static const path_search_kind kOrder[] = {PATH_BY_DISTANCE, PATH_BY_COST, PATH_RANDOM, PATH_RANDOM,
                                            PATH_RANDOM,      PATH_RANDOM,  PATH_RANDOM};
  static_assert(sizeof kOrder / sizeof kOrder[0] == 2 + kRandomSearches);
  for (path_search_kind kind : kOrder) {
    if (!path_search(u, map, race, from_hex, to_hex, kind)) continue;
    search_length = path_remove_loops(map, search_path, search_length);
    const int price = path_cost(u, map, race, search_path, search_length);
    if (price >= planned_path.price) continue;
    std::memcpy(planned_path.hexes, search_path, static_cast<size_t>(search_length) * sizeof search_path[0]);
    planned_path.length = search_length;
    planned_path.price = price;
    planned_path.found = true;
  }
  return planned_path.found ? 0 : -1;
}

int go_to_path_length(const unit* u) {
  const int n = static_cast<int>(u->path.size());
  return u->path_length < n ? u->path_length : n;
}

void store_go_to_path(unit* u) {
  clear_go_to_path(u);
  if (!planned_path.found) return;
  KV_CHECK(planned_path.length > 0, 3366);
  u->path.assign(planned_path.hexes, planned_path.hexes + planned_path.length);
  u->path_length = planned_path.length;
  u->set(UNIT_HAS_PATH, true);
}

void clear_go_to_path(unit* u) {
  if (!u->has(UNIT_HAS_PATH)) return;
  KV_CHECK(!u->path.empty(), 918);
  u->set(UNIT_HAS_PATH, false);
  std::vector<uint16_t>().swap(u->path);
  u->path_length = 0;
}

void show_planned_path(map_record* map) {
  end_range_display();
  for (int i = 0; i < planned_path.length; ++i) KV_CHECK(planned_path.hexes[i] <= map->last_hex, 916);
  tint_route(map->view, planned_path.hexes, planned_path.length, 1);
}

namespace {

// The unit's stored path, checked with six numbers from first (unit, magic,
// array, map, length, flag) and beyond for a hex outside the map; its length.
int checked_path_length(const unit* u, int first, int beyond) {
  KV_CHECK(u != nullptr, first);
  KV_CHECK(u->live(), first + 1);
  KV_CHECK(!u->path.empty(), first + 2);
  KV_CHECK(u->map != nullptr, first + 3);
  const int n = go_to_path_length(u);
  KV_CHECK(n > 0, first + 4);
  KV_CHECK(u->has(UNIT_HAS_PATH), first + 5);
  for (int i = 0; i < n; ++i) KV_CHECK(u->path[static_cast<size_t>(i)] <= u->map->last_hex, beyond);
  return n;
}

}  // namespace

void show_go_to_path(unit* u) {
  const int n = checked_path_length(u, 899, 3884);
  end_range_display();
  tint_route(u->view, u->path.data(), n, 1);
}

void unhighlight_go_to_path(unit* u) {
  const int n = checked_path_length(u, 906, 3885);
  tint_route(u->view, u->path.data(), n, 0);
}

void clear_planned_path(map_record* map) {
  KV_CHECK(map != nullptr, 917);
  tint_route(map->view, planned_path.hexes, planned_path.length, 0);
  reset_planned_path();
}

void set_path_avoid_list(int count, const int* hexes) {
  avoid_count = 0;
  if (count <= 0 || hexes == nullptr) return;
  for (int i = 0; i < count && i < MAX_AVOIDED_HEXES; ++i) avoid_list[avoid_count++] = hexes[i];
}

void reset_go_to_planner() {
  reset_planned_path();
  go_to_destination = -1;
  avoid_count = 0;
  search_length = 0;
}
