/*
 * Answers every network, trace and debug call at once and without side effects. What an answer
 * means depends on the caller: 0 is success for opening and creating, an empty list for the list
 * calls and a refusal for the computer switch. Only install_network_hooks changes anything, by
 * registering the poll and the two debug hooks with the framework.
 */
#include "screens/network_hooks.h"

#include "ui/event_pump.h"
#include "ui/timers.h"

void net_startup() {}
// The connection screen treats only -1 as a failure, so 0 lets it go on.
int net_open_service(int) { return 0; }
int net_create_session() { return 0; }
int net_join_session(const char*) { return 0; }
// The name array is left unwritten, so a caller must rely on the count or clear the array first,
// as the connection screen does.
int net_list_services(char (*)[24], int) { return 0; }
int net_list_sessions(char (*)[24], int) { return 0; }
int net_create_player() { return 0; }
int net_poll() { return 0; }
void net_players_shown() {}
int net_send_update() { return 0; }
int net_send_player_name(int, const char*) { return 0; }
// The player set-up screen reads 0 as a refusal and leaves the slot unchanged.
int net_toggle_ai_slot(int, int) { return 0; }
int net_send_options(int flag) { return flag; }
void net_start_battle() {}
void net_start_war() {}
int net_start_game() { return 0; }
void net_send_game_start() {}
void net_send_game_loaded() {}
int net_send_save_game(int, const char*) { return 0; }
void net_close() {}
int net_all_ready() { return 0; }
int net_sync_point(int code, int) { return code; }

int net_send_enter_planet(map_record*) { return 0; }
void net_send_enter_planet_landing() {}
int net_send_end_ground_turn() { return 0; }
int net_send_leave_planet() { return 0; }
int net_send_end_turn() { return 0; }
int net_send_next_unit(int) { return 0; }
int net_send_select_unit(unit*) { return 0; }
int net_send_goto_unit(unit*) { return 0; }
int net_send_goto_move(unit*, int) { return 0; }
int net_send_move(unit*, int) { return 0; }
int net_send_move_end() { return 0; }
// Hands back the unit it was given, so a caller that goes on with the result keeps the same unit.
unit* net_send_move_path(unit* u, const uint16_t*, int) { return u; }
int net_send_undo_move() { return 0; }
int net_send_attack(unit*, unit*) { return 0; }
int net_send_purchase(int, int, int, map_record*) { return 0; }
int net_send_replacements(unit*, int) { return 0; }
int net_send_repair(unit*) { return 0; }
int net_send_upgrade(unit*, int) { return 0; }
int net_send_supply(unit*, int) { return 0; }
int net_send_land_transport(unit*, int) { return 0; }
int net_send_load_unit(unit*) { return 0; }
int net_send_unload_unit(unit*, int) { return 0; }
int net_send_close_cargo() { return 0; }
unit* net_send_close_cargo_landing(unit* u) { return u; }
void net_send_land_more() {}
void net_send_next_transport() {}
int net_send_disband(unit*) { return 0; }
int net_send_unit_name(unit*) { return 0; }
int net_send_view_planet(unit*) { return 0; }
int net_send_space_event(unit*) { return 0; }
map_record* net_send_map(map_record* map) { return map; }
int net_send_message(int, const char*) { return 0; }
int net_send_rp_gift(int from, int, int) { return from; }
void net_send_invasion_over() {}

void trace_mark(const char*, int) {}
void trace_mark_begin(const char*, int) {}
int debug_redraw_hook(int value) { return value; }
int debug_hex_hook(int value) { return value; }
const char* debug_combat_hook(const char* report) { return report; }

// The pump gets the same net_poll that the player set-up screen calls directly, so a change to it
// affects both.
void install_network_hooks() {
  set_network_poll(net_poll);
  set_debug_hooks(debug_redraw_hook, debug_hex_hook);
}
