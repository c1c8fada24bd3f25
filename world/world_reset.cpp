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
#include "world/unit_places.h"
#include "world/rules_hooks.h"

namespace {
// The computers' moves were hidden before a game without humans showed them.
bool g_moves_hidden_before = false;
}  // namespace

void set_game_without_humans(bool none) {
  game_state.option_bits2 &= ~OPT2_NO_HUMAN;
  if (!none) return;
  game_state.option_bits2 |= OPT2_NO_HUMAN;
  g_moves_hidden_before = g_moves_hidden_before || (game_state.option_bits & OPT_HIDE_AI_MOVES) != 0;
  game_state.option_bits &= ~OPT_HIDE_AI_MOVES;
}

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
  // Nothing of a turn that was running when the game ended reaches the next
  // game, nor the way this game was played.
  game_state.option_bits &= ~(OPT_LONG_RANGE_NAV | OPT_AI_TURN | OPT_AI_ON_PLANET | OPT_AI_LEAVES_EARLY |
                              OPT_AI_GROUND_DEFENDER | OPT_AI_GROUND_INVADER | OPT_AI_GROUND_GARRISON |
                              OPT_AI_SPACE_PLAY | OPT_ASTEROID_EVENT | OPT_HOTSEAT);
  game_state.option_bits2 &= ~(OPT2_UNIT_INFO_OPEN | OPT2_NO_HUMAN);
  if (g_moves_hidden_before) game_state.option_bits |= OPT_HIDE_AI_MOVES;
  g_moves_hidden_before = false;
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
  // The races met in this game are strangers again in the next one.
  for (auto& row : game_state.races_met) std::fill(std::begin(row), std::end(row), 0);
  std::fill(std::begin(race_has_player), std::end(race_has_player), 0);
  std::fill(std::begin(race_slot), std::end(race_slot), 0);
  note_owner_list_change(-1);
  unit_places_rebuild();
  game_state.option_bits |= OPT_WORLD_EMPTY;
}

void remove_player_units(int slot, int kill) {
  if (!valid_slot(slot)) return;
  player& p = players[slot];
  while (kill && p.units != nullptr) {
    unit* u = p.units;
    p.units = u->next_of_owner;
    note_owner_list_change(slot);
    unlink_unit_from_map(u);
    release_unit_record(u);
  }
  for (std::string& line : p.messages) line.clear();
  p.message_count = 0;
}
