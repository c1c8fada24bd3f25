/*
 * Connects map clicks to two screens through small lambdas, which read the screen pointers when
 * called rather than at registration.
 */
#include "screens/map_click_actions.h"

#include "rules/map_click.h"
#include "screens/purchase_screen.h"
#include "screens/unit_info_screen.h"
#include "world/map_screens.h"

void register_map_click_actions() {
  map_click_screens actions;
  actions.buy_unit = [](int hex) { buy_unit(purchase_screen, hex); };
  actions.show_selected_unit = [](int hex, int own) { unit_info_show_selected(unit_info_screen, hex, own); };
  actions.show_unit = [](unit* u, int own) { unit_info_show_unit(unit_info_screen, u, own); };
  set_map_click_screens(actions);
}
