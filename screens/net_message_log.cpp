/*
 * Keeps the latest messages of a network game and paints them over the open map view. net_log_add
 * stores a message and, unless state is 1, redraws the map and then the list; resetting or hiding
 * the log sets state to 1, so messages still collect but adding one draws nothing. Drawing needs
 * the map screen to be current and out of strategic mode.
 */
#include "screens/net_message_log.h"

#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/font.h"
#include "ui/screen.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "world/map_screens.h"

net_message_log net_log;

namespace {

constexpr uint8_t kRaceColours[7] = {230, 86, 50, 166, 57, 43, 159};
constexpr uint8_t kOwnColour = 240;

bool network_game() { return (game_state.option_bits & OPT_NETWORK) != 0; }
bool on_open_map() {
  return map_screen != nullptr && current_screen == map_screen && !(game_state.option_bits & OPT_STRATEGIC_MAP);
}
void redraw_map_view() {
  if (tactical_map* view = shown_view()) draw_tactical_map(view, 0, 0, 0, 0);
}

}  // namespace

void net_log_reset(net_message_log* log) {
  if (!log) return;
  log->state = 1;
  log->messages.clear();
}

void net_log_add(net_message_log* log, int own, int race, const char* text) {
  if (!log || !network_game()) return;
  // At the limit the oldest message makes room, so the list stays in order of arrival.
  if (static_cast<int>(log->messages.size()) >= kNetLogMessages) log->messages.erase(log->messages.begin());
  log->messages.push_back({race, own, text ? text : ""});
  if (log->state != 1 && on_open_map()) {
    // The map is repainted first to wipe the old lines, which would otherwise show through the
    // shifted ones.
    redraw_map_view();
    net_log_draw(log);
  }
}

void net_log_draw(const net_message_log* log) {
  if (!log || !network_game() || !on_open_map() || !label_font || !text_font) return;
  const char* const* t = game_text;
  if (log->messages.empty()) {
    draw_text(&screen_viewport, 30, 38, label_font, t ? t[588] : "", plain_colour_table);
    return;
  }
  // The font's background stays transparent.
  uint8_t colours[256];
  // A private copy, because entry 1 changes with each message below.
  for (int i = 0; i < 256; ++i) colours[i] = text_colour_table[i];
  int y = 38;
  for (const net_log_message& m : log->messages) {
    // Races outside 0 to 6 become -1, which keeps them from indexing the colour and name tables.
    const int race = m.race >= 0 && m.race <= 6 ? m.race : -1;
    colours[1] = m.own == 0 || race < 0 ? kOwnColour : kRaceColours[race];
    const char* name = race < 0 ? (t ? t[587] : "") : (race_adjectives ? race_adjectives[race] : "");
    draw_text(&screen_viewport, 28, y, text_font, name, colours);
    draw_text(&screen_viewport, 92, y, text_font, m.text.c_str(), colours);
    y += 12;
  }
}

void net_log_hide(net_message_log* log) {
  if (!log) return;
  log->state = 1;
  if (on_open_map()) {
    redraw_map_view();
    refresh_screen();
  }
}
