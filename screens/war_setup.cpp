/*
 * Lets the player set up a random war and then builds it. press_cb writes each choice straight
 * into game_state.war_setup, and redraw_settings paints the marks from that record over the form.
 * Buttons that step a number or leave the screen are armed on the press and carried out by
 * release_action. screen_show clamps the record before drawing, because the marker positions are
 * computed from its values. begin_war reads the record, creates the war, gives network players
 * their connection and name back and requests the play state.
 */
#include "screens/armed_release.h"
#include "screens/war_setup.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/random.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/music.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "rules/relations.h"
#include "screens/net_screens.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "world/bldscen.h"
#include "world/city_names.h"
#include "world/map.h"
#include "world/random_war.h"
#include "world/views.h"
#include "world/world_reset.h"

namespace {

constexpr const char* kWarShapes = "shapes\\wars.shp";

// Widgets of the form.
enum : int {
  W_BACKGROUND = 0,
  W_HELP = 1,
  W_BEGIN = 2,
  W_BATTLES = 3,
  W_DIPLOMACY_ON = 4,
  W_DIPLOMACY_OFF = 5,
  W_AI_LABEL = 7,
  W_AI_PLUS = 8,
  W_AI_MINUS = 9,
  W_AI_NUMBER = 10,
  W_TURNS_FRAME = 12,
  W_TURNS_PLUS = 13,
  W_TURNS_MINUS = 14,
  W_TURNS_NUMBER = 15,
  W_DENSITY_LABEL = 24,
  W_DENSITY_ROW = 25,
  W_FIRST_DENSITY = 26,
  W_MAPSIZE_LABEL = 31,
  W_MAPSIZE_ROW = 32,
  W_FIRST_MAPSIZE = 33,
  W_EXPERIENCE_LABEL = 38,
  W_EXPERIENCE_ROW = 39,
  W_FIRST_EXPERIENCE = 40,
  W_SPACE_TECH_LABEL = 45,
  W_SPACE_TECH_ROW = 46,
  W_FIRST_SPACE_TECH = 47,
  W_GROUND_TECH_LABEL = 53,
  W_GROUND_TECH_ROW = 54,
  W_FIRST_GROUND_TECH = 55,
  W_FIRST_RACE = 59,
  // Human and computer buttons alternate: race 2 has 70 and 71.
  W_FIRST_HUMAN = 66,  // human of race r at 66 + 2 r, computer at 67 + 2 r
  // Each RP row takes five indices, the row picture and its four buttons: race 2 has the row at 90
  // and buttons 91 to 94.
  W_FIRST_RP_ROW = 80,  // RP row of race r at 80 + 5 r, its buttons follow
  W_COUNT = 115,
};

// Widget ids.
enum : int {
  ID_NETWORK = 1,
  ID_COMPUTER = 5,
  ID_RACE = 6,
  ID_HUMAN = 13,
  ID_BATTLES = 23,
  ID_BEGIN = 26,
  ID_DIPLOMACY_LABEL = 27,
  ID_DIPLOMACY_ON = 28,
  ID_DIPLOMACY_OFF = 29,
  ID_RP_FIRST = 1000,
  ID_RP_LAST = 1003,
  ID_GROUND_TECH = 1004,
  ID_SPACE_TECH = 1005,
  ID_EXPERIENCE = 1006,
  ID_MAPSIZE = 1007,
  ID_DENSITY = 1008,
  ID_AI_LABEL = 1009,
  ID_AI_PLUS = 1010,
  ID_AI_MINUS = 1011,
  ID_AI_NUMBER = 1012,
  ID_TURNS_LABEL = 1021,
  ID_TURNS_PLUS = 1022,
  ID_TURNS_MINUS = 1023,
  ID_TURNS_NUMBER = 1024,
  ID_SHARE_LABEL = 1025,
  ID_ALL_LABEL = 1026,
  ID_NORMAL_LABEL = 1027,
  ID_EXPANSION_LABEL = 1028,
  ID_SHARE_BOX = 1029,
  ID_ALL_BOX = 1030,
  ID_NORMAL_BOX = 1031,
  ID_EXPANSION_BOX = 1032,
};

// Shapes drawn over the form.
enum : int {
  S_PLUS_PRESSED = 9,
  S_MARKER = 11,
  S_MINUS_PRESSED = 14,
  S_PLAYER_MARK = 17,
  S_TICK = 19,
  S_BUTTON_PRESSED = 22,
  S_BOX = 25,
  S_DIPLOMACY_ON = 28,
  S_DIPLOMACY_OFF = 29,
  S_DIPLOMACY_MARK = 34,
};

// Used for the help text alone; the record stores the choice as 1 to 4, not the amount.
constexpr int kRpAmounts[4] = {1000, 2000, 5000, 10000};
// Indexed by map size minus 1; begin_war appends a number to the stem.
constexpr const char* kMapStems[5] = {"warsmal", "warmed", "warbig", "warlg", "warhuge"};

war_setup_screen_class* self() { return static_cast<war_setup_screen_class*>(war_setup_screen); }
// The live record, not a copy: a choice counts as soon as it is pressed, and leaving the screen
// does not undo it.
war_setup_record& setup() { return game_state.war_setup; }

void redraw(war_setup_screen_class* s, int index) { draw_widget(s->form, index, s->widget_count); }
void draw_at(war_setup_screen_class* s, int shape, int x, int y) {
  draw_shape(&screen_viewport, s->shapes, shape, x, y);
}
// Paints on the screen without touching the widget, so the next redraw of that widget brings its
// own picture back.
void draw_over(war_setup_screen_class* s, int shape, int index) {
  draw_at(s, shape, s->form[index].x, s->form[index].y);
}

int race_button(int r) { return W_FIRST_RACE + r; }
int human_button(int r) { return W_FIRST_HUMAN + 2 * r; }
int computer_button(int r) { return W_FIRST_HUMAN + 2 * r + 1; }
int rp_row(int r) { return W_FIRST_RP_ROW + 5 * r; }

// The race a race, human, computer or RP widget belongs to; -1 for none.
int race_of(int index) {
  // The range test leaves out the RP row picture itself: index 92 belongs to race 2, while index
  // 90 gives -1.
  for (int r = 0; r < NUM_RACES; ++r) {
    if (index == race_button(r) || index == human_button(r) || index == computer_button(r)) return r;
    if (index > rp_row(r) && index <= rp_row(r) + 4) return r;
  }
  return -1;
}

// True only when no race is absent or played by the computer. Expansion is refused in that case,
// both here from the race buttons and from the expansion box.
bool all_human() {
  for (int r = 0; r < NUM_RACES; ++r)
    if (!setup().race_present[r] || !setup().human[r]) return false;
  return true;
}

int active_players() {
  // The random computer players are counted on top of the races chosen in the list.
  int n = setup().random_ai_players;
  for (int r = 0; r < NUM_RACES; ++r) n += setup().race_present[r] ? 1 : 0;
  return n;
}

// The number widgets point at these two buffers, so a changed value shows up after refilling them
// and redrawing the widget.
void fill_numbers(war_setup_screen_class* s) {
  std::snprintf(s->ai_players_text, sizeof s->ai_players_text, "%d", static_cast<int>(setup().random_ai_players));
  std::snprintf(s->ground_turns_text, sizeof s->ground_turns_text, "%d", static_cast<int>(setup().ground_turns));
}

void set_if_outside(int32_t& v, int lo, int hi, int replacement) {
  // An outside value becomes the given default, not the nearest limit: 60 ground turns with limits
  // 5 to 50 become 15.
  if (v < lo || v > hi) v = replacement;
}

// ---- Release actions ---------------------------------------------------------------

void leave_to(int32_t state) {
  next_state = state;
  state_changed = 1;
}

// One step of a + or - button within lo..hi, then its number redrawn.
void step_number(war_setup_screen_class* s, int32_t& value, int delta, int lo, int hi, int number_widget) {
  // The limit is tested before the step, so a value at its limit stays there; the number is
  // redrawn in either case.
  if ((delta > 0 && value < hi) || (delta < 0 && value > lo)) value += delta;
  fill_numbers(s);
  redraw(s, number_widget);
  refresh_screen();
}

void release_action(war_setup_screen_class* s, widget* w) {
  // Draws the button's normal picture over the pressed shape that press_cb painted.
  redraw(s, w->index);
  war_setup_record& ws = setup();
  switch (w->user_value) {
    case ID_BEGIN:
      // One chosen race and one random computer player are enough; with fewer than two the war is
      // refused with a help text.
      if (active_players() >= 2) {
        // A war begun from this button is not a network game, so the bit has to be off before
        // begin_war runs.
        game_state.option_bits &= ~OPT_NETWORK;
        begin_war();
      } else {
        s->show_help(game_text_entry(430));
      }
      break;
    case ID_TURNS_PLUS:
    case ID_TURNS_MINUS:
      step_number(s, ws.ground_turns, w->user_value == ID_TURNS_PLUS ? 1 : -1, 5, 25, W_TURNS_NUMBER);
      break;
    case ID_AI_PLUS:
    case ID_AI_MINUS:
      step_number(s, ws.random_ai_players, w->user_value == ID_AI_PLUS ? 1 : -1, 0, 5, W_AI_NUMBER);
      break;
    case ID_NETWORK:
      if (net_connect_screen) static_cast<net_connect_screen_class*>(net_connect_screen)->origin = 0;
      leave_to(MS_NET_CONNECT);
      break;
    case ID_BATTLES:
      disarm_release(s);
      leave_to(MS_BATTLE_SELECT);
      break;
    default:
      break;
  }
}

// ---- Callbacks ------------------------------------------------------------------------

const char* help_text(war_setup_screen_class* s, const widget* w) {
  // Formatted texts go into the screen's own buffer, because the help widget keeps the pointer
  // after this function returns. There is one buffer, so the next formatted text replaces the
  // last.
  char* buf = s->help_buffer;
  const size_t size = sizeof s->help_buffer;
  const int id = w->user_value;
  const int race = race_of(w->index);
  switch (id) {
    case ID_NETWORK: return game_text_entry(353);
    case ID_COMPUTER: return game_text_entry(328);
    case ID_RACE:
      std::snprintf(buf, size, game_text_entry(332), race_plural(race));
      return buf;
    case ID_HUMAN: return game_text_entry(329);
    case 20: return game_text_entry(334);
    case 21: return game_text_entry(335);
    case ID_BATTLES: return game_text_entry(352);
    case ID_BEGIN: return game_text_entry(362);
    case ID_DIPLOMACY_ON: return game_text_entry(474);
    case ID_DIPLOMACY_OFF: return game_text_entry(475);
    case 31: return game_text_entry(338);
    case 32: return game_text_entry(337);
    case 33: return game_text_entry(336);
    case ID_GROUND_TECH:
      // The level is the button's place in its row: widget 57 gives 57 - 55 + 1 = 3. Experience
      // counts from 0 and so has no + 1.
      std::snprintf(buf, size, game_text_entry(339), w->index - W_FIRST_GROUND_TECH + 1);
      return buf;
    case ID_SPACE_TECH:
      std::snprintf(buf, size, game_text_entry(340), w->index - W_FIRST_SPACE_TECH + 1);
      return buf;
    case ID_EXPERIENCE:
      std::snprintf(buf, size, game_text_entry(341), w->index - W_FIRST_EXPERIENCE);
      return buf;
    // The five size texts are consecutive entries, 342 to 346, and the density texts follow at 347
    // to 351.
    case ID_MAPSIZE: return game_text_entry(342 + (w->index - W_FIRST_MAPSIZE));
    case ID_DENSITY: return game_text_entry(347 + (w->index - W_FIRST_DENSITY));
    case ID_AI_LABEL:
    case ID_AI_NUMBER: return game_text_entry(354);
    case ID_TURNS_LABEL:
    case ID_TURNS_NUMBER: return game_text_entry(359);
    case ID_SHARE_LABEL:
    case ID_SHARE_BOX: return game_text_entry(355);
    case ID_ALL_LABEL:
    case ID_ALL_BOX: return game_text_entry(356);
    case ID_NORMAL_LABEL:
    case ID_NORMAL_BOX: return game_text_entry(357);
    case ID_EXPANSION_LABEL:
    case ID_EXPANSION_BOX: return game_text_entry(358);
    default:
      if (id >= ID_RP_FIRST && id <= ID_RP_LAST) {
        std::snprintf(buf, size, game_text_entry(333), race_plural(race), kRpAmounts[id - ID_RP_FIRST]);
        return buf;
      }
      return nullptr;
  }
}

void help_enter_cb(widget* w) {
  war_setup_screen_class* s = self();
  if (!s || !w) return;
  s->show_help(help_text(s, w));
}

void help_leave_cb(widget*) {
  if (war_setup_screen_class* s = self()) s->show_help(nullptr);
}

void press_cb(widget* w) {
  war_setup_screen_class* s = self();
  // Nothing of the screen or the widget is used until the press has been accepted.
  if (!take_button_press(s, w)) return;
  war_setup_record& ws = setup();
  const int race = race_of(w->index);
  const int id = w->user_value;
  switch (id) {
    case ID_RACE:
      // The race leaves the war; its human flag and RP choice stay in the record.
      if (race >= 0) ws.race_present[race] = 0;
      s->redraw_settings();
      break;
    case ID_HUMAN:
      if (race < 0) break;
      ws.race_present[race] = 1;
      ws.human[race] = 1;
      s->redraw_settings();
      // all_human reads the record, so the choice has to be entered before it can be tested. If it
      // would make every race human under expansion, the race is taken out of the war again and
      // the reason is shown.
      if (ws.expansion && all_human()) {
        ws.race_present[race] = 0;
        ws.human[race] = 0;
        s->redraw_settings();
        s->show_help(game_text_entry(429));
      }
      break;
    case ID_COMPUTER:
      if (race < 0) break;
      ws.race_present[race] = 1;
      ws.human[race] = 0;
      s->redraw_settings();
      break;
    case ID_GROUND_TECH:
      ws.ground_tech = w->index - W_FIRST_GROUND_TECH + 1;
      s->redraw_settings();
      break;
    case ID_SPACE_TECH:
      ws.space_tech = w->index - W_FIRST_SPACE_TECH + 1;
      s->redraw_settings();
      break;
    case ID_EXPERIENCE:
      ws.starting_exp = w->index - W_FIRST_EXPERIENCE;
      s->redraw_settings();
      break;
    case ID_DENSITY:
      ws.density = w->index - W_FIRST_DENSITY + 1;
      s->redraw_settings();
      break;
    case ID_MAPSIZE:
      // The first three sizes can be chosen; the other two buttons show a text and leave the
      // setting alone.
      if (w->index - W_FIRST_MAPSIZE < 3) {
        ws.mapsize = w->index - W_FIRST_MAPSIZE + 1;
        s->redraw_settings();
      } else {
        s->show_help(game_text_entry(541));
      }
      break;
    case ID_DIPLOMACY_ON:
      // Both buttons are painted here because redraw_settings draws the mark on the chosen one but
      // does not clear the other.
      draw_over(s, S_DIPLOMACY_MARK, W_DIPLOMACY_ON);
      draw_over(s, S_DIPLOMACY_OFF, W_DIPLOMACY_OFF);
      ws.diplomacy = 1;
      break;
    case ID_DIPLOMACY_OFF:
      draw_over(s, S_DIPLOMACY_ON, W_DIPLOMACY_ON);
      draw_over(s, S_DIPLOMACY_MARK, W_DIPLOMACY_OFF);
      ws.diplomacy = 0;
      break;
    case ID_SHARE_BOX:
    case ID_ALL_BOX:
      ws.genocide = id == ID_ALL_BOX ? 1 : 0;
      s->redraw_settings();
      break;
    case ID_NORMAL_BOX:
      ws.expansion = 0;
      s->redraw_settings();
      break;
    case ID_EXPANSION_BOX:
      // The same rule as at the human buttons, met from the other side: expansion needs at least
      // one race that is absent or played by the computer.
      if (all_human()) {
        s->show_help(game_text_entry(428));
      } else {
        ws.expansion = 1;
        s->redraw_settings();
      }
      break;
    case ID_AI_PLUS:
    case ID_TURNS_PLUS:
    case ID_AI_MINUS:
    case ID_TURNS_MINUS:
    case ID_BEGIN:
    case ID_BATTLES:
    case ID_NETWORK:
      // The press gives the pushed-in look and arms the widget; the action waits for the release.
      draw_over(s,
                id == ID_AI_PLUS || id == ID_TURNS_PLUS     ? S_PLUS_PRESSED
                : id == ID_AI_MINUS || id == ID_TURNS_MINUS ? S_MINUS_PRESSED
                                                            : S_BUTTON_PRESSED,
                w->index);
      arm_release(s, w, release_action);
      break;
    default:
      if (id >= ID_RP_FIRST && id <= ID_RP_LAST && race >= 0) {
        // Buttons 1000 to 1003 are stored as 1 to 4, the range clamp_war_setup accepts.
        ws.RP[race] = static_cast<uint16_t>(id - ID_RP_FIRST + 1);
        s->redraw_settings();
      }
      break;
  }
  refresh_screen();
}

// Set on the background widget alone; what runs is the action press_cb armed for the pressed
// button.
void release_cb(widget* w) { run_armed_release(self(), w, 3625); }

}  // namespace

void clamp_war_setup() {
  war_setup_record& w = setup();
  set_if_outside(w.ground_turns, 5, 50, 15);
  set_if_outside(w.reserved2, 1, 25, 10);
  set_if_outside(w.reserved1, 1, 25, 10);
  set_if_outside(w.genocide, 0, 1, 1);
  set_if_outside(w.expansion, 0, 1, 1);
  set_if_outside(w.diplomacy, 0, 1, 1);
  set_if_outside(w.random_ai_players, 0, 6, 0);
  set_if_outside(w.ground_tech, 1, 4, 1);
  set_if_outside(w.space_tech, 1, 6, 1);
  set_if_outside(w.starting_exp, 0, 4, 1);
  set_if_outside(w.mapsize, 1, 5, 1);
  set_if_outside(w.density, 1, 5, 1);
  for (int r = 0; r < NUM_RACES; ++r) {
    // The flags are brought to 0 or 1, since active_players and the drawing treat each nonzero
    // value as set.
    if (w.race_present[r] > 1) w.race_present[r] = 1;
    if (w.human[r] > 1) w.human[r] = 1;
    if (w.RP[r] < 1 || w.RP[r] > 4) w.RP[r] = 4;
  }
}

// Turns the setup record into a running war. The order matters: what must survive is copied out
// first, then the world is built, then the kept data, meetings, home planets and human count are
// worked out from the new player slots. It also runs without a setup screen, whose help line is
// cleared only if it exists.
void begin_war() {
  show_owner_line(-1, "", 0);
  if (war_setup_screen_class* s = self()) s->form[W_HELP].text = nullptr;

  int local_race = -1;
  if (valid_slot(game_state.local_net_slot)) {
    // The race is remembered because the local player's slot number can differ in the new war; it
    // is looked up again by race further down.
    local_race = players[game_state.local_net_slot].race;
    game_state.custom_war = 1;
    // Records of a running world are freed by the world reset, never dropped here.
    if (game_state.option_bits & OPT_WORLD_EMPTY)
      for (int p = 0; p < MAX_PLANETS; ++p) planet_maps[p] = map_record{};
  }

  // A size outside 1 to 5 falls back to 1, so the stem table is not read out of bounds.
  const int size = setup().mapsize >= 1 && setup().mapsize <= 5 ? setup().mapsize : 1;
  char folder[32];
  // Size 3 with the number 2 drawn gives "warbig2".
  std::snprintf(folder, sizeof folder, "%s%d", kMapStems[size - 1], random_range(1, 4));

  // Network players keep their connection and name on their race's new slot.
  struct kept_player {
    int32_t network_a, network_b;
    char name[24];
  };
  // Filled before start_custom_war and written back after make_random_war, so it must be a real
  // copy, name included.
  kept_player kept[MAX_PLAYERS] = {};
  bool any_kept[MAX_PLAYERS] = {};
  for (int p = 0; p < MAX_PLAYERS; ++p)
    if (players[p].network_a && players[p].network_b) {
      kept[p] = {players[p].network_a, players[p].network_b, {}};
      std::snprintf(kept[p].name, sizeof kept[p].name, "%s", players[p].name);
      any_kept[p] = true;
    }
  start_custom_war(folder);
  make_random_war();
  for (int s = 0; s < MAX_PLAYERS && s < NUM_RACES; ++s) {
    if (!any_kept[s]) continue;
    const int slot = race_slot[s];
    // A race without a slot among the new war's players gets nothing back.
    if (slot < 0 || slot >= num_players) continue;
    players[slot].network_a = kept[s].network_a;
    players[slot].network_b = kept[s].network_b;
    std::snprintf(players[slot].name, sizeof players[slot].name, "%s", kept[s].name);
  }
  if (local_race >= 0)
    for (int p = 0; p < num_players; ++p)
      if (players[p].race == local_race) {
        game_state.local_net_slot = p;
        break;
      }

  for (int p = 0; p < num_players; ++p) meet_all_players(p);
  assign_city_names(0);
  for (int p = 0; p < num_players; ++p)
    if (players[p].planets != nullptr) players[p].home_planet = players[p].planets->planet_index;
  for (int p = 0; p < num_planet_maps && p < MAX_PLANETS; ++p) planet_maps[p].flags &= ~1u;

  // Counted on the finished player list, after the war is made. Two or more humans turn the
  // hotseat bit on, and none at all marks the game as one without humans.
  int humans = 0;
  for (int p = 0; p < num_players; ++p) humans += players[p].human ? 1 : 0;
  // The handover between local humans belongs to this war alone.
  game_state.option_bits &= ~OPT_HOTSEAT;
  if (humans >= 2) game_state.option_bits |= OPT_HOTSEAT;
  set_game_without_humans(humans == 0);

  init_view_positions();
  game_state.space_state = TC_SPACE_INIT;
  next_state = MS_PLAY;
  state_changed = 1;
  select_cursor(0);
  refresh_screen();
}

// ---- The screen --------------------------------------------------------------------

void war_setup_screen_class::show_help(const char* text) {
  // The pointer is stored, not the text, so the caller's string must outlive the display. Null
  // leaves the line without text.
  form[W_HELP].text = text;
  redraw(this, W_HELP);
  refresh_screen();
}

void war_setup_screen_class::screen_build() {
  shapes = load_shape_table(kWarShapes);
  // An RP value of 0 takes the race out of the war. This has to come before the clamp in
  // screen_show, which would raise the 0 to 4 and leave the race present.
  for (int r = 0; r < NUM_RACES; ++r)
    if (setup().RP[r] < 1) {
      setup().RP[r] = 1;
      setup().race_present[r] = 0;
    }
  form = form_alloc(W_COUNT);
  widget* f = form;
  const char* path = kWarShapes;
  f[W_BACKGROUND].at(0, 0).picture(path, 0).release(release_cb);
  f[W_HELP].at(58, 452).picture(path, 35).with_text(label_font, nullptr, 0, 5, 4);
  f[W_BEGIN].at(529, 405).picture(path, 26).id(ID_BEGIN);
  f[W_BATTLES].at(307, 406).picture(path, 23).id(ID_BATTLES);
  f[W_DIPLOMACY_ON].at(297, 282).picture(path, 28).id(ID_DIPLOMACY_ON);
  f[W_DIPLOMACY_OFF].at(376, 282).picture(path, 29).id(ID_DIPLOMACY_OFF);
  f[6].at(339, 281).picture(path, 27).id(ID_DIPLOMACY_LABEL);
  f[W_AI_LABEL].at(317, 334).picture(path, 30).id(ID_AI_LABEL);
  f[W_AI_PLUS].placed(PLACE_OFFSET, W_AI_LABEL, 30, 2).picture(path, 10).id(ID_AI_PLUS);
  f[W_AI_MINUS].placed(PLACE_BELOW, W_AI_PLUS, 0, 7).picture(path, 15).id(ID_AI_MINUS);
  f[W_AI_NUMBER].placed(PLACE_RIGHT, W_AI_PLUS, 7, 5).picture(path, 12).id(ID_AI_NUMBER);
  f[W_AI_NUMBER].with_text(label_font, ai_players_text, 0, 5, 3);
  // Areas without a picture react to the mouse over things already drawn in the background.
  f[11].at(460, 42).area(72, 31).id(ID_TURNS_LABEL);
  f[W_TURNS_FRAME].at(535, 44).picture(path, 8).id(ID_TURNS_LABEL);
  f[W_TURNS_PLUS].placed(PLACE_OFFSET, W_TURNS_FRAME, 2, 2).picture(path, 10).id(ID_TURNS_PLUS);
  f[W_TURNS_MINUS].placed(PLACE_BELOW, W_TURNS_PLUS, 0, 7).picture(path, 15).id(ID_TURNS_MINUS);
  f[W_TURNS_NUMBER].placed(PLACE_RIGHT, W_TURNS_PLUS, 7, 5).picture(path, 12).id(ID_TURNS_NUMBER);
  f[W_TURNS_NUMBER].with_text(label_font, ground_turns_text, 0, 2, 3);
  f[16].at(306, 227).area(28, 22).id(ID_SHARE_LABEL);
  f[17].at(371, 227).area(28, 22).id(ID_ALL_LABEL);
  f[18].at(306, 171).area(28, 22).id(ID_EXPANSION_LABEL);
  f[19].at(371, 171).area(28, 22).id(ID_NORMAL_LABEL);
  // redraw_settings paints the boxes and ticks at these same coordinates as plain numbers, so both
  // places must be changed together.
  f[20].at(337, 232).area(13, 13).id(ID_SHARE_BOX);
  f[21].at(354, 232).area(13, 13).id(ID_ALL_BOX);
  f[22].at(337, 176).area(13, 13).id(ID_EXPANSION_BOX);
  f[23].at(354, 176).area(13, 13).id(ID_NORMAL_BOX);
  // The five rows of choices: the row picture, its first button, how many
  // buttons and their id.
  struct row_spec {
    int row, first, buttons, id;
  };
  f[W_DENSITY_LABEL].at(319, 40).picture(path, 20).id(20);
  f[W_DENSITY_ROW].placed(PLACE_BELOW, W_DENSITY_LABEL, 0, 0).picture(path, 2);
  f[W_MAPSIZE_LABEL].placed(PLACE_BELOW, W_DENSITY_ROW, 0, 15).picture(path, 21).id(21);
  f[W_MAPSIZE_ROW].placed(PLACE_BELOW, W_MAPSIZE_LABEL, 0, 0).picture(path, 2);
  f[W_EXPERIENCE_LABEL].at(463, 310).picture(path, 33).id(33);
  f[W_EXPERIENCE_ROW].placed(PLACE_BELOW, W_EXPERIENCE_LABEL, 0, 0).picture(path, 2);
  f[W_SPACE_TECH_LABEL].at(473, 120).picture(path, 32).id(32);
  // The offset is passed as 16 unsigned bits, so -17 travels as 65519.
  f[W_SPACE_TECH_ROW].placed(PLACE_BELOW, W_SPACE_TECH_LABEL, static_cast<uint16_t>(-17), 10).picture(path, 18);
  f[W_GROUND_TECH_LABEL].at(473, 215).picture(path, 31).id(31);
  f[W_GROUND_TECH_ROW].placed(PLACE_BELOW, W_GROUND_TECH_LABEL, static_cast<uint16_t>(-2), 10).picture(path, 3);
  const row_spec rows[5] = {
      {W_DENSITY_ROW, W_FIRST_DENSITY, 5, ID_DENSITY},
      {W_MAPSIZE_ROW, W_FIRST_MAPSIZE, 5, ID_MAPSIZE},
      {W_EXPERIENCE_ROW, W_FIRST_EXPERIENCE, 5, ID_EXPERIENCE},
      {W_SPACE_TECH_ROW, W_FIRST_SPACE_TECH, 6, ID_SPACE_TECH},
      {W_GROUND_TECH_ROW, W_FIRST_GROUND_TECH, 4, ID_GROUND_TECH},
  };
  // Buttons are 14 wide and start 2 left of the row: the third covers 26 to 39 from the row's
  // edge, and the marker for value 3 is drawn at 29, inside it.
  for (const row_spec& r : rows)
    for (int i = 0; i < r.buttons; ++i)
      f[r.first + i].placed(PLACE_OFFSET, r.row, static_cast<uint16_t>(-2 + 14 * i), 0).area(14, 12).id(r.id);
  // The races.
  for (int r = 0; r < NUM_RACES; ++r) {
    // The first race has a fixed place and each later one hangs below the one before, so moving
    // the first moves the whole column. The RP rows are chained the same way.
    if (r == 0)
      f[race_button(r)].at(61, 33);
    else
      f[race_button(r)].placed(PLACE_BELOW, race_button(r - 1), 0, 7);
    f[race_button(r)].picture(path, 6).id(ID_RACE);
    f[human_button(r)].placed(PLACE_RIGHT, race_button(r), 5, static_cast<uint16_t>(-2)).picture(path, 13).id(ID_HUMAN);
    f[computer_button(r)].placed(PLACE_BELOW, human_button(r), 0, 2).picture(path, 5).id(ID_COMPUTER);
    if (r == 0)
      f[rp_row(r)].at(176, 67);
    else
      f[rp_row(r)].placed(PLACE_BELOW, rp_row(r - 1), 0, 40);
    f[rp_row(r)].picture(path, 3);
    for (int j = 0; j < 4; ++j)
      f[rp_row(r) + 1 + j].placed(PLACE_OFFSET, rp_row(r), static_cast<uint16_t>(-2 + 14 * j), 0).area(14, 12).id(ID_RP_FIRST + j);
  }
  // Callbacks: + and - press only; labels help only; the rest all three.
  for (int i = 1; i < W_COUNT; ++i) {
    widget& w = f[i];
    w.no_fill();
    // Row pictures and the help line have no id and so get no callbacks; the buttons lying on the
    // rows take the mouse instead.
    if (w.user_value == 0) continue;
    const bool press_only = i == W_AI_PLUS || i == W_AI_MINUS || i == W_TURNS_PLUS || i == W_TURNS_MINUS;
    // Indices 10 to 12 and 15 to 19 are the number fields, the turns label and frame, and the four
    // labels beside the boxes.
    const bool help_only = i == 6 || i == W_AI_LABEL || (i >= 10 && i <= 12) || (i >= 15 && i <= 19) ||
                           i == W_DENSITY_LABEL || i == W_MAPSIZE_LABEL || i == W_EXPERIENCE_LABEL ||
                           i == W_SPACE_TECH_LABEL || i == W_GROUND_TECH_LABEL;
    if (!help_only) w.press(press_cb);
    if (!press_only) w.enter(help_enter_cb).leave(help_leave_cb);
  }
  widget_count = W_COUNT;
  fill_numbers(this);
}

void war_setup_screen_class::screen_show() {
  music_select_list(&music, 4);
  // Must precede the drawing, since a value out of range would put a marker outside its row. The
  // number texts are refilled afterwards because the clamp may have changed them.
  clamp_war_setup();
  fill_numbers(this);
  animation_timers_stop();
  show_form(form, widget_count, 0, 0);
  // The marks are not part of the form, so they are painted after show_form has drawn it.
  redraw_settings();
  refresh_screen();
  current_screen = this;
}

void war_setup_screen_class::redraw_settings() {
  const war_setup_record& ws = setup();
  // Draws the chosen side's mark only; press_cb restores the other button when the choice changes.
  draw_over(this, S_DIPLOMACY_MARK, ws.diplomacy ? W_DIPLOMACY_ON : W_DIPLOMACY_OFF);
  for (int r = 0; r < NUM_RACES; ++r) {
    const widget& b = form[race_button(r)];
    // Each button or row is redrawn before its mark, which wipes the mark of the earlier choice.
    redraw(this, b.index);
    draw_emblem_centered(panel_rect{b.x + 3, b.y + 10, b.x + b.w, b.y + b.h}, r, 2);
    const widget& row = form[rp_row(r)];
    redraw(this, row.index);
    // The stored value is checked again for drawing, with 1 in place of an outside one; the record
    // is not changed.
    const int rp = ws.RP[r] >= 1 && ws.RP[r] <= 4 ? ws.RP[r] : 1;
    draw_at(this, S_MARKER, row.x + 1 + 14 * (rp - 1), row.y);
    redraw(this, human_button(r));
    redraw(this, computer_button(r));
    // An absent race has both buttons redrawn and neither marked.
    if (ws.race_present[r]) draw_over(this, S_PLAYER_MARK, ws.human[r] ? human_button(r) : computer_button(r));
  }
  auto marker = [&](int row_index, int offset) {
    const widget& row = form[row_index];
    redraw(this, row_index);
    draw_at(this, S_MARKER, row.x + offset, row.y);
  };
  // Level 3 puts the marker at 1 + 14 * 2 = 29 from the row's left edge.
  marker(W_GROUND_TECH_ROW, 1 + 14 * (ws.ground_tech - 1));
  marker(W_SPACE_TECH_ROW, 1 + 14 * (ws.space_tech - 1));
  marker(W_MAPSIZE_ROW, 1 + 14 * (ws.mapsize - 1));
  marker(W_DENSITY_ROW, 1 + 14 * (ws.density - 1));
  // Experience starts at 0, so nothing is subtracted, and its marker stands one pixel further left
  // than in the other rows.
  marker(W_EXPERIENCE_ROW, 14 * ws.starting_exp);
  // The empty boxes cover the old ticks, so they come before the new ones.
  draw_at(this, S_BOX, 337, 176);
  draw_at(this, S_BOX, 354, 176);
  draw_at(this, S_BOX, 337, 232);
  draw_at(this, S_BOX, 354, 232);
  // The set value is on the left for expansion and on the right for genocide: expansion 1 ticks x
  // 337, genocide 1 ticks x 354.
  draw_at(this, S_TICK, ws.expansion ? 337 : 354, 176);
  draw_at(this, S_TICK, ws.genocide ? 354 : 337, 232);
}
