/*
 * Passes calls from the world up to rules held in one table of function pointers, so the world
 * needs no link to the code that carries them out. Each wrapper tests its own pointer and falls
 * back on a neutral result, which lets the world run with the table empty or partly filled. The
 * table is shared by the whole program and is replaced as a unit by set_rules_hooks.
 */
#include "world/rules_hooks.h"

#include "world/diplomacy_matrix.h"

namespace {
// All members default to null constants, so the table is usable even by code that runs during
// static initialisation.
rules_hooks g_hooks;
}

// The whole table is copied, not merged: a member left null here switches off a hook that an
// earlier call had set.
void set_rules_hooks(const rules_hooks& hooks) { g_hooks = hooks; }

namespace rules_hook {
int set_marker_option(int value, int redraw) {
  return g_hooks.set_marker_option ? g_hooks.set_marker_option(value, redraw) : 0;
}
int supply_unit(unit_selection_record* selection, unit* u, int allow_enemy, int automatic) {
  return g_hooks.supply_unit ? g_hooks.supply_unit(selection, u, allow_enemy, automatic) : 0;
}
unit* set_unit_experience(unit_selection_record* selection, unit* u, int total) {
  return g_hooks.set_unit_experience ? g_hooks.set_unit_experience(selection, u, total) : nullptr;
}
int unit_may_act(const unit* u) { return g_hooks.unit_may_act ? g_hooks.unit_may_act(u) : 0; }
void mark_deploy_hexes(int slot, const unit_type* type, map_record* map) {
  if (g_hooks.mark_deploy_hexes) g_hooks.mark_deploy_hexes(slot, type, map);
}
// When no hook is set, out is left unwritten, so the 0 must be checked before reading from it.
int list_set_hexes(const uint32_t* set, uint16_t* out) {
  return g_hooks.list_set_hexes ? g_hooks.list_set_hexes(set, out) : 0;
}
int mark_space_dock_sites(map_record* planet, const unit_type* type, int tint, int count_only) {
  return g_hooks.mark_space_dock_sites ? g_hooks.mark_space_dock_sites(planet, type, tint, count_only) : 0;
}
// The arguments from radius on are plain ints, so a swapped pair would still compile; their order
// has to match the hook's declaration.
int mark_deploy_area(map_record* map, int centre, const unit_type* type, int radius, int tint, int skip_centre,
                     int strict_terrain, int count_only) {
  return g_hooks.mark_deploy_area
             ? g_hooks.mark_deploy_area(map, centre, type, radius, tint, skip_centre, strict_terrain, count_only)
             : 0;
}
int count_deploy_area(map_record* map, int centre, int radius, int skip_centre, int strict_terrain) {
  return g_hooks.count_deploy_area ? g_hooks.count_deploy_area(map, centre, radius, skip_centre, strict_terrain) : 0;
}
int compute_move_range(unit* u, int refresh_sight) {
  return g_hooks.compute_move_range ? g_hooks.compute_move_range(u, refresh_sight) : 0;
}
int plan_go_to_path(unit* u, int from_hex, int to_hex, map_record* map, int race) {
  return g_hooks.plan_go_to_path ? g_hooks.plan_go_to_path(u, from_hex, to_hex, map, race) : 0;
}
void store_go_to_path(unit* u) {
  if (g_hooks.store_go_to_path) g_hooks.store_go_to_path(u);
}
unit* last_moved_unit() { return g_hooks.last_moved_unit ? g_hooks.last_moved_unit() : nullptr; }
void mark_hex_blocking(int hex) {
  if (g_hooks.mark_hex_blocking) g_hooks.mark_hex_blocking(hex);
}
void deselect_unit(int redraw) {
  if (g_hooks.deselect_unit) g_hooks.deselect_unit(redraw);
}
void show_selected_unit_panel(int redraw) {
  if (g_hooks.show_selected_unit_panel) g_hooks.show_selected_unit_panel(redraw);
}
void reselect_unit(unit* u) {
  if (g_hooks.reselect_unit) g_hooks.reselect_unit(u);
}
void select_and_center_unit(unit* u) {
  if (g_hooks.select_and_center_unit) g_hooks.select_and_center_unit(u);
}
// A registered hook must return a real cell, since its pointer is dereferenced unchecked. Without
// one, all pairs share a single static cell: references taken for races 1 and 2 and then for 3 and
// 4 name the same object, and the second call wipes what was written through the first.
diplomacy_cell& relation_cell(int race_a, int race_b) {
  if (g_hooks.relation_cell) return *g_hooks.relation_cell(race_a, race_b);
  static diplomacy_cell blank;
  blank = diplomacy_cell{};
  return blank;
}
void init_relations() {
  if (g_hooks.init_relations) g_hooks.init_relations();
}
void clear_relations() {
  if (g_hooks.clear_relations) g_hooks.clear_relations();
}
void declare_war(int race_a, int race_b) {
  if (g_hooks.declare_war) g_hooks.declare_war(race_a, race_b);
}
void reset_rules_state() {
  if (g_hooks.reset_rules_state) g_hooks.reset_rules_state();
}
// With no hook set the answer is 0, so the states count as not valid rather than passing
// unchecked.
int turn_control_states_valid(const game_state_record& state) {
  return g_hooks.turn_control_states_valid ? g_hooks.turn_control_states_valid(state) : 0;
}
void ensure_sight_sets() {
  if (g_hooks.ensure_sight_sets) g_hooks.ensure_sight_sets();
}
void reset_deploy_set(map_record* map) {
  if (g_hooks.reset_deploy_set) g_hooks.reset_deploy_set(map);
}
void reset_move_highlights() {
  if (g_hooks.reset_move_highlights) g_hooks.reset_move_highlights();
}
void game_loaded() {
  if (g_hooks.game_loaded) g_hooks.game_loaded();
}
}  // namespace rules_hook
