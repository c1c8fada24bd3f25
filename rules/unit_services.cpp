// Unit services: resupply, repair, replacements, upgrade and experience.
#include "rules/unit_services.h"

#include <algorithm>
#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "rules/media_hooks.h"
#include "rules/selection.h"
#include "rules/turn_control.h"
#include "rules/unit_commands.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

// Unit classes of the space types that give full supply. Ground types have their own class numbers
// and type table, so these values mean nothing for a ground unit.
constexpr int kTender = 16, kOrbitalStation = 22, kHive = 25, kSpaceDock = 26;
// Experience counts 100 points to a level, so the cap is level 5 with no points over.
constexpr int kMaxExperience = 500;
constexpr int kBlanks = 4;  // between the replacement and the repair text

// Check numbers of the services.
constexpr int kServiceUnitCheck = 7440;  // a service on a null or freed unit, or one without an owner
constexpr int kCarriedUnitCheck = 7441;  // a carried unit that is no ground unit or has no carrier
constexpr int kUpgradeTypeCheck = 7442;  // an upgrade table entry beyond the type table
constexpr int kHumanServiceCheck = 7443; // a human's service during a computer turn

const char* text_of(int entry) { return game_text_entry(entry); }

void say(char* text, int entry) {
  // A null text means the caller wants no message, as when ai_repair_unit runs the same rules as
  // the human's command.
  if (text != nullptr) std::snprintf(text, kServiceTextSize, "%s", text_of(entry));
}

// A text entry with one "%s" prefix (entry 112 "Elite" for elite replacements).
void say_prefixed(char* text, int entry, int elite) {
  if (text != nullptr) std::snprintf(text, kServiceTextSize, text_of(entry), elite ? text_of(112) : "");
}

void check_unit(const unit* u) {
  KV_CHECK(u != nullptr && u->live() && u->type != nullptr && valid_slot(u->owner),
           kServiceUnitCheck);
}

player& owner_of(const unit* u) { return players[u->owner]; }
bool human_owner(const unit* u) { return owner_of(u).human != 0; }
bool computer_turn() { return (game_state.option_bits & OPT_AI_TURN) != 0; }

bool map_shown(const unit* u) { return u->map != nullptr && u->map->view != nullptr && u->map->view == shown_view(); }

void redraw_map_of(const unit* u) {
  if (!map_shown(u)) return;
  draw_tactical_map(shown_view(), 0, 0, 0, 0);
  refresh_screen();
}

// A service that did something: the badge again and the turn's movement used.
void after_service(unit* u) {
  draw_unit_badge(u, -1);
  end_unit_moves(u, 1);
}

// Returns a reference, so that a caller can add to the right tally of the owner without charging
// RP.
int& spending_tally(unit* u) {
  player& p = owner_of(u);
  return u->type->ground ? p.ground_rp_spent : p.space_rp_spent;
}

bool supply_source(const unit* o, int race) {
  // Ground types are ruled out before the class is compared, because their class numbers run
  // separately from those of space types.
  if (o == nullptr || o->type == nullptr || o->type->ground || o->type->race != race) return false;
  const int c = o->type->unit_class;
  return c == kOrbitalStation || c == kTender || c == kHive || c == kSpaceDock;
}

enum class supply_kind { half, full, black_hole };

// A ship next to a supply source of its race gets full supply; a black hole
// met first in neighbour order refuses it.
supply_kind ship_supply(const unit* u) {
  const int c = u->type->unit_class;
  // These two classes carry their own supply and get the full amount wherever they are, even
  // beside a black hole.
  if (c == kHive || c == kTender) return supply_kind::full;
  if (!hex_on_map(u->map, u->hex)) return supply_kind::half;
  int nb[6];
  the_rules.hex_neighbours(u->hex, nb, u->map);
  // The first hit decides. With a supply source in slot 1 and a black hole in slot 4 the ship gets
  // full supply; with the two swapped it gets none. The ship's own hex is not looked at.
  for (int h : nb) {
    if (h < 0) continue;
    const HexState& s = u->map->hexes[static_cast<size_t>(h)];
    if (s.flags & HEX_BLACK_HOLE) return supply_kind::black_hole;
    if (supply_source(s.ground, u->type->race)) return supply_kind::full;
  }
  return supply_kind::half;
}

}  // namespace

int near_city_or_landing_zone(const unit* u) {
  KV_CHECK(u != nullptr && u->type != nullptr, kServiceUnitCheck);
  const map_record* map = u->map;
  // A unit without a map counts as near, so this test never holds it back.
  if (map == nullptr) return 1;
  if (!hex_on_map(map, u->hex)) return 0;
  int around[7];
  the_rules.hex_neighbours(u->hex, around, map);
  around[6] = u->hex;
  for (int h : around) {
    if (h < 0) continue;
    const HexState& s = map->hexes[static_cast<size_t>(h)];
    // A landing zone serves every race, while a city serves only the race that owns it. The city's
    // owner is compared with the race of the unit's type, not with a player slot.
    if (s.flags & HEX_LANDING_ZONE) return 1;
    if ((s.flags & HEX_CITY) && s.object != nullptr && static_cast<const city*>(s.object)->owner == u->type->race)
      return 1;
  }
  return 0;
}

// The refusals are tested in a fixed order and the first that applies gives the text. Nothing on
// the unit or its owner changes until all have passed, so 0 means untouched.
int apply_supply(unit_selection_record*, unit* u, int, char* text) {
  check_unit(u);
  if (text != nullptr) text[0] = 0;
  const unit_type* t = u->type;
  if (t->max_fuel <= 0 && t->max_ammo <= 0) {
    say(text, 105);
    return 0;
  }
  // Carried units and units without a map get half supply.
  bool half_only = false;
  // Hex -1 marks a carried unit, which must be a ground unit with a carrier. Being half_only, it
  // skips the test for a nearby city and the search for a supply ship.
  if (u->hex == -1) {
    KV_CHECK(t->ground && u->carrier != nullptr, kCarriedUnitCheck);
    half_only = true;
  } else if (u->map == nullptr) {
    half_only = true;
  }
  if (!half_only && in_air_layer(u) && !near_city_or_landing_zone(u)) {
    say(text, 106);
    return 0;
  }
  // An enemy zone of control stops supply for carried units too.
  if (the_rules.zone_of_control(u) > 0) {
    say(text, 107);
    return 0;
  }
  supply_kind kind = supply_kind::half;
  if (!half_only && !t->ground) kind = ship_supply(u);
  if (kind == supply_kind::black_hole) {
    say(text, 519);
    return 0;
  }
  const bool full = kind == supply_kind::full;
  // Half rounds down but is at least 1: a maximum of 5 gives 2, and a maximum of 1 gives 1. For a
  // maximum of 0 the 1 is harmless, since the sum is capped at the maximum below.
  const int fuel = full ? t->max_fuel : std::max(t->max_fuel / 2, 1);
  const int ammo = full ? t->max_ammo : std::max(t->max_ammo / 2, 1);
  // Only a unit full of both is refused; one that lacks either fuel or ammunition is served.
  if (u->fuel == t->max_fuel && u->ammo == t->max_ammo) {
    say(text, 109);
    return 0;
  }
  // A resupply counts once on the spending tally and costs no RP.
  spending_tally(u) += 1;
  // The amount is added to what is left and then capped. With a maximum of 10 and 7 left, half
  // supply of 5 gives 10, a gain of 3.
  u->fuel = std::min(u->fuel + fuel, t->max_fuel);
  u->ammo = std::min(u->ammo + ammo, t->max_ammo);
  return 1;
}

int supply_unit(unit_selection_record* selection, unit* u, int allow_enemy, int automatic) {
  check_unit(u);
  char text[kServiceTextSize] = {};
  int result = 0;
  // Only a human's own command takes this branch, with message, sound and the end of the unit's
  // moves. Automatic supply of a human's unit goes the other way, where pace_computer_action
  // returns at once for it.
  if (!automatic && human_owner(u)) {
    // The old values are kept because the message reports the real gain after the cap, not the
    // amount offered. After a refusal the text already holds the reason.
    const int fuel = u->fuel, ammo = u->ammo;
    result = apply_supply(selection, u, 0, text);
    if (result) {
      const unit_type* t = u->type;
      std::snprintf(text, sizeof text, text_of(147), u->fuel - fuel, u->fuel, t->max_fuel, u->ammo - ammo, u->ammo,
                    t->max_ammo);
      screen_hook::show_unit_status(u->fuel, u->ammo, the_rules.unit_experience(u), 0);
      end_unit_moves(u, 1);
      if (local_human(u->owner)) media_hook::sound_supply();
    }
    screen_hook::message_line_show(text, 0);
  } else {
    pace_computer_action(u);
    result = apply_supply(selection, u, allow_enemy, text);
    // The unit keeps its moves: with ammunition again it may still fire.
    if (result) show_status_icons(u);
  }
  refresh_screen();
  if (!automatic) log_unit_action("supply unit %d, allow_enemy = %d, amount=%d\n", u->id, allow_enemy, result);
  return result;
}

int apply_repair(unit_selection_record*, unit* u, char* text) {
  check_unit(u);
  if (the_rules.zone_of_control(u) > 0) {
    say(text, 118);
    return 0;
  }
  if (u->damaged_steps <= 0) {
    say(text, 119);
    return 0;
  }
  if (in_air_layer(u) && !near_city_or_landing_zone(u)) {
    say(text, 526);
    return 0;
  }
  const int rp = owner_of(u).rp;
  int steps = u->damaged_steps;
  // The division comes last, so rounding falls on the whole sum. For a type costing 100, three
  // steps cost 300 / 18 = 16, not three times 5. With 12 RP the loop drops to two steps, 200 / 18
  // = 11, so a poor owner gets a partial repair.
  int cost = steps * u->type->cost / 18;
  while (steps > 0 && cost > rp) {
    --steps;
    cost = steps * u->type->cost / 18;
  }
  if (steps == 0) {
    say(text, 120);
    return 0;
  }
  charge_player(u->owner, u->type->ground, cost);
  // The counts before the change are taken first, because note_unit_steps_change needs the old
  // state beside the new one.
  const unit_steps before = steps_of(u);
  u->damaged_steps -= steps;
  note_unit_steps_change(u, before);
  if (text != nullptr) std::snprintf(text, kServiceTextSize, text_of(121), steps, cost);
  return steps;
}

namespace {

// The human half of repair_unit, for the unit the map command passes.
int repair_for_human(unit_selection_record* selection, unit* u) {
  // During a computer turn this path is fatal: it writes messages and drops the selection, which
  // belong to a human's command.
  KV_CHECK(!computer_turn(), kHumanServiceCheck);
  char text[kServiceTextSize] = {};
  const int steps = apply_repair(selection, u, text);
  if (steps == 0) {
    screen_hook::message_line_show(text, 0);
    return 0;
  }
  after_service(u);
  deselect_unit(0);
  screen_hook::show_rp_line(u->owner, 0);
  screen_hook::message_line_show(text, 0);
  redraw_map_of(u);
  if (local_human(u->owner)) media_hook::sound_repair();
  return steps;
}

}  // namespace

int repair_selected_unit(unit_selection_record* selection) {
  unit* u = game_state.selected_unit;
  return u != nullptr ? repair_for_human(selection, u) : 0;
}

int ai_repair_unit(unit_selection_record* selection, unit* u) {
  check_unit(u);
  // A computer's unit must not have moved yet. The human path has no such test here.
  if (!the_rules.unit_unmoved(u)) return 0;
  const int steps = apply_repair(selection, u, nullptr);
  if (steps > 0) {
    if (map_shown(u)) screen_hook::show_rp_line(u->owner, 0);
    after_service(u);
    redraw_map_of(u);
  }
  return steps;
}

int repair_unit(unit_selection_record* selection, unit* u) {
  check_unit(u);
  // The owner's human flag picks the path. Both end in apply_repair, so price and refusals are the
  // same; they differ in messages, selection and pacing.
  int steps = 0;
  if (human_owner(u)) {
    steps = repair_for_human(selection, u);
  } else {
    pace_computer_action(u);
    steps = ai_repair_unit(selection, u);
  }
  log_unit_action("repair unit %d, amount=%d\n", u->id, steps);
  return steps;
}

// Works out how many steps the owner can get and what they cost, without changing the unit or the
// RP. A result of 0 leaves the reason in the text.
int replacement_quote(unit_selection_record*, unit* u, int, int* out_experience, int* out_cost, int elite,
                      char* text) {
  check_unit(u);
  *out_cost = 0;
  *out_experience = the_rules.unit_experience(u);
  if (in_air_layer(u) && !near_city_or_landing_zone(u)) {
    say(text, 527);
    return 0;
  }
  // The steps fit for action: strength less the lost ones. Damaged steps are not subtracted.
  const int s = u->strength - u->lost_steps;
  int wanted = 0;
  // Below 10 either kind of replacement fills up to 10. Beyond that only elite ones go on, one
  // step a call, as far as the experience level allows and never past 15. At level 2 a unit with
  // 11 may get a twelfth step, but one with 12 is refused.
  if (s < 10) {
    wanted = 10 - s;
  } else if (!elite || s >= 15) {
    say_prefixed(text, 111, elite);
    return 0;
  } else if (s - 10 < std::min(u->experience_level, 5)) {
    wanted = 1;
  } else {
    say(text, 110);
    return 0;
  }
  // Prices in single precision, as the game always counted them.
  const float price = static_cast<float>(u->type->cost) / 12.0f * (elite ? 4.0f : 1.0f);
  const float rp = static_cast<float>(owner_of(u).rp);
  float sum = 0.0f;
  int steps = 0;
  // Steps are added while the running sum fits the RP. A type costing 30 has a price of 2.5 a
  // step, so 9 RP buy three steps for 7.5, which is charged as 7. Elite steps cost four times as
  // much.
  while (steps < wanted && sum + price <= rp) {
    sum += price;
    ++steps;
  }
  *out_cost = static_cast<int>(static_cast<float>(steps) * price);
  // New recruits dilute the experience of ordinary replacements.
  if (!elite && s + steps > 0) *out_experience = s * *out_experience / (s + steps);
  if (steps == 0) {
    say_prefixed(text, 114, elite);
    return 0;
  }
  if (text != nullptr) std::snprintf(text, kServiceTextSize, " ");
  return steps;
}

int apply_replacements(unit_selection_record* selection, unit* u, int elite, char* text) {
  check_unit(u);
  // Only mobile ships need a supply ship near; ground units and installations pass.
  if (!u->type->ground && !u->type->installation && !the_rules.near_supply_ship(u)) {
    say_prefixed(text, 115, elite);
    return 0;
  }
  if (the_rules.zone_of_control(u) > 0) {
    say(text, 484);
    return 0;
  }
  int experience = 0, cost = 0;
  const int steps = replacement_quote(selection, u, 0, &experience, &cost, elite, text);
  if (steps == 0) return 0;
  charge_player(u->owner, u->type->ground, cost);
  // Elite replacements keep the experience as it was, while ordinary ones dilute it: six steps at
  // 200 joined by four recruits give 6 * 200 / 10 = 120.
  set_unit_experience(selection, u, experience);
  const unit_steps before = steps_of(u);
  // Lost steps are made good first and only the rest raises the strength. Strength 8 with 2 lost
  // has 6 fit steps; four replacements clear the 2 and raise the strength to 10. Otherwise the
  // strength stays and only the losses shrink.
  if (steps > u->lost_steps) {
    u->strength += steps - u->lost_steps;
    u->lost_steps = 0;
  } else {
    u->lost_steps -= steps;
  }
  note_unit_steps_change(u, before);
  if (text != nullptr) {
    if (u->type->installation)
      std::snprintf(text, kServiceTextSize, text_of(116), steps, cost);
    else
      std::snprintf(text, kServiceTextSize, text_of(117), elite ? text_of(112) : "", steps, cost);
  }
  return steps;
}

int human_replacements(unit_selection_record* selection, unit* u, int elite) {
  check_unit(u);
  KV_CHECK(!computer_turn(), kHumanServiceCheck);
  char repair_text[kServiceTextSize] = {};
  char replace_text[kServiceTextSize] = {};
  // Repair comes first and takes its RP first, so replacements get what is left. Ground units are
  // not repaired by this command.
  const int repaired = u->type->ground ? 0 : apply_repair(selection, u, repair_text);
  const int replaced = apply_replacements(selection, u, elite, replace_text);
  const bool done = repaired > 0 || replaced > 0;
  char text[2 * kServiceTextSize + kBlanks];
  // When nothing was done, only the reason for the refused replacements is shown. When either
  // worked, both texts appear, with the blanks between them.
  std::snprintf(text, sizeof text, "%s%*s%s", replace_text, kBlanks, "", done ? repair_text : "");
  if (done) {
    after_service(u);
    deselect_unit(0);
    screen_hook::show_rp_line(u->owner, 0);
    if (local_human(u->owner)) {
      // With replacements made, unit_replacements plays the purchase sound instead. It goes by the
      // returned count, which leaves repairs out.
      if (replaced == 0) media_hook::sound_repair();
      screen_hook::message_line_show(text, 0);
    }
    redraw_map_of(u);
  } else {
    screen_hook::message_line_show(text, 0);
  }
  return replaced;
}

int ai_replacements(unit_selection_record* selection, unit* u, int elite) {
  check_unit(u);
  if (!the_rules.unit_unmoved(u)) return 0;
  char text[kServiceTextSize] = {};
  // Here ground units are repaired as well, and the result adds repaired and replaced steps
  // together.
  const int repaired = apply_repair(selection, u, nullptr);
  const int replaced = apply_replacements(selection, u, elite, text);
  if (repaired > 0 || replaced > 0) {
    if (map_shown(u)) screen_hook::show_rp_line(u->owner, 0);
    after_service(u);
    redraw_map_of(u);
  }
  return repaired + replaced;
}

int unit_replacements(unit_selection_record* selection, unit* u, int elite) {
  check_unit(u);
  // Supply goes first and its result is ignored. It has to be the automatic kind, which leaves the
  // unit's moves alone: ai_replacements turns away a unit that is no longer unmoved.
  supply_unit(selection, u, 1, 1);
  int result = 0;
  if (human_owner(u)) {
    result = human_replacements(selection, u, elite);
    if (result > 0) media_hook::sound_purchase();
  } else {
    pace_computer_action(u);
    result = ai_replacements(selection, u, elite);
  }
  log_unit_action("replacements for %d, elite=%d, amount=%d\n", u->id, elite, result);
  return result;
}

int upgrade_unit(unit_selection_record*, unit* u, int levels, int redraw, int message) {
  check_unit(u);
  pace_computer_action(u);
  if (!the_rules.unit_can_upgrade(u) || !the_rules.unit_unmoved(u)) return 0;
  // For a unit whose map is not on display both flags are dropped, so the upgrade runs without
  // redraw or message.
  if (!map_shown(u)) redraw = message = 0;
  player& p = owner_of(u);
  int gained = 0, total = 0, last_price = 0;
  // Levels are bought one at a time, each at the price of the type reached so far. With 30 RP and
  // prices of 10, 15 and 20, two levels are bought for 25 and the third ends the loop.
  while (gained < levels && u->type->tech_level < 6 && the_rules.unit_can_upgrade(u)) {
    const int price = the_rules.upgrade_cost(u);
    // Kept after the loop, so the message can tell a lack of RP from other reasons for gaining
    // nothing.
    last_price = price;
    if (p.rp < price) break;
    const unit_type* t = u->type;
    // A negative entry means the race has no such type at the next level and ends the loop before
    // anything is charged. The bound of 6 in the loop keeps the index at 6 or below.
    const int next = t->ground ? ground_type_table[t->race][t->unit_class][t->tech_level + 1]
                               : space_type_table[t->race][t->unit_class][t->tech_level + 1];
    if (next < 0) break;
    KV_CHECK(next < num_unit_types, kUpgradeTypeCheck);
    charge_player(u->owner, t->ground, price);
    total += price;
    // The unit takes the new type; the types themselves never change, so
    // fuel and ammunition stay within the new type's maxima.
    u->type = &unit_types[next];
    // The records of unit places, cargo badges and the owner's list go by the unit's type, so they
    // are told at each level, right after the type changes.
    unit_places_retype(u);
    note_cargo_badge_change();
    note_owner_list_change(u->owner);
    u->fuel = std::min(u->fuel, u->type->max_fuel);
    u->ammo = std::min(u->ammo, u->type->max_ammo);
    ++gained;
  }
  char text[kServiceTextSize];
  if (gained > 1)
    std::snprintf(text, sizeof text, text_of(542), gained, total, text_of(124));
  else if (gained == 1)
    std::snprintf(text, sizeof text, text_of(122), gained, " ", total, text_of(124));
  else if (u->type->tech_level >= 6)
    say(text, 125);
  else if (p.rp < last_price)
    say(text, 126);
  else
    say(text, 127);
  // Set when the message has gone out with the redraw, so that the later line does not show it a
  // second time.
  bool shown = false;
  if (redraw && map_screen != nullptr && screen_hook::current_screen() == map_screen) {
    screen_hook::show_rp_line(u->owner, 0);
    if (u == game_state.selected_unit) show_hex_selection(u->hex, 0);
    if (game_state.option_bits & OPT_TECH_BADGES) draw_unit_badge(u, -1);
    if (message && local_human(u->owner)) screen_hook::message_line_show(text, 0);
    redraw_map_of(u);
    shown = message != 0;
  }
  if (message && !shown && local_human(u->owner)) screen_hook::message_line_show(text, 0);
  // The moves end once, after the last level, and only if a level was gained; a failed upgrade
  // costs the unit nothing.
  if (gained > 0) end_unit_moves(u, 1);
  draw_unit_badge(u, -1);
  log_unit_action("upgrade %d, num = %d\n", u->id, gained);
  return gained;
}

unit* set_unit_experience(unit_selection_record*, unit* u, int total) {
  if (u == nullptr) return u;
  // A negative total counts as 0. The total is then split by hundreds: 250 becomes level 2 with 50
  // points. There is no upper limit here.
  total = std::max(total, 0);
  u->experience_level = total / 100;
  u->experience_points = total % 100;
  return u;
}

unit* add_unit_experience(unit_selection_record* selection, unit* u, int amount) {
  if (u == nullptr) return u;
  // The cap applies to gains only: 480 plus 50 gives 500, not 530. A negative amount may take
  // experience away, down to 0.
  return set_unit_experience(selection, u, std::min(the_rules.unit_experience(u) + amount, kMaxExperience));
}
