/*
 * Works directly on the shared planet, player and space-map tables, in small steps that turn code
 * can call one by one. Some steps feed others: count_planet_units fills the tallies from which
 * merchant_trade_income takes its pay, and update_planet_battle_state ends in
 * set_planet_battle_flag, which keeps a planet's flag and its map icon in step. Walks along linked
 * lists are bounded by a guard count, and KV_CHECK states what must hold before a value is used.
 * Badges, icons and animations go to the cells of a map view and leave the game data alone.
 */
#include "world/planet_state.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "world/rp_amount.h"
#include "world/rules_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kMaxBadgeValue = 16;
// The frame drawn is base + value - 1. Neighbouring bases lie at least 15 apart, so values 1 to 15
// stay inside a race's own block: race 2 at strength 5 uses 30 + 5 - 1 = 34.
constexpr int kStrengthBadgeBase[NUM_RACES] = {0, 15, 30, 50, 65, 80, 95};
constexpr int kTechBadgeBase[NUM_RACES] = {0, 6, 12, 18, 24, 30, 36};
constexpr const char* kStrengthShapes = "shapes\\strn.shp";
constexpr const char* kStrengthAltShapes = "shapes\\strn1.shp";
constexpr const char* kTechShapes = "shapes\\tech.shp";
constexpr const char* kTechAltShapes = "shapes\\tech1.shp";
constexpr const char* kEconShapes = "shapes\\econ.shp";
constexpr int kClassMilArtillery = 4, kClassMilInfantry = 8;
constexpr int kTradeRange = 2;

std::string g_trade_text;

// The tally entry of an installation class, or -1 when it has none of its own.
int installation_entry(int cls) {
  // Four classes share the biodome entry, while 18 to 22 get one each, so the five entries from
  // TALLY_MINES on must stay in class order: class 20 gives TALLY_MINES + 2.
  if (cls >= 14 && cls <= 17) return TALLY_BIODOMES;
  if (cls >= 18 && cls <= 22) return TALLY_MINES + (cls - 18);
  return -1;
}

// The last hex of a unit's go-to path.
int path_end(const unit* u) {
  KV_CHECK(!u->path.empty(), 4257);
  size_t n = u->path.size();
  // A positive path_length can end the route before the vector does: with 8 stored hexes and a
  // length of 5 the answer is path[4]. Otherwise the last stored hex counts.
  if (u->path_length > 0 && static_cast<size_t>(u->path_length) < n) n = static_cast<size_t>(u->path_length);
  return u->path[n - 1];
}

}  // namespace

const char* merchant_trade_text() { return g_trade_text.c_str(); }

void merchant_trade_income(unit* u) {
  // Emptied before the first exit, so a call that shows no message leaves no text from an earlier
  // trade.
  g_trade_text.clear();
  if (u == nullptr) return;
  KV_CHECK(u->live(), 4255);
  KV_CHECK(u->type != nullptr, 4256);
  if (u->type->ground || u->type->unit_class != kSpaceClassMerchant) return;
  map_record* planet = the_rules.planet_adjacent_to_hex(u->hex);
  if (planet == nullptr) return;
  const int race = u->type->race;
  // A trade makes this planet the new home, so the same planet cannot pay twice in a row.
  if (planet->owner != race || planet->planet_index == u->planet) return;
  const int home = u->planet;
  const bool ai_turn = (game_state.option_bits & OPT_AI_TURN) != 0;
  if (ai_turn) {
    KV_CHECK(home >= 0, 4258);
    KV_CHECK(home < num_planet_maps, 4259);
    // In a computer turn the Merchant must stand within 2 hexes of the new planet and more than 2
    // from its home.
    if (space_distance(planet->planet_hex, u->hex) > kTradeRange) return;
    if (space_distance(planet_maps[home].planet_hex, u->hex) <= kTradeRange) return;
  } else if (u->has(UNIT_HAS_PATH)) {
    const int end = path_end(u);
    // A Merchant with a route trades only if the route ends within 2 hexes of where it stands, so
    // passing a planet on a longer journey earns nothing. Without a route no distance is tested.
    if (!hex_on_map(&space_map, end) || space_distance(end, u->hex) > kTradeRange) return;
  }

  KV_CHECK(home >= 0, 4258);
  KV_CHECK(home < num_planet_maps, 4259);
  // Read before u->planet changes, because both the pay and the return route need the old home.
  const int home_hex = planet_maps[home].planet_hex;
  u->planet = planet->planet_index;
  KV_CHECK(race >= 0, 4260);
  KV_CHECK(race < NUM_RACES, 4261);
  const int slot = race_slot[race];
  KV_CHECK(valid_slot(slot), 4262);
  // One RP per installation of the race plus half the distance between the planets, rounded down:
  // 4 installations and a distance of 7 give 4 + 350 / 100 = 7. The installation count is only as
  // fresh as the last count_planet_units.
  const int income = planet->tallies[race][TALLY_INSTALLATIONS] + space_distance(home_hex, planet->planet_hex) * 50 / 100;
  add_rp(players[slot].rp, income);
  players[slot].space_rp_gained += income;
  screen_hook::show_rp_line(game_state.viewing_slot, 1);
  if (local_human(slot)) {
    char text[200];
    std::snprintf(text, sizeof text, game_text_entry(444), income);
    g_trade_text = text;
    screen_hook::message_line_show(g_trade_text.c_str(), 0);
  }
  if (!ai_turn) {
    rules_hook::plan_go_to_path(u, u->hex, home_hex, u->map, race);
    rules_hook::store_go_to_path(u);
  }
}

void set_planet_battle_flag(map_record* planet, bool battle) {
  planet->flags = battle ? (planet->flags | MAP_INVASION_IN_PROGRESS) : (planet->flags & ~MAP_INVASION_IN_PROGRESS);
  // The flag changes even without a view; only the icon needs a display and a planet hex that is
  // on the map.
  if (space_map.view != nullptr && hex_on_map(&space_map, planet->planet_hex))
    tactical_hex_set_icons(space_map.view, planet->planet_hex, 0, battle ? kBattleIcon : 0);
}

void update_planet_battle_state(map_record* planet) {
  if (planet == nullptr || planet->is_space()) return;
  int a = -1, b = -1;
  the_rules.races_on_planet(planet, &a, &b);
  // With fewer than two races there is no battle. A lone race takes the planet over, while an
  // empty planet keeps its owner.
  if (a < 0 || b < 0) {
    if (a >= 0) planet->owner = a;
    planet->invader = -1;
    set_planet_battle_flag(planet, false);
    return;
  }
  // This must come before the declarations, which use planet->invader as a race. War is declared
  // once in each direction.
  find_invader_race(planet);
  KV_CHECK(planet->invader >= 0, 3763);
  rules_hook::declare_war(planet->invader, planet->owner);
  rules_hook::declare_war(planet->owner, planet->invader);
  set_planet_battle_flag(planet, true);
}

void count_planet_units(map_record* planet) {
  if (planet == nullptr) return;
  // The counts below only go up, so old values must be wiped first or a recount would add to them.
  for (auto& race_tallies : planet->tallies) std::fill(std::begin(race_tallies), std::end(race_tallies), 0);
  std::fill(std::begin(planet->totals), std::end(planet->totals), 0);
  auto add = [planet](int race, int k) {
    ++planet->tallies[race][k];
    ++planet->totals[k];
  };
  int guard = 0;
  for (const city* c = planet->cities; c != nullptr && ++guard < kListGuard; c = c->next_on_map)
    if (valid_race(c->owner)) add(c->owner, TALLY_CITIES);
  guard = 0;
  for (const unit* u = planet->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) {
    if (u->type == nullptr || !valid_race(u->type->race)) continue;
    const int race = u->type->race;
    const int cls = u->type->unit_class;
    // A unit lands in exactly one of TALLY_UNITS and TALLY_INSTALLATIONS; the finer entries come
    // on top. Class 15 as an installation raises TALLY_INSTALLATIONS and TALLY_BIODOMES.
    if (!is_installation_type(u->type)) {
      add(race, TALLY_UNITS);
      if (cls == kClassMilArtillery || cls == kClassMilInfantry) add(race, TALLY_MILITIA);
      continue;
    }
    add(race, TALLY_INSTALLATIONS);
    const int k = installation_entry(cls);
    if (k >= 0) add(race, k);
  }
}

void mark_units_seen_by_race(int race, map_record* map) {
  KV_CHECK(map != nullptr, 4254);
  if (!valid_race(race)) return;
  int guard = 0;
  for (unit* u = map->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map) u->seen_by[race] = SEEN_MARK;
}

void draw_unit_badge(unit* u, int value) {
  KV_CHECK(u != nullptr, 638);
  KV_CHECK(u->live(), 637);
  KV_CHECK(!u->has(UNIT_DEAD), 4059);
  if (u->hex < 0 || u->type == nullptr || !valid_race(u->type->race)) return;
  const int race = u->type->race;
  // With this option on, value is ignored: race 3 at tech level 2 shows frame 18 + 2 - 1 = 19.
  if (game_state.option_bits & OPT_TECH_BADGES) {
    tactical_hex_set_marker(u->view, u->hex, kTechBadgeBase[race] + u->type->tech_level - 1, kTechShapes,
                            kTechAltShapes);
    return;
  }
  if (value == -1) {
    // Damaged and lost steps both count against strength: 8 with 2 damaged and 1 lost shows 5.
    value = u->strength - u->damaged_steps - u->lost_steps;
    KV_CHECK(value > 0, 4060);
  } else {
    KV_CHECK(value < kMaxBadgeValue, 4058);
  }
  KV_CHECK(value < kMaxBadgeValue, 4057);
  tactical_hex_set_marker(u->view, u->hex, kStrengthBadgeBase[race] + value - 1, kStrengthShapes, kStrengthAltShapes);
}

void refuel_all_units() {
  for (int s = 0; s < num_players && s < MAX_PLAYERS; ++s) {
    player& p = players[s];
    if (p.out) {
      // check_player_out can set out while installations are still listed, so the player's unit
      // list has to be emptied before the next refuelling.
      KV_CHECK(p.units == nullptr, 3161);
      continue;
    }
    int guard = 0;
    for (unit* u = p.units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner) {
      if (u->type == nullptr) continue;
      u->fuel = u->type->max_fuel;
      u->ammo = u->type->max_ammo;
    }
  }
}

void mark_object_hexes_seen(int race) {
  if (!valid_race(race)) return;
  for (int i = 0; i < num_object_hexes && i < MAX_OBJECT_HEXES; ++i) {
    const int hex = object_hexes[i];
    KV_CHECK(hex_on_map(&space_map, hex), 3170);
    // Bit r of explored belongs to race r. An unexplored hex has its cycling turned off, so the
    // display follows the race passed last.
    const bool explored = (space_map.hexes[static_cast<size_t>(hex)].explored & (1u << race)) != 0;
    tactical_hex_set_cycling(space_map.view, hex, explored ? 1 : 0);
    show_space_dock_if_seen(hex, race);
  }
}

void show_space_dock_if_seen(int hex, int race) {
  KV_CHECK(hex_on_map(&space_map, hex), 3168);
  const unit* dock = space_map.hexes[static_cast<size_t>(hex)].ground;
  if (dock == nullptr || dock->type == nullptr || dock->type->ground || dock->type->unit_class != kSpaceClassSpaceDock)
    return;
  // An invalid race counts as unexplored, and testing it first keeps the shift in range.
  const bool explored =
      valid_race(race) && (space_map.hexes[static_cast<size_t>(hex)].explored & (1u << race)) != 0;
  if (explored) {
    KV_CHECK(dock->type->shape < 200, 3669);
    tactical_hex_set_overlay(space_map.view, hex, dock->type->shape, kEconShapes);
  }
  tactical_hex_set_cycling(space_map.view, hex, explored ? 1 : 0);
  tactical_hex_set_phased(space_map.view, hex, explored ? 1 : 0);
}

int ground_round_available(map_record* planet) {
  KV_CHECK(planet != nullptr, 3820);
  const int slot = map_current_player(&space_map);
  if (slot < 0) return 0;
  // The counter must be below the limit: with ground_rounds at 3, a counter of 2 still allows a
  // round and 3 does not.
  return the_rules.race_on_map(players[slot].race, planet) && planet->round_counter < game_state.ground_rounds ? 1 : 0;
}

void set_ai_leaves_early() {
  // The flag is raised only when the same player is to move on both maps; it is not lowered here.
  const int space_side = map_current_player(&space_map);
  if (space_side >= 0 && space_side == map_current_player(current_map))
    game_state.option_bits |= OPT_AI_LEAVES_EARLY;
}

int check_player_out(int slot) {
  KV_CHECK(slot >= 0 && slot < num_players && slot < MAX_PLAYERS, 3154);
  player& p = players[slot];
  // One city, planet or unit that is not an installation keeps the player in. The out field is not
  // consulted, so a repeat call for a player already out returns 1 again.
  if (p.cities != nullptr || p.planets != nullptr) return 0;
  int guard = 0;
  for (const unit* u = p.units; u != nullptr && ++guard < kListGuard; u = u->next_of_owner)
    if (!is_installation_type(u->type)) return 0;
  p.out = 1;
  return 1;
}

void format_destroyed_text(char* buffer, int size, const int* races, int count) {
  KV_CHECK(count > 0, 3129);
  KV_CHECK(valid_race(races[0]), 3149);
  if (count > 1) KV_CHECK(valid_race(races[1]), 3150);
  for (int i = 2; i < count; ++i) KV_CHECK(valid_race(races[i]), 3151);
  char line[400];
  std::string text;
  if (count == 1) {
    std::snprintf(line, sizeof line, game_text_entry(243), race_plural(races[0]));
    text = line;
  } else if (count == 2) {
    std::snprintf(line, sizeof line, game_text_entry(266), race_plural(races[0]), race_plural(races[1]));
    text = line;
  } else {
    // From three races on, the first two names come last: for A, B, C, D the text is entry 245,
    // then "C, D, ", then entry 244 filled with A and B.
    text = game_text_entry(245);
    for (int i = 2; i < count; ++i) text += std::string(race_plural(races[i])) + ", ";
    std::snprintf(line, sizeof line, game_text_entry(244), race_plural(races[0]), race_plural(races[1]));
    text += line;
  }
  // Tested only here, so the race checks above run even when no buffer is given.
  if (buffer == nullptr || size <= 0) return;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
}

int hex_at_map_edge(const map_record* map, int hex, int* top, int* bottom, int* left, int* right) {
  KV_CHECK(map != nullptr, 3965);
  int t = 0, b = 0, l = 0, r = 0;
  if (map->rows > 0) {
    // Hexes are numbered down each column. With 20 rows, hex 38 is column 1, row 18, so it touches
    // both the left and the bottom edge.
    const int column = hex / map->rows, row = hex % map->rows;
    t = row <= 1;
    b = row >= map->rows - 2;
    l = column <= 1;
    r = column >= map->columns - 2;
  }
  if (top) *top = t;
  if (bottom) *bottom = b;
  if (left) *left = l;
  if (right) *right = r;
  return (t || b || l || r) ? 1 : 0;
}
