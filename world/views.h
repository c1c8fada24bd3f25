// Map views: which map is shown and current, and each player's remembered
// scroll position on every map.
#pragma once
#include <cstdint>

struct map_record;
struct tactical_map;

int set_current_map(map_record* map);
// The view's hex grid follows the player's display flag (toggled once when
// they differ); nothing for a slot outside the table.
void hexsides_follow_player(tactical_map* view, int slot);
int go_to_space_view(int redraw);
int go_to_space_view_redraw();
void ensure_space_map_current();
void set_map_panes(int x, int y, int width, int height);
void show_current_rp(int refresh);
void save_view_position();
void restore_view_position();
void init_view_position(map_record* map, int slot);
void init_view_positions();
uint32_t* copy_hex_set(const uint32_t* set);

// Frees the remembered scroll records of a map and clears its slots.
void clear_view_slots(map_record* map);
