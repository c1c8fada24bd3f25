// Defensive fire.
#include "rules/defensive_fire.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/bitset.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/random.h"
#include "platform/clock.h"
#include "rules/combat.h"
#include "rules/combat_results.h"
#include "rules/media_hooks.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "world/sight.h"

namespace {

// Space classes.
constexpr int kMissileBoatA = 10, kMissileBoatB = 11, kOrbitalStation = 22;
// Ground classes.
constexpr int kArtillery = 3, kMilArtillery = 4, kAA = 9, kMobileArtillery = 11, kFighterA = 25, kFighterB = 26;
constexpr int kStagingMs = 1500;

// The range within which a unit of the class answers this attacker: -1 when
// its class never does.
int support_range(const unit* u, const unit* attacker, const unit* target, bool space) {
  const int cls = u->type->unit_class;
  int limit = -1;
  if (space) {
    if (cls == kMissileBoatA || cls == kMissileBoatB || cls == kOrbitalStation) limit = 2;
  } else if (attacker->has(UNIT_AIR)) {
    if (cls == kAA)
      limit = 2;
    else if ((cls == kFighterA || cls == kFighterB) && target->has(UNIT_AIR))
      limit = 1;
  } else if (cls == kArtillery || cls == kMilArtillery || cls == kMobileArtillery) {
    limit = 2;
  }
  return limit < 0 ? -1 : std::min(u->type->range, limit);
}

int collect_supporters(unit* attacker, unit* target, unit** out) {
  map_record* map = attacker->map;
  const bool ranged = !the_rules.units_adjacent(attacker, target);
  auto supports = [&](const unit* u) {
    if (u->type == nullptr || is_installation(u) || u->type->race != target->type->race || u == target || u->ammo < 1)
      return false;
    const int range = support_range(u, attacker, target, map->is_space());
    if (range < 0 || the_rules.map_hex_distance(map, u->hex, attacker->hex) > range) return false;
    if (!the_rules.hexes_adjacent(map, u->hex, target->hex) || u->has(UNIT_DEFENSIVE_FIRE)) return false;
    return !ranged || the_rules.hexes_adjacent(map, u->hex, attacker->hex);
  };
  auto walk = [&](unit** taken) {
    int count = 0;
    for (unit* u = map->units; u != nullptr && count < kMaxSupporters; u = u->next_on_map)
      if (supports(u)) taken[count++] = u;
    return count;
  };
  // A supporter stands beside the target: the units the place index finds
  // near the target's hex (one ring more than a neighbour's distance), in
  // the list's order, are the ones the walk over the whole list takes.
  static std::vector<unit*> near;
  if (!units_near_hex(map, target->hex, 2, near)) return walk(out);
  int count = 0;
  for (size_t i = 0; i < near.size() && count < kMaxSupporters; ++i)
    if (supports(near[i])) out[count++] = near[i];
#ifdef KV_VERIFY_CACHES
  unit* walked[kMaxSupporters];
  const int walked_count = walk(walked);
  KV_VERIFY_CACHE(walked_count == count && std::equal(out, out + count, walked), "the supporters of a target");
#endif
  return count;
}

void redraw_shown_view() {
  if (tactical_map* view = shown_view()) {
    draw_tactical_map(view, 0, 0, 0, 0);
    tactical_map_refresh(view);
  }
}

// 1.5 s in which both units show: the cursor on the supporter, the target
// mark on the attacker.
void stage(unit* attacker, unit* supporter, bool supporter_shown, bool attacker_visible) {
  if (game_state.option_bits2 & OPT2_FAST_MODE) return;
  const uint32_t start = platform::now_ms();
  while (platform::now_ms() - start <= static_cast<uint32_t>(kStagingMs)) {
    if (!idle_pump(1)) continue;
    if (supporter_shown) tactical_hex_draw_cursor(supporter->view, supporter->hex, 0);
    if (attacker_visible) tactical_hex_set_target(attacker->view, attacker->hex, 1);
    if (tactical_map* view = shown_view()) tactical_map_refresh(view);
  }
}

}  // namespace

int defensive_fire(unit* attacker, unit* target, int bring_into_view) {
  KV_CHECK(attacker != nullptr && attacker == game_state.selected_unit, 748);
  // The units that may fire in support of the target.
  unit* supporters[kMaxSupporters];
  const int count = collect_supporters(attacker, target, supporters);
  if (count == 0) return 0;
  // Only the first after a shuffle fires.
  if (count >= 2) {
    for (int i = 0; i < count; ++i) {
      const int a = random_range(0, count - 1);
      const int b = random_range(0, count - 1);
      if (a != b) std::swap(supporters[a], supporters[b]);
    }
  }
  unit* supporter = supporters[0];
  map_record* map = attacker->map;
  const bool space_attacker = !is_ground_unit(attacker);
  // Against a space attacker the sight is brought up to date first; the supporter is marked as firing.
  if (space_attacker) {
    update_side_sight();
    redraw_shown_view();
  }
  supporter->set(UNIT_DEFENSIVE_FIRE, true);
  const bool supporter_visible = the_rules.can_see_hex(map, supporter->hex) != 0;
  const bool attacker_visible = the_rules.can_see_hex(map, attacker->hex) != 0;
  bool supporter_shown = supporter_visible;
  if (space_attacker && supporter_shown) {
    const int race = attacker->type->race;
    supporter_shown = map->in_sight != nullptr && bitset_test(supporter->hex + 1, map->in_sight) &&
                      (map->hexes[static_cast<size_t>(supporter->hex)].explored & (1u << race)) != 0;
  }
  // Both units shown for a moment.
  if (supporter_visible || attacker_visible) {
    if (bring_into_view) {
      KV_CHECK(attacker->view == shown_view(), 3755);
      if (tactical_map_show_pair(attacker->view, supporter->hex, attacker->hex)) redraw_shown_view();
    }
    stage(attacker, supporter, supporter_shown, attacker_visible);
    game_state.defensive_fire_hex = supporter_shown ? supporter->hex : -1;
    if (supporter_shown) tactical_hex_draw_cursor(supporter->view, supporter->hex, 1);
  }
  // The shot, unanswered.
  combat_result r;
  resolve_support_fire(supporter, attacker, space_attacker ? COMBAT_SPACE : COMBAT_GROUND, &r, 1);
  after_combat_hook(&r);
  if (attacker_visible) tactical_hex_set_target(attacker->view, attacker->hex, 0);
  perform_attack(&r);
  if (supporter_visible || attacker_visible) redraw_shown_view();
  // A surviving attacker may still make its own attack.
  if (game_state.selected_unit == attacker) attacker->set(UNIT_MOVED, false);
  game_state.defensive_fire_hex = -1;
  return 1;
}
