/*
 * Carries out and predicts computer attacks. An attack selects its unit, asks the rules, lets
 * defensive fire come first, then resolves the combat and applies it; a prediction stops after
 * resolving. Because the fighting can clear the selection, ai_reselect_after_attack decides
 * whether the attacker may act again. The attack by class joins search, approach and attack in one
 * call.
 */
#include "ai/tactics/ai_attack.h"

#include "ai/tactics/ai_hex_choice.h"
#include "ai/tactics/ai_moves.h"
#include "ai/tactics/ai_search.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "rules/attack_display.h"
#include "rules/combat.h"
#include "rules/combat_results.h"
#include "rules/defensive_fire.h"
#include "rules/unit_commands.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

int ai_attack_unit(unit* attacker, unit* target, int kind, combat_result* result) {
  KV_CHECK(attacker != nullptr, 3998);
  KV_CHECK(target != nullptr, 3999);
  KV_CHECK(!attacker->has(UNIT_DEAD), 4000);
  KV_CHECK(!target->has(UNIT_DEAD), 4001);
  // The attacker has to be the selected unit before defensive fire starts, since its loss is
  // recognised below by an empty selection.
  if (attacker != game_state.selected_unit) {
    select_unit(&unit_selection, attacker);
    KV_CHECK(attacker == game_state.selected_unit, 4002);
  }
  if (!the_rules.can_attack_unit(attacker, target)) {
    idle_tick();
    return 0;
  }
  KV_CHECK(attacker->live(), 1979);
  KV_CHECK(target->live(), 1980);
  attack_display_begin(target);
  int fought = 0;
  if (defensive_fire(attacker, target, 1) > 0) {
    fought = 1;
    if (game_state.selected_unit == nullptr) {  // the attacker did not survive it
      pacing_start();
      pacing_wait(1000);
      idle_tick();
      return 1;
    }
    attack_display_begin(target);
  }
  attack_display_show_pair(attacker, target);
  KV_CHECK(attacker->live(), 1981);
  KV_CHECK(target->live(), 1982);
  // When no combat is resolved, fought keeps its value from defensive fire, so the result can be 1
  // without a combat.
  if (resolve_combat(attacker, target, kind, result)) {
    KV_CHECK(attacker->live(), 1983);
    KV_CHECK(target->live(), 1984);
    after_combat_hook(result);
    perform_attack(result);
    fought = 1;
  }
  attack_display_end();
  idle_tick();
  return fought;
}

bool ai_reselect_after_attack(unit* u) {
  if (u != nullptr && u == game_state.selected_unit) return true;
  // A unit that lost the selection must still be live and on a valid hex of its map before it is
  // selected again.
  if (u == nullptr || !u->live() || u->has(UNIT_DEAD) || u->map == nullptr || !hex_on_map(u->map, u->hex)) return false;
  if (!u->map->is_space() && !u->map->invasion_in_progress()) return false;
  return select_unit(&unit_selection, u) != 0 && game_state.selected_unit == u;
}

int predict_combat(unit* attacker, unit* target) {
  KV_CHECK(attacker != nullptr, 1925);
  KV_CHECK(target != nullptr, 1924);
  KV_CHECK(attacker->live(), 1923);
  KV_CHECK(target->live(), 1922);
  combat_result r{};
  const int kind = attacker->map == &space_map ? COMBAT_SPACE : COMBAT_GROUND;
  if (!resolve_combat(attacker, target, kind, &r)) return 0;
  // Outcome 2 in either fire phase counts as destroyed; any other pair of outcomes gives 0.
  return (r.ray_defender_outcome == 2 || r.missile_defender_outcome == 2) ? 1 : 0;
}

int ai_attack_nearest_of_class(unit* u, int race, int unit_class, int kind, const int32_t* hexes, int count) {
  KV_CHECK(kind == 0 || kind == 1, 1944);
  KV_CHECK(u != nullptr, 1943);
  KV_CHECK(u->live(), 1942);
  KV_CHECK(valid_race(race), 1941);
  int found = -1;
  if (!ai_nearest_unit_of_class(u->map, race, -1, unit_class, u->hex, &found, 0)) return 0;
  // Fuel is measured against the whole distance to the target: one 5 hexes away needs fuel 5,
  // although the unit stops short of it.
  if (u->fuel < the_rules.map_hex_distance(u->map, u->hex, found)) return 0;
  // Starts as the unit's own hex, so a plan that leaves it in place causes no move.
  int32_t approach = u->hex;
  if (!ai_plan_approach(u, u, found, &approach, hexes, count, 2)) return 0;
  if (approach != u->hex) ai_move_unit_checked(u, approach, "ai_util", 3259);
  // The target is looked up in its own layer: on a planet an air unit of the
  // class stands in the air slot of its hex.
  const HexState& s = u->map->hexes[static_cast<size_t>(found)];
  const bool in_air = u->map != &space_map && s.air != nullptr && s.air->type->unit_class == unit_class;
  unit* target = nullptr;
  unit_at_hex(found, &target, u->map, in_air ? 0 : 1);
  combat_result r{};
  ai_attack_unit(u, target, kind, &r);
  idle_tick();
  return 1;
}
