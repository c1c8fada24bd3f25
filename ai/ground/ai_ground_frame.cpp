#include <algorithm>
#include <vector>

#include "ai/tactics/ai_attack.h"
#include "ai/ground/ai_ground.h"
#include "ai/ground/ai_ground_steps.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "ai/tactics/ai_targets.h"
#include "ai/tactics/ai_threats.h"
#include "ai/tactics/ai_upkeep.h"
#include "ai/ai_util.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "rules/move_map.h"
#include "rules/unit_commands.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"

ground_turn_work ground_work;

namespace {

// The room of the two lists: a reachable range never holds more hexes than
// the largest map; the unit list grows with the planet's units and keeps its
// room.
int32_t g_hexes[MAX_HEXES];
std::vector<unit*> g_others;

// The planet's unit list as it stood when the loop began. A unit is handled
// only while its record still holds the same unit on the same map: a unit
// killed during an earlier unit's handling (its own attack included) is
// passed over, and the loop never reads a freed record's links.
struct listed_unit {
  unit* u;
  int32_t id;
};
std::vector<listed_unit> g_listed;

}  // namespace

void ground_work_begin(map_record* planet, int race, bool defender) {
  ground_work.planet = planet;
  ground_work.race = race;
  ground_work.defender = defender;
  ground_work.hexes = g_hexes;
  ground_work.hex_count = 0;
  ground_work.others = g_others.data();
  ground_work.other_count = 0;
  ground_work.range = 0;
  ground_work.result = combat_result{};
}

void ground_list_reachable(unit* u) {
  KV_CHECK(!u->has(UNIT_DEAD), 3831);
  const int32_t* listed = nullptr;
  const int n = std::min(list_reachable_hexes(u, &listed), MAX_HEXES);
  std::copy(listed, listed + n, g_hexes);
  ground_work.hexes = g_hexes;
  ground_work.hex_count = n;
  sort_hexes_by_distance(u, g_hexes, n);
}

void ground_collect_others(unit* u) {
  const int n = collect_other_race_units(ground_work.race, u->map, g_others);
  ground_work.others = g_others.data();
  ground_work.other_count = n;
  sort_units_by_distance(u, g_others.data(), n);
}

int ground_distance(int a, int b) { return map_distance(ground_work.planet, a, b); }

int ground_elite_draw() {
  int elite = random_chance(0.4) != 0.0 ? 1 : 0;
  if (game_state.ai_skill == 3 && random_chance(0.5) != 0.0) elite = 1;
  if (game_state.ai_skill == 4 && random_chance(0.6) != 0.0) elite = 1;
  return elite;
}

bool ground_weak_in_the_air(const unit* u) {
  if (!in_air_layer(u)) return false;
  return (u->ammo <= 2 && u->ammo != u->type->max_ammo) || effective_strength(u) <= 4;
}

int ground_snapshot_units(map_record* planet) {
  g_listed.clear();
  for (unit* u = planet->units; u != nullptr; u = u->next_on_map) g_listed.push_back({u, u->id});
  return static_cast<int>(g_listed.size());
}

unit* ground_snapshot_unit(int k, const map_record* planet) {
  unit* u = g_listed[static_cast<size_t>(k)].u;
  // A freed record has lost its id and map; a dead one is passed over too.
  // A record that is still listed but broken reaches the unit checks.
  return u->map == planet && ground_unit_stands(u, g_listed[static_cast<size_t>(k)].id) ? u : nullptr;
}

void ground_move(unit* u, int hex) {
  if (hex != u->hex) ai_move_unit_checked(u, hex, __FILE__, __LINE__);
}

int ai_ground_attack_step(int race, unit* u, int range, int variant) {
  ground_collect_others(u);
  int index = -1;
  if (!ai_choose_ground_target(race, u, range, ground_work.others, ground_work.other_count, &index)) return 0;
  unit* target = ground_work.others[index];
  const int32_t noted_hex = u->hex, unit_id = u->id, target_id = target->id;
  debug_log(1, "ground attack %d -> %d\n", unit_id, target_id);
  ai_attack_unit(u, target, 1, &ground_work.result);
  if (variant != GROUND_ATTACK_WITHDRAW) return 1;
  // A unit killed in its attack is done.
  if (!ground_unit_stands(u, unit_id)) return 1;
  if (u->movement_used != 0 || range != 1 || u->ammo > 2 || effective_strength(u) > 4) return 1;
  if (!ai_reselect_after_attack(u)) return 1;
  if (u->hex != noted_hex || !ground_unit_stands(target, target_id)) ground_collect_others(u);
  ai_ground_withdraw_step(race, u, 1, 1);
  return 1;
}

int ai_ground_withdraw_step(int race, unit* u, int range, int refresh) {
  if (refresh) ground_list_reachable(u);
  ai_classify_targets(race, u, range, ground_work.others, ground_work.other_count, ground_work.hexes,
                      &ground_work.hex_count, 1, 0);
  int32_t away = -1;
  if (!ai_hex_away(u, u->hex, &away, ground_work.hexes, ground_work.hex_count)) return 0;
  ai_move_unit_checked(u, away, __FILE__, __LINE__);
  return 1;
}

namespace {

// Ammunition low enough to refit before anything else: at most 2 of more
// than 2, or below a third; never a unit in the air.
bool low_on_ammunition(const unit* u) {
  if (in_air_layer(u)) return false;
  const int most = u->type->max_ammo;
  return (u->ammo <= 2 && most > 2) || 3 * u->ammo < most;
}

// What a unit of the side does once it is selected and has its lists.
void handle_unit(unit* u) {
  const int race = ground_work.race;
  const unit_type* t = u->type;
  ground_list_reachable(u);
  ground_collect_others(u);
  if (low_on_ammunition(u)) {
    ground_work.range = 1;
    if (!unit_in_enemy_zoc(u)) {
      ai_repair_or_supply(u);
      return;
    }
    if (ai_ground_withdraw_step(race, u, 1, 0)) return;
  }
  if (ground_weak_in_the_air(u) && ai_send_unit_to_repair(u, ground_work.hexes, ground_work.hex_count)) return;
  if (u->fuel > 2) {
    bool short_of_fuel;
    if (ground_work.defender) {
      const bool drawn = random_chance(0.35) != 0.0;
      short_of_fuel = drawn && 2 * u->fuel < t->max_fuel;
    } else {
      short_of_fuel = 4 * u->fuel < t->max_fuel && t->max_fuel > 4;
    }
    if (short_of_fuel)
      ground_low_fuel_mode(u);
    else
      ground_tactics(u);
    return;
  }
  if (unit_in_enemy_zoc(u)) {
    ground_work.range = t->range;
    ai_ground_attack_step(race, u, ground_work.range, GROUND_ATTACK_WITHDRAW);
  } else {
    ai_repair_or_supply(u);
  }
}

bool militia_on_city(const unit* u) {
  const int cls = u->type->unit_class;
  return (cls == 4 || cls == 8) && (ground_work.planet->hexes[static_cast<size_t>(u->hex)].flags & HEX_CITY) != 0;
}

// The loop over the planet's units; it stops when the game ends.
void unit_loop() {
  map_record* planet = ground_work.planet;
  const int race = ground_work.race;
  const bool defender = ground_work.defender;
  const int listed = ground_snapshot_units(planet);
  for (int k = 0; k < listed; ++k) {
    unit* u = ground_snapshot_unit(k, planet);
    if (u == nullptr) continue;  // gone since the loop began
    show_ai_running();
    if (game_state.game_over) break;
    if (u->type->race != race) continue;
    idle_tick();
    KV_CHECK(u != nullptr, 1938);
    KV_CHECK(u->live(), 1937);
    KV_CHECK(u->type->race == race, 546);
    if (defender && is_ground_class(u, 21)) defender_complex_block(u);
    if (is_installation(u)) continue;
    show_unit_layer(u);
    KV_CHECK(u->map == current_map, 1857);
    if (!select_unit(&unit_selection, u) || game_state.selected_unit != u || u->hex < 0) continue;
    if (defender && militia_on_city(u)) continue;
    if (defender && defender_near_enemy_block(u)) continue;
    handle_unit(u);
  }
}

// The defender stays while its units outnumber all the others by 4;
// otherwise a computer space player leaves the planet early.
void defender_end() {
  const int race = ground_work.race;
  int own = 0, other = 0;
  for (const unit* u = ground_work.planet->units; u != nullptr; u = u->next_on_map) {
    if (is_installation(u)) continue;
    if (u->type->race == race)
      ++own;
    else
      ++other;
  }
  if (own >= other + 4) return;
  if (game_state.option_bits & OPT_AI_ON_PLANET) set_ai_leaves_early();
}

void play_ground_side(int race, bool defender) {
  if (game_state.game_over) return;
  map_record* planet = current_map;
  KV_CHECK(planet != nullptr, 1856);
  KV_CHECK(!planet->is_space(), 1859);
  if (!planet->invasion_in_progress()) {
    if (game_state.option_bits & OPT_AI_ON_PLANET) set_ai_leaves_early();
    return;
  }
  ground_work_begin(planet, race, defender);
  if (defender) {
    defender_preamble();
  } else if (!invader_preamble()) {
    return;
  }
  unit_loop();
  if (defender) defender_end();
}

}  // namespace

void ai_ground_defender(int race) { play_ground_side(race, true); }

void ai_ground_invader(int race) { play_ground_side(race, false); }
