// Services that the map readers call before their owners exist: three view
// settings and the asteroid event record. Each is
// a weak least version, so the real one replaces it as soon as it is linked in.
#pragma once

struct tactical_map;

void tactical_map_set_geometry(tactical_map* view, int cell_width, int cell_height, int centre_x, int centre_y,
                               int column_a, int column_b);
void tactical_map_set_grid_shapes(tactical_map* view, const char* shapes);
void tactical_map_set_grid_frames(tactical_map* view, int grid_frame, int selected_frame, int hexsides);

// A zero-filled asteroid event record (60 bytes), dealt later.
void* new_space_event();
void free_space_event(void* event);
