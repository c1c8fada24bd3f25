// What the rules ask of the media above them: the sound cues and sound
// effects of combat and movement, the shape files of their animations, the
// colour look-up tables and whether the key help is shown. The media
// register them when the program starts (kv::install_layer_hooks). Unset:
// nothing plays, no shape file is read and every query answers 0 (a sound
// -1, no channel).
#pragma once
#include <cstdint>

struct map_record;
struct shape_table;
struct unit;

struct media_hooks {
  int (*sound_select)() = nullptr;
  int (*sound_nuke)() = nullptr;
  int (*sound_purchase)() = nullptr;
  int (*sound_unit_chosen)() = nullptr;
  int (*sound_repair)() = nullptr;
  int (*sound_supply)() = nullptr;
  int (*sound_transport_lands)() = nullptr;
  int (*sound_cargo_loaded)() = nullptr;
  int (*sound_cargo_unloaded)() = nullptr;
  int (*sound_unit_move)(const unit* u) = nullptr;
  int (*sound_explosion)(const unit* u) = nullptr;
  int (*sound_race_fire)(const unit* u) = nullptr;
  int (*sound_race_fire2)(const unit* u) = nullptr;
  int (*sound_weapon)(const unit* firing, const unit* target) = nullptr;
  void (*sound_cue_reset)() = nullptr;
  int (*play_sound)(int id, int volume, int loops, int a, int b) = nullptr;
  void (*stop_sounds)(int wait, int pump, int redraw) = nullptr;
  void (*sound_stop_channel)(int channel) = nullptr;
  shape_table* (*read_shape_file)(const char* game_path) = nullptr;
  void (*shape_table_free)(shape_table* t) = nullptr;
  int32_t (*shape_count)(const shape_table* t) = nullptr;
  shape_table* (*load_shape_table)(const char* path) = nullptr;
  void (*select_lk_table)(const map_record* map, int kind) = nullptr;
  int (*key_help_on)() = nullptr;
};
void set_media_hooks(const media_hooks& hooks);

// Each asks the registered owner (media/sound_cues.h, media/sound_fx.h,
// media/shapes.h, media/media_files.h and media/display.h say what they do).
namespace media_hook {
int sound_select();
int sound_nuke();
int sound_purchase();
int sound_unit_chosen();
int sound_repair();
int sound_supply();
int sound_transport_lands();
int sound_cargo_loaded();
int sound_cargo_unloaded();
int sound_unit_move(const unit* u);
int sound_explosion(const unit* u);
int sound_race_fire(const unit* u);
int sound_race_fire2(const unit* u);
int sound_weapon(const unit* firing, const unit* target);
void sound_cue_reset();
int play_sound(int id, int volume, int loops, int a = 1, int b = 0);
void stop_sounds(int wait, int pump, int redraw);
void sound_stop_channel(int channel);
shape_table* read_shape_file(const char* game_path);
void shape_table_free(shape_table* t);
int32_t shape_count(const shape_table* t);
shape_table* load_shape_table(const char* path);
void select_lk_table(const map_record* map, int kind);
int key_help_on();
}  // namespace media_hook
