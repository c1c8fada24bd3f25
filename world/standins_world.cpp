#include "world/standins_world.h"

#include "app/game_state.h"
#include "platform/clock.h"
#include "rules/move_map.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

int supply_unit(unit_selection_record*, unit* u, int, int) {
  if (u == nullptr || u->type == nullptr) return 0;
  u->fuel = u->type->max_fuel;
  u->ammo = u->type->max_ammo;
  return 1;
}

unit* set_unit_experience(unit_selection_record*, unit* u, int total) {
  if (u == nullptr) return u;
  if (total < 0) total = 0;
  u->experience_level = total / 100;
  u->experience_points = total % 100;
  return u;
}

void deselect_unit(int) {
  if (game_state.selected_unit != nullptr) clear_move_range();
}
void show_selected_unit_panel(int) {}
void reselect_unit(unit* u) { game_state.selected_unit = u; }
void select_and_center_unit(unit* u) { game_state.selected_unit = u; }

void show_hex_selection(int, int) {}
void show_hex_info(int, int) {}

void show_rp_line(int, int) {}

int name_line_calls = 0;
std::string last_name_line;
void show_name_line(const char* text, int) {
  ++name_line_calls;
  last_name_line = text ? text : "";
}

void map_drag_hover(tactical_map*) {}

screen* map_screen = nullptr;
screen* transport_screen = nullptr;
screen* purchase_screen = nullptr;
screen* unit_info_screen = nullptr;

