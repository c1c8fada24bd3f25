#include "world/standins_reset.h"

#include <algorithm>

#include "app/game_state.h"
#include "rules/move_map.h"
#include "rules/relations.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "rules/standins.h"
#include "rules/transport_display.h"
#include "rules/landing.h"
#include "rules/ground_control.h"
#include "rules/hex_info.h"
#include "rules/map_click.h"
#include "rules/unit_commands.h"

void reset_world() {
  if (game_state.option_bits & OPT_WORLD_EMPTY) return;
  // Every record of the world: units, cities, landing zones, asteroid
  // events, hex arrays and sets, views and the static tables.
  free_loaded_maps();
  clear_unit_serials();
  game_state.ground_phase_planet = nullptr;
  game_state.selected_unit = nullptr;
  game_state.planet_view_unit = nullptr;
  game_state.marked_unit = nullptr;
  game_state.option_bits &= ~(OPT_BUILDING_SCENARIO | OPT_PLANET_TERRAIN_VIEW | OPT_MESSAGE_LINE |
                              OPT_LANDING_MODE | OPT_UNUSED_11 | OPT_STRATEGIC_MAP);
  game_state.current_planet = -1;
  game_state.next_unit_id = 0;
  clear_unit_selection(&unit_selection);
  recent_selection.count = 0;
  reset_hex_info();
  reset_movement_state();
  // No planet battle or landing of this game reaches the next one.
  reset_ground_battles();
  landing_state = landing_state_record{};
  transport_panels = transport_panels_record{};
  last_unit_summary = nullptr;
  // Nothing of the relations of this game reaches the next one: it starts
  // from the starting attitudes, not from zeros or from this war's grudges.
  clear_relations();
  init_relations();
  the_rules.store_int(0);
  game_state.set_aside_race = -1;
  std::fill(std::begin(race_has_player), std::end(race_has_player), 0);
  std::fill(std::begin(race_slot), std::end(race_slot), 0);
  game_state.option_bits |= OPT_WORLD_EMPTY;
}

void build_type_census() {}

int32_t auto_saves_asked = 0;
void auto_save() { ++auto_saves_asked; }

void remove_player_units(int slot, int kill) {
  if (slot < 0 || slot >= MAX_PLAYERS) return;
  player& p = players[slot];
  while (kill && p.units != nullptr) {
    unit* u = p.units;
    p.units = u->next_of_owner;
    unlink_unit_from_map(u);
    release_unit_record(u);
  }
  for (std::string& line : p.messages) line.clear();
  p.message_count = 0;
}

void rebuild_occupancy() {}

std::vector<census_loss> census_losses;
int32_t census_rp_lost[7] = {};
void census_count(int race, int shape, int installation, int ground) {
  census_losses.push_back({race, shape, installation, ground});
}
void census_add(int race, int, int, int amount) {
  if (race >= 0 && race < 7) census_rp_lost[race] += amount;
}
