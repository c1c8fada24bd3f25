// Hex layers: a planet hex holds a ground-layer and an air-layer unit, one of
// them drawn on top. These operations keep the hex's slots and flags, the
// units' shown flags and the view cell's two unit pictures consistent.
#pragma once

struct map_record;
struct unit;
struct unit_type;

int place_type_in_hex(map_record* map, int hex, const unit_type* type);
int place_unit_in_hex(map_record* map, int hex, unit* u);
void demote_other_layer(unit* u, int hex);
void toggle_hex_layers(map_record* map, unit* a, unit* b);
void show_unit_layer(unit* u);
int show_unit_alone(map_record* map, int hex, unit* u);
void erase_unit_from_cell(map_record* map, unit* u);
void toggle_air_layer_view(int redraw);
void bring_layer_on_top(unit* u);
int make_selected_unit(unit* u);
void redraw_hex_area(map_record* map, int hex, int refresh);

