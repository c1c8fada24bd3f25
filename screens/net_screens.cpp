/*
 * Takes the player from choosing a network service to starting a network game. The connection
 * screen works in two phases, services and then sessions. Creating a game leaves from the first
 * phase and joining one from the second, and both hand over to the player set-up screen. There the
 * slots live in the global players table, and OK starts a battle or a war. Press handlers mark and
 * select, and release handlers act. Several widgets share an id, so the handlers read last_widget
 * to tell them apart. Typed names come back through the completions that
 * register_net_screen_entries sets.
 */
#include "screens/net_screens.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/shared_assets.h"
#include "base/idle.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "screens/network_hooks.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/map.h"
#include "world/scenarios.h"

namespace {

// Paints over the widget's place without touching its shape_num, so the mark lasts only until that
// widget is drawn again. The press handlers use this to take a selection mark away.
void draw_at(screen* s, const shape_table* shapes, int shape, const widget& w) {
  (void)s;
  draw_shape(&screen_viewport, shapes, shape, w.x, w.y);
}
// The text entry inside a field, shrunk by left/top 4 and right/bottom 5.
void open_entry_in(const widget& w) {
  // The box holds edges, not a size: a field at x 100 with width 80 gives an entry from x 104 to x
  // 175.
  const viewport box{&back_buffer, w.x + 4, w.y + 4, w.x + w.w - 5, w.y + w.h - 5};
  text_entry_open("", "", 12, &box, label_font, 249, 1);
}
// The text offset that centres the text in the shape (0 before the fonts are read).
int16_t centred(const shape_table* shapes, int shape, const char* text) {
  return static_cast<int16_t>(label_font && text ? centre_text_in_shape(shapes, shape, label_font, text) : 0);
}
// Closes an open text entry; closing completes a game or player name.
void finish_entry() {
  if (entry_open) text_entry_close();
}

// ---- Network connection screen ----------------------------------------------------

enum : int {
  // The values are indices into the form. The six cells fill 8 to 13, so a larger kNetCells would
  // run into C_OK unless the indices after the cells move too.
  C_BACKGROUND = 0,
  C_TITLE = 1,
  C_JOIN = 2,
  C_CREATE = 3,
  C_NAME = 7,
  C_FIRST_CELL = 8,
  C_OK = 14,
  C_CANCEL = 15,
  C_HELP = 16,
  C_COUNT = 17,
};
enum : int { ID_CELL = 21, ID_JOIN_CREATE = 38, ID_JOIN_LABEL = 35, ID_CREATE_LABEL = 39, ID_NAME = 40 };
enum : int { ID_CANCEL = 81, ID_OK = 1000 };
constexpr int S_PRESSED = 55, S_CELL = 21, S_CELL_SELECTED = 31, S_MARKED = 41, S_BUTTON = 38;
constexpr int S_TITLE = 60;

// The casts are unchecked: the globals must hold these very classes or be null. Null stays null,
// which is why callers test the result.
net_connect_screen_class* connect_screen() { return static_cast<net_connect_screen_class*>(net_connect_screen); }
net_players_screen_class* players_screen() { return static_cast<net_players_screen_class*>(net_players_screen); }

// All cells carry ID_CELL, so the cell number is found by comparing widget addresses. The result
// may still be a cell with nothing in it, so callers also compare it with listed.
int cell_of(const screen* s, const widget* w) {
  if (!w) return -1;
  for (int k = 0; k < kNetCells; ++k)
    if (w == &s->form[C_FIRST_CELL + k]) return k;
  return -1;
}

// Dropping the callbacks keeps an unlisted cell from answering the mouse; list_cell puts them back
// for the cells that are filled.
void empty_cells(net_connect_screen_class* s) {
  for (int k = 0; k < kNetCells; ++k) {
    widget& c = s->form[C_FIRST_CELL + k];
    c.shape_num[0] = S_CELL;
    c.text = nullptr;
    c.on_press = c.on_enter = c.on_leave = nullptr;
  }
}

// A name is shown only in the plain cell shape; a service with its own picture gets no text. The
// widget keeps the pointer, not a copy, so name must outlive the call, as the services and
// sessions arrays of the screen do.
void list_cell(net_connect_screen_class* s, int k, const char* name, int shape) {
  widget& c = s->form[C_FIRST_CELL + k];
  c.shape_num[0] = static_cast<int16_t>(shape);
  c.text = shape == S_CELL ? name : nullptr;
  c.text_x = c.text ? centred(s->shapes, S_CELL, name) : 8;
  c.press(widget_press_cb).enter(widget_enter_cb).leave(widget_leave_cb);
}

// Copies the text because the widget keeps pointing at it, cutting it to the 47 characters that
// fit. Nothing is drawn here: the caller draws the title or shows the whole form.
void set_title(net_connect_screen_class* s, const char* text) {
  std::snprintf(s->title_text, sizeof s->title_text, "%s", text);
  widget& t = s->form[C_TITLE];
  t.text = s->title_text;
  t.text_x = centred(s->shapes, S_TITLE, s->title_text);
}

}  // namespace

// The copy lets a caller pass a local buffer, as the search for sessions does. Null empties the
// line.
void net_connect_screen_class::show_help(const char* text) {
  std::snprintf(help_buffer, sizeof help_buffer, "%s", text ? text : "");
  form[C_HELP].text = help_buffer;
  draw_widget(form, C_HELP, widget_count);
  refresh_screen();
}

// The chosen service and the join or create choice survive. listed is not changed either, so it
// counts the old list until screen_show fills the services again.
void net_connect_screen_class::reset_phase() {
  sessions_phase = 0;
  selected_session = -1;
}

// Each placed widget refers to one with a lower index, so a new widget should follow the one it is
// placed against.
void net_connect_screen_class::screen_build() {
  shapes = load_shape_table(kScreen2Shapes);
  form = form_alloc(C_COUNT);
  widget* f = form;
  const char* p = kScreen2Shapes;
  f[C_BACKGROUND].at(0, 0).picture(p, 4).release(widget_release_cb);
  f[C_TITLE].at(164, 76).picture(p, S_TITLE).with_text(label_font, nullptr, 0, 0, 4);
  f[C_JOIN].at(147, 120).picture(p, S_BUTTON).id(ID_JOIN_CREATE);
  f[C_CREATE].placed(PLACE_BELOW, C_JOIN, 0, 15).picture(p, S_BUTTON).id(ID_JOIN_CREATE);
  // The cast turns -8 into 65528, which is -8 again when read as a signed 16-bit number.
  f[4].placed(PLACE_RIGHT, C_JOIN, 7, static_cast<uint16_t>(-8)).picture(p, 35).id(ID_JOIN_LABEL);
  f[5].placed(PLACE_BELOW, 4, 0, 7).picture(p, 39).id(ID_CREATE_LABEL);
  f[6].placed(PLACE_RIGHT, 4, 21, 5).picture(p, 37).id(37);
  f[C_NAME].placed(PLACE_BELOW, 6, 0, 13).picture(p, 40).id(ID_NAME);
  // The field shows the buffer in game_state itself, so drawing the widget again is enough to show
  // a newly typed name.
  f[C_NAME].with_text(label_font, game_state.net_game_name, 0, 12, 11);
  // Cells 0 to 2 run down the left column and cells 3 to 5 down the right one.
  f[8].at(135, 213);
  f[9].placed(PLACE_BELOW, 8, 0, 6);
  f[10].placed(PLACE_BELOW, 9, 0, 6);
  f[11].placed(PLACE_RIGHT, 8, 10, 0);
  f[12].placed(PLACE_BELOW, 11, 0, 6);
  f[13].placed(PLACE_BELOW, 12, 0, 6);
  for (int k = 0; k < kNetCells; ++k)
    f[C_FIRST_CELL + k].picture(p, S_CELL).id(ID_CELL).with_text(label_font, nullptr, 0, 8, 16);
  f[C_OK].at(248, 367).picture(kScreenShapes, 51).id(ID_OK);
  f[C_CANCEL].placed(PLACE_RIGHT, C_OK, 27, 0).picture(kScreenShapes, 81).id(ID_CANCEL);
  f[C_HELP].at(151, 399).picture(p, 14).with_text(label_font, help_buffer, 0, 3, 3);
  for (int i = 1; i < C_COUNT; ++i) {
    widget& w = f[i];
    w.no_fill();
    // Widgets without an id never react. The cells are left out because list_cell gives them their
    // callbacks when they are filled.
    if (w.user_value == 0 || w.user_value == ID_CELL) continue;
    w.enter(widget_enter_cb).leave(widget_leave_cb);
    // The two labels and the widget with id 37 follow the mouse but can't be pressed.
    if (w.user_value != ID_JOIN_LABEL && w.user_value != ID_CREATE_LABEL && w.user_value != 37)
      w.press(widget_press_cb);
  }
  help_line = &f[C_HELP];
  widget_count = C_COUNT;
}

// Serves both phases. In the services phase it asks for the services afresh and sets the title; in
// the sessions phase it shows the sessions and the title that screen_on_release stored.
void net_connect_screen_class::screen_show() {
  animation_timers_stop();
  if (!sessions_phase) set_title(this, game_text_entry(414));
  empty_cells(this);
  if (!sessions_phase) {
    char names[kNetCells][kNetNameSize] = {};
    int n = net_list_services(names, kNetCells);
    // The answer is forced into 0 to kNetCells: a failing -1 counts as an empty list, and too
    // large a count can't lead past the arrays.
    if (n < 0) n = 0;
    if (n > kNetCells) n = kNetCells;
    listed = n;
    for (int k = 0; k < n; ++k) {
      char* name = services[k];
      std::memset(name, 0, kNetNameSize);
      // At most 23 characters are copied over the zeroed buffer, so the name always ends in a
      // zero. Upper case makes "Tcp" match "TCP" below and in screen_help_text. The cast is needed
      // because toupper must not get a negative char.
      for (int i = 0; i < kNetNameSize - 1 && names[k][i]; ++i)
        name[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(names[k][i])));
      const int shape = std::strcmp(name, "TCP") == 0     ? 20
                        : std::strcmp(name, "IPX") == 0   ? 16
                        : std::strcmp(name, "MODEM") == 0 ? 17
                                                          : S_CELL;
      list_cell(this, k, name, shape);
    }
    // The choice is kept between visits unless the list has become too short for it: service 3
    // with two services listed becomes -1.
    if (selected_service >= listed) selected_service = -1;
  } else {
    for (int k = 0; k < listed; ++k) list_cell(this, k, sessions[k], S_CELL);
  }
  show_form(form, widget_count, 0, 0);
  // The marks are drawn after the form, which would otherwise cover them.
  draw_at(this, shapes, S_MARKED, form[create ? C_CREATE : C_JOIN]);
  const int selected = sessions_phase ? selected_session : selected_service;
  if (selected >= 0 && selected < kNetCells) draw_at(this, shapes, S_CELL_SELECTED, form[C_FIRST_CELL + selected]);
  refresh_screen();
  current_screen = this;
}

// A press outside the name field ends in finish_entry, so a half-typed game name is completed
// before anything else happens. The name field returns early to keep its entry open.
void net_connect_screen_class::screen_on_press(int id) {
  widget* w = last_widget;
  if (!w) return;
  if (id == ID_NAME) {
    // A second press on the field while it is being edited must not open the entry again and lose
    // the typed text.
    if (entry_is_open && entry_open) return;
    sound_click();
    open_entry_in(form[C_NAME]);
    text_entry_for_game_name();
    entry_is_open = 1;
    return;
  }
  switch (id) {
    case ID_CELL: {
      const int k = cell_of(this, w);
      if (k < 0 || k >= listed) break;
      sound_click();
      if (sessions_phase) {
        // Drawing the old cell again wipes its selection mark before the new cell gets one.
        if (selected_session >= 0) draw_widget(form, C_FIRST_CELL + selected_session, widget_count);
        selected_session = k;
      } else {
        if (selected_service >= 0) draw_widget(form, C_FIRST_CELL + selected_service, widget_count);
        selected_service = k;
      }
      draw_at(this, shapes, S_CELL_SELECTED, *w);
      break;
    }
    case ID_JOIN_CREATE:
      sound_click();
      // Both buttons have the same id, so the widget decides. The chosen button gets the marked
      // shape and the other one the plain shape, which keeps exactly one marked.
      create = w == &form[C_CREATE] ? 1 : 0;
      draw_at(this, shapes, S_MARKED, form[create ? C_CREATE : C_JOIN]);
      draw_at(this, shapes, S_BUTTON, form[create ? C_JOIN : C_CREATE]);
      break;
    case ID_CANCEL:
    case ID_OK:
      sound_click();
      draw_at(this, shapes, S_PRESSED, *w);
      pressed_widget = w;
      break;
    default:
      break;
  }
  finish_entry();
  entry_is_open = 0;
}

// OK means different things by phase. With services listed it opens the chosen one and then either
// creates a game or lists the sessions; with sessions listed it joins the chosen one.
void net_connect_screen_class::screen_on_release(int id) {
  if (id == ID_CANCEL) {
    // Cancel leaves from either phase, so the phase is reset for the next visit and the connection
    // closed before the screen that opened this one returns.
    reset_phase();
    net_close();
    if (origin == 1) {
      if (battle_select_screen) battle_select_screen->screen_show();
    } else if (war_setup_screen) {
      war_setup_screen->screen_show();
    }
    return;
  }
  if (id != ID_OK) return;
  if (!sessions_phase) {
    for (int k = 0; k < kNetCells; ++k) form[C_FIRST_CELL + k].text = nullptr;
    if (selected_service < 0) {
      show_help(game_text_entry(259));
      return;
    }
    if (create && game_state.net_game_name[0] == 0) {
      show_help(game_text_entry(260));
      return;
    }
    show_help(game_text_entry(create ? 540 : 539));
    // Only -1 is a failure here and in the calls below; 0 counts as success.
    if (net_open_service(selected_service) == -1) {
      show_help(game_text_entry(create ? 421 : 419));
      reset_phase();
      screen_show();
      return;
    }
    if (create) {
      reset_phase();
      // A game that comes from the war setup (origin 0) is a custom war, one from the battle
      // selection is not.
      game_state.custom_war = origin == 0 ? 1 : 0;
      // The session has to exist before the player is created in it; joining keeps the same order.
      if (net_create_session() == -1) {
        show_help(game_text_entry(421));
        return;
      }
      if (net_create_player() == -1) {
        screen_show();
        return;
      }
      if (net_players_screen_class* p = players_screen()) {
        // origin and battle use the same values, 1 for a battle and 0 for a war. battle must be
        // set before screen_show, which fills the slots by it.
        p->battle = origin;
        p->screen_show();
      }
      return;
    }
    set_title(this, game_text_entry(415));
    draw_widget(form, C_TITLE, widget_count);
    show_help(game_text_entry(539));
    char names[kNetCells][kNetNameSize] = {};
    int n = net_list_sessions(names, kNetCells);
    if (n < 0) n = 0;
    if (n > kNetCells) n = kNetCells;
    // With no session found the phase stays at services, so pressing OK again opens the service
    // and searches once more.
    if (n == 0) {
      char text[96];
      std::snprintf(text, sizeof text, "%s %s", game_text_entry(539), game_text_entry(261));
      show_help(text);
      return;
    }
    listed = n;
    for (int k = 0; k < n; ++k) {
      // Zeroing first and copying one byte less than the size ends the name in a zero even when
      // the hook filled all 24 bytes.
      std::memset(sessions[k], 0, kNetNameSize);
      std::memcpy(sessions[k], names[k], kNetNameSize - 1);
    }
    // The phase must change before screen_show, which would otherwise list the services again and
    // overwrite listed.
    sessions_phase = 1;
    selected_session = -1;
    screen_show();
    return;
  }
  // Without a chosen session OK does nothing.
  if (selected_session < 0 || selected_session >= listed) return;
  std::snprintf(game_state.net_joined_game, sizeof game_state.net_joined_game, "%s", sessions[selected_session]);
  net_join_session(game_state.net_joined_game);
  if (net_create_player() == -1) {
    show_help(game_text_entry(420));
    reset_phase();
    screen_show();
    return;
  }
  // The joined name is already in game_state, so the phase can be reset here; the next visit then
  // starts with the services.
  reset_phase();
  if (net_players_screen_class* p = players_screen()) {
    p->battle = origin;
    p->screen_show();
  }
}

// Texts built here go into help_buffer, which show_help also writes, so a returned pointer holds
// its text only until the next help message.
const char* net_connect_screen_class::screen_help_text(int id) {
  const widget* w = last_widget;
  switch (id) {
    case ID_CELL: {
      const int k = cell_of(this, w);
      if (k < 0 || k >= listed) return nullptr;
      if (sessions_phase) {
        // The text entry itself is the format and takes the session name as its argument, so it
        // must have one %s and no other conversion.
        std::snprintf(help_buffer, sizeof help_buffer, game_text_entry(503), sessions[k]);
        return help_buffer;
      }
      if (std::strcmp(services[k], "TCP") == 0) return game_text_entry(411);
      if (std::strcmp(services[k], "IPX") == 0) return game_text_entry(412);
      if (std::strcmp(services[k], "MODEM") == 0) return game_text_entry(413);
      std::snprintf(help_buffer, sizeof help_buffer, "%s %s", services[k], game_text_entry(502));
      return help_buffer;
    }
    case ID_JOIN_LABEL: return game_text_entry(408);
    case ID_CREATE_LABEL: return game_text_entry(409);
    case ID_JOIN_CREATE: return game_text_entry(w == &form[C_CREATE] ? 409 : 408);
    case ID_NAME: return game_text_entry(410);
    case ID_CANCEL: return game_text_entry(416);
    case ID_OK: return game_text_entry(500);
    default: return nullptr;
  }
}

// The text entry has kept the name in game_state already.
void net_game_name_entered(const char*) {
  if (net_connect_screen_class* s = connect_screen()) {
    s->entry_is_open = 0;
    draw_widget(s->form, C_NAME, s->widget_count);
    refresh_screen();
  }
}

// ---- Player set-up screen ------------------------------------------------------------

namespace {

// Seven slots of five widgets fill indices 2 to 36, which puts P_OK at 37. The order inside a slot
// is race, name, human, computer, light.
enum : int { P_BACKGROUND = 0, P_TITLE = 1, P_FIRST_SLOT = 2, P_OK = 37, P_CANCEL = 38, P_HELP = 39, P_COUNT = 40 };
enum : int { ID_RACE = 34, ID_HUMAN = 45, ID_COMPUTER = 46, ID_NAME_FIELD = 49, ID_LIGHT = 50 };
constexpr int S_LIGHT_OFF = 50, S_LIGHT_ON = 47, S_TAKEN = 53, S_RACE = 34;
// Portraits of races 0..6.
constexpr int kPortraits[7] = {19, 15, 9, 26, 28, 23, 11};

// Slot 3 starts at 2 + 5 * 3 = 17, so its name is widget 18, its human button 19, its computer
// button 20 and its light 21.
int race_w(int k) { return P_FIRST_SLOT + 5 * k; }
int name_w(int k) { return race_w(k) + 1; }
int human_w(int k) { return race_w(k) + 2; }
int computer_w(int k) { return race_w(k) + 3; }
int light_w(int k) { return race_w(k) + 4; }
// The reverse of the index functions above: widget 19 gives (19 - 2) / 5 = slot 3. Comparing the
// address as well rejects a widget of another form that happens to have the same index.
int slot_of(const screen* s, const widget* w) {
  if (!w) return -1;
  const int i = w->index;
  if (i < P_FIRST_SLOT || i >= P_FIRST_SLOT + 35 || &s->form[i] != w) return -1;
  return (i - P_FIRST_SLOT) / 5;
}
int portrait_of(int race) {
  KV_CHECK(race >= 0 && race < 7, 3809);
  // The range is tested again so that the table is not read outside its bounds if KV_CHECK
  // returns. A race of -1 can come from screen_show when the scenario index is not in the table.
  return race >= 0 && race < 7 ? kPortraits[race] : S_RACE;
}

}  // namespace

// The widget keeps the pointer without a copy here, so the text must stay valid while the line may
// be drawn.
void net_players_screen_class::show_help(const char* text) {
  form[P_HELP].text = text;
  draw_widget(form, P_HELP, widget_count);
  refresh_screen();
}

void net_players_screen_class::screen_build() {
  shapes = load_shape_table(kScreen2Shapes);
  form = form_alloc(P_COUNT);
  widget* f = form;
  const char* p = kScreen2Shapes;
  f[P_BACKGROUND].at(0, 0).picture(p, 2).release(widget_release_cb);
  f[P_TITLE].at(164, 35).picture(p, 60).with_text(label_font, game_text_entry(414), 0, 0, 4);
  for (int k = 0; k < 7; ++k) {
    if (k == 0)
      f[race_w(k)].at(146, 100);
    else
      f[race_w(k)].placed(PLACE_BELOW, race_w(k - 1), 0, 6);
    f[race_w(k)].picture(p, S_RACE).id(ID_RACE);
    f[name_w(k)].placed(PLACE_RIGHT, race_w(k), 14, 2).picture(p, 49).id(ID_NAME_FIELD);
    // The field shows the player record's own buffer, so a changed name needs only a redraw.
    f[name_w(k)].with_text(label_font, players[k].name, 0, 12, 12);
    f[human_w(k)].placed(PLACE_RIGHT, name_w(k), 20, 0).picture(p, 45).id(ID_HUMAN);
    f[computer_w(k)].placed(PLACE_RIGHT, human_w(k), 19, 0).picture(p, 46).id(ID_COMPUTER);
    f[light_w(k)].placed(PLACE_RIGHT, computer_w(k), 19, 0).picture(p, S_LIGHT_OFF).id(ID_LIGHT);
  }
  f[P_OK].at(249, 400).picture(kScreenShapes, 51).id(ID_OK);
  f[P_CANCEL].placed(PLACE_RIGHT, P_OK, 27, 0).picture(kScreenShapes, 81).id(ID_CANCEL);
  f[P_HELP].at(151, 433).picture(p, 14).with_text(label_font, nullptr, 0, 3, 3);
  for (int i = 1; i < P_COUNT; ++i) {
    widget& w = f[i];
    w.no_fill();
    if (w.user_value == 0) continue;
    w.enter(widget_enter_cb).leave(widget_leave_cb);
    // The name field gets its press callback later, in screen_show, and only for slots the current
    // kind of game uses.
    if (w.user_value != ID_LIGHT && w.user_value != ID_NAME_FIELD) w.press(widget_press_cb);
  }
  help_line = &f[P_HELP];
  widget_count = P_COUNT;
}

void net_players_screen_class::screen_show() {
  animation_timers_stop();
  form[P_TITLE].text_x = centred(shapes, 60, game_text_entry(414));
  // The form is kept between visits, so every slot is emptied first. Otherwise slots 2 to 6 would
  // stay open in a battle shown after a war.
  for (int k = 0; k < 7; ++k) {
    form[race_w(k)].shape_num[0] = S_RACE;
    form[light_w(k)].shape_num[0] = S_LIGHT_OFF;
    form[name_w(k)].on_press = nullptr;
    editable[k] = 0;
  }
  if (battle) {
    const int sc = game_state.scenario_index;
    const int races[2] = {sc >= 0 && sc < scenario_count ? scenario_table[sc].first_race : -1,
                          sc >= 0 && sc < scenario_count ? scenario_table[sc].second_race : -1};
    for (int k = 0; k < 2; ++k) {
      // A battle uses two slots, with the scenario's first race in slot 0 and its second in slot
      // 1. In a war slot k plays race k.
      form[race_w(k)].shape_num[0] = static_cast<int16_t>(portrait_of(races[k]));
      editable[k] = 1;
      form[name_w(k)].press(widget_press_cb);
      players[k].race = races[k];
    }
  } else {
    for (int k = 0; k < 7; ++k) {
      form[race_w(k)].shape_num[0] = static_cast<int16_t>(portrait_of(k));
      editable[k] = 1;
      form[name_w(k)].press(widget_press_cb);
      players[k].race = k;
    }
  }
  show_form(form, widget_count, 0, 0);
  current_screen = this;
  net_poll();
  // The taken marks are overlays, so the slots are drawn after show_form has painted the form.
  redraw_slots();
  refresh_screen();
  net_players_shown();
  net_send_update();
  net_send_update();
  net_poll();
}

// Brings the slots in line with the player records. Both buttons are drawn plain first, which
// wipes an old mark, and a taken slot then gets the mark on human or computer.
void net_players_screen_class::redraw_slots() {
  for (int k = 0; k < 7; ++k) {
    widget& name = form[name_w(k)];
    if (editable[k]) name.press(widget_press_cb);
    draw_widget(form, human_w(k), widget_count);
    draw_widget(form, computer_w(k), widget_count);
    widget& light = form[light_w(k)];
    if (players[k].network_a) {
      light.shape_num[0] = S_LIGHT_ON;
      draw_widget(form, light.index, widget_count);
      draw_at(this, shapes, S_TAKEN, form[players[k].human ? human_w(k) : computer_w(k)]);
    } else {
      light.shape_num[0] = S_LIGHT_OFF;
      draw_widget(form, light.index, widget_count);
      // This changes the record, not just the picture: a free slot loses its name. Set network_a
      // before calling, or a new name is gone.
      players[k].name[0] = 0;
      draw_widget(form, name.index, widget_count);
    }
  }
}

void net_players_screen_class::screen_on_press(int id) {
  widget* w = last_widget;
  const int k = slot_of(this, w);
  switch (id) {
    case ID_HUMAN:
    case ID_NAME_FIELD:
    case ID_COMPUTER:
      // In a battle only slots 0 and 1 can change, and no slot can while a name is being typed.
      if (k < 0 || (battle && k > 1) || !editable[k] || entry_open) return;
      sound_click();
      if (id == ID_COMPUTER) {
        // An answer of 0 from the hook refuses the change and leaves the slot as it is.
        if (net_toggle_ai_slot(k, players[k].human) == 0) return;
        // The button works as a switch: a human slot becomes a taken computer slot, and a computer
        // slot becomes a free human slot without a name.
        if (players[k].human)
          net_players_set_slot(this, k, "Computer AI", 0, 1, 1);
        else
          net_players_set_slot(this, k, "", 1, 0, 1);
        return;
      }
      open_entry_in(form[name_w(k)]);
      text_entry_for_player_name();
      // The completion receives only the text, so the slot it belongs to is remembered here.
      naming_slot = k;
      return;
    case ID_CANCEL:
    case ID_OK:
      sound_click();
      draw_at(this, shapes, S_PRESSED, *w);
      pressed_widget = w;
      // Closing the entry on the press stores a half-typed name before the release starts the game
      // or leaves.
      finish_entry();
      return;
    default:
      return;
  }
}

void net_players_screen_class::screen_on_release(int id) {
  if (id == ID_CANCEL) {
    net_close();
    if (battle) {
      if (battle_select_screen) battle_select_screen->screen_show();
    } else if (war_setup_screen) {
      war_setup_screen->screen_show();
    }
    return;
  }
  if (id != ID_OK) return;
  const net_connect_screen_class* c = connect_screen();
  // Only the player who created the game can start it; for one who joined, OK has no effect.
  if (!c || !c->create) return;
  bool enough;
  if (battle) {
    // In a battle both sides must be taken, by a human or a computer. A war needs two humans: one
    // human with six computer players is turned down, two humans alone are enough.
    enough = players[0].network_a && players[1].network_a;
  } else {
    int humans = 0;
    for (int k = 0; k < 7; ++k) humans += players[k].network_a && players[k].human ? 1 : 0;
    enough = humans >= 2;
  }
  if (!enough) {
    show_help(game_text_entry(432));
    return;
  }
  net_send_game_start();
  // The option bits are set before net_send_options is called and before the game starts.
  game_state.option_bits |= OPT_HIDE_AI_MOVES | OPT_SUPPLY;
  net_send_options(0);
  if (battle)
    net_start_battle();
  else
    net_start_war();
  net_start_game();
}

const char* net_players_screen_class::screen_help_text(int id) {
  const int k = slot_of(this, last_widget);
  if (k >= 0 && battle && k > 1) return nullptr;
  switch (id) {
    case ID_RACE: {
      const int race = players[k < 0 ? 0 : k].race;
      return race >= 0 && race < 7 && race_adjectives ? race_adjectives[race] : nullptr;
    }
    case ID_HUMAN:
    case ID_NAME_FIELD: return game_text_entry(505);
    case ID_COMPUTER: return game_text_entry(504);
    case ID_LIGHT: return game_text_entry(506);
    case ID_CANCEL: return game_text_entry(501);
    case ID_OK: {
      const net_connect_screen_class* c = connect_screen();
      return game_text_entry(c && c->create ? 417 : 431);
    }
    default: return nullptr;
  }
}

// All changes of a slot's owner on this screen pass through here, so the record, the editable flag
// and the picture stay together.
void net_players_set_slot(net_players_screen_class* s, int slot, const char* name, int human, int taken,
                          int editable) {
  if (!s || slot < 0 || slot >= 7) return;
  player& p = players[slot];
  p.human = human;
  p.network_a = taken;
  const std::string copy = name ? name : "";  // the name may be the slot's own
  std::snprintf(p.name, sizeof p.name, "%s", copy.c_str());
  // A computer slot stays editable whatever the caller passes, so it can be switched back to
  // human.
  s->editable[slot] = human ? editable : 1;
  // A slot handed to the computer can no longer be the local player's.
  if (!human && game_state.local_net_slot == slot) game_state.local_net_slot = -1;
  s->redraw_slots();
}

void net_players_name_entered(const char* text) {
  net_players_screen_class* s = players_screen();
  // A completion that arrives with no slot being named is ignored.
  if (!s || s->naming_slot < 0 || s->naming_slot >= 7) return;
  const int k = s->naming_slot;
  net_send_player_name(k, text ? text : "");
  std::snprintf(players[k].name, sizeof players[k].name, "%s", text ? text : "");
  draw_widget(s->form, name_w(k), s->widget_count);
  // Passes the slot's own values back, which changes nothing in the record but redraws the slots;
  // the callee copies the name because source and target are the same buffer.
  net_players_set_slot(s, k, players[k].name, players[k].human, players[k].network_a, s->editable[k]);
  refresh_screen();
  s->naming_slot = -1;
}

// Both completions look up their screen when they run and do nothing if it is null, so they can be
// registered before the screens exist.
void register_net_screen_entries() {
  set_text_entry_completion(ENTRY_GAME_NAME, net_game_name_entered);
  set_text_entry_completion(ENTRY_PLAYER_NAME, net_players_name_entered);
}
