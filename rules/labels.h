// Which unit of a hex an attack engages, unit names and labels, and the
// marker-layer switch of the player to move.
#pragma once
#include <cstddef>
#include <string>

struct unit;

unit* unit_to_engage_in_hex(const unit* attacker, int hex);
void get_unit_names(const unit* u, std::string* name, std::string* class_name);
int format_unit_label(const unit* u, char* buffer, size_t size);
int set_marker_option(int value, int redraw);
int map_like_screen_shown();
