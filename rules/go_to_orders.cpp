#include "rules/go_to_orders.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "rules/go_to_planner.h"
#include "rules/map_click.h"
#include "rules/media_hooks.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/turn_control.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/sight.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"
#include "rules/hex_info.h"
#include "rules/selection.h"


namespace {

constexpr int kNoPathText = 230;
constexpr int kNoPathWait = 2500;
constexpr int kShowWait = 125;
constexpr int kStepWait = 200 / 4;
constexpr int kReplanAttempts = 4;

int path_hex(const unit* u, int i) { return u->path[static_cast<size_t>(i)]; }

bool shown(const unit* u) { return u->view != nullptr && u->view == shown_view(); }

void wait_for(int ms) { wait_ms(ms, 1, 1); }

void redraw_shown_map() {
  if (tactical_map* view = shown_view()) draw_tactical_map(view, 0, 0, 0, 0);
}

// Plans a route from the unit's hex to the destination and stores it.
bool plan_and_store(unit* u, int destination) {
  if (plan_go_to_path(u, u->hex, destination, u->map, u->type->race) != 0) return false;
  store_go_to_path(u);
  KV_CHECK(path_hex(u, 0) == u->hex, 921);
  return true;
}

// The steps of the stored path the unit can afford this turn at the true
// step prices; the count ends after a step next to a unit of another race in
// the unit's layer. With avoid set, the counted hexes that hold a unit go
// onto it (at most 10).
int count_steps(unit* u, int points, int fuel, int* avoid, int* avoid_count) {
  int sum_points = 0, sum_fuel = 0, count = 0;
  const int length = go_to_path_length(u);
  for (int i = 1; i < length; ++i) {
    const int h = path_hex(u, i);
    int f = 0;
    sum_points += move_cost(u, h, &f, 1);
    sum_fuel += f;
    if (sum_points > points || sum_fuel > fuel) break;
    ++count;
    const HexState& s = u->map->hexes[static_cast<size_t>(h)];
    if (avoid != nullptr && (s.ground != nullptr || s.air != nullptr) && *avoid_count < MAX_AVOIDED_HEXES)
      avoid[(*avoid_count)++] = h;
    if (the_rules.other_race_adjacent(u, h)) break;
  }
  return count;
}

// The unit cannot stop in the hex: its layer's slot is taken (a unit of the
// ground layer cannot stop on a planet either).
bool stop_taken(const unit* u, int hex) {
  const HexState& s = u->map->hexes[static_cast<size_t>(hex)];
  if (in_air_layer(u)) return s.air != nullptr;
  return (s.flags & HEX_PLANET) || s.ground != nullptr;
}

void show_unit(unit* u) {
  screen_hook::show_unit_status(u->fuel, u->ammo, the_rules.unit_experience(u), 0);
  if (!shown(u)) return;
  show_hex_info(u->hex, 0);
  tactical_map_select_hex(u->view, u->hex, 1);
  if (!tactical_hex_on_screen(u->view, u->hex)) center_on_hex(u->view, u->hex, 0);
}

// No route: the order is cancelled and the unit keeps its movement.
void cancel_order(unit* u) {
  clear_go_to_path(u);
  set_path_avoid_list(0, nullptr);
  set_map_view_normal();
  show_unit(u);
  compute_move_range(u, 0);
  if (shown(u) && player_kind(u->owner) == PT_LOCAL_HUMAN) screen_hook::message_line_show(game_text_entry(kNoPathText), 0);
  redraw_shown_map();
  wait_for(kNoPathWait);
  tactical_map_select_hex(u->view, u->hex, 0);
  screen_hook::message_line_clear();
  // The range shown with the message goes with it, so that the next order
  // starts from an empty range.
  clear_move_range();
}

void carry_out(unit* u) {
  map_record* map = u->map;
  const int race = u->type->race;
  const int destination = path_hex(u, go_to_path_length(u) - 1);
  const int points = u->type->movement - u->movement_used;
  const int fuel = u->fuel;

  int avoid[MAX_AVOIDED_HEXES];
  int avoid_count = 0;
  if (!plan_and_store(u, destination)) return cancel_order(u);
  count_steps(u, points, fuel, avoid, &avoid_count);
  set_path_avoid_list(avoid_count, avoid);
  const bool planned = plan_and_store(u, destination);
  int end = planned ? count_steps(u, points, fuel, nullptr, nullptr) : 0;
  set_path_avoid_list(0, nullptr);
  if (!planned) return cancel_order(u);

  while (end > 0 && stop_taken(u, path_hex(u, end))) --end;
  if (end == 0) {
    clear_go_to_path(u);
    return;
  }

  tactical_map* view = u->view;
  set_map_view_normal();
  show_unit(u);
  int channel = -1;
  if (shown(u)) {
    show_go_to_path(u);
    redraw_shown_map();
    wait_for(kShowWait);
    channel = media_hook::sound_unit_move(u);
  }
  const int start = u->hex;
  move_map[start].search_marks |= MS_START;
  note_move_map_write(start);

  int sum_points = 0, sum_fuel = 0;
  bool out_of_fuel = false;
  for (int i = 1; i <= end; ++i) {
    const int h = path_hex(u, i);
    wait_for(kStepWait);
    // A step costs one point whatever its price; the budget follows the
    // true prices.
    ++u->movement_used;
    int f = 0;
    sum_points += move_cost(u, h, &f, 1);
    sum_fuel += f;
    if (sum_points > points || sum_fuel > fuel) {
      --u->movement_used;
      out_of_fuel = sum_fuel > fuel;
      sum_fuel -= f;
      break;
    }
    const int from = u->hex;
    move_unit_picture(u, from, h);
    bring_hex_into_view(view, h);
    u->hex = h;
    unit_places_follow(u);
    move_map[h].predecessor = static_cast<int16_t>(from);
    note_move_map_write(h);
    unit_spot(u, 1, 1, 1, 1);
    redraw_shown_map();
    if (the_rules.other_race_adjacent(u, h)) break;
  }

  const int final_hex = u->hex;
  tactical_hex_stash_unit(view, -1, -1);
  if (final_hex != start) {
    demote_other_layer(u, final_hex);
    relocate_unit_layer(u, start, final_hex);
  }
  const HexState& s = map->hexes[static_cast<size_t>(final_hex)];
  if (!map->is_space() && !the_rules.is_air_unit(u->type) && (s.flags & HEX_CITY))
    enter_city_hex(map, final_hex, race);
  clear_move_range();
  if (game_state.option_bits & OPT_SUPPLY) {
    u->fuel -= sum_fuel;
    KV_CHECK(u->fuel <= u->type->max_fuel, 3261);
  }
  unit_spot(u, 1, 1, 1, 1);
  if (shown(u)) {
    screen_hook::show_unit_status(u->fuel, u->ammo, the_rules.unit_experience(u), 0);
    show_hex_info(final_hex, 0);
  }
  unhighlight_go_to_path(u);

  if (out_of_fuel || final_hex == destination) {
    clear_go_to_path(u);
  } else {
    bool stored = false;
    for (int attempt = 0; attempt < kReplanAttempts && !stored; ++attempt) stored = plan_and_store(u, destination);
    if (!stored) clear_go_to_path(u);
  }

  wait_for(kShowWait);
  tactical_map_select_hex(view, final_hex, 0);
  if (shown(u)) show_hex_selection(-1, 0);
  media_hook::sound_stop_channel(channel);
}

}  // namespace

void continue_go_to(unit* u) {
  KV_CHECK(u != nullptr, 922);
  KV_CHECK(u->live(), 923);
  KV_CHECK(u->has(UNIT_HAS_PATH) && !u->path.empty(), 924);
  KV_CHECK(go_to_path_length(u) >= 1, 925);
  KV_CHECK(u->map == current_map && hex_on_map(u->map, u->hex), 926);
  go_to_running = 1;
  carry_out(u);
  // Cleared on every way out: a city captured later must be announced.
  go_to_running = 0;
}

void continue_go_to_orders(int slot, map_record* map) {
  if (!valid_slot(slot)) return;
  int guard = 0;
  unit* next = nullptr;
  for (unit* u = players[slot].units; u != nullptr && ++guard < kListGuard; u = next) {
    next = u->next_of_owner;
    if (u->map != map || u->hex < 0 || !u->has(UNIT_HAS_PATH) || !the_rules.unit_has_moves(u)) continue;
    continue_go_to(u);
    merchant_trade_income(u);
  }
}

void store_go_to_order(unit* selected) {
  if (go_to_group.count == 0) {
    if (selected != nullptr) store_go_to_path(selected);
    return;
  }
  for (int i = 0; i < go_to_group.count && i < kGoToGroupSize; ++i) {
    unit* u = go_to_group.units[i];
    // A unit that died since it was gathered is passed over.
    if (u == nullptr || !u->live() || u->has(UNIT_DEAD) || u->map == nullptr) continue;
    plan_go_to_path(u, u->hex, -1, u->map, u->type->race);
    store_go_to_path(u);
  }
}
