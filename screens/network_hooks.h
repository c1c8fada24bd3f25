// The network hooks: the game reports its network-relevant events here and
// asks here for connection services, sessions and readiness. There is no
// network layer: every hook does nothing and answers 0 (or, where a caller
// forwards the result, its first argument). Nothing sets the network-game
// flag, so outside start-up, the event pump, shutdown and the network
// screens the hooks are never reached. Their names, arguments and results
// are the seam a network layer would fill.
#pragma once
#include <cstdint>

struct map_record;
struct unit;

// ---- Set-up and connection ---------------------------------------------------
void net_startup();
int net_open_service(int service);
int net_create_session();
int net_join_session(const char* session_name);
int net_list_services(char (*names)[24], int max);
int net_list_sessions(char (*names)[24], int max);
int net_create_player();
int net_poll();
void net_players_shown();
int net_send_update();
int net_send_player_name(int slot, const char* name);
int net_toggle_ai_slot(int slot, int human);
int net_send_options(int flag);
void net_start_battle();
void net_start_war();
int net_start_game();
void net_send_game_start();
void net_send_game_loaded();
int net_send_save_game(int slot, const char* description);
void net_close();
int net_all_ready();
int net_sync_point(int code, int wait);

// ---- Game events --------------------------------------------------------------
int net_send_enter_planet(map_record* planet);
void net_send_enter_planet_landing();
int net_send_end_ground_turn();
int net_send_leave_planet();
int net_send_end_turn();
int net_send_next_unit(int direction);
int net_send_select_unit(unit* u);
int net_send_goto_unit(unit* u);
int net_send_goto_move(unit* u, int hex);
int net_send_move(unit* u, int hex);
int net_send_move_end();
unit* net_send_move_path(unit* u, const uint16_t* hexes, int count);
int net_send_undo_move();
int net_send_attack(unit* attacker, unit* target);
int net_send_purchase(int player, int unit_type, int hex, map_record* map);
int net_send_replacements(unit* u, int elite);
int net_send_repair(unit* u);
int net_send_upgrade(unit* u, int value);
int net_send_supply(unit* u, int value);
int net_send_land_transport(unit* transport, int hex);
int net_send_load_unit(unit* u);
int net_send_unload_unit(unit* u, int cargo_index);
int net_send_close_cargo();
unit* net_send_close_cargo_landing(unit* u);
void net_send_land_more();
void net_send_next_transport();
int net_send_disband(unit* u);
int net_send_unit_name(unit* u);
int net_send_view_planet(unit* u);
int net_send_space_event(unit* ship);
map_record* net_send_map(map_record* map);
int net_send_message(int addressee, const char* text);
int net_send_rp_gift(int from, int to, int amount);
void net_send_invasion_over();

// ---- Trace and debug hooks -------------------------------------------------------
void trace_mark(const char* source_file, int line);
void trace_mark_begin(const char* source_file, int line);
int debug_redraw_hook(int value);
int debug_hex_hook(int value);
const char* debug_combat_hook(const char* report);

// Registers the hooks the screen framework calls (the pump's poll, the
// debug hooks of the timers).
void install_network_hooks();
