// The screens that prepare a network game: the connection screen (service,
// join or create, session) and the player set-up screen (who plays which
// race). All network work goes through the network hooks; with the empty
// hooks the connection screen lists no service, so OK only asks for one and
// Cancel goes back.
#pragma once
#include <cstdint>

#include "screens/screen_kinds.h"
#include "ui/screen.h"

constexpr int kNetCells = 6;
constexpr int kNetNameSize = 24;

class net_connect_screen_class : public screen {
 public:
  ROUTED_SCREEN_OPERATIONS

  int32_t sessions_phase = 0;  // 0 services listed, 1 sessions listed
  int32_t entry_is_open = 0;
  int32_t listed = 0;
  char services[kNetCells][kNetNameSize] = {};
  char sessions[kNetCells][kNetNameSize] = {};
  int32_t selected_service = -1;
  int32_t selected_session = -1;
  int32_t create = 1;  // 1 create a new game, 0 join one
  int32_t origin = 1;  // 1 battle selection, 0 war setup
  char help_buffer[96] = {};
  char title_text[48] = {};

  void show_help(const char* text);
  // Back to the services phase.
  void reset_phase();
};

class net_players_screen_class : public screen {
 public:
  ROUTED_SCREEN_OPERATIONS

  int32_t editable[7] = {};
  int32_t naming_slot = -1;
  int32_t battle = 0;  // 1 predefined battle, 0 random war

  void redraw_slots();
  void show_help(const char* text);
};

// Writes a slot of the player set-up screen into its player record and
// redraws the slots.
void net_players_set_slot(net_players_screen_class* s, int slot, const char* name, int human, int taken,
                          int editable);
// Completions of the name entries of the two screens.
void net_game_name_entered(const char* text);
void net_players_name_entered(const char* text);
// Registers the completions with the text entry.
void register_net_screen_entries();
