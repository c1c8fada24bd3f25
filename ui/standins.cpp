#include "ui/standins.h"

#include "media/display.h"
#include "ui/tactical_map.h"
#include "world/standins_world.h"

void empty_screen::screen_build() {
  form = form_alloc(1);
  form[0].at(0, 0).area(640, 480).no_fill();
  widget_count = 1;
}

void empty_screen::screen_show() {
  show_form(form, widget_count, 0, 0);
  current_screen = this;
}

tactical_map* shown_map_view() { return shown_view(); }
int animate_tactical_map(tactical_map*) { return 0; }
void tactical_map_cycle_step(tactical_map*, int) {}
void tactical_map_phase_step(tactical_map*, int) {}
void tactical_map_blink_step(tactical_map*, int) {}
int map_momentum(tactical_map*, int, int) { return 1; }
void map_drag_begin() {}

int map_hot_keys(int) { return 0; }
int map_cursor_keys(int) { return 0; }

std::string last_message_line;
void message_line_show(const char* text, int) { last_message_line = text ? text : ""; }
void message_line_clear(int) {}

void load_hexcol_shapes() {}
void set_command_panel(int) {}
void back_to_map() {
  if (map_screen) map_screen->screen_show();
}

// The map screen's key-help overlay drawn into a copy.
int32_t key_help_on = 0;
void draw_key_help() {}

void show_unit_status(int, int, int, int) {}
int tactical_hex_on_screen(const tactical_map*, int) { return 1; }
int bring_hex_into_view(tactical_map*, int) { return 0; }
int tactical_map_show_pair(tactical_map*, int, int) { return 0; }
void tactical_hex_draw_cursor(tactical_map*, int, int) {}

std::vector<drawn_cell_shape> drawn_cell_shapes;
void tactical_hex_draw_shape(tactical_map* view, int hex, const shape_table* shapes, int frame, int, int dx, int dy) {
  drawn_cell_shapes.push_back({view, hex, shapes, frame, dx, dy});
}

int last_combat_forecast[2] = {-1, -1};
void show_combat_forecast(int attacker_loss, int defender_loss, int) {
  last_combat_forecast[0] = attacker_loss;
  last_combat_forecast[1] = defender_loss;
}
