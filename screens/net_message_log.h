// The message log of a network game, drawn over the map view: the last ten
// messages, each with the race it came from or went to. Only a network game
// adds to it or draws it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kNetLogMessages = 10;

struct net_log_message {
  int32_t race = -1;  // -1 for all
  int32_t own = 0;    // 0 = own message
  std::string text;
};

struct net_message_log {
  std::vector<net_log_message> messages;  // oldest first, at most kNetLogMessages
  int32_t state = 1;                      // 1 hidden, 2 while a chat message is typed
  int32_t addressee = -1;
};

extern net_message_log net_log;

void net_log_reset(net_message_log* log);
void net_log_add(net_message_log* log, int own, int race, const char* text);
void net_log_draw(const net_message_log* log);
void net_log_hide(net_message_log* log);
