// The small test world with what combat needs around it: the builder's
// explosion shapes, the screens, players of races 0, 1, 2 and 6, relations,
// the nearest-unit search, fast mode, and unit types made to measure.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/tactics/ai_search.h"
#include "base/bitset.h"
#include "base/game_state.h"
#include "base/random.h"
#include "media/display.h"
#include "media/input.h"
#include "media/media_files.h"
#include "media/sound_cues.h"
#include "platform/paths.h"
#include "rules/combat.h"
#include "rules/combat_results.h"
#include "rules/explosions.h"
#include "rules/ground_control.h"
#include "rules/landing.h"
#include "rules/relations.h"
#include "rules/transport_display.h"
#include "rules/unit_commands.h"
#include "rules/unit_destruction.h"
#include "rules/victory.h"
#include "tests/support/built_data.h"
#include "tests/support/drawn_cells.h"
#include "tests/support/fatal.h"
#include "tests/support/scripted_random.h"
#include "tests/support/seams/screen_seams.h"
#include "tests/support/timed_messages.h"
#include "tests/world/world_fixture.h"
#include "ui/tactical_map_draw.h"
#include "world/hexgeom.h"
#include "ui/screen_objects.h"
#include "world/census.h"

namespace combattest {

// Raw generator values: a chance that always holds, one that never does.
constexpr int kYes = 0;
constexpr int kNo = 32767;

// The combat sound cues asked for, as "name unit-id" (0 without a unit).
inline std::vector<std::string> sound_cues_played;
inline void record_sound_cue(const char* name, const unit* u) {
  sound_cues_played.push_back(std::string(name) + " " + std::to_string(u != nullptr ? u->id : 0));
}

class Combat : public worldtest::World {
 protected:
  void SetUp() override {
    World::SetUp();
    old_base_ = platform::base_dir();
    platform::set_base_dir(kvtest::shared_data_dir());
    types_.reserve(256);
    unit_types = types_.data();
    clear_relations();
    init_relations();
    screens_ = std::make_unique<kvtest::BuiltScreens>();
    current_screen = map_screen;  // combat runs on the map screen
    set_nearest_unit_of_class(ai_nearest_unit_of_class);
    seat(2, 2);
    seat(3, 6);
    game_state.option_bits2 |= OPT2_FAST_MODE;
    game_state.defensive_fire_hex = -1;
    game_state.viewing_slot = 0;
    unit_selection = unit_selection_record{};
    removing_player_units = 0;
    reset_ground_battles();
    landing_state = landing_state_record{};
    transport_panels = transport_panels_record{};
    kvtest::record_drawn_cells();
    sound_cues_played.clear();
    set_sound_cue_observer(record_sound_cue);
    clear_census_tallies();
    timed_ = std::make_unique<kvtest::TimedMessages>();
    last_combat_forecast[0] = last_combat_forecast[1] = -1;
    random_seed(4242);
  }
  void TearDown() override {
    combat_odds_preview(kNoPreview);
    set_sound_cue_observer(nullptr);
    set_nearest_unit_of_class(nullptr);
    timed_.reset();
    screens_.reset();
    clear_relations();
    platform::set_base_dir(old_base_);
    World::TearDown();
  }

  // A fresh world within one test (one case of a table).
  void fresh() {
    TearDown();
    SetUp();
  }

  // A player of the race in the slot (human by default).
  void seat(int slot, int race, int human = 1) {
    players[slot] = player{};
    players[slot].race = race;
    players[slot].human = human;
    players[slot].home_planet = -1;
    race_slot[race] = slot;
    race_has_player[race] = 1;
    if (num_players <= slot) num_players = slot + 1;
  }
  void computer(int race) { players[race_slot[race]].human = 0; }

  int add_type(const unit_type& t) {
    types_.insert(types_.end() - 1, t);
    unit_types = types_.data();
    num_unit_types = static_cast<int>(types_.size()) - 1;
    // The design lists follow the table; the losses so far stay.
    std::vector<uint8_t> tallies;
    save_census(tallies);
    build_type_census();
    load_census(tallies.data());
    return num_unit_types - 1;
  }
  // A space type of the race and class: range 1, no weapons or defences.
  static unit_type ship(int race, int cls) {
    unit_type t = worldtest::make_type(race, cls, 0, 1, 3);
    t.range = 1;
    return t;
  }
  // A ground type of the race and class: range 1, no weapons or defences.
  static unit_type trooper(int race, int cls) {
    unit_type t = worldtest::make_type(race, cls, 1, 1, 10);
    t.range = 1;
    return t;
  }
  unit* make(map_record& map, int hex, const unit_type& t) {
    unit* u = new_unit(&map, hex, add_type(t));
    u->set(UNIT_MOVED, false);
    u->movement_used = 0;
    return u;
  }

  // The n-th neighbour slot of a hex.
  static int next_to(map_record& map, int hex, int slot) {
    int n[6];
    the_rules.hex_neighbours(hex, n, &map);
    return n[slot];
  }

  // The map shown and current (every hex of a planet is seen there).
  void show(map_record& map) {
    current_map = &map;
    current_hexes = map.hexes.data();
    current_view = map.view;
    game_state.current_planet = map.is_space() ? -1 : map.planet_index;
    set_shown_view(map.view);
  }
  // Every space hex explored by every race and in sight.
  void reveal_space() {
    for (HexState& h : space_map.hexes) h.explored = 0x7F;
    if (space_map.in_sight == nullptr) space_map.in_sight = bitset_alloc(MAX_HEXES);
    for (int h = 0; h <= space_map.last_hex; ++h) bitset_set(h + 1, space_map.in_sight);
  }

  std::string old_base_;
  // The texts of the self-closing boxes.
  std::unique_ptr<kvtest::TimedMessages> timed_;
  std::unique_ptr<kvtest::BuiltScreens> screens_;
};

}  // namespace combattest
