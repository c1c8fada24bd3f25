#include "rules/move_map.h"

#include <algorithm>

#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "platform/clock.h"
#include "rules/go_to_planner.h"
#include "rules/media_hooks.h"
#include "rules/move_map_zones.h"
#include "rules/movement.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/planet_state.h"
#include "world/sight.h"
#include "world/map_screens.h"
#include "rules/attack_display.h"
#include "world/unit.h"
#include "world/unit_types.h"

move_map_entry move_map[MAX_HEXES];

namespace {

constexpr int kStackSize = 1000;
constexpr int kImpassableFuel = 99999;
constexpr int kImpassablePoints = 100;
constexpr int kBlackHoleFactor = 10;
constexpr int kComputerRangeMs = 700;
constexpr int kComputerRangePause = 1400;
constexpr int kRangeTable = 2;
// A budget below this keeps every cost sum of the range search under 256
// (its dearest step is the 99999 of the information window: 159 in a byte).
constexpr int kNearBudget = 96;
// The column step of each neighbour slot: up and down, then the column to
// the left, then the one to the right.
constexpr int kSlotColumn[6] = {0, 0, -1, -1, 1, 1};

// One entry of room past the hexes: the range search writes each reached
// hex at the end and counts it only when it is tinted.
int32_t highlight_list[MAX_HEXES + 1];
int highlight_count = 0;
tactical_map* highlight_view = nullptr;
unit* the_range_unit = nullptr;
int32_t reachable_list[MAX_HEXES];
const int32_t empty_list[2] = {0, 0};
int32_t stack[kStackSize];
int16_t stack_column[kStackSize];  // the column of each stack entry's hex

int remaining_points(const unit* u) { return std::max(u->type->movement - u->movement_used, 1); }

// A unit stands in the hex that the moving unit may pass but not stop on.
bool taken_for(bool air, const move_map_entry& e) {
  return air ? (e.unit_marks & MM_AIR_UNIT) != 0
             : (e.unit_marks & (MM_SURFACE_UNIT | MM_BLOCKING)) == (MM_SURFACE_UNIT | MM_BLOCKING);
}

// A foreign unit of the moving unit's layer that blocks stands in the hex.
bool blocked_for(bool air, const move_map_entry& e) {
  if (air) return (e.unit_marks & (MM_FOREIGN_AIR | MM_AIR_UNIT)) == (MM_FOREIGN_AIR | MM_AIR_UNIT);
  const uint8_t m = MM_BLOCKING | MM_FOREIGN_SURFACE | MM_SURFACE_UNIT;
  return (e.unit_marks & m) == m;
}

void tint(int hex) {
  tactical_hex_set_range_tint(highlight_view, hex, 1);
  move_map[hex].search_marks |= MS_TINTED;
  highlight_list[highlight_count++] = hex;
}

// Tints the listed hexes from `from` on, which the range search listed but
// did not tint yet.
void tint_listed_from(int from) {
  if (highlight_count > from) tactical_hexes_set_range_tint(highlight_view, highlight_list + from, highlight_count - from, 1);
}

void untint_list() { tactical_hexes_set_range_tint(highlight_view, highlight_list, highlight_count, 0); }


bool explored_by(const HexState& s, int race) { return race >= 0 && race < 8 && (s.explored & (1u << race)) != 0; }

// What the price of a step depends on besides the hex; nothing of it
// changes while a range is searched.
struct step_rules {
  const map_record* map = nullptr;
  const HexState* hexes = nullptr;
  int race = 0;
  int allowance = 0;   // the unit type's movement
  int remaining = 1;   // remaining_points
  bool space = false;
  bool air = false;    // in the air layer
  bool forced = false;  // unexplored hexes priced as they are
};

step_rules step_rules_for(const unit* u, int force) {
  step_rules r;
  r.map = u->map;
  r.hexes = u->map->hexes.data();
  r.race = u->type->race;
  r.allowance = u->type->movement;
  r.remaining = remaining_points(u);
  r.space = u->map->is_space();
  r.air = in_air_layer(u);
  r.forced = force != 0 || (game_state.option_bits & OPT_AI_TURN) != 0;
  return r;
}

inline int space_move_cost(const step_rules& r, const HexState& s, int hex, int* fuel) {
  const bool explored = explored_by(s, r.race);
  int m = 1;
  bool black_hole_known = false;
  if (s.flags & HEX_NEXT_TO_BLACK_HOLE) {
    if (explored) {
      int n[6];
      the_rules.hex_neighbours(hex, n, r.map);
      for (int k = 0; k < 6; ++k) {
        if (n[k] < 0) continue;
        const HexState& b = r.hexes[static_cast<size_t>(n[k])];
        if (!(b.flags & HEX_BLACK_HOLE)) continue;
        if (explored_by(b, r.race)) {
          m = kBlackHoleFactor;
          black_hole_known = true;
        }
        break;
      }
    }
    if (r.forced) m = kBlackHoleFactor;
  }
  if (!r.forced && !explored) {
    *fuel = m;
    return 1;
  }
  if ((s.flags & HEX_RIFT) || ((s.flags & HEX_NEXT_TO_BLACK_HOLE) && (black_hole_known || r.forced))) {
    *fuel = std::min(3 * m, 10);
    return r.remaining;
  }
  if (s.flags & (HEX_NEBULA | HEX_CLOUD)) {
    *fuel = std::min(2 * m, 10);
    return std::min(r.allowance, 2);
  }
  if (s.flags & (HEX_BLACK_HOLE | HEX_PLANET | HEX_ASTEROID)) {
    *fuel = kImpassableFuel;
    return kImpassablePoints;
  }
  *fuel = m;
  return 1;
}

inline int planet_move_cost(const step_rules& r, const HexState& s, int* fuel) {
  if (r.air) {
    *fuel = 1;
    return 1;
  }
  if (s.flags & HEX_FOREST) {
    *fuel = 2;
    return std::min(r.allowance, 2);
  }
  if (s.flags & (HEX_MOUNTAIN | HEX_RIVER)) {
    *fuel = 3;
    return r.remaining;
  }
  if (s.flags & HEX_CRATER) {
    *fuel = 3;
    return std::min(r.allowance, 3);
  }
  *fuel = 1;
  return 1;
}

// The price of one step (move_cost) into the hex, whose state is s; inline
// for the range search.
inline int step_cost(const step_rules& r, int hex, const HexState& s, int* fuel) {
  return r.space ? space_move_cost(r, s, hex, fuel) : planet_move_cost(r, s, fuel);
}

// What one range search reads besides the move map and the hexes.
struct range_search {
  const step_rules& rules;
  const map_record* map;
  const int32_t* table;  // play_area_neighbours, or null
  int start;
  uint8_t points_budget;
  uint8_t fuel_budget;
  bool info_open;
  bool ai_turn;
#ifdef KV_VERIFY_CACHES
  const hex_ruler* from_start;
#endif
};

// The search itself, with whether it stays near its unit, moves in the air
// layer and crosses space fixed for each copy.
// Each entry holds a hex and the cost it was pushed with. A hex is pushed
// again whenever its cost drops, and the later entry is taken first: an
// entry whose cost is no longer the hex's was already spread from at the
// hex's present cost, and spreading again would change nothing.
// The hexes first reached within the budget are listed as they are reached
// and tinted together before the next idle pass that runs, which may draw
// the view, and at the end: nothing else reads the view meanwhile.
template <bool Near, bool Air, bool Space>
void run_search(const range_search& q) {
  const step_rules& rules = q.rules;
  const map_record* map = q.map;
  const int start = q.start;
  const int rows = map->rows, columns = map->columns;
  const uint8_t points_budget = q.points_budget, fuel_budget = q.fuel_budget;
  const bool info_open = q.info_open;
  int depth = 0;
  int tinted = highlight_count;  // highlight_list is tinted up to here
  stack_column[depth] = static_cast<int16_t>(start / rows);
  stack[depth++] = start;
  while (depth > 0) {
    if (q.ai_turn) {
      if (idle_pump_due()) {
        tint_listed_from(tinted);
        tinted = highlight_count;
      }
      idle_tick();
    }
    const int h = stack[--depth] & 0xffff;
    const move_map_entry& here = move_map[h];
    if ((stack[depth] >> 16) != here.cost) continue;
    if (h != start) {
      // Whether the unit must stop here, asked in one test.
      bool stops;
      if (Air) {
        stops = blocked_for(true, here) |
                (((here.search_marks & MS_NEXT_TO_FOREIGN_AIR) != 0) & ((here.unit_marks & MM_NEXT_TO_FOREIGN) != 0));
      } else {
        constexpr uint8_t kNextToBoth = MM_NEXT_TO_FOREIGN_SURFACE | MM_NEXT_TO_FOREIGN;
        stops = blocked_for(false, here) |
                (((here.search_marks & MS_NEXT_TO_BLOCKING) != 0) & ((here.unit_marks & kNextToBoth) == kNextToBoth));
      }
      if (stops) continue;
    }
    const int col = stack_column[depth];
    const int row = h - col * rows;
#ifdef KV_VERIFY_CACHES
    KV_VERIFY_CACHE(col == h / rows, "the column of a range search entry");
#endif
    const uint8_t here_cost = here.cost, here_fuel = here.fuel;
#ifdef KV_VERIFY_CACHES
    KV_VERIFY_CACHE(!Near || here_cost <= points_budget, "the cost of a hex spread from near its unit");
#endif
    // One neighbour nh, in column ncol.
    auto visit = [&](int nh, int ncol) {
      if (nh < 0 || nh == start) return;
#ifdef KV_VERIFY_CACHES
      KV_VERIFY_CACHE(!Near || q.from_start->to(nh) <= points_budget + 1, "the range search stays near its unit");
#endif
      move_map_entry& e = move_map[nh];
      // Near its unit a step costs a point or more and no sum wraps: a hex
      // already reached at no more than this hex's cost and a point cannot
      // be reached cheaper from here. The cost of a hex never looked at, 0,
      // wraps to 255 in the byte less one, beyond every cost near the unit.
      if (Near && static_cast<uint8_t>(e.cost - 1) <= here_cost) return;
      if (blocked_for(Air, e)) return;
      const HexState& s = rules.hexes[static_cast<size_t>(nh)];
      if (!Space) {
        if (!Air && ((s.flags & HEX_LAKE) || (e.unit_marks & MM_BUILDING))) return;
        if (s.flags & HEX_LANDING_ZONE) return;
      } else if ((s.flags & (HEX_PLANET | HEX_ASTEROID)) && explored_by(s, rules.race)) {
        return;
      }
      // A hex never looked at (0) is looked at now (255), whatever follows.
      const uint8_t seen = static_cast<uint8_t>(e.cost - (e.cost == 0));
      e.cost = seen;
      int fuel = 0;
      int points = Space ? space_move_cost(rules, s, nh, &fuel) : planet_move_cost(rules, s, &fuel);
      if (info_open) points = kImpassableFuel;
      // 8-bit sums: an amount above 255 adds its low byte.
      const uint8_t cost = static_cast<uint8_t>(here_cost + points);
      const uint8_t fuel_sum = static_cast<uint8_t>(here_fuel + fuel);
      if (cost >= seen) return;
      e.cost = cost;
      e.fuel = fuel_sum;
      e.predecessor = static_cast<int16_t>(h);
      if (cost > points_budget || fuel_sum > fuel_budget) return;
      // Listed for its tint the first time it is reached where it could stop.
      const bool first = ((e.search_marks & MS_TINTED) == 0) & !taken_for(Air, e);
      e.search_marks |= static_cast<uint8_t>(MS_REACHABLE | (first ? MS_TINTED : 0));
      highlight_list[highlight_count] = nh;
      highlight_count += first;
      if (depth >= kStackSize - 1) tint_listed_from(tinted);
      KV_CHECK(depth < kStackSize - 1, 104);
      stack_column[depth] = static_cast<int16_t>(ncol);
      stack[depth++] = nh | (cost << 16);
    };
    if (row >= 2 && row <= rows - 4 && col >= 2 && col <= columns - 3 && h + rows + 1 <= map->last_hex) {
      // Well inside the play area every slot holds its neighbour.
      const int odd = col & 1;
#ifdef KV_VERIFY_CACHES
      const int inner[6] = {h - 1, h + 1, h - rows - odd, h - rows + 1 - odd, h + rows - odd, h + rows + 1 - odd};
      KV_VERIFY_CACHE(q.table == nullptr || std::equal(inner, inner + 6, q.table + static_cast<size_t>(h) * 6),
                      "the neighbours of an inner hex");
#endif
      visit(h - 1, col);
      visit(h + 1, col);
      visit(h - rows - odd, col - 1);
      visit(h - rows + 1 - odd, col - 1);
      visit(h + rows - odd, col + 1);
      visit(h + rows + 1 - odd, col + 1);
    } else {
      int edge[6];
      const int32_t* n = nullptr;
      if (q.table != nullptr) {
        n = q.table + static_cast<size_t>(h) * 6;
      } else {
        the_rules.hex_neighbours(h, edge, map);
        n = edge;
      }
      for (int k = 0; k < 6; ++k) visit(n[k], col + kSlotColumn[k]);
    }
  }
  tint_listed_from(tinted);
}

}  // namespace

int move_cost(const unit* u, int hex, int* fuel, int force) {
  const step_rules r = step_rules_for(u, force);
  int f = 0;
  const int points = step_cost(r, hex, r.hexes[static_cast<size_t>(hex)], &f);
  if (fuel != nullptr) *fuel = f;
  return points;
}

int compute_move_range(unit* u, int refresh_sight) {
  KV_CHECK(u != nullptr, 3847);
  KV_CHECK(u->live(), 98);
  KV_CHECK(u->hex >= 0, 181);
  if (refresh_sight) {
    update_side_sight();
    clear_last_moved_unit();
    if (game_state.selected_unit != nullptr) merchant_trade_income(game_state.selected_unit);
    clear_move_range();
    u->range_stamp = platform::now_ms();
  }
  KV_CHECK(highlight_count == 0, 3570);
  KV_CHECK(u->view != nullptr, 3717);
  highlight_view = u->view;
  const map_record* map = u->map;
  const step_rules rules = step_rules_for(u, 0);
  const bool air = rules.air;
  const bool space = rules.space;
  const int allowance = rules.allowance;
  const uint8_t points_budget =
      static_cast<uint8_t>(allowance > 0 ? std::max(allowance - u->movement_used, 0) : allowance);
  // With a movement allowance every step costs at least a point and no sum
  // of the search passes 255 while the budget stays under kNearBudget: the
  // search then reads no hex farther than the budget and one from the start,
  // and the marks are needed only that far.
  const bool near = allowance > 0 && points_budget < kNearBudget && mark_zones_near(u, points_budget + 1);
  if (!near) mark_zones_of_control(u);
#ifdef KV_VERIFY_CACHES
  const hex_ruler from_start(map, u->hex);
#endif
  const uint8_t fuel_budget = static_cast<uint8_t>(u->fuel);
  const bool info_open = (game_state.option_bits2 & OPT2_UNIT_INFO_OPEN) != 0;
  const bool ai_turn = (game_state.option_bits & OPT_AI_TURN) != 0;
  const int start = u->hex;

  tint(start);
  if (is_military_complex(u)) {
    int extra[2];
    complex_extra(u, map, extra);
    KV_CHECK(extra[0] >= 0, 3067);
    KV_CHECK(extra[1] >= 0, 3068);
    tint(extra[0]);
    tint(extra[1]);
  }

  const range_search search{rules, map, play_area_neighbours(map), start, points_budget, fuel_budget, info_open, ai_turn
#ifdef KV_VERIFY_CACHES
                            , &from_start
#endif
  };
  KV_CHECK(map->rows > 0, 3965);
  using search_copy = void (*)(const range_search&);
  static constexpr search_copy kCopies[8] = {
      run_search<false, false, false>, run_search<false, false, true>, run_search<false, true, false>,
      run_search<false, true, true>,   run_search<true, false, false>, run_search<true, false, true>,
      run_search<true, true, false>,   run_search<true, true, true>};
  kCopies[(near ? 4 : 0) + (air ? 2 : 0) + (space ? 1 : 0)](search);
  the_range_unit = u;
  return 0;
}

void clear_move_range() {
  unit* selected = game_state.selected_unit;
  if (selected != nullptr && selected->has(UNIT_HAS_PATH)) unhighlight_go_to_path(selected);
  untint_list();
  highlight_count = 0;
  highlight_view = nullptr;
  game_state.selected_unit = nullptr;
  the_range_unit = nullptr;
}

void end_range_display() {
  unit* selected = game_state.selected_unit;
  if (selected != nullptr && selected->has(UNIT_HAS_PATH)) unhighlight_go_to_path(selected);
  if (highlight_view != nullptr) {
    untint_list();
    if (selected != nullptr && selected->owner >= 0 && selected->owner < MAX_PLAYERS &&
        players[selected->owner].human == 0) {
      const int elapsed = static_cast<int>(platform::now_ms() - selected->range_stamp);
      if (elapsed < kComputerRangeMs && the_rules.can_see_hex(selected->map, selected->hex)) {
        pacing_start();
        pacing_wait(kComputerRangePause - elapsed);
      }
    }
  }
  highlight_count = 0;
  highlight_view = nullptr;
}

void recompute_move_range() {
  unit* u = game_state.selected_unit;
  KV_CHECK(u != nullptr, 3431);
  clear_move_range();
  compute_move_range(u, 0);
  game_state.selected_unit = u;
}

void reset_move_highlights() {
  highlight_count = 0;
  highlight_view = nullptr;
  clear_last_moved_unit();
}

void set_map_view_normal() {
  media_hook::select_lk_table(current_map, kRangeTable);
  tactical_map_set_tint_mode(current_view, kRangeTable);
}

int hex_reachable(int hex) {
  const unit* u = game_state.selected_unit;
  if (u == nullptr || hex < 0 || hex >= MAX_HEXES) return 0;
  const move_map_entry& e = move_map[hex];
  if (!(e.search_marks & MS_REACHABLE) || (e.search_marks & MS_START)) return 0;
  return taken_for(in_air_layer(u), e) ? 0 : 1;
}

int hex_free_for_unit(const unit* u, int hex) {
  const map_record* map = u->map;
  if (map == nullptr || !hex_on_map(map, hex)) return 0;
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  if (!is_ground_unit(u)) return s.ground == nullptr ? 1 : 0;
  const bool air_type = the_rules.is_air_unit(u->type) != 0;
  if (u->has(UNIT_AIR)) KV_CHECK(air_type, 3384);
  if (!u->has(UNIT_AIR)) KV_CHECK(!air_type, 3385);
  if (s.flags & HEX_LANDING_ZONE) return 0;
  if (u->has(UNIT_AIR)) return s.air == nullptr ? 1 : 0;
  return !(s.flags & HEX_LAKE) && s.ground == nullptr ? 1 : 0;
}

int list_reachable_hexes(const unit* u, const int32_t** out) {
  int count = 0;
  if (u != nullptr && u == the_range_unit && u == game_state.selected_unit && u->map != nullptr) {
    // hex_free_for_unit and hex_reachable for each listed hex, with what
    // they ask of the unit asked once: at the first hex on the map, where
    // hex_free_for_unit would first check the unit's layer.
    const map_record* map = u->map;
    const bool ground = is_ground_unit(u);
    const bool air = in_air_layer(u);
    bool checked = false;
    for (int i = 0; i < highlight_count; ++i) {
      const int hex = highlight_list[i];
      if (!hex_on_map(map, hex)) continue;
      const HexState& s = map->hexes[static_cast<size_t>(hex)];
      if (ground && !checked) {
        const bool air_type = the_rules.is_air_unit(u->type) != 0;
        if (u->has(UNIT_AIR)) KV_CHECK(air_type, 3384);
        if (!u->has(UNIT_AIR)) KV_CHECK(!air_type, 3385);
        checked = true;
      }
      bool free = false;
      if (!ground)
        free = s.ground == nullptr;
      else if (!(s.flags & HEX_LANDING_ZONE))
        free = u->has(UNIT_AIR) ? s.air == nullptr : !(s.flags & HEX_LAKE) && s.ground == nullptr;
      if (!free || hex >= MAX_HEXES) continue;
      const move_map_entry& e = move_map[hex];
      if (!(e.search_marks & MS_REACHABLE) || (e.search_marks & MS_START) || taken_for(air, e)) continue;
      reachable_list[count++] = hex;
    }
#ifdef KV_VERIFY_CACHES
    int walked = 0;
    for (int i = 0; i < highlight_count; ++i) {
      const int hex = highlight_list[i];
      if (hex_free_for_unit(u, hex) && hex_reachable(hex)) {
        KV_VERIFY_CACHE(walked < count && reachable_list[walked] == hex, "the reachable hexes of a range");
        ++walked;
      }
    }
    KV_VERIFY_CACHE(walked == count, "the reachable hexes of a range");
#endif
  }
  if (out != nullptr) *out = count > 0 ? reachable_list : empty_list;
  return count;
}

unit* range_unit() { return the_range_unit; }
int range_highlight_count() { return highlight_count; }
const int32_t* range_highlight_hexes() { return highlight_list; }
tactical_map* range_view() { return highlight_view; }

void reset_movement_state() {
  highlight_count = 0;
  highlight_view = nullptr;
  the_range_unit = nullptr;
  clear_last_moved_unit();
  reset_go_to_planner();
}
