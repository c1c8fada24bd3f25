/*
 * Resolves what a ship meets at an asteroid on the space map. can_explore_space_event tells
 * whether a ship qualifies, and trigger_space_event carries the event out: it finds the asteroid,
 * builds the text, applies one effect (fuel halved, a blast or research points), ends a surviving
 * ship's moves and redraws the map. The text has to be built before the effect, which may mark the
 * event as visited or free it. The asteroid hex's flag and object pointer are set and cleared as a
 * pair.
 */
#include "rules/asteroid_events.h"

#include <algorithm>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/scoped_flag.h"
#include "rules/combat.h"
#include "rules/explosions.h"
#include "rules/hex_info.h"
#include "rules/media_hooks.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/turn_control.h"
#include "rules/unit_commands.h"
#include "world/map_view_hooks.h"
#include "world/rp_amount.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/space_event.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kShipDestroyedText = 0;

std::string replace_all(const std::string& text, const std::string& marker, const std::string& with) {
  std::string out = text;
  // The search goes on behind the inserted text, so a replacement that contains the marker is not
  // expanded again.
  for (size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at + with.size()))
    out = out.substr(0, at) + with + out.substr(at + marker.size());
  return out;
}

}  // namespace

space_event* find_space_event_near(int hex, int* out_hex) {
  if (current_map != &space_map) return nullptr;
  KV_CHECK(hex_on_map(&space_map, hex), 857);
  int around[7];
  // The ship's own hex is tried first and wins over its neighbours; among those, the first
  // asteroid in the order given is taken. Negative entries are skipped.
  around[0] = hex;
  the_rules.hex_neighbours(hex, around + 1, &space_map);
  for (int h : around) {
    if (h < 0) continue;
    const HexState& s = space_map.hexes[static_cast<size_t>(h)];
    if (!(s.flags & HEX_ASTEROID)) continue;
    KV_CHECK(s.object != nullptr, 803);
    if (out_hex) *out_hex = h;
    return static_cast<space_event*>(s.object);
  }
  return nullptr;
}

int can_explore_space_event(const unit* ship) {
  if (ship == nullptr || !ship->live() || is_ground_unit(ship)) return 0;
  if (!unit_may_act(ship) || ship->map != &space_map) return 0;
  int asteroid = -1;
  if (find_space_event_near(ship->hex, &asteroid) == nullptr) return 0;
  const int cls = type_class(ship->type);
  // A ship needs carrying capacity or one of these three classes.
  if (!(ship->type->capacity > 0 || cls == 13 || cls == 14 || cls == 16)) return 0;
  // On an AI turn an unexplored asteroid hex is no obstacle; otherwise it rules the event out.
  if (game_state.option_bits & OPT_AI_TURN) return 1;
  return the_rules.hex_unexplored(asteroid) ? 0 : 1;
}

int visit_race(const space_event* event) {
  // Without a set bit the search below would have nothing to stop at.
  KV_CHECK(event->visited_by != 0, 807);
  int r = 0;
  while (!(event->visited_by & (1 << r))) ++r;
  // The lowest set bit wins, not the earliest visitor: with bits 1 and 2 set the result is 1.
  // Results of 7 and up are refused.
  KV_CHECK(r < 7, 808);
  return r;
}

std::string replace_race_marker(const std::string& text, const space_event* event) {
  // Text without the marker returns early, so it does not need a visited event.
  if (text.find("<race>") == std::string::npos) return text;
  const int r = visit_race(event);
  return replace_all(text, "<race>", race_adjectives[r]);
}

std::string replace_rp_marker(const std::string& text, int rp) {
  return replace_all(text, "<rp>", std::to_string(rp));
}

std::string build_event_text(const space_event* event) {
  std::string text;
  // Text and amount are chosen as a pair, the same way trigger_space_event picks the amount it
  // pays out. A negative title means the event has none.
  if (event->visited_by != 0) {
    text = replace_rp_marker(replace_race_marker(game_text_entry(event->later_text), event), event->later_rp);
  } else {
    text = replace_rp_marker(game_text_entry(event->first_text), event->first_rp);
  }
  if (event->title >= 0) return std::string(game_text_entry(event->title)) + " ... " + text;
  return text;
}

int asteroid_blast(int asteroid_hex, const space_event* event, unit* ship) {
  const int slot = ship->owner;
  // The row is 1 for a human owner and 0 for any other, including an invalid slot.
  const int row = (valid_slot(slot) && players[slot].human) ? 1 : 0;
  int lost = 0, damaged = 0;
  hazard_damage(row, event->blast_weapon, 1, ship->type->ray_defence, ship->type->tech_level, ship->damaged_steps,
                ship->lost_steps, ship->strength, 1, asteroid_hex, &lost, &damaged);
  // The old step counts must be taken before the losses are added, since the change is reported
  // against them.
  const unit_steps before = steps_of(ship);
  ship->lost_steps += lost;
  ship->damaged_steps += damaged;
  note_unit_steps_change(ship, before);
  // Lost and damaged steps count alike: strength 10 with 6 lost and 4 damaged is destroyed.
  if (ship->lost_steps + ship->damaged_steps >= ship->strength) {
    play_explosion(asteroid_hex, ship, EXPLOSION_DESTROYED, 0);
    tactical_map_refresh(space_map.view);
    refresh_screen();
    return 1;
  }
  play_explosion(asteroid_hex, ship, lost + damaged > 0 ? EXPLOSION_HIT : 0,
                 ship->strength - ship->lost_steps - ship->damaged_steps);
  return 0;
}

void remove_space_event(int asteroid_hex, space_event* event) {
  HexState& h = space_map.hexes[static_cast<size_t>(asteroid_hex)];
  KV_CHECK(h.flags & HEX_ASTEROID, 809);
  h.flags &= ~HEX_ASTEROID;
  h.object = nullptr;
  if (space_map.view) tactical_hex_clear_overlay(space_map.view, asteroid_hex);
  int* end = asteroid_hexes + num_asteroid_hexes;
  int* at = std::find(asteroid_hexes, end, asteroid_hex);
  if (at != end) {
    // Closes the gap and keeps the order: taking 9 out of 5, 9, 12 leaves 5, 12.
    std::copy(at + 1, end, at);
    --num_asteroid_hexes;
  }
  // The caller's event pointer is dead from here on.
  free_space_event(event);
}

void trigger_space_event(unit* ship) {
  // The ship that found the asteroid is the selected one.
  KV_CHECK(ship != nullptr, 804);
  KV_CHECK(ship->live(), 805);
  // A ship on another map is left alone without an error.
  if (ship->map != current_map) return;
  if (game_state.selected_unit != ship) {
    select_unit(&unit_selection, ship);
    KV_CHECK(game_state.selected_unit == ship, 3387);
  }
  // (Network games send the event here; nothing sets the network flag.)
  const int owner = slot_of_race(type_race(ship->type));
  KV_CHECK(valid_slot(owner), 804);
  player& p = players[owner];
  scoped_bits resolving(game_state.option_bits, OPT_ASTEROID_EVENT);
  // The event of the asteroid next to the ship.
  int asteroid = -1;
  space_event* event = find_space_event_near(ship->hex, &asteroid);
  KV_CHECK(event != nullptr, 806);
  KV_CHECK(event->magic == SPACE_EVENT_MAGIC, 3004);
  // Both views are read before the effect, because later steps still need them when the ship or
  // the asteroid may be gone.
  const bool asteroid_seen = the_rules.can_see_hex(&space_map, asteroid) != 0;
  const bool ship_seen = the_rules.can_see_hex(&space_map, ship->hex) != 0;
  std::string text = build_event_text(event);
  const bool local = local_human(owner);
  // A local human who sees the asteroid reads what was found.
  if (asteroid_seen && local) screen_hook::message_line_show(text.c_str(), 0);
  // The event's effect: fuel halved, the asteroid blowing up, or RP found.
  bool destroyed = false, removed = false;
  // The effects exclude each other, and halving fuel wins if both bits are set. An odd amount
  // rounds down, 7 to 3. visited_by is left as it is, so this branch does not count as a visit.
  if (event->effects & EVENT_HALVES_FUEL) {
    ship->fuel /= 2;
    if (ship_seen) screen_hook::show_unit_status(ship->fuel, ship->ammo, the_rules.unit_experience(ship), 1);
  } else if (event->effects & EVENT_BLOWS_UP) {
    // Saved before the blast, so the hex to show does not depend on the ship afterwards.
    const int ship_hex = ship->hex;
    destroyed = asteroid_blast(asteroid, event, ship) != 0;
    if (ship_seen) {
      show_hex_info(-1, 0);
      if (!destroyed) show_hex_info(ship_hex, 0);
    }
    remove_space_event(asteroid, event);
    // Keeps the one-shot step below from touching the freed event.
    removed = true;
    if (!destroyed) {
      screen_hook::set_command_panel(2);
      refresh_screen();
    }
  } else {
    if (event->sound_kind == 7 && asteroid_seen) media_hook::play_sound(85, 100, 1);
    // Must be read before the visit is recorded below, or the first visitor would get the later
    // amount.
    const bool first = event->visited_by == 0;
    const int amount = first ? event->first_rp : event->later_rp;
    add_rp(p.rp, amount);
    // Gains and costs are totalled apart, both as positive numbers: an amount of -20 adds 20 to
    // space_rp_spent.
    if (amount > 0)
      p.space_rp_gained += amount;
    else
      p.space_rp_spent -= amount;
    if (first && amount > 0 && asteroid_seen) {
      if (event->sound_kind == 4) media_hook::play_sound(84, 100, 1);
      if (event->sound_kind == 5) media_hook::play_sound(90, 100, 1);
      if (event->sound_kind == 1) media_hook::play_sound(86, 100, 1);
    }
    if (!(game_state.option_bits & OPT_AI_TURN)) screen_hook::show_rp_line(owner, 1);
    const int race = type_race(ship->type);
    // This bit switches later visits to the later text and amount, and gives visit_race its
    // answer.
    if (valid_race(race)) event->visited_by |= 1 << race;
  }
  // A one-shot event becomes its template again.
  if (!removed && event->one_shot) copy_event_template(event, 0);
  if (!destroyed) {
    // A ship that survived ends its moves and stays selected.
    end_unit_moves(ship, 1);
    clear_move_range();
    KV_CHECK(ship->map == current_map, 3929);
    select_unit(&unit_selection, ship);
    // Computed only when the current range does not already belong to this ship.
    if (range_unit() != ship) compute_move_range(ship, 0);
  } else {
    // A destroyed ship is told of in the message line.
    text += game_text_entry(kShipDestroyedText);
    if (ship_seen && local) screen_hook::message_line_show(text.c_str(), 0);
    if (local) wait_ms(2000, 1, 1);
  }
  // The map is drawn again.
  if (current_view) tactical_map_refresh(current_view);
  refresh_screen();
  // The pause is for events of non-human players, and only when the ship's or the asteroid's hex
  // was in view.
  if (!p.human && (ship_seen || asteroid_seen)) wait_ms(500, 1, 1);
}
