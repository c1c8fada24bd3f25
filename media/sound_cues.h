// Sound cues: what the rules, screens and combat code call to make a sound.
// The unit cues choose the sound by the unit's class, race and terrain and
// play nothing (-1) while sound effects are off or the unit is not on the
// map being shown.
#pragma once

struct unit;

int sound_click();
int sound_select();
int sound_close_panel();
int sound_nuke();
// Only when the player to move on the current map is a human.
int sound_purchase();
// Sound 4 at 31%: a click chose a unit, or shows one on the unit screens.
int sound_unit_chosen();
// Sound 91 after repairs, 92 after a resupply.
int sound_repair();
int sound_supply();
// The transport screen: 82 a transport lands, 79 a unit is loaded, 80 one
// is unloaded.
int sound_transport_lands();
int sound_cargo_loaded();
int sound_cargo_unloaded();
// Starts the unit's looping movement sound, waits 100 ms and returns the
// channel for sound_stop_channel (-1 when nothing plays).
int sound_unit_move(const unit* u);
// The hit unit's explosion (sound 93 while an asteroid event is shown).
int sound_explosion(const unit* u);
// The unit race's first / second combat sound; waits while it plays.
int sound_race_fire(const unit* u);
int sound_race_fire2(const unit* u);
// The firing unit's weapon (another sound against an air unit); waits while
// it plays.
int sound_weapon(const unit* firing, const unit* target);
// Resets the counter the cues hand on (it has no audible effect).
void sound_cue_reset();
// Stops the sounds and / or the music.
void sound_stop_and_music(int stop_sounds_flag, int stop_music_flag);

// The sound ids of the tables (0: none), for a unit and its hex.
int movement_sound_id(const unit* u);
int explosion_sound_id(const unit* u);
int weapon_sound_id(const unit* firing, const unit* target);
int race_fire_sound_id(const unit* u, int table);  // table 0 = A, 1 = B
