// What the world asks of the rules above it: supplies and experience, the
// deployment areas, movement ranges and go-to paths, and the unit selection.
// The rules register them when the program starts (kv::install_layer_hooks).
// Unset: nothing happens and every query answers 0 or null.
#pragma once
#include <cstdint>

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
};
void set_rules_hooks(const rules_hooks& hooks);

// Each asks the registered rule (rules/labels.h, rules/unit_services.h,
// rules/movement.h, rules/deployment.h, rules/move_map.h,
// rules/go_to_planner.h and rules/selection.h say what they do).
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
}  // namespace rules_hook
