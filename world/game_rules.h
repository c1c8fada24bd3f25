// The rules object: one static instance answers every rule question of the
// game. Its operations work on the global world records.
#pragma once

#include <cstdint>

#include "base/game_text.h"

struct map_record;
struct unit;
struct unit_type;
struct city;

class game_rules {
 public:
  game_rules() = default;

  // ===================== Hex grid geometry (world/hexgeom.cpp) =====================
  void hex_to_col_row(const map_record* map, int hex, int* col, int* row) const;
  int hex_distance(int col_a, int row_a, int col_b, int row_b) const;
  // 2 when either hex lies outside the map.
  int map_hex_distance(const map_record* map, int hex_a, int hex_b) const;
  // Play-area neighbours in slot order, -1 for a missing one.
  void hex_neighbours(int hex, int out[6], const map_record* map) const;
  // Every neighbour inside the map in slot order, -1 for a missing one.
  void hex_neighbours_full(int hex, int out[6], const map_record* map) const;
  int hexes_adjacent(const map_record* map, int hex_a, int hex_b) const;
  int hex_same_or_adjacent(const map_record* map, int hex_a, int hex_b) const;
  int units_adjacent(const unit* a, const unit* b) const;
  int unit_adjacent_to_hex(const unit* u, int hex) const;
  int unit_distance(const unit* a, const unit* b) const;
  // Lists the hexes at distance 1..radius into the shared radius list (read it
  // before the next call); returns how many.
  int hexes_in_radius(const map_record* map, int centre, int radius, const int** list);

  // ========== Relations, visibility and hidden ships ==========
  // Races 0..6; results 0 or 1.
  int are_allied(int race_a, int race_b);
  // May declare war at random between a human and a computer player of a
  // random war with diplomacy (one draw per call at negative relation).
  int are_hostile(int race_a, int race_b);
  // What are_hostile answers without drawing and without changing anything:
  // 1 or 0, or -1 when it would draw.
  int settled_hostility(int race_a, int race_b);
  int race_has_enemy(int race);
  int race_has_planet_in_battle(int race);
  // The shown view is the space view and the viewing race has not explored it.
  int hex_unexplored(int hex);
  int can_see_hex(const map_record* map, int hex);
  // Race holding a hex of the current map, or -1.
  int hex_owner_race(int hex);
  int in_spotting_range(const unit* space_unit, int hex);
  int spotted_by_recon(const unit* ship);
  // The viewing player's Recon ships are read from a roster kept while no
  // unit enters or leaves a map's list; where they stand is read anew.
  // 0 only for a concealed enemy Subether Ship; flag 1 for the odds preview.
  int subether_ship_revealed(int space_hex, int flag);
  int store_int(int value);

  // ========== Planet and race queries, fog estimates, unit counts ==========
  int viewing_player();
  int available_tech_level(int race, int ground);
  void count_planets_of_race(int race, int* held, int* attacking, int* defending);
  int planet_battle_unwatched(const map_record* planet);
  map_record* nearest_system(int space_hex);
  map_record* nearest_planet(int space_hex, int* distance);
  map_record* planet_adjacent_to_hex(int space_hex);
  int planet_known_to_viewer(int planet_index);
  int race_on_map(int race, const map_record* map);
  void races_on_planet(const map_record* planet, int* race_a, int* race_b);
  void combat_races_on_planet(const map_record* planet, int* race_a, int* race_b);
  void city_races_on_planet(const map_record* planet, int* race_a, int* race_b);
  int planet_battle_starting(const map_record* planet);
  int planet_battle_continues(const map_record* planet);
  int planet_held_by_owner(map_record* planet);
  int check_races_met(int race);
  int map_exploration_shares(int race, int* explored, int* in_sight);
  int estimate_race_systems(int explored_share, int race);
  int estimate_space_units(int accuracy, int race);
  int estimate_ground_units(int accuracy, int systems_estimate, int race);
  // mode 2: only the planet named name.
  int count_cities_of_race(int race, int mode, const char* name);
  // map_mode 0: no planet units; 1: every planet; 2: only the planet named name.
  int count_units_of_race(int race, int with_installations, int with_space, int map_mode, int unit_class,
                          const char* name);
  int count_militia_on_map(const map_record* map, int race);
  void count_classes_on_map(const map_record* map, int race, int* counts, int n);
  void count_seen_classes_in_space(int viewer_race, int race, int* counts, int n);
  int count_planets_owned(int race);

  // ========== Unit classes, economic values and the purchase check ==========
  int is_economic_type(int type_index);
  int is_air_unit(const unit_type* type);
  int installation_cost(const map_record* map, const unit_type* type);
  int installation_income(const map_record* map, const unit_type* type);
  int upgrade_cost(const unit* u);
  int unit_can_upgrade(const unit* u);
  int unit_experience(const unit* u);
  int unit_experience_level(const unit* u);
  int cargo_count(const unit* transport);
  unit* next_unit_on_map(unit* u, int skip_installations);
  unit* previous_unit_on_map(unit* u, int skip_installations);
  unit* pick_unit_at_hex(int hex, int with_installations, int must_act, int any_side);
  int count_installations_near_city(const city* c);
  int free_installation_slots(const map_record* planet);
  void mark_placement_hexes(int slot, const unit_type* type, map_record* map);
  int list_placement_hexes(int slot, const unit_type* type, map_record* map, uint16_t* out);
  // 1 when the purchase is allowed; reason (may be null) receives the text.
  int purchase_check(map_record* map, int slot, int type_index, const char** reason);
  // purchase_check as a question only: its placement marks go to a scratch
  // set and no cell is tinted, so the map's deploy set and view stay as
  // they were.
  int purchase_query(map_record* map, int slot, int type_index, const char** reason);
  const char* purchase_reason_text() const { return purchase_reason_; }

  // ========== Zones of control, attack and action tests ==========
  int hex_enterable(const unit* u, const map_record* map, int hex);
  int other_race_adjacent(const unit* u, int hex);
  void city_or_zone_adjacent(const map_record* map, int hex, int* city_flag, int* zone_flag);
  int zone_of_control(const unit* u);
  int unit_quiet(unit* u);
  int unit_unmoved(const unit* u);
  int unit_has_moves(unit* u);
  int unit_may_move(const unit* u);
  int can_attack_hex(int hex);
  int can_attack_unit(const unit* attacker, const unit* target);
  int in_attack_range(const unit* u, int hex);
  int near_supply_ship(const unit* space_unit);
  int unit_can_resupply(const unit* u, int ignore_enemies);

  // ========== Re-linking the world ==========

  // ===================== Data =====================
  int32_t use_saved_sight = 0;

 private:
  int radius_list_[100] = {};
  char purchase_reason_[136] = {};
  uint32_t* placement_scratch_set_ = nullptr;
  bool untinted_purchase_check_ = false;
};

// The one rules object.
extern game_rules the_rules;
