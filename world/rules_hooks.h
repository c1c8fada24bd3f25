// What the world asks of the rules above it: supplies and experience, the
// deployment areas, movement ranges and go-to paths, the unit selection, the
// relations between races, and the rules' own state when a world is reset or
// a saved game loaded.
// The rules register them when the program starts (kv::install_layer_hooks).
// Unset: nothing happens and every query answers 0 or null.
#pragma once
#include <cstdint>

struct diplomacy_cell;
struct game_state_record;
struct map_record;
struct unit;
struct unit_type;
struct unit_selection_record;

struct rules_hooks {
  int (*set_marker_option)(int value, int redraw) = nullptr;
  int (*supply_unit)(unit_selection_record* selection, unit* u, int allow_enemy, int automatic) = nullptr;
  unit* (*set_unit_experience)(unit_selection_record* selection, unit* u, int total) = nullptr;
  int (*unit_may_act)(const unit* u) = nullptr;
  void (*mark_deploy_hexes)(int slot, const unit_type* type, map_record* map) = nullptr;
  int (*list_set_hexes)(const uint32_t* set, uint16_t* out) = nullptr;
  int (*mark_space_dock_sites)(map_record* planet, const unit_type* type, int tint, int count_only) = nullptr;
  int (*mark_deploy_area)(map_record* map, int centre, const unit_type* type, int radius, int tint, int skip_centre,
                          int strict_terrain, int count_only) = nullptr;
  int (*count_deploy_area)(map_record* map, int centre, int radius, int skip_centre, int strict_terrain) = nullptr;
  int (*compute_move_range)(unit* u, int refresh_sight) = nullptr;
  int (*plan_go_to_path)(unit* u, int from_hex, int to_hex, map_record* map, int race) = nullptr;
  void (*store_go_to_path)(unit* u) = nullptr;
  unit* (*last_moved_unit)() = nullptr;
  void (*mark_hex_blocking)(int hex) = nullptr;
  void (*deselect_unit)(int redraw) = nullptr;
  void (*show_selected_unit_panel)(int redraw) = nullptr;
  void (*reselect_unit)(unit* u) = nullptr;
  void (*select_and_center_unit)(unit* u) = nullptr;
  diplomacy_cell* (*relation_cell)(int race_a, int race_b) = nullptr;
  void (*init_relations)() = nullptr;
  void (*clear_relations)() = nullptr;
  void (*declare_war)(int race_a, int race_b) = nullptr;
  void (*reset_rules_state)() = nullptr;
  int (*turn_control_states_valid)(const game_state_record& state) = nullptr;
  void (*ensure_sight_sets)() = nullptr;
  void (*reset_deploy_set)(map_record* map) = nullptr;
  void (*reset_move_highlights)() = nullptr;
  void (*game_loaded)() = nullptr;
};
void set_rules_hooks(const rules_hooks& hooks);

// Each asks the registered rule (rules/labels.h, rules/unit_services.h,
// rules/movement.h, rules/deployment.h, rules/move_map.h,
// rules/go_to_planner.h, rules/selection.h, rules/relations.h,
// rules/turn_control.h, rules/turn_sequence.h say what they do).
namespace rules_hook {
int set_marker_option(int value, int redraw);
int supply_unit(unit_selection_record* selection, unit* u, int allow_enemy, int automatic);
unit* set_unit_experience(unit_selection_record* selection, unit* u, int total);
int unit_may_act(const unit* u);
void mark_deploy_hexes(int slot, const unit_type* type, map_record* map);
int list_set_hexes(const uint32_t* set, uint16_t* out);
int mark_space_dock_sites(map_record* planet, const unit_type* type, int tint, int count_only);
int mark_deploy_area(map_record* map, int centre, const unit_type* type, int radius, int tint, int skip_centre,
                     int strict_terrain, int count_only);
int count_deploy_area(map_record* map, int centre, int radius, int skip_centre, int strict_terrain);
int compute_move_range(unit* u, int refresh_sight);
int plan_go_to_path(unit* u, int from_hex, int to_hex, map_record* map, int race);
void store_go_to_path(unit* u);
unit* last_moved_unit();
void mark_hex_blocking(int hex);
void deselect_unit(int redraw);
void show_selected_unit_panel(int redraw);
void reselect_unit(unit* u);
void select_and_center_unit(unit* u);
// Unset: a blank cell, cleared on every call (what is written to it is lost).
diplomacy_cell& relation_cell(int race_a, int race_b);
void init_relations();
void clear_relations();
void declare_war(int race_a, int race_b);
// Forgets the selection, hex information, movement, ground battles, landing
// and transport panels of the game that ends (world reset).
void reset_rules_state();
int turn_control_states_valid(const game_state_record& state);
void ensure_sight_sets();
void reset_deploy_set(map_record* map);
void reset_move_highlights();
// A saved game has taken the world's place (its turn control states read).
void game_loaded();
}  // namespace rules_hook
