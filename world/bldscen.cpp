/*
 * Turns a map folder into a playable world and settles which races, players, unit types and planet
 * names it has. start_battle and start_custom_war write their settings to game_state, run
 * build_scenario and then make the planet names unique. custom_war must be set before
 * build_scenario runs, because both the build and add_player_for_race branch on it. The players,
 * race_slot and num_players globals are filled while the maps load, so they have to be reset
 * before that.
 */
#include "world/bldscen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/random.h"
#include "base/streams.h"
#include "world/city_names.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/diplomacy_matrix.h"
#include "world/rules_hooks.h"
#include "world/scenarios.h"
#include "world/screen_hooks.h"
#include "world/sight.h"
#include "world/space_map_file.h"
#include "world/space_event.h"
#include "world/census.h"
#include "world/unit_types.h"
#include "world/views.h"
#include "world/world_reset.h"
#include "world/tactical_map.h"
#include "base/idle.h"

const char* const spare_planet_names[kSparePlanetNames] = {
    "ARDENNE", "BELISAR", "CALDERA", "DRAVIK",  "ESKARA",  "FENNOR",  "GALTRIS", "HALCYON",
    "IRIDON",  "JESSARA", "KORVASH", "LUMERA",  "MIRADOR", "NOVANTE", "OSSERIN", "PELLUCID",
    "RHOVAN",  "SELKIRK", "TAMBRIN", "ULDARA",  "VESPERA", "ZANTHOR", "QUORVEN"};

namespace {

// Marks the spare names handed out during one run of rename_duplicate_planets, which clears it at
// its start.
unsigned char spare_name_used[kSparePlanetNames];

constexpr int kNoFallback = -1;

// Class fallbacks when a race has no type of the wanted class.
constexpr int kSpaceFallback[kSpaceClasses] = {24, 0,  0,  6,  3,  3,  20, 6,  25, 8,
                                               12, 10, 23, 8,  13, 13, 22, 15, 17, 18,
                                               21, 18, 25, 25, 3,  8,  kNoFallback, kNoFallback, kNoFallback};
// The index is the class that was not found and the value is the class to try next. Chains can
// loop, as ground class 0 leads to 2 and 2 back to 0, so a reader of these tables must limit its
// steps.
constexpr int kGroundFallback[kGroundClasses] = {
    2,  2,  0,  4,  11, 29, 8,  10, 6,  11, 5,  3,  5,  7,  kNoFallback, kNoFallback,
    kNoFallback, kNoFallback, kNoFallback, kNoFallback, kNoFallback, kNoFallback, kNoFallback,
    24, 9,  27, 25, 25, 27, kNoFallback, 27, kNoFallback};

const scenario_info& current_scenario() {
  KV_CHECK(game_state.scenario_index >= 0 && game_state.scenario_index < scenario_count &&
               game_state.scenario_index < kMaxScenarios,
           3312);
  return scenario_table[game_state.scenario_index];
}

// Only the upper end of the class is tested here; race, level and a negative class must be checked
// by the caller. A negative result means that the race has no such type.
int lookup_type(int ground, int race, int unit_class, int level) {
  if (ground) return unit_class < kGroundClasses ? ground_type_table[race][unit_class][level] : -1;
  return unit_class < kSpaceClasses ? space_type_table[race][unit_class][level] : -1;
}

bool name_taken(const std::string& name, int except) {
  for (int k = 0; k < num_planet_maps; ++k)
    if (k != except && planet_maps[k].name == name) return true;
  return false;
}

}  // namespace

int find_unit_type(int ground, int race, int unit_class, int tech_level) {
  KV_CHECK(race >= 0 && race < kNumRaces, 3314);
  KV_CHECK(tech_level >= 0 && tech_level < kTechSlots, 3315);
  KV_CHECK(unit_class >= 0, 3316);
  // Each round tries the wanted level, then one below, then one above, before it moves to the
  // fallback class. Space class 0 at level 3 tries levels 3, 2 and 4, then the same levels in
  // classes 24, 3, 6 and 20. Five rounds also end the chains that loop.
  for (int round = 0; round < 5; ++round) {
    const int levels[3] = {tech_level, tech_level > 0 ? tech_level - 1 : -1, tech_level < 6 ? tech_level + 1 : -1};
    for (int level : levels) {
      if (level < 0) continue;
      const int t = lookup_type(ground, race, unit_class, level);
      if (t >= 0) {
        KV_CHECK(t < num_unit_types, 3317);
        return t;
      }
    }
    const int limit = ground ? kGroundClasses : kSpaceClasses;
    if (unit_class >= limit) return -1;
    unit_class = ground ? kGroundFallback[unit_class] : kSpaceFallback[unit_class];
    if (unit_class < 0) return -1;
  }
  return -1;
}

void remap_unit_type_to_battle(int* type_index) {
  if (!type_index) return;
  if (*type_index < 0 || *type_index >= num_unit_types) {
    *type_index = -1;
    return;
  }
  const unit_type& t = unit_types[*type_index];
  // Types outside tech levels 1 to 6 are dropped from the battle, even when they belong to one of
  // its two races.
  if (t.tech_level < 1 || t.tech_level > 6) {
    *type_index = -1;
    return;
  }
  const scenario_info& s = current_scenario();
  if (t.race == s.first_race || t.race == s.second_race) return;
  // The first race receives the unit if the computer plays it; in every other case the second race
  // does, whoever plays that one.
  const int target = (s.first_race >= 0 && s.first_race < kNumRaces && !s.human[s.first_race]) ? s.first_race
                                                                                              : s.second_race;
  if (target < 0 || target >= kNumRaces) {
    *type_index = -1;
    return;
  }
  *type_index = find_unit_type(t.ground, target, t.unit_class, t.tech_level);
}

int add_player_for_race(int race) {
  KV_CHECK(race >= 0 && race <= NO_RACE, 3313);
  if (race == NO_RACE) return 0;
  race_has_player[race] = 1;
  // In a random war the race is only marked as present. No slot is filled and num_players stays as
  // it is, since the races are dealt after the build.
  if (game_state.custom_war) return num_players;
  KV_CHECK(num_players >= 0 && num_players < MAX_PLAYERS, 3318);
  const scenario_info& s = current_scenario();
  const int slot = num_players;
  player& p = players[slot];
  // The slot may still hold a player of an earlier game, so every field goes back to its default
  // before the new values are set.
  p = player{};
  p.race = race;
  p.rp = s.starting_rp[race];
  p.human = s.human[race];
  // Computer players get a percentage of the starting amount: 1000 at 150 percent becomes 1500.
  // The product is formed in 64 bits so that it cannot overflow before the division.
  if (!p.human) p.rp = static_cast<int32_t>(int64_t{p.rp} * game_state.ai_rp_percent / 100);
  p.display_flags = PLAYER_MARKERS;
  p.home_planet = -1;
  // The range tests protect the relation lookup from a scenario without two valid races, and a
  // race is never set at war with itself. The second player created sets the same cell again,
  // which changes nothing.
  if (s.first_race >= 0 && s.first_race < NUM_RACES && s.second_race >= 0 && s.second_race < NUM_RACES &&
      s.first_race != s.second_race)
    rules_hook::relation_cell(s.first_race, s.second_race).at_war = 1;
  race_slot[race] = slot;
  ++num_players;
  return slot;
}

void rename_duplicate_planets() {
  std::fill(std::begin(spare_name_used), std::end(spare_name_used), 0);
  for (int i = 0; i < num_planet_maps; ++i) {
    for (int j = 0; j < num_planet_maps; ++j) {
      // The comparison reads the current name of planet i, so once it is renamed the remaining
      // planets are compared with its new name.
      if (j == i || planet_maps[i].name != planet_maps[j].name) continue;
      const int r = random_range(0, kSparePlanetNames - 1);
      if (spare_name_used[r]) continue;
      spare_name_used[r] = 1;
      planet_maps[i].name = spare_planet_names[r];
    }
  }
  // A drawn name that was already used, or a spare name that some planet
  // already carries, can leave two planets with one name. Purchases and city
  // transfers find planets by name, so every name must end up unique.
  for (int i = 0; i < num_planet_maps; ++i) {
    // Only earlier planets are compared, so the first holder of a name keeps it and later ones are
    // renamed. Names before i are already unique at this point, and name_taken keeps the new name
    // apart from those after i too.
    bool clash = false;
    for (int j = 0; j < i && !clash; ++j) clash = planet_maps[j].name == planet_maps[i].name;
    if (!clash) continue;
    std::string fresh;
    for (int r = 0; r < kSparePlanetNames && fresh.empty(); ++r)
      if (!spare_name_used[r] && !name_taken(spare_planet_names[r], i)) {
        spare_name_used[r] = 1;
        fresh = spare_planet_names[r];
      }
    for (int n = 2; fresh.empty(); ++n) {
      // When no spare name is left, the planet's own name is cut to 12 characters and numbered
      // from 2, so a second ARDENNE becomes ARDENNE2. The number rises until the name is free,
      // which must happen because the planets are finite in number.
      std::string candidate = planet_maps[i].name.substr(0, 12) + std::to_string(n);
      if (!name_taken(candidate, i)) fresh = candidate;
    }
    planet_maps[i].name = fresh;
  }
}

namespace {
void (*g_ai_state_reset)() = nullptr;
}  // namespace

void set_ai_state_reset(void (*reset)()) { g_ai_state_reset = reset; }

void reset_ai_state() {
  if (g_ai_state_reset != nullptr) g_ai_state_reset();
}

void build_scenario(const char* folder) {
  // A new game starts from the starting relations, not from the zeros that
  // the end of the previous game left behind.
  rules_hook::clear_relations();
  rules_hook::init_relations();
  screen_hook::hide_mouse_cursor();
  screen_hook::show_interstitial();
  reset_ai_state();
  screen_hook::show_no_button_box(game_text_entry(38), -1, NEXT_NONE);
  // This bit stays set through the whole build and is cleared near the end, together with
  // OPT_WORLD_EMPTY.
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  game_state.game_over = 0;
  // Both tables are emptied before the maps load because add_player_for_race fills them during the
  // load. A zero in race_slot therefore does not prove that a race owns slot 0; users must also
  // compare the race stored in that slot.
  std::fill(std::begin(race_has_player), std::end(race_has_player), 0);
  std::fill(std::begin(race_slot), std::end(race_slot), 0);

  const std::string path = map_folder_path(folder, "kv_space.dat");
  load_space_map(path.c_str(), folder);

  // The stamp comes after the load. Functions such as load_unit and unload_unit refuse a map whose
  // magic differs from MAP_MAGIC.
  for (int i = 0; i < num_planet_maps; ++i) planet_maps[i].magic = MAP_MAGIC;
  space_map.magic = MAP_MAGIC;

  // The space map is current, and its view is the one the map screen shows.
  current_map = &space_map;
  current_view = space_map.view;
  set_shown_view(space_map.view);
  game_state.current_planet = -1;
  // This points into the vector's own storage, so it must be set again if the space map's hexes
  // are ever resized or replaced.
  current_hexes = space_map.hexes.empty() ? nullptr : space_map.hexes.data();

  rules_hook::set_marker_option(1, 0);
  sight_sets_reset();
  const bool predefined = !game_state.custom_war;
  if (predefined) assign_city_names(0);
  deal_space_events();
  clear_census_tallies();

  if (predefined) {
    // The home is the planet at the head of the player's list; a player without planets keeps the
    // -1 set at creation.
    for (int i = 0; i < num_players && i < MAX_PLAYERS; ++i)
      if (players[i].planets) players[i].home_planet = players[i].planets->planet_index;
  }

  // Every planet without cities is logged before the first of them ends the
  // program.
  for (int i = 0; i < num_planet_maps; ++i)
    if (!planet_maps[i].cities)
      stream_printf(log_stream, "No cities on planet %s\n", planet_maps[i].name.c_str());
  for (int i = 0; i < num_planet_maps; ++i) {
    if (planet_maps[i].cities) continue;
    char hint[96];
    std::snprintf(hint, sizeof hint, "No cities on planet %s", planet_maps[i].name.c_str());
    exception_hint(3733, hint);
  }

  for (int i = 0; i < num_planet_maps; ++i) {
    map_record& p = planet_maps[i];
    int a = -1, b = -1;
    the_rules.races_on_planet(&p, &a, &b);
    if (a < 0 || b < 0) {
      // Nobody invades a planet of one race (an invader of 0 would be race 0).
      p.invader = -1;
      continue;
    }
    p.flags |= MAP_INVASION_IN_PROGRESS;
    if (space_map.view) tactical_hex_set_icons(space_map.view, p.planet_hex, 0, 1);
    // The invader is the race present that is not the owner: with races 2 and 5 on a planet of
    // race 2 it is 5. If the owner is neither of them, the first race found is taken.
    p.invader = (a == p.owner) ? b : a;
  }

  game_state.option_bits &= ~(OPT_BUILDING_SCENARIO | OPT_WORLD_EMPTY);
  KV_CHECK(num_planet_maps > 0, 4152);
  screen_hook::close_no_button_box();
}

void start_battle() {
  const scenario_info& s = current_scenario();
  game_state.custom_war = 0;
  game_state.ground_rounds = 10;
  game_state.turn_limit = s.turn_limit;
  // Scenario levels count from 1 and the bases from 0, with the ground base capped at 4: level 6
  // gives 4 on the ground and 5 in space.
  game_state.ground_tech_base = std::min(s.tech_level - 1, 4);
  game_state.space_tech_base = s.tech_level - 1;
  // add_player_for_race appends at num_players, so the count must be 0 before the build for the
  // battle's races to land in slots 0 and 1.
  num_players = 0;
  build_scenario(s.map_folder);
  for (int slot = 0; slot < 2; ++slot) {
    const int race = players[slot].race;
    if (race >= 0 && race < NUM_RACES) players[slot].human = s.human[race];
  }
  tactical_map_check_cycling(space_map.view);
  for (int i = 0; i < num_planet_maps; ++i) tactical_map_check_cycling(planet_maps[i].view);
  num_players = 2;
  // Looks at the two battle slots only, after their human flags have been copied from the scenario
  // above.
  set_game_without_humans(!players[0].human && !players[1].human);
  rename_duplicate_planets();
  init_view_positions();
  screen_hook::select_cursor(0);
  refresh_screen();
}

void start_custom_war(const char* folder) {
  game_state.custom_war = 1;
  game_state.ground_rounds = game_state.war_setup.ground_turns;
  game_state.turn_limit = 999;
  build_scenario(folder);
  // The setup levels count from 1 and the bases from 0. Here they are written after the build,
  // whereas start_battle sets its bases before it.
  game_state.ground_tech_base = game_state.war_setup.ground_tech - 1;
  game_state.space_tech_base = game_state.war_setup.space_tech - 1;
  rename_duplicate_planets();
}
