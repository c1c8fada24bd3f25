#include "world/world_reset.h"

#include <algorithm>

#include "base/bitset.h"
#include "base/game_state.h"
#include "base/memory.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "world/rules_hooks.h"

void free_world() {
  for (int s = 0; s < MAX_PLAYERS; ++s) remove_player_units(s, 0);
  // Units (on maps and carried), cities, landing zones, asteroid events,
  // hex arrays and sets, views and the static tables.
  free_loaded_maps();
  if (game_state.saved_sight_set != nullptr)
    mem_free_sized(game_state.saved_sight_set, static_cast<size_t>(bitset_words(MAX_HEXES)) * 4, 3652);
  game_state.saved_sight_set = nullptr;
}

void reset_world() {
  if (game_state.option_bits & OPT_WORLD_EMPTY) return;
  free_world();
  clear_unit_serials();
  forget_neighbour_tables();
  game_state.ground_phase_planet = nullptr;
  game_state.selected_unit = nullptr;
  game_state.planet_view_unit = nullptr;
  game_state.marked_unit = nullptr;
  game_state.option_bits &= ~(OPT_BUILDING_SCENARIO | OPT_PLANET_TERRAIN_VIEW | OPT_MESSAGE_LINE |
                              OPT_LANDING_MODE | OPT_UNUSED_11 | OPT_STRATEGIC_MAP);
  game_state.current_planet = -1;
  game_state.next_unit_id = 0;
  // No selection, planet battle or landing of this game reaches the next one.
  rules_hook::reset_rules_state();
  // Nothing of the relations of this game reaches the next one: it starts
  // from the starting attitudes, not from zeros or from this war's grudges.
  rules_hook::clear_relations();
  rules_hook::init_relations();
  the_rules.store_int(0);
  game_state.set_aside_race = -1;
  std::fill(std::begin(race_has_player), std::end(race_has_player), 0);
  std::fill(std::begin(race_slot), std::end(race_slot), 0);
  game_state.option_bits |= OPT_WORLD_EMPTY;
}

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
