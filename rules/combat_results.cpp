// Applying combat results, the combat report, blasts, facing and the
// expected-losses preview.
#include "rules/combat_results.h"

#include <algorithm>

#include "base/bitset.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/random.h"
#include "rules/combat.h"
#include "rules/media_hooks.h"
#include "rules/space_hazards.h"
#include "rules/explosions.h"
#include "rules/labels.h"
#include "rules/relations.h"
#include "rules/retreat.h"
#include "rules/turn_control.h"
#include "rules/unit_destruction.h"
#include "world/map_view_hooks.h"
#include "world/rp_amount.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "world/sight.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"

namespace {

constexpr int kRaceWithBlast = 6;
constexpr int kInstallationBounty = 150;  // percent of the installation's cost
constexpr int kAttackerExperience = 10;
constexpr int kDefenderExperience = 5;

int g_preview_hex = kNoPreview;
int g_preview_cursor = -1;             // -1: no preview shown
const unit* g_preview_attacker = nullptr;  // the selected unit it was computed for

int remaining_steps(const unit* u) { return u->strength - u->lost_steps - u->damaged_steps; }

player* player_of(const unit_type* t) {
  const int slot = (valid_race(t->race)) ? race_slot[t->race] : -1;
  return valid_slot(slot) ? &players[slot] : nullptr;
}

// One side of a result as perform_attack reads it.
struct side_result {
  unit* u;
  int32_t ray_lost, missile_lost, ray_damaged, missile_damaged, total_lost, total_damaged;
  bool destroyed;
  bool fired;
};

side_result attacker_side(const combat_result& r) {
  return {r.attacker,
          r.ray_attacker_lost,
          r.missile_attacker_lost,
          r.ray_attacker_damaged,
          r.missile_attacker_damaged,
          r.attacker_total_lost,
          r.attacker_total_damaged,
          r.ray_attacker_outcome == 2 || r.missile_attacker_outcome == 2,
          r.ray_attacker_fired || r.missile_attacker_fired};
}

side_result defender_side(const combat_result& r) {
  return {r.defender,
          r.ray_defender_lost,
          r.missile_defender_lost,
          r.ray_defender_damaged,
          r.missile_defender_damaged,
          r.defender_total_lost,
          r.defender_total_damaged,
          r.ray_defender_outcome == 2 || r.missile_defender_outcome == 2,
          r.ray_defender_fired || r.missile_defender_fired};
}

// What the other side was before the combat.
struct foe {
  const unit_type* type;
  int strength;
};

// RP for the damage done to the foe: 1.5 times the cost of a destroyed
// installation, or the salvage share of its lost (and a fifth of its damaged,
// all of them when it was destroyed) steps.
int bounty(const unit* earner, const foe& other, const side_result& other_side) {
  if (other.type->installation)
    return other_side.destroyed ? the_rules.installation_cost(earner->map, other.type) * kInstallationBounty / 100 : 0;
  const double v = other.type->salvage * other.strength / 100.0;
  const double steps = other_side.destroyed ? other_side.total_lost + other_side.total_damaged
                                            : other_side.total_lost + 0.2 * other_side.total_damaged;
  return static_cast<int>(v * steps);
}

// Losses, RP, battles, ammunition and experience of a side that survived.
void apply_to_survivor(const side_result& s, bool attacker, const foe& other, const side_result& other_side) {
  unit* u = s.u;
  KV_CHECK(s.ray_lost + s.missile_lost == s.total_lost, kAttackStepsCheck);
  KV_CHECK(s.ray_damaged + s.missile_damaged == s.total_damaged, kAttackStepsCheck);
  const unit_steps before = steps_of(u);
  u->lost_steps = std::min(u->lost_steps + s.total_lost, u->strength);
  u->damaged_steps = std::min(u->damaged_steps + s.total_damaged, u->strength - u->lost_steps);
  note_unit_steps_change(u, before);
  const int rp = bounty(u, other, other_side);
  if (player* p = player_of(u->type)) {
    add_rp(p->rp, rp);
    screen_hook::show_rp_line(game_state.viewing_slot, 1);
    (is_ground_unit(u) ? p->ground_rp_gained : p->space_rp_gained) += rp;
  }
  u->battles += 1;
  if ((game_state.option_bits & OPT_SUPPLY) && u->ammo > 0 && (attacker || s.fired)) u->ammo -= 1;
  add_unit_experience(&unit_selection, u, attacker ? kAttackerExperience : kDefenderExperience);
  if (!is_installation(u)) tactical_hex_set_icons(u->view, u->hex, u->has(UNIT_MOVED) ? 0 : 1, u->damaged_steps > 0);
}

// Whether a surviving side of a ground combat gives way: *must when it has
// to retreat, *routs when it breaks and stays.
void retreat_test(const unit* u, int steps_hit, bool* must, bool* routs) {
  *must = remaining_steps(u) == 1 && steps_hit > 0;
  *routs = false;
  if (steps_hit > 3 && random_range(1, 10) < steps_hit + 2) {
    if (steps_hit + 2 < 10)
      *must = true;
    else
      *routs = true;
  }
}

void retreats_after_ground_combat(unit* a, unit* d, const side_result& as, const side_result& ds) {
  bool a_must = false, a_routs = false, d_must = false, d_routs = false;
  retreat_test(a, as.total_lost + as.total_damaged, &a_must, &a_routs);
  retreat_test(d, ds.total_lost + ds.total_damaged, &d_must, &d_routs);
  const bool a_gives_way = a_must || a_routs;
  const bool d_gives_way = d_must || d_routs;
  // A routing side stays where it is; when both sides give way, neither moves.
  if (a_must && !a_routs && !d_gives_way) retreat_unit(a, d);
  if (d_must && !d_routs && !a_gives_way) retreat_unit(d, a);
}

void redraw_cursor_over(map_record* map, int hex_a, int hex_b, tactical_map* view) {
  const int cursor = game_state.defensive_fire_hex;
  if (cursor >= 0 && (cursor == hex_a || cursor == hex_b)) {
    if (hex_on_map(map, cursor) && the_rules.can_see_hex(map, cursor))
      tactical_hex_draw_cursor(view, cursor, 1);
    else
      game_state.defensive_fire_hex = -1;
  } else if (view == shown_view()) {
    tactical_map_refresh(view);
  }
}

void face(const unit* u, bool left) {
  if (u->map == nullptr || !hex_on_map(u->map, u->hex)) return;
  if (!is_ground_unit(u) || u->has(UNIT_SHOWN))
    tactical_hex_set_unit_mirror(u->view, u->hex, left);
  else
    tactical_hex_set_unit2_mirror(u->view, u->hex, left);
}

uint32_t preview_seed(int target_hex, int attacker_hex) {
  return static_cast<uint32_t>(21 * target_hex + 2100 * attacker_hex + 7919);
}

}  // namespace

void turn_to_face(unit* attacker, unit* defender) {
  if (attacker->map == nullptr || attacker->map->rows <= 0) return;
  const int rows = attacker->map->rows;
  const int a_col = attacker->hex / rows, d_col = defender->hex / rows;
  if (d_col == a_col) return;
  face(attacker, d_col < a_col);
  face(defender, d_col > a_col);
}

void combat_report(combat_result* r, int shown) {
  media_hook::sound_cue_reset();
  unit* a = r->attacker;
  unit* d = r->defender;
  KV_CHECK(a != nullptr && a->live() && d != nullptr && d->live(), kReportUnitsCheck);
  for (const unit* u : {a, d})
    KV_CHECK(valid_slot(u->owner) && players[u->owner].race == u->type->race, kReportRaceCheck);
  const unit defender_copy = *d;
  int a_left = remaining_steps(a), d_left = remaining_steps(d);
  auto hit = [](unit* u, int* left, int outcome, int damaged, int lost) {
    *left -= damaged + lost;
    play_explosion(u->hex, u, outcome, *left);
  };
  if (r->kind == COMBAT_GROUND) {
    if (r->ray_attacker_fired) {
      media_hook::sound_weapon(a, d);
      if (r->ray_defender_outcome) hit(d, &d_left, r->ray_defender_outcome, r->ray_defender_damaged, r->ray_defender_lost);
    }
    if (r->ray_defender_fired) {
      media_hook::sound_weapon(&defender_copy, a);
      if (r->ray_attacker_outcome) hit(a, &a_left, r->ray_attacker_outcome, r->ray_attacker_damaged, r->ray_attacker_lost);
    }
    return;
  }
  // Rays first, also when a Destroyer fired its missiles first.
  if (r->ray_attacker_fired) {
    if (shown) media_hook::sound_race_fire(a);
    if (r->ray_defender_outcome) hit(d, &d_left, r->ray_defender_outcome, r->ray_defender_damaged, r->ray_defender_lost);
  }
  if (r->ray_defender_fired) {
    if (shown) media_hook::sound_race_fire(&defender_copy);
    if (r->ray_attacker_outcome) hit(a, &a_left, r->ray_attacker_outcome, r->ray_attacker_damaged, r->ray_attacker_lost);
  }
  if (r->ray_attacker_outcome == 2 || r->ray_defender_outcome == 2) return;
  if (r->missile_attacker_fired) {
    if (shown) media_hook::sound_race_fire2(a);
    if (r->missile_defender_outcome)
      hit(d, &d_left, r->missile_defender_outcome, r->missile_defender_damaged, r->missile_defender_lost);
  }
  if (r->missile_defender_fired) {
    if (shown) media_hook::sound_race_fire2(&defender_copy);
    if (r->missile_attacker_outcome)
      hit(a, &a_left, r->missile_attacker_outcome, r->missile_attacker_damaged, r->missile_attacker_lost);
  }
}

void perform_attack(combat_result* r) {
  if (r == nullptr || !r->valid) return;
  // The two units, and whether the viewer sees the fight.
  unit* a = r->attacker;
  unit* d = r->defender;
  KV_CHECK(a != nullptr && d != nullptr && a->live() && d->live(), kAttackUnitsCheck);
  map_record* map = a->map;
  const bool shown = a->view != nullptr && a->view == shown_view() &&
                     (the_rules.can_see_hex(map, a->hex) || the_rules.can_see_hex(map, d->hex));
  // A race-6 Manned Torpedo blasts the ships around its target.
  const bool blast = !is_ground_unit(a) && a->type->unit_class == kSpaceClassMannedTorpedo &&
                     a->type->race == kRaceWithBlast;
  const unit torpedo = blast ? *a : unit{};
  const int target_hex = d->hex;
  // The attack-target mark.
  if (unit* marked = game_state.marked_unit) {
    if (marked->live() && marked->map != nullptr && hex_on_map(marked->map, marked->hex))
      tactical_hex_set_target(marked->view, marked->hex, 0);
    game_state.marked_unit = nullptr;
  }
  // The attack sours the two races' relations; the attacker turns to face its target.
  change_relation(a->type->race, d->type->race, 5, -10);
  change_relation(d->type->race, a->type->race, 5, -10);
  const foe a_before{a->type, a->strength};
  const foe d_before{d->type, d->strength};
  turn_to_face(a, d);
  // The report; destroyed units die there.
  if (shown) {
    redraw_tactical_hex(a->view, a->hex, 0);
    redraw_tactical_hex(d->view, d->hex, 0);
    redraw_cursor_over(map, a->hex, d->hex, a->view);
  }
  combat_report(r, shown);
  // The torpedo's blast hits the ships around the target hex.
  if (blast) {
    int n[6];
    the_rules.hex_neighbours(target_hex, n, &space_map);
    for (int h : n)
      if (h >= 0 && space_map.hexes[static_cast<size_t>(h)].ground != nullptr) blast_damage(h, &torpedo);
  }
  // Each side's result; a destroyed unit is gone from here on.
  const side_result as = attacker_side(*r);
  const side_result ds = defender_side(*r);
  if (ds.destroyed) {
    d = nullptr;
    r->defender = nullptr;
  } else {
    KV_CHECK(d->live(), kAttackSurvivorCheck);
  }
  if (as.destroyed) {
    a = nullptr;
    r->attacker = nullptr;
  } else {
    KV_CHECK(a->live(), kAttackSurvivorCheck);
  }
  // The survivors take their losses and gains.
  if (a != nullptr) apply_to_survivor(as, true, d_before, ds);
  if (d != nullptr) apply_to_survivor(ds, false, a_before, as);
  // Kills.
  if (d == nullptr && a != nullptr) {
    a->kills += 1;
    if (d_before.strength > 0)
      add_unit_experience(&unit_selection, a, d_before.type->salvage * as.total_lost / d_before.strength);
  } else if (a == nullptr && d != nullptr) {
    d->kills += 1;
    add_unit_experience(&unit_selection, d, 1);
  }
  // Retreats after ground combat.
  if (r->kind == COMBAT_GROUND && a != nullptr && d != nullptr) retreats_after_ground_combat(a, d, as, ds);
}

void blast_damage(int hex, const unit* exploding) {
  KV_CHECK(hex_on_map(&space_map, hex), kBlastHexCheck);
  unit* ship = space_map.hexes[static_cast<size_t>(hex)].ground;
  if (ship == nullptr) return;
  // Shown to the viewing player.
  if (the_rules.can_see_hex(&space_map, hex)) ensure_space_map_current();
  const bool shown = space_hex_change_shown(hex);
  // The blast's damage; a ship destroyed where it is seen explodes.
  int lost = 0, damaged = 0;
  hazard_damage(1, exploding->type->ray_attack, exploding->experience_level, ship->type->ray_defence,
                ship->type->tech_level, ship->damaged_steps, ship->lost_steps, ship->strength, 1, hex, &lost,
                &damaged);
  const unit_steps before = steps_of(ship);
  ship->damaged_steps += damaged;
  ship->lost_steps += lost;
  note_unit_steps_change(ship, before);
  if (ship->damaged_steps + ship->lost_steps >= ship->strength) {
    if (shown)
      play_explosion(hex, ship, EXPLOSION_DESTROYED, 0);
    else
      kill_unit(&unit_selection, ship, 0);
  } else if (lost + damaged >= 1) {
    play_explosion(hex, ship, EXPLOSION_HIT, remaining_steps(ship));
  }
}

int combat_odds_preview(int hex) {
  // No preview asked for, or none possible now.
  if (hex == kNoPreview) {
    g_preview_hex = kNoPreview;
    return -1;
  }
  if ((game_state.option_bits & OPT_AI_TURN) || screen_hook::current_screen() != map_screen || current_map == nullptr ||
      current_map->view != shown_view())
    return -1;
  KV_CHECK(hex_on_map(current_map, hex), kPreviewHexCheck);
  unit* attacker = game_state.selected_unit;
  if (attacker == nullptr) return -1;
  // Only a local human's attack that may take place.
  const bool possible = player_kind(map_current_player(current_map)) == PT_LOCAL_HUMAN &&
                        the_rules.can_attack_hex(hex) && the_rules.subether_ship_revealed(hex, 1);
  if (!possible) {
    // The unit panel gets the selected unit's status back.
    if (g_preview_cursor >= 0) {
      screen_hook::show_unit_status(attacker->fuel, attacker->ammo, the_rules.unit_experience(attacker), 1);
      g_preview_hex = kNoPreview;
      g_preview_cursor = -1;
    }
    return -1;
  }
  const bool space = current_map->is_space();
  const int cursor = space ? kAttackCursorSpace : kAttackCursorPlanet;
  // The preview shown is kept while hex and attacker stay the same.
  if (g_preview_cursor >= 0 && g_preview_hex == hex && g_preview_attacker == attacker) return g_preview_cursor;
  // Three trial combats from a seed fixed by the two hexes.
  unit* target = space ? current_map->hexes[static_cast<size_t>(hex)].ground : unit_to_engage_in_hex(attacker, hex);
  const int saved = random_raw();
  random_seed(preview_seed(hex, attacker->hex));
  if (target != nullptr) {
    combat_result trial;
    int attacker_sum = 0, defender_sum = 0;
    for (int i = 0; i < 3; ++i) {
      resolve_combat(attacker, target, space ? COMBAT_SPACE : COMBAT_GROUND, &trial);
      attacker_sum += trial.attacker_total_damaged + trial.attacker_total_lost;
      defender_sum += trial.defender_total_damaged + trial.defender_total_lost;
    }
    const int attacker_loss = std::max(std::min((attacker_sum + 1) / 3, remaining_steps(attacker)), 0);
    const int defender_loss = std::max(std::min((defender_sum + 1) / 3, remaining_steps(target)), 0);
    screen_hook::show_combat_forecast(attacker_loss, defender_loss, 0);
    g_preview_cursor = cursor;
    g_preview_hex = hex;
    g_preview_attacker = attacker;
  }
  random_seed(static_cast<uint32_t>(saved));
  // The attack cursor.
  return cursor;
}
