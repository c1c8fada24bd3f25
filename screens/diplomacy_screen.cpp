/*
 * Builds one form with a status line, a message log and six race panels, fills the panels from the
 * races the viewer has met, and turns button presses into RP offers and gifts. A press callback
 * draws the pressed shape and stores an action, which the background's release callback then runs.
 * Offers, texts and the race of each panel live in the screen object; helpers rewrite a buffer,
 * redraw the widget that shows it and present the result with refresh_screen. Markers and log
 * lines are drawn on top of the form, so they have to be drawn again after the widgets beneath
 * them.
 */
#include "screens/diplomacy_screen.h"

#include <cmath>
#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "rules/relations.h"
#include "screens/armed_release.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/game_rules.h"
#include "world/map.h"

namespace {

constexpr const char* kMarkerShapes = "shapes\\diplom.shp";

enum : int {
  W_BACKGROUND = 0,
  W_STATUS = 1,
  W_OLDER = 2,
  W_NEWER = 3,
  W_EXIT = 4,
  W_LOG = 5,
  W_FIRST_PANEL = 6,
  // Each panel takes eleven widgets, the seven named parts and four hover areas, so six panels end
  // at 6 + 66 = 72.
  W_COUNT = 6 + 11 * kDiplomacyPanels,
  W_CAPACITY = 106,
};
// Widgets of a panel, from its first.
constexpr int P_PANEL = 0, P_AMOUNT = 1, P_PLUS = 2, P_MINUS = 3, P_SEND = 4, P_LINE = 5, P_EMBLEM = 6;
// Older and newer share the values 1 and -1 with a panel's plus and minus buttons; the callbacks
// bound to each widget keep them apart.
enum : int { ID_OLDER = 1, ID_NEWER = -1, ID_EXIT = 8 };
enum : int { S_PRESSED = 17, S_OLDER_PRESSED = 27, S_NEWER_PRESSED = 31, S_PLUS_PRESSED = 67, S_MINUS_PRESSED = 74 };
constexpr int S_NO_EMBLEM = 71;
// Shape numbers indexed by race; screen_show puts one into the panel's emblem widget.
constexpr int kEmblems[7] = {54, 48, 46, 53, 50, 52, 47};

diplomacy_screen_class* self() { return static_cast<diplomacy_screen_class*>(diplomacy_screen); }

// Panel 2's send button, for example, is widget 6 + 22 + 4 = 32.
int panel_widget(int s, int part) { return W_FIRST_PANEL + 11 * s + part; }

// The panel a panel widget belongs to (check when it is none of them).
int panel_of(const widget* w, int check) {
  // A null widget or an index outside the panels fails the check and gives -1, which callers must
  // test or pass to filled. Widget 32 gives (32 - 6) / 11 = 2.
  const int i = w ? w->index : -1;
  const bool found = i >= W_FIRST_PANEL && i < W_COUNT;
  KV_CHECK(found, check);
  return found ? (i - W_FIRST_PANEL) / 11 : -1;
}

// Input is ignored while the idle pump runs, and in a network game unless it is the local side's
// turn. The callbacks ask this before touching the screen.
bool busy() {
  return in_idle_pump || ((game_state.option_bits & OPT_NETWORK) && !(game_state.option_bits2 & OPT2_NET_LOCAL_TURN));
}

// Draws into the viewport only; the caller presents it with refresh_screen.
void redraw(diplomacy_screen_class* s, int index) { draw_widget(s->form, index, s->widget_count); }

int viewer_rp(const diplomacy_screen_class* s) {
  const int slot = s->viewer_slot();
  return slot >= 0 ? players[slot].rp : 0;
}
// Gives a reference so that callers can change the offer in place. With no valid viewer or panel
// it gives a shared dummy, set to 0 on each such call, so a write there never reaches a real
// offer.
int32_t& offer_of(diplomacy_screen_class* s, int panel) {
  static int32_t none = 0;
  const int v = s->viewer_race();
  if (v < 0 || v >= NUM_RACES || panel < 0 || panel >= kDiplomacyPanels) return none = 0;
  return s->offers[v][panel];
}
// A race of -1 marks a blank panel. screen_show fills panels from 0 without gaps, so loops may
// stop at the first blank one.
bool filled(const diplomacy_screen_class* s, int panel) {
  return panel >= 0 && panel < kDiplomacyPanels && s->slot_races[panel] >= 0;
}

// The status widget was given this buffer in screen_build, so copying the text and redrawing the
// widget is enough. Null clears the line, and long text is cut to the buffer.
void set_status(diplomacy_screen_class* s, const char* text) {
  std::snprintf(s->status_line, sizeof s->status_line, "%s", text ? text : "");
  redraw(s, W_STATUS);
  refresh_screen();
}
void status_rp(diplomacy_screen_class* s) {
  char text[96];
  std::snprintf(text, sizeof text, game_text_entry(383), viewer_rp(s));
  set_status(s, text);
}
// The line widgets of all filled panels point at the one slot_line buffer; only this panel's
// widget is redrawn with the new text.
void set_panel_line(diplomacy_screen_class* s, int panel, const char* text) {
  std::snprintf(s->slot_line, sizeof s->slot_line, "%s", text ? text : "");
  redraw(s, panel_widget(panel, P_LINE));
  refresh_screen();
}

// The panel picture comes first because the other parts lie on it. Callers draw the markers again
// afterwards.
void redraw_offer(diplomacy_screen_class* s, int panel) {
  format_offer(s->offer_texts[panel], offer_of(s, panel));
  for (int part : {P_PANEL, P_AMOUNT, P_PLUS, P_MINUS, P_SEND, P_LINE, P_EMBLEM}) redraw(s, panel_widget(panel, part));
}

// ---- Help lines ---------------------------------------------------------------------------

void adjust_help(diplomacy_screen_class* s, const widget* w) {
  const int panel = panel_of(w, 3791);
  if (panel < 0) return;
  status_rp(s);
  const int offer = offer_of(s, panel);
  const char* line;
  // Minus has a hint only when there is something to take off. Plus chooses by whether the RP
  // cover one more step: with 350 RP and an offer of 300, 400 is out of reach and text 385
  // appears.
  if (w->user_value == -1)
    line = offer > 0 ? game_text_entry(386) : "";
  else
    line = viewer_rp(s) < offer + 100 ? game_text_entry(385) : game_text_entry(384);
  set_panel_line(s, panel, filled(s, panel) ? line : "");
}

void send_help(diplomacy_screen_class* s, const widget* w) {
  const int panel = panel_of(w, 3792);
  if (panel < 0) return;
  char text[96] = "";
  if (filled(s, panel)) {
    // An offer already set, or RP for at least one step of 100, gives the line naming the race;
    // otherwise it is the same text 385 that plus shows.
    if (offer_of(s, panel) != 0 || viewer_rp(s) > 99)
      std::snprintf(text, sizeof text, game_text_entry(240), race_plural(s->slot_races[panel]));
    else
      std::snprintf(text, sizeof text, "%s", game_text_entry(385));
  }
  set_panel_line(s, panel, text);
  status_rp(s);
}

void adjust_enter_cb(widget* w) {
  diplomacy_screen_class* s = self();
  if (!busy() && s && w) adjust_help(s, w);
}
void send_enter_cb(widget* w) {
  diplomacy_screen_class* s = self();
  if (!busy() && s && w) send_help(s, w);
}
// Clears both the panel's own line and the status line, since entering a button wrote to both.
void panel_leave_cb(widget* w) {
  diplomacy_screen_class* s = self();
  if (busy() || !s || !w) return;
  const int panel = panel_of(w, 3793);
  if (panel >= 0) set_panel_line(s, panel, "");
  set_status(s, "");
}

void help_enter_cb(widget* w) {
  diplomacy_screen_class* s = self();
  if (busy() || !s || !w) return;
  const int id = w->user_value;
  char text[96] = "";
  if (id == ID_OLDER || id == ID_NEWER || id == ID_EXIT) {
    std::snprintf(text, sizeof text, "%s", game_text_entry(id == ID_OLDER ? 364 : id == ID_NEWER ? 365 : 367));
  } else if (id >= 5000 && id < 9000) {
    // The hover areas carry 1000 * kind + panel, so 8002 is kind 8 on panel 2. Blank panels leave
    // the status line as it is.
    const int panel = id % 1000;
    if (!filled(s, panel)) return;
    const int kind = id / 1000;
    if (kind == 5 || kind == 6 || kind == 7) {
      std::snprintf(text, sizeof text, "%s", game_text_entry(kind == 5 ? 493 : kind == 6 ? 495 : 494));
    } else {
      const int race = s->slot_races[panel];
      const diplomacy_cell& c = relation_cell(race, s->viewer_race());
      // The first flag that holds decides: war before alliance, alliance before low attitude, and
      // 499 when none is set.
      const int e = c.at_war ? 498 : c.allied ? 496 : c.low_attitude ? 497 : 499;
      std::snprintf(text, sizeof text, game_text_entry(e), race_plural(race));
    }
  }
  set_status(s, text);
}
void help_leave_cb(widget*) {
  diplomacy_screen_class* s = self();
  if (!busy() && s) set_status(s, "");
}

// ---- Actions ------------------------------------------------------------------------------

void adjust_action(diplomacy_screen_class* s, widget* w) {
  const int panel = panel_of(w, 3791);
  if (panel < 0) return;
  int32_t& offer = offer_of(s, panel);
  const int rp = viewer_rp(s);
  const int next = offer + (w->user_value == 1 ? 100 : -100);
  // The cap applies to minus as well as plus and rounds down to whole hundreds. With 350 RP, plus
  // on 300 stays at 300; with 150 RP, minus on 300 wants 200 and gets 100. Minus on 0 stays at 0.
  if (rp < next)
    offer = rp / 100 * 100;
  else
    offer = next < 0 ? 0 : next;
  // Redrawing the panel also removes the pressed shape, but covers the markers, which therefore
  // follow.
  redraw_offer(s, panel);
  adjust_help(s, w);
  s->draw_markers();
  refresh_screen();
}

void send_action(diplomacy_screen_class* s, widget* w) {
  const int panel = panel_of(w, 3792);
  if (panel < 0 || !filled(s, panel)) return;
  const int viewer = s->viewer_race();
  const int receiver = s->slot_races[panel];
  // Stays 0 unless transfer_rp reports an amount, and then no message is logged.
  int paid = 0;
  if (offer_of(s, panel) > 0) transfer_rp(viewer, receiver, offer_of(s, panel), &paid);
  const int rp = viewer_rp(s);
  // The gift lowers what the viewer can still afford, so every panel's offer is cut to the
  // remaining RP. With 500 RP and two offers of 300, sending one in full leaves 200 and both
  // offers drop to 200; the sent offer is not cleared otherwise.
  for (int k = 0; k < kDiplomacyPanels && filled(s, k); ++k)
    if (offer_of(s, k) > rp) {
      offer_of(s, k) = rp / 100 * 100;
      redraw_offer(s, k);
    }
  status_rp(s);
  s->draw_markers();
  const int slot = s->viewer_slot();
  if (paid > 0 && slot >= 0) {
    char line[128];
    // Serial and round are stored counting from 0 and shown from 1. The serial moves on only after
    // the line is written.
    std::snprintf(line, sizeof line, game_text_entry(237), players[slot].message_serial + 1, space_map.round_counter + 1, paid,
                  race_plural(receiver));
    add_player_message(line, 0);
    ++players[slot].message_serial;
    s->draw_log(0);
  }
  send_help(s, w);
  // Draws the button's normal picture over the pressed shape.
  redraw(s, w->index);
  refresh_screen();
}

void scroll_action(diplomacy_screen_class* s, widget* w) {
  const int slot = s->viewer_slot();
  if (slot >= 0) {
    player& p = players[slot];
    if (w->user_value == ID_OLDER) {
      if (p.first_message_shown > 0) --p.first_message_shown;
    } else if (p.first_message_shown + 1 <= p.message_count - MESSAGE_LINES_SHOWN) {
      ++p.first_message_shown;
    }
  }
  redraw(s, w->index);
  s->draw_log(1);
}

void close_action(diplomacy_screen_class* s, widget*) { s->screen_close(); }

// Only arms the button: the action runs later, from release_cb. Returning early leaves no pressed
// shape and stores no action.
void press_cb(widget* w) {
  diplomacy_screen_class* s = self();
  if (busy() || !s || !w) return;
  int shape;
  void (*action)(diplomacy_screen_class*, widget*);
  // Folds all six panels onto the first one's indexes so one case serves them all: widget 32
  // becomes 6 + 26 % 11 = 10, which is the send case.
  switch (w->index < W_FIRST_PANEL ? w->index : W_FIRST_PANEL + (w->index - W_FIRST_PANEL) % 11) {
    case W_OLDER: shape = S_OLDER_PRESSED, action = scroll_action; break;
    case W_NEWER: shape = S_NEWER_PRESSED, action = scroll_action; break;
    case W_EXIT: shape = S_PRESSED, action = close_action; break;
    case W_FIRST_PANEL + P_PLUS:
    case W_FIRST_PANEL + P_MINUS: {
      if (!filled(s, panel_of(w, 3791))) return;
      shape = w->user_value == 1 ? S_PLUS_PRESSED : S_MINUS_PRESSED;
      action = adjust_action;
      break;
    }
    case W_FIRST_PANEL + P_SEND: {
      const int panel = panel_of(w, 3792);
      const int offer = offer_of(s, panel);
      // Nothing is armed for a blank panel, a zero offer or one the viewer cannot pay in full.
      if (!filled(s, panel) || offer == 0 || offer > viewer_rp(s)) return;
      shape = S_PRESSED, action = send_action;
      break;
    }
    default: return;
  }
  sound_click();
  // The pressed shape is painted over the widget without changing its picture, so a plain redraw
  // restores it.
  draw_shape(&screen_viewport, s->shapes, shape, w->x, w->y);
  refresh_screen();
  s->pressed_button = w;
  s->release_action = action;
}

void release_cb(widget*) {
  if (!busy()) run_armed_release(self());
}

}  // namespace

// 300 gives "300", 1000 gives "1.0K" and 1500 gives "1.5K"; smaller numbers are padded to three
// places.
void format_offer(char (&text)[kOfferTextSize], int offer) {
  if (offer >= 1000)
    std::snprintf(text, sizeof text, "%3.1fK", offer / 1000.0);
  else
    std::snprintf(text, sizeof text, "%3.0f", static_cast<double>(offer));
}

// Gives -1 unless the slot lies within both the players in play and the array, so any result from
// 0 up can index players.
int diplomacy_screen_class::viewer_slot() const {
  const int slot = map_current_player(current_map);
  return slot >= 0 && slot < num_players && slot < MAX_PLAYERS ? slot : -1;
}

int diplomacy_screen_class::viewer_race() const {
  const int slot = viewer_slot();
  const int race = slot >= 0 ? players[slot].race : -1;
  return race >= 0 && race < NUM_RACES ? race : -1;
}

void diplomacy_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  markers = load_shape_table(kMarkerShapes);
  // Every offer starts at 300 RP for each viewing race. Only this step sets them all, so closing
  // and showing the screen again keeps what was chosen.
  for (auto& row : offers)
    for (int32_t& o : row) o = 300;
  for (auto& t : offer_texts) format_offer(t, 300);
  for (int32_t& r : slot_races) r = -1;
  static_assert(W_COUNT <= W_CAPACITY);
  form = form_alloc(W_CAPACITY);
  widget* f = form;
  const char* p = kScreenShapes;
  f[W_BACKGROUND].at(0, 0).picture(p, 0).release(release_cb);
  f[W_STATUS].placed(PLACE_OFFSET, W_BACKGROUND, 20, 443).picture(p, 76).with_text(label_font, status_line, 0, 4, 4);
  f[W_OLDER].at(573, 313).picture(p, 28).id(ID_OLDER).press(press_cb).enter(help_enter_cb).leave(help_leave_cb);
  f[W_NEWER].at(573, 372).picture(p, 32).id(ID_NEWER).press(press_cb).enter(help_enter_cb).leave(help_leave_cb);
  f[W_EXIT].at(560, 400).picture(p, 8).id(ID_EXIT).press(press_cb).enter(help_enter_cb).leave(help_leave_cb);
  f[W_LOG].at(23, 307).picture(p, 77).id(77);
  for (int s = 0; s < kDiplomacyPanels; ++s) {
    const int n = panel_widget(s, 0);
    // Panels 0 to 2 form the upper row and 3 to 5 the lower, each placed from a neighbour.
    // draw_markers uses fixed steps of 210 across and 147 down, so a change of these gaps has to
    // be matched there.
    if (s == 0)
      f[n].at(17, 10);
    else if (s == 3)
      f[n].placed(PLACE_BELOW, panel_widget(0, 0), 0, 7);
    else
      f[n].placed(PLACE_RIGHT, panel_widget(s - 1, 0), 26, 0);
    f[n].picture(p, 65);
    f[n + P_AMOUNT].placed(PLACE_OFFSET, n, 14, 17).picture(p, 68).with_text(label_font, offer_texts[s], 0, 3, 12);
    // The id is the direction of the step, which adjust_action and adjust_help read from
    // user_value.
    f[n + P_PLUS].placed(PLACE_RIGHT, n + P_AMOUNT, 7, static_cast<uint16_t>(-7)).picture(p, 73).id(1);
    f[n + P_MINUS].placed(PLACE_RIGHT, n + P_AMOUNT, 7, 16).picture(p, 69).id(-1);
    for (int part : {P_PLUS, P_MINUS}) f[n + part].press(press_cb).enter(adjust_enter_cb).leave(panel_leave_cb);
    f[n + P_SEND].placed(PLACE_OFFSET, n, 8, 64).picture(p, 36).id(s).press(press_cb).enter(send_enter_cb);
    f[n + P_SEND].leave(panel_leave_cb);
    // Starts without text; screen_show binds slot_line for filled panels only.
    f[n + P_LINE].placed(PLACE_OFFSET, n, 0, 118).picture(p, 75).id(s).with_text(label_font, nullptr, 0, 5, 4);
    f[n + P_EMBLEM].placed(PLACE_OFFSET, n, 128, 7).picture(p, S_NO_EMBLEM).id(s);
    // Offsets and sizes of the four hover areas inside the panel. Their order fixes the ids, 5000
    // for the first up to 8000 for the last, that help_enter_cb decodes.
    const int spots[4][4] = {{100, 28, 22, 22}, {137, 91, 22, 22}, {62, 91, 22, 22}, {85, 50, 51, 63}};
    for (int k = 0; k < 4; ++k)
      f[n + 7 + k].placed(PLACE_OFFSET, n, spots[k][0], spots[k][1]).area(spots[k][2], spots[k][3]);
    for (int k = 0; k < 4; ++k) f[n + 7 + k].id(5000 + 1000 * k + s).enter(help_enter_cb).leave(help_leave_cb);
  }
  for (int i = 1; i < W_COUNT; ++i) f[i].no_fill();
  widget_count = W_COUNT;
}

void diplomacy_screen_class::screen_show() {
  animation_timers_stop();
  const int viewer = viewer_slot();
  int filled_panels = 0;
  for (int p = 0; p < num_players && p < MAX_PLAYERS && filled_panels < kDiplomacyPanels; ++p) {
    if (p == viewer || players[p].out) continue;
    const int race = players[p].race;
    if (race < 0 || race >= NUM_RACES) continue;
    // Has to come before races_met is read below, so that the flag reflects this check.
    the_rules.check_races_met(race);
    const int v = viewer_race();
    if (v < 0 || !game_state.races_met[v][race]) continue;
    slot_races[filled_panels++] = race;
  }
  for (int k = 0; k < kDiplomacyPanels; ++k) {
    widget& emblem = form[panel_widget(k, P_EMBLEM)];
    widget& line = form[panel_widget(k, P_LINE)];
    line.text = nullptr;
    // Everything is set anew for both kinds of panel, because the viewer and the races met may
    // differ from the last time the screen was shown.
    if (k < filled_panels) {
      emblem.shape_num[0] = static_cast<int16_t>(kEmblems[slot_races[k]]);
      format_offer(offer_texts[k], offer_of(this, k));
      line.text = slot_line;
    } else {
      slot_races[k] = -1;
      emblem.shape_num[0] = S_NO_EMBLEM;
      offer_texts[k][0] = 0;
    }
  }
  slot_line[0] = 0;
  status_line[0] = 0;
  // The form goes first, as the log lines and markers are drawn over its pictures.
  show_form(form, widget_count, 0, 0);
  draw_log(0);
  draw_markers();
  refresh_screen();
  current_screen = this;
}

void diplomacy_screen_class::screen_close() {
  text_entry_close();
  // Disarms the pressed button so that no stored action is left when the map returns.
  pressed_button = nullptr;
  release_action = nullptr;
  back_to_map();
}

void diplomacy_screen_class::draw_log(int refresh) {
  // Drawing the log widget first wipes the old lines. With refresh 0 the caller presents the
  // screen itself.
  redraw(this, W_LOG);
  const int slot = viewer_slot();
  if (slot >= 0 && label_font) {
    const player& p = players[slot];
    const widget& log = form[W_LOG];
    const int count = p.message_count < MAX_MESSAGES ? p.message_count : MAX_MESSAGES;
    const int first = p.first_message_shown > 0 ? p.first_message_shown : 0;
    for (int i = 0; i < MESSAGE_LINES_SHOWN && first + i < count; ++i)
      draw_text(&screen_viewport, log.x + 5, log.y + 20 + 12 * i, label_font, p.messages[first + i].c_str(),
                plain_colour_table);
  }
  if (refresh) refresh_screen();
}

void diplomacy_screen_class::draw_markers() {
  const int v = viewer_race();
  if (v < 0) return;
  for (int k = 0; k < kDiplomacyPanels && filled(this, k); ++k) {
    const int race = slot_races[k];
    if (!game_state.races_met[v][race]) continue;
    const diplomacy_cell& c = relation_cell(v, race);
    const int row = k / 3, column = k % 3;
    const int a = c.attitude, r = c.relation;
    // Attitude moves a marker down and relation moves it sideways: in panel 0, attitude 40 and
    // relation 20 give y = 59 + 12 = 71 and x = 117 + 3 = 120.
    const int y = 59 + 147 * row + 31 * a / 100;
    draw_shape(&screen_viewport, markers, 0, 117 + 210 * column + 34 * r / 200, y);
    // Ten RP count as one point of relation, and the result is held between -a and a. With
    // relation 20, attitude 40 and an offer of 300 the sum is 50, cut to 40, so the second marker
    // stands at x = 117 + 6 = 123.
    int projected = r + static_cast<int>(std::trunc(offer_of(this, k) / 10.0));
    if (projected > a) projected = a;
    if (projected < -a) projected = -a;
    draw_shape(&screen_viewport, markers, 1, 117 + 210 * column + 34 * projected / 200, y);
  }
}
