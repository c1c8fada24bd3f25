/*
 * Passes sound, shape and display requests from the game rules to functions registered from
 * outside. set_media_hooks stores one table of function pointers, and each wrapper in media_hook
 * looks up its entry there at the moment of the call. An empty entry makes the wrapper return a
 * neutral value or do nothing, so the rules can run without sound or graphics and callers need no
 * test of their own.
 */
#include "rules/media_hooks.h"

namespace {
media_hooks g_hooks;
}

// Copies the whole table, so later changes to the caller's struct have no effect, and an entry
// left empty switches off one set before.
void set_media_hooks(const media_hooks& hooks) { g_hooks = hooks; }

namespace media_hook {
// -1 means no sound function is registered; the other sound wrappers that return a value do the
// same.
int sound_select() { return g_hooks.sound_select ? g_hooks.sound_select() : -1; }
int sound_nuke() { return g_hooks.sound_nuke ? g_hooks.sound_nuke() : -1; }
int sound_purchase() { return g_hooks.sound_purchase ? g_hooks.sound_purchase() : -1; }
int sound_unit_chosen() { return g_hooks.sound_unit_chosen ? g_hooks.sound_unit_chosen() : -1; }
int sound_repair() { return g_hooks.sound_repair ? g_hooks.sound_repair() : -1; }
int sound_supply() { return g_hooks.sound_supply ? g_hooks.sound_supply() : -1; }
int sound_transport_lands() { return g_hooks.sound_transport_lands ? g_hooks.sound_transport_lands() : -1; }
int sound_cargo_loaded() { return g_hooks.sound_cargo_loaded ? g_hooks.sound_cargo_loaded() : -1; }
int sound_cargo_unloaded() { return g_hooks.sound_cargo_unloaded ? g_hooks.sound_cargo_unloaded() : -1; }
int sound_unit_move(const unit* u) { return g_hooks.sound_unit_move ? g_hooks.sound_unit_move(u) : -1; }
int sound_explosion(const unit* u) { return g_hooks.sound_explosion ? g_hooks.sound_explosion(u) : -1; }
int sound_race_fire(const unit* u) { return g_hooks.sound_race_fire ? g_hooks.sound_race_fire(u) : -1; }
int sound_race_fire2(const unit* u) { return g_hooks.sound_race_fire2 ? g_hooks.sound_race_fire2(u) : -1; }
int sound_weapon(const unit* firing, const unit* target) {
  return g_hooks.sound_weapon ? g_hooks.sound_weapon(firing, target) : -1;
}
void sound_cue_reset() {
  if (g_hooks.sound_cue_reset) g_hooks.sound_cue_reset();
}
int play_sound(int id, int volume, int loops, int a, int b) {
  return g_hooks.play_sound ? g_hooks.play_sound(id, volume, loops, a, b) : -1;
}
void stop_sounds(int wait, int pump, int redraw) {
  if (g_hooks.stop_sounds) g_hooks.stop_sounds(wait, pump, redraw);
}
void sound_stop_channel(int channel) {
  if (g_hooks.sound_stop_channel) g_hooks.sound_stop_channel(channel);
}
// Null without a loader, so a caller must be ready to get no table.
shape_table* read_shape_file(const char* game_path) {
  return g_hooks.read_shape_file ? g_hooks.read_shape_file(game_path) : nullptr;
}
void shape_table_free(shape_table* t) {
  if (g_hooks.shape_table_free) g_hooks.shape_table_free(t);
}
// 0 without a hook, so a loop over the shapes runs no pass.
int32_t shape_count(const shape_table* t) { return g_hooks.shape_count ? g_hooks.shape_count(t) : 0; }
shape_table* load_shape_table(const char* path) {
  return g_hooks.load_shape_table ? g_hooks.load_shape_table(path) : nullptr;
}
void select_lk_table(const map_record* map, int kind) {
  if (g_hooks.select_lk_table) g_hooks.select_lk_table(map, kind);
}
// 0 reads as off: move_click and attack_click then skip their additional redraw.
int key_help_on() { return g_hooks.key_help_on ? g_hooks.key_help_on() : 0; }
}  // namespace media_hook
