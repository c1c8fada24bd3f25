#include "rules/movement.h"

#include <algorithm>

#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "rules/media_hooks.h"
#include "rules/move_map.h"
#include "rules/ground_control.h"
#include "rules/turn_control.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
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

constexpr int kMaxPathSteps = 511;
constexpr int kClassArtillery = 3, kClassMilArtillery = 4;
constexpr int kSightChangePause = 500;
constexpr int kKeptInViewDelay = 100;

struct last_move_record {
  unit* moved_unit = nullptr;
  int previous_hex = -1;
  int points = 0;
  int fuel = 0;
  bool faces_left = false;
  bool moved = false;
};
last_move_record last_move;

// The path of a move, target first.
int path[kMaxPathSteps + 1];

bool is_artillery(const unit* u) {
  return is_ground_unit(u) && (u->type->unit_class == kClassArtillery || u->type->unit_class == kClassMilArtillery);
}

bool ai_turn() { return (game_state.option_bits & OPT_AI_TURN) != 0; }

bool supply_rules() { return (game_state.option_bits & OPT_SUPPLY) != 0; }

// A move ending in the hex pays all its remaining points: next to a foreign
// air unit for a unit in the air, next to a foreign surface unit otherwise.
bool next_to_foreign(bool air, const move_map_entry& e) {
  if (!(e.unit_marks & MM_NEXT_TO_FOREIGN)) return false;
  return air ? (e.search_marks & MS_NEXT_TO_FOREIGN_AIR) != 0 : (e.unit_marks & MM_NEXT_TO_FOREIGN_SURFACE) != 0;
}

// Walks the move map's predecessors from the target back to the start; the
// number of steps, or 0 when the target cannot be traced back.
int trace_path(int start, int target) {
  int n = 0;
  for (int h = target; h != start;) {
    KV_CHECK(n < kMaxPathSteps, 108);
    const int from = move_map[h].predecessor;
    if (from == 0) return 0;
    path[n++] = h;
    h = from;
  }
  return n;
}

void wait_step(int ms) {
  if (ms > 0) delay_ms(ms);
}

void redraw_shown_map() {
  if (tactical_map* view = shown_view()) draw_tactical_map(view, 0, 0, 0, 0);
}

// The unit that the other layer's unit left behind in a planet hex is shown
// again as the hex's top picture.
void promote_left_behind(map_record* map, int hex, unit* other) {
  if (other == nullptr || is_installation(other)) return;
  tactical_hex_clear_unit2(map->view, hex);
  show_unit_alone(map, hex, other);
  other->set(UNIT_SHOWN, true);
  draw_unit_badge(other, -1);
}

void set_record(unit* u, int previous_hex, int points, int fuel, bool moved) {
  last_move.moved_unit = u;
  last_move.previous_hex = previous_hex;
  last_move.points = points;
  last_move.fuel = fuel;
  last_move.faces_left = u->has(UNIT_MIRRORED);
  last_move.moved = moved;
}

}  // namespace

void move_unit_picture(unit* u, int from, int to) {
  // A cell passed over keeps the picture of the unit that stands there.
  const HexState& there = u->map->hexes[static_cast<size_t>(to)];
  if ((there.ground != nullptr && there.ground != u) || (there.air != nullptr && there.air != u))
    tactical_hex_stash_unit(u->view, to, 1);
  tactical_hex_move_unit(u->view, from, to);
  u->set(UNIT_MIRRORED, tactical_hex_unit_mirrored(u->view, to) != 0);
  tactical_hex_stash_unit(u->view, from, 0);
}

void enter_city_hex(map_record* map, int hex, int race) {
  capture_city(map, hex, race, 0);
  transfer_planet_cities(map, race);
  check_invasion_over(map, 0);
}

void relocate_unit_layer(unit* u, int from, int to) {
  KV_CHECK(u != nullptr && u->live() && u->map != nullptr, 3882);
  map_record* map = u->map;
  KV_CHECK(hex_on_map(map, from) && hex_on_map(map, to), 3883);
  HexState& a = map->hexes[static_cast<size_t>(from)];
  HexState& b = map->hexes[static_cast<size_t>(to)];
  if (a.ground == u) {
    KV_CHECK(b.ground == nullptr || b.ground == u, 280);
    a.ground = nullptr;
    b.ground = u;
    if (!map->is_space()) promote_left_behind(map, from, a.air);
  } else if (a.air == u) {
    KV_CHECK(is_ground_unit(u), 281);
    KV_CHECK(b.air == nullptr || b.air == u, 282);
    a.air = nullptr;
    b.air = u;
    promote_left_behind(map, from, a.ground);
  } else {
    exception(283, 1);
  }
  u->hex = to;
  unit_places_follow(u);
}

namespace {

// A move walking its traced path step by step: where it stands, what it has
// cost so far and where it ends.
struct path_walk {
  unit* u;
  map_record* map;
  tactical_map* view;
  bool space, air;
  int race;
  int step_delay_ms;
  int keep_in_view;
  int remaining;        // movement points left at the start
  bool frozen;          // a space move of another side than the viewer's
  int viewer_race;      // -1 none
  int channel;          // the movement sound, -1 none
  bool at_visible;      // the hex the unit stands on is in sight
  bool shown_to_viewer;
  int at;
  int sum_points = 0, sum_fuel = 0;
  int last_valid, valid_fuel = 0;  // the last hex a space move may stop on
  int final_hex = -1, final_fuel = 0;
  bool no_undo = false;
  // The hex of the walk's last sight, and whether the space view took tints
  // then: the sight there is marked unless the view has taken tints since.
  int spotted_at = -1;
  bool spotted_tints = false;
};

void end_at_last_valid(path_walk& w) {
  w.final_hex = w.last_valid;
  w.final_fuel = w.valid_fuel;
}

// The viewer of a frozen move sees the unit step into sight or out of it.
void show_step_to_viewer(path_walk& w, int h, bool hex_visible) {
  unit* u = w.u;
  if (hex_visible) {
    u->seen_by[w.viewer_race] = SEEN_MARK;
    game_state.races_met[w.viewer_race][w.race] = 1;
    tactical_hex_set_units_visible(w.view, h, 1);
    tactical_map_select_hex(w.view, h, 1);
    if (!ai_turn()) show_hex_selection(h, 0);
    if (!w.shown_to_viewer) {
      redraw_shown_map();
      if (w.channel < 0) w.channel = media_hook::sound_unit_move(u);
      wait_step(kSightChangePause);
    }
  } else {
    tactical_hex_set_units_visible(w.view, h, 0);
    if (!ai_turn()) show_hex_selection(-1, 0);
    if (w.shown_to_viewer) {
      redraw_shown_map();
      wait_step(kSightChangePause);
      media_hook::sound_stop_channel(w.channel);
      w.channel = -1;
    }
  }
  w.shown_to_viewer = hex_visible;
}

// One step of the walk onto hex h: false when the walk ends (before the step
// when the points, the fuel or a foreign installation stop it, after it next
// to a foreign unit).
bool walk_step(path_walk& w, int h) {
  unit* u = w.u;
  if (ai_turn())
    idle_tick();
  else
    animate_tactical_map(shown_view());
  if (w.at_visible) wait_step(w.step_delay_ms / 4);
  int fuel = 0;
  w.sum_points += move_cost(u, h, &fuel, 1);
  w.sum_fuel += fuel;
  const HexState& s = w.map->hexes[static_cast<size_t>(h)];
  if (w.space && (s.ground == nullptr || s.ground == u) && !(s.flags & (HEX_ASTEROID | HEX_PLANET)) &&
      w.sum_points <= w.remaining && w.sum_fuel <= u->fuel) {
    w.last_valid = h;
    w.valid_fuel = w.sum_fuel;
  }
  const unit* g = s.ground;
  if (g != nullptr && is_installation(g) && g->type->race != w.race && (w.space || !w.air)) {
    w.no_undo = true;
    end_at_last_valid(w);
    return false;
  }
  if (w.sum_points > w.remaining) {
    end_at_last_valid(w);
    return false;
  }
  if (w.sum_fuel > u->fuel) {
    KV_CHECK(w.space, 4034);
    end_at_last_valid(w);
    return false;
  }
  move_unit_picture(u, w.at, h);
  const bool hex_visible = the_rules.can_see_hex(w.map, h) != 0;
  if (w.keep_in_view && w.view == shown_view() && hex_visible) {
    bring_hex_into_view(w.view, h);
    if (w.step_delay_ms == 0) w.step_delay_ms = kKeptInViewDelay;
  }
  if (w.frozen && w.viewer_race >= 0) show_step_to_viewer(w, h, hex_visible);
  u->hex = h;
  unit_places_follow(u);
  w.at = h;
  w.at_visible = hex_visible;
  unit_spot(u, 1, 1, 0, 0);
  w.spotted_at = h;
  w.spotted_tints = tactical_map_takes_tints(space_map.view);
  redraw_shown_map();
  if (next_to_foreign(w.air, move_map[h])) {
    w.final_hex = w.space ? w.last_valid : h;
    w.final_fuel = w.space ? w.valid_fuel : w.sum_fuel;
    if (move_map[w.final_hex].search_marks & MS_NEXT_TO_HIDDEN) w.no_undo = true;
    return false;
  }
  return true;
}

// Walks the traced path of the given number of steps and places the picture
// on the hex where the move ends.
void walk_path(path_walk& w, int steps) {
  for (int i = steps - 1; i >= 0; --i)
    if (!walk_step(w, path[i])) break;
  if (w.final_hex < 0) {
    w.final_hex = w.at;
    w.final_fuel = w.sum_fuel;
    // A ship the range did not know of (unseen, next to the start) holds the
    // target: the move ends at the last valid stop, never on another ship.
    const unit* there = w.map->hexes[static_cast<size_t>(w.at)].ground;
    if (w.space && there != nullptr && there != w.u) end_at_last_valid(w);
  }
  if (w.at != w.final_hex) {
    move_unit_picture(w.u, w.at, w.final_hex);
    w.u->hex = w.final_hex;
    unit_places_follow(w.u);
  }
  tactical_hex_stash_unit(w.view, -1, -1);
}

// The unit registered in the hex where its move ended, and a city of another
// race taken there (a move that cannot be taken back).
void settle_in_final_hex(path_walk& w, int start) {
  if (w.final_hex != start) relocate_unit_layer(w.u, start, w.final_hex);
  const HexState& end = w.map->hexes[static_cast<size_t>(w.final_hex)];
  if (!w.space && !the_rules.is_air_unit(w.u->type) && (end.flags & HEX_CITY)) {
    KV_CHECK(end.object != nullptr, 4138);
    if (static_cast<const city*>(end.object)->owner != w.race) {
      w.no_undo = true;
      enter_city_hex(w.map, w.final_hex, w.race);
    }
  }
}

// What a move charged the unit, and whether it had moved before.
struct move_charge {
  int points, fuel;
  bool moved_before;
};

// Charges the movement points of the path to the final hex (all of them next
// to a foreign unit) and, under the supply rules, the fuel.
move_charge charge_move(const path_walk& w) {
  unit* u = w.u;
  const move_map_entry final_entry = move_map[w.final_hex];
  clear_move_range();
  const int allowance = u->type->movement;
  const int used_before = u->movement_used;
  const int fuel_before = u->fuel;
  const bool moved_before = u->has(UNIT_MOVED);
  if (next_to_foreign(w.air, final_entry))
    u->movement_used = allowance;
  else
    u->movement_used += final_entry.cost;
  if (supply_rules()) u->fuel -= w.final_fuel;
  u->fuel = std::min(u->fuel, u->type->max_fuel);
  u->movement_used = std::min(u->movement_used, allowance);
  return {u->movement_used - used_before, fuel_before - u->fuel, moved_before};
}

}  // namespace

int move_selected_unit(int target, int step_delay_ms, int keep_in_view) {
  unit* u = game_state.selected_unit;
  KV_CHECK(u != nullptr, 4250);
  KV_CHECK(u->live(), 243);
  KV_CHECK(u->map == current_map, 3619);
  map_record* map = u->map;
  KV_CHECK(hex_on_map(map, target), 128);
  const int start = u->hex;
  // The path first, so that a move without one changes nothing.
  const int steps = target == start ? 0 : trace_path(start, target);
  if (steps == 0) return 0;

  path_walk w{};
  w.u = u;
  w.map = map;
  w.space = map->is_space();
  w.air = in_air_layer(u);
  w.race = u->type->race;
  w.view = u->view;
  w.step_delay_ms = step_delay_ms;
  w.keep_in_view = keep_in_view;
  w.at_visible = the_rules.can_see_hex(map, start) != 0;
  w.channel = w.at_visible ? media_hook::sound_unit_move(u) : -1;
  if (keep_in_view && !tactical_hex_on_screen(w.view, start)) center_on_hex(w.view, start, 0);
  if (!w.space) KV_CHECK(!(map->hexes[static_cast<size_t>(target)].flags & HEX_LANDING_ZONE), 3332);
  demote_other_layer(u, target);
  u->set(UNIT_SHOWN, true);

  w.remaining = u->type->movement - u->movement_used;
  w.frozen = w.space && map_current_player(map) != game_state.viewing_slot;
  const int viewer = game_state.viewing_slot;
  w.viewer_race = valid_slot(viewer) ? players[viewer].race : -1;
  w.shown_to_viewer = w.at_visible;
  w.at = start;
  w.last_valid = start;
  walk_path(w, steps);
  settle_in_final_hex(w, start);
  const int final_hex = w.final_hex;
  tactical_map* view = w.view;

  const move_charge charged = charge_move(w);
  if (is_artillery(u)) tactical_hex_set_icons(view, final_hex, 0, u->damaged_steps > 0 ? 1 : 0);
  compute_move_range(u, 0);
  game_state.selected_unit = u;
  // The sight of the final hex, unless the last step marked it there already
  // and nothing since has taken a hex out of sight or a tint away.
  if (final_hex != w.spotted_at || (!w.spotted_tints && tactical_map_takes_tints(space_map.view)))
    unit_spot(u, 1, 1, 0, 0);
  else
    KV_VERIFY_CACHE(unit_sight_marked(u, 1), "the sight of a move's last step");

  int result = 1;
  set_record(u, start, charged.points, charged.fuel, charged.moved_before);
  if (w.no_undo || (move_map[final_hex].search_marks & MS_NEXT_TO_HIDDEN)) {
    // The sight of a move that cannot be taken back is applied at once, for
    // the unit that made it.
    update_side_sight();
    clear_last_moved_unit();
    merchant_trade_income(u);
    result = 0;
  }

  screen_hook::show_unit_status(u->fuel, u->ammo, the_rules.unit_experience(u), 0);
  show_hex_info(final_hex, 0);
  if (ai_turn()) update_side_sight();
  redraw_shown_map();
  if (is_artillery(u) && final_hex != start) {
    u->set(UNIT_MOVED, true);
    tactical_hex_set_icons(view, final_hex, 0, u->damaged_steps > 0 ? 1 : 0);
  }
  if (final_hex == start) result = 0;
  media_hook::sound_stop_channel(w.channel);
  refresh_screen();
  return result;
}

void undo_last_move() {
  unit* u = last_move.moved_unit;
  if (u == nullptr || !u->live()) {
    clear_last_moved_unit();
    return;
  }
  const int previous = last_move.previous_hex;
  if (u->hex != previous && hex_on_map(u->map, previous)) {
    map_record* map = u->map;
    tactical_map* view = u->view;
    demote_other_layer(u, previous);
    move_unit_picture(u, u->hex, previous);
    tactical_hex_stash_unit(view, -1, -1);
    relocate_unit_layer(u, u->hex, previous);
    tactical_hex_set_unit_mirror(view, previous, last_move.faces_left ? 1 : 0);
    u->set(UNIT_MIRRORED, last_move.faces_left);
    if (!the_rules.can_see_hex(map, previous)) tactical_map_select_hex(view, previous, 0);
    clear_move_range();
    u->movement_used = std::max(u->movement_used - last_move.points, 0);
    if (supply_rules()) {
      u->fuel += last_move.fuel;
      KV_CHECK(u->fuel <= u->type->max_fuel, 435);
    }
    u->set(UNIT_MOVED, last_move.moved);
    tactical_hex_set_icons(view, previous, !last_move.moved && u->ammo > 0 ? 1 : 0, u->damaged_steps > 0 ? 1 : 0);
    compute_move_range(u, 0);
    if (player_kind(u->owner) == PT_LOCAL_HUMAN) tactical_hex_set_blink(view, previous, 1);
    forget_new_sight(u);
    set_map_view_normal();
    if (the_rules.can_see_hex(map, previous))
      screen_hook::show_unit_status(-1, -1, -1, 0);
    else
      screen_hook::show_unit_status(u->fuel, u->ammo, the_rules.unit_experience(u), 0);
    redraw_shown_map();
  }
  clear_last_moved_unit();
  game_state.selected_unit = u;
}

void refresh_moved_unit(unit* u) {
  if (u == nullptr || !u->live() || u->movement_used <= 0 || u->hex < 0) return;
  tactical_hex_set_blink(u->view, u->hex, 0);
  unit_spot(u, 1, 1, 0, 0);
  set_space_sight_mode();
  // The recorded start stays when it is this unit's; a unit without a record
  // of its own cannot be sent back to another unit's start.
  if (last_move.moved_unit == u)
    set_record(u, last_move.previous_hex, last_move.points, last_move.fuel, u->has(UNIT_MOVED));
  else
    set_record(u, u->hex, 0, 0, u->has(UNIT_MOVED));
  update_side_sight();
  clear_move_range();
  screen_hook::set_command_panel(1);
  tactical_map_select_hex(u->view, u->hex, 0);
}

void clear_last_moved_unit() { last_move = last_move_record{}; }

unit* last_moved_unit() { return last_move.moved_unit; }

int last_move_previous_hex() { return last_move.previous_hex; }

void apply_path_move(unit* u, int target, int keep_range) {
  KV_CHECK(u != nullptr && u->live() && u->map != nullptr, 3423);
  if (target == u->hex) return;
  map_record* map = u->map;
  const int start = u->hex;
  int points = 0, fuel = 0;
  for (int h = target, steps = 0;; ++steps) {
    KV_CHECK(steps < kMaxPathSteps && hex_on_map(map, h), 108);
    int f = 0;
    points += move_cost(u, h, &f, 1);
    fuel += f;
    const int from = move_map[h].predecessor;
    if (from == start) break;
    if (from == 0) {
      fuel = 0;
      break;
    }
    h = from;
  }
  u->fuel -= fuel;
  u->movement_used += points;
  KV_CHECK(hex_on_map(map, target), 3423);
  if (!map->is_space()) KV_CHECK(!(map->hexes[static_cast<size_t>(target)].flags & HEX_LANDING_ZONE), 3424);
  demote_other_layer(u, target);
  move_unit_picture(u, start, target);
  tactical_hex_stash_unit(u->view, -1, -1);
  relocate_unit_layer(u, start, target);
  if (!map->is_space() && !the_rules.is_air_unit(u->type) &&
      (map->hexes[static_cast<size_t>(target)].flags & HEX_CITY))
    enter_city_hex(map, target, u->type->race);
  if (!keep_range) {
    clear_move_range();
    compute_move_range(u, 0);
    game_state.selected_unit = u;
  }
}
