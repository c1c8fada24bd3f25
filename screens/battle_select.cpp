/*
 * Runs the form on which the player picks a battle, who plays each side, the computer's skill and
 * its RP percentage. screen_build lays out the widgets, screen_show draws the whole form, and
 * redraw_dynamic paints over it whatever depends on the current choices. press_cb carries out
 * choices at once, but for paging, scrolling and leaving it arms an action that release_cb runs
 * when the mouse button is let go. The chosen scenario, skill and percentage live in game_state;
 * the list page, the side whose orders are shown and the first order line live in the screen
 * object. Leaving sets the next main state and takes the scroll callbacks down.
 */
#include "media/input.h"
#include "screens/armed_release.h"
#include "screens/battle_select.h"

#include <algorithm>
#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "media/font.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/music.h"
#include "media/sound_cues.h"
#include "media/sound_fx.h"
#include "screens/saveload_screen.h"
#include "ui/event_pump.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "world/scenarios.h"

namespace {

constexpr const char* kBattleShapes = "shapes\\battles.shp";

// Widgets of the form.
enum : int {
  // Indexes into the form. The gaps 1 to 4 and 10 to 13 are the battle frames, 14 to 21 their
  // click areas. The blocks 27 to 35 and 36 to 44 must keep the same layout (orders, human,
  // computer, row, five buttons), because screen_build and redraw_dynamic reach the members by
  // offset.
  W_BACKGROUND = 0,
  W_TITLE = 5,
  W_ORDERS = 6,
  W_SCROLL_UP = 7,
  W_SCROLL_DOWN = 8,
  W_HELP = 9,
  W_FIRST_CLICK_AREA = 14,
  W_LOAD = 22,
  W_WAR_SETUP = 23,
  W_BEGIN = 24,
  W_RP_ONLY = 25,
  W_EXIT = 26,
  W_SIDE1_ORDERS = 27,
  W_SIDE1_HUMAN = 28,
  W_SIDE1_COMPUTER = 29,
  W_SKILL_ROW = 30,
  W_FIRST_SKILL = 31,
  W_SIDE2_ORDERS = 36,
  W_SIDE2_HUMAN = 37,
  W_SIDE2_COMPUTER = 38,
  W_RP_ROW = 39,
  W_FIRST_RP = 40,
  W_PREVIOUS_PAGE = 45,
  W_NEXT_PAGE = 46,
  W_COUNT = 47,
};
// The battle frames of slots 0..7.
constexpr int kSlotFrames[kBattlesPerPage] = {1, 2, 3, 4, 10, 11, 12, 13};

// Button ids.
enum : int {
  // Kept in a widget's user_value. Several widgets share an id and the callbacks tell them apart
  // by index; a widget with id 0 gets no press callback.
  ID_SLOT = 2,
  ID_COMPUTER = 3,
  ID_ROW_BUTTON = 4,
  ID_HUMAN = 5,
  ID_RP_ONLY = 6,
  ID_PREVIOUS_PAGE = 7,
  ID_LOAD = 9,
  ID_NEXT_PAGE = 11,
  ID_WAR_SETUP = 14,
  ID_EXIT = 15,
  ID_BEGIN = 17,
  ID_SCROLL_UP = 19,
  ID_SCROLL_DOWN = 25,
  ID_SIDE_ORDERS = 26,
};

// Shapes drawn over the form.
enum : int {
  S_SELECTED_FRAME = 1,
  S_FRAME = 2,
  S_ROW_MARKER = 4,
  S_RP_ONLY = 6,
  S_TITLE = 16,
  S_SIDE_SHOWN = 20,
  S_SIDE_KIND = 21,
  S_PRESSED = 22,
};

// Indexed by rp_button, in step with kRpLabels below: button 3 sets 150 and its help shows 150%.
constexpr int kRpPercents[5] = {50, 75, 100, 150, 200};
constexpr const char* kRpLabels[5] = {"50%", "75%", "100%", "150%", "200%"};
// Shape numbers indexed by race; read through battle_race_picture, which checks the range.
constexpr int kRacePictures[7] = {30, 33, 32, 31, 29, 28, 34};

battle_select_screen_class* self() { return static_cast<battle_select_screen_class*>(battle_select_screen); }


bool valid_scenario(int index) { return index >= 0 && index < scenario_count; }
// Null when no valid scenario is selected, so callers must test the result.
const scenario_info* current_scenario() {
  return valid_scenario(game_state.scenario_index) ? &scenario_table[game_state.scenario_index] : nullptr;
}


void redraw(battle_select_screen_class* s, int index) { draw_widget(s->form, index, s->widget_count); }

void draw_at(battle_select_screen_class* s, int shape, int x, int y) {
  draw_shape(&screen_viewport, s->shapes, shape, x, y);
}

void draw_race_in(battle_select_screen_class* s, int race, int check, const panel_rect& r) {
  draw_shape_centered(r, s->shapes, battle_race_picture(race, check));
}

int side_of(int widget_index) {
  // Any widget other than these three counts as side 2, so call it only for the order, human and
  // computer buttons.
  return widget_index == W_SIDE1_ORDERS || widget_index == W_SIDE1_HUMAN || widget_index == W_SIDE1_COMPUTER ? 1 : 2;
}

void set_title_text(battle_select_screen_class* s) {
  const scenario_info* sc = current_scenario();
  const char* title = sc ? sc->title : nullptr;  // no title before the texts are read
  widget& t = s->form[W_TITLE];
  t.text = title;
  t.text_x = static_cast<int16_t>(title ? centre_text_in_shape(s->shapes, S_TITLE, label_font, title) : 0);
}

// ---- Scroll callbacks -------------------------------------------------------------

void redraw_orders_and_arrows(battle_select_screen_class* s) {
  s->redraw_orders();
  redraw(s, W_SCROLL_UP);
  redraw(s, W_SCROLL_DOWN);
  refresh_screen();
}

// Direction 1 scrolls up, anything else down. Going down asks for the next line and compares it
// with the line compose_orders reports; if they have not moved apart, the end is reached. Returns
// 1 only when the text moved.
int line_scroll(int direction) {
  battle_select_screen_class* s = self();
  if (!s) return 0;
  if (direction == 1) {
    if (s->orders_first_line <= 0) return 0;
    --s->orders_first_line;
    s->compose_orders(s->orders_first_line);
  } else {
    const int old = s->orders_first_line;
    const int shown = s->compose_orders(old + 1);
    if (shown == old) return 0;
    s->orders_first_line = shown;
  }
  redraw_orders_and_arrows(s);
  return 1;
}

int page_scroll(int direction) {
  battle_select_screen_class* s = self();
  if (!s) return 0;
  const int old = s->orders_first_line;
  if (direction == 1) {
    if (old <= 0) return 0;
    s->orders_first_line = 0;
    s->compose_orders(0);
  } else {
    s->orders_first_line = s->compose_orders(10000);
    if (s->orders_first_line == old) return 0;
  }
  s->redraw_orders();
  refresh_screen();
  return 0;
}

// ---- Release actions ---------------------------------------------------------------

void leave_to(int32_t state) {
  // Both callbacks work on this screen's orders, so they are removed before the state changes;
  // redraw_dynamic installs them again.
  set_scroll_callbacks(nullptr, nullptr);
  next_state = state;
  state_changed = 1;
}

void previous_page(battle_select_screen_class* s, widget* w) {
  w->state = 0;
  redraw(s, w->index);
  if (s->battle_page > 0) --s->battle_page;
  s->redraw_dynamic();
  refresh_screen();
}

void next_page(battle_select_screen_class* s, widget* w) {
  w->state = 0;
  redraw(s, w->index);
  // Advances only if the next page has at least one battle: with 20 scenarios and 8 per page, page
  // 1 may go on (16 < 20), page 2 may not (24).
  if ((s->battle_page + 1) * kBattlesPerPage < scenario_count) ++s->battle_page;
  s->redraw_dynamic();
  refresh_screen();
}

// Shared release action of the leaving buttons and the two scroll arrows; the arrows only end
// their scrolling and stay on the screen.
void leave_screen(battle_select_screen_class* s, widget* w) {
  w->state = 0;
  redraw(s, w->index);
  switch (w->user_value) {
    case ID_LOAD:
      game_state.custom_war = 0;
      if (load_screen) static_cast<saveload_screen*>(load_screen)->origin = 1;
      leave_to(MS_LOAD_GAME);
      break;
    case ID_WAR_SETUP:
      // run_armed_release has already cleared pressed_button; this drops the remembered action as
      // well.
      disarm_release(s);
      leave_to(MS_WAR_SETUP);
      break;
    case ID_EXIT:
      leave_to(MS_TITLE);
      break;
    case ID_BEGIN: {
      // Both mode bits are cleared first, so a setting from an earlier game does not survive;
      // hotseat comes back only when both sides are human.
      game_state.option_bits &= ~(OPT_HOTSEAT | OPT_NETWORK);
      if (s->side_human[0] && s->side_human[1]) game_state.option_bits |= OPT_HOTSEAT;
      if (valid_scenario(game_state.scenario_index)) {
        // The side choice is written into the scenario's own table, indexed by race. The range
        // tests keep a race outside 0 to 6 from writing past the seven entries.
        scenario_info& sc = scenario_table[game_state.scenario_index];
        if (sc.first_race >= 0 && sc.first_race < 7) sc.human[sc.first_race] = s->side_human[0];
        if (sc.second_race >= 0 && sc.second_race < 7) sc.human[sc.second_race] = s->side_human[1];
      }
      leave_to(MS_BRIEFING);
      break;
    }
    case ID_SCROLL_UP:
    case ID_SCROLL_DOWN:
      // Ends the repeat that press_cb started; without it the orders would go on scrolling after
      // the release.
      key_repeat_stop();
      refresh_screen();
      break;
    default:
      break;
  }
}

// ---- Callbacks ------------------------------------------------------------------------

void help_enter_cb(widget* w) {
  battle_select_screen_class* s = self();
  if (!s || !w) return;
  // The buffer belongs to the screen because the help widget still points to it after this
  // function returns.
  char* buf = s->help_buffer;
  const size_t size = sizeof s->help_buffer;
  const char* text = nullptr;
  const scenario_info* sc = current_scenario();
  switch (w->user_value) {
    case ID_SIDE_ORDERS:
      std::snprintf(buf, size, game_text_entry(405), race_name_text(sc ? (side_of(w->index) == 1 ? sc->first_race : sc->second_race) : -1));
      text = buf;
      break;
    case ID_SCROLL_UP: text = game_text_entry(403); break;
    case ID_SCROLL_DOWN: text = game_text_entry(404); break;
    case ID_PREVIOUS_PAGE: text = game_text_entry(320); break;
    case ID_NEXT_PAGE: text = game_text_entry(321); break;
    case ID_LOAD: text = game_text_entry(322); break;
    case ID_WAR_SETUP: text = game_text_entry(323); break;
    case ID_BEGIN: text = game_text_entry(324); break;
    case ID_RP_ONLY: text = game_text_entry(game_state.option_bits2 & OPT2_RP_ONLY ? 325 : 482); break;
    case ID_EXIT: text = game_text_entry(327); break;
    case ID_COMPUTER: text = game_text_entry(328); break;
    case ID_HUMAN: text = game_text_entry(329); break;
    case ID_ROW_BUTTON:
      // Both button rows share one id; an index below side 2's block means skill. Widget 35 gives
      // text 422 + 4 = 426, widget 43 gives RP label 3, 150%.
      if (w->index < W_SIDE2_ORDERS)
        std::snprintf(buf, size, game_text_entry(445), game_text_entry(422 + (w->index - W_FIRST_SKILL)));
      else
        std::snprintf(buf, size, game_text_entry(427), kRpLabels[w->index - W_FIRST_RP]);
      text = buf;
      break;
    case ID_SLOT: {
      // Click areas are numbered within the page: widget 17 on page 2 is scenario 2 * 8 + 3 = 19.
      // Slots past the end of the table leave the help line empty.
      const int index = s->battle_page * kBattlesPerPage + (w->index - W_FIRST_CLICK_AREA);
      if (!valid_scenario(index)) break;
      const scenario_info& b = scenario_table[index];
      std::snprintf(buf, size, game_text_entry(331), b.title ? b.title : "", race_name_text(b.first_race), race_name_text(b.second_race));
      text = buf;
      break;
    }
    default:
      break;
  }
  s->form[W_HELP].text = text;
  redraw(s, W_HELP);
  refresh_screen();
}

void help_leave_cb(widget*) {
  battle_select_screen_class* s = self();
  if (!s) return;
  s->form[W_HELP].text = nullptr;
  redraw(s, W_HELP);
  refresh_screen();
}

void choose_slot(battle_select_screen_class* s, widget* w) {
  const int index = s->battle_page * kBattlesPerPage + (w->index - W_FIRST_CLICK_AREA);
  // An empty slot or the battle already chosen changes nothing, so the reading position in the
  // orders is kept.
  if (!valid_scenario(index) || index == game_state.scenario_index) return;
  // Stored before any drawing, since the title and the selected frame are both derived from it.
  game_state.scenario_index = index;
  s->orders_first_line = 0;
  s->compose_orders(0);
  s->redraw_orders();
  set_title_text(s);
  redraw(s, W_TITLE);
  s->redraw_dynamic();
}

void press_cb(widget* w) {
  battle_select_screen_class* s = self();
  // Refuses presses during the idle pump, so no choice below can change the state from inside it.
  if (!take_button_press(s, w)) return;
  switch (w->user_value) {
    case ID_SLOT:
      choose_slot(s, w);
      break;
    case ID_COMPUTER:
    case ID_HUMAN:
      s->side_human[side_of(w->index) - 1] = w->user_value == ID_HUMAN ? 1 : 0;
      // The whole form is shown again because redraw_dynamic redraws only the button now chosen,
      // which would leave the mark on the other one.
      s->screen_show();
      break;
    case ID_ROW_BUTTON:
      // Widget 33 is skill 2; widget 43 is RP button 3 and stores 150 as the percentage.
      if (w->index < W_SIDE2_ORDERS) {
        s->skill_button = w->index - W_FIRST_SKILL;
        game_state.ai_skill = s->skill_button;
      } else {
        s->rp_button = w->index - W_FIRST_RP;
        game_state.ai_rp_percent = kRpPercents[s->rp_button];
      }
      s->redraw_dynamic();
      break;
    case ID_RP_ONLY:
      game_state.option_bits2 ^= OPT2_RP_ONLY;
      // The plain shape goes down first to wipe the pressed mark, which is drawn again only if the
      // bit is now set.
      draw_at(s, S_RP_ONLY, w->x, w->y);
      if (game_state.option_bits2 & OPT2_RP_ONLY) draw_at(s, S_PRESSED, w->x, w->y);
      // The help text for this button depends on the bit just flipped, so it is refreshed while
      // the mouse is still over it.
      help_enter_cb(w);
      break;
    case ID_PREVIOUS_PAGE:
    case ID_NEXT_PAGE:
      w->state = 1;
      redraw(s, w->index);
      // The page turns on release, not here; the action also puts the button back to state 0.
      arm_release(s, w, w->user_value == ID_PREVIOUS_PAGE ? previous_page : next_page);
      break;
    case ID_LOAD:
    case ID_WAR_SETUP:
    case ID_EXIT:
    case ID_BEGIN:
      draw_at(s, S_PRESSED, w->x, w->y);
      arm_release(s, w, leave_screen);
      break;
    case ID_SCROLL_UP:
    case ID_SCROLL_DOWN:
      w->state = 1;
      redraw(s, w->index);
      arm_release(s, w, leave_screen);
      // line_scroll takes 1 for up and treats 2 as down; leave_screen stops the repeat on release.
      key_repeat_start(line_scroll, w->user_value == ID_SCROLL_UP ? 1 : 2, 120);
      break;
    case ID_SIDE_ORDERS: {
      const int side = side_of(w->index);
      // Switching sides starts the other text at its first line; pressing the side already shown
      // keeps the position.
      if (side != s->orders_side) s->orders_first_line = 0;
      s->orders_side = side;
      s->redraw_dynamic();
      s->compose_orders(s->orders_first_line);
      s->redraw_orders();
      break;
    }
    default:
      break;
  }
  refresh_screen();
}

void release_cb(widget* w) { run_armed_release(self(), w, 3625); }

}  // namespace

int battle_race_picture(int race, int check) {
  KV_CHECK(race >= 0 && race < 7, check);
  // Tests the range again so that the table is not read out of bounds if the check above returns;
  // shape 0 is the fallback.
  return race >= 0 && race < 7 ? kRacePictures[race] : 0;
}

// ---- The screen --------------------------------------------------------------------

void battle_select_screen_class::screen_build() {
  // Every widget placed relative to another names one set up earlier in this method; keep that
  // order when adding to the form.
  shapes = load_shape_table(kBattleShapes);
  form = form_alloc(W_COUNT);
  widget* f = form;
  const char* path = kBattleShapes;
  f[W_BACKGROUND].at(0, 0).picture(path, 0).release(release_cb);
  f[1].at(23, 26).picture(path, S_FRAME, S_SELECTED_FRAME);
  for (int i = 2; i <= 4; ++i) f[i].placed(PLACE_BELOW, i - 1, 0, 3).picture(path, S_FRAME, S_SELECTED_FRAME);
  f[W_TITLE].placed(PLACE_RIGHT, 1, 10, 0).picture(path, S_TITLE).with_text(text_font, nullptr, 243, 0, 23);
  f[W_TITLE].enter(help_enter_cb).leave(help_leave_cb);
  f[W_ORDERS].placed(PLACE_BELOW, W_TITLE, 0, 10).picture(path, 23).with_text(text_font, orders_text, 243, 16, 20);
  f[W_SCROLL_UP].placed(PLACE_OFFSET, W_ORDERS, 243, 5).picture(path, 18, 19).id(ID_SCROLL_UP);
  f[W_SCROLL_DOWN].placed(PLACE_BELOW, W_SCROLL_UP, 0, 227).picture(path, 24, 25).id(ID_SCROLL_DOWN);
  f[W_HELP].at(35, 451).picture(path, 27).with_text(text_font, nullptr, 242, 5, 5);
  f[10].placed(PLACE_RIGHT, W_TITLE, 10, 0).picture(path, S_FRAME, S_SELECTED_FRAME);
  for (int i = 11; i <= 13; ++i) f[i].placed(PLACE_BELOW, i - 1, 0, 3).picture(path, S_FRAME, S_SELECTED_FRAME);
  for (int s = 0; s < kBattlesPerPage; ++s)
    f[W_FIRST_CLICK_AREA + s].placed(PLACE_OFFSET, kSlotFrames[s], 6, 6).area(141, 54).id(ID_SLOT);
  f[W_LOAD].at(85, 349).picture(path, 9).id(ID_LOAD);
  f[W_WAR_SETUP].placed(PLACE_BELOW, W_LOAD, 0, 8).picture(path, 14).id(ID_WAR_SETUP);
  f[W_BEGIN].placed(PLACE_BELOW, W_WAR_SETUP, 0, 8).picture(path, 17).id(ID_BEGIN);
  f[W_RP_ONLY].at(486, 349).picture(path, S_RP_ONLY).id(ID_RP_ONLY);
  f[W_EXIT].placed(PLACE_BELOW, W_RP_ONLY, 0, 8).picture(path, 15).id(ID_EXIT);
  const int side_orders[2] = {W_SIDE1_ORDERS, W_SIDE2_ORDERS};
  const int side_x[2] = {195, 346};
  for (int k = 0; k < 2; ++k) {
    // The same offsets from o serve both sides: +1 human, +2 computer, +3 the row picture, +4 to
    // +8 its five buttons.
    const int o = side_orders[k];
    f[o].at(side_x[k], 371).picture(path, 26).id(ID_SIDE_ORDERS);
    f[o + 1].placed(PLACE_RIGHT, o, 4, 2).picture(path, 5).id(ID_HUMAN);
    f[o + 2].placed(PLACE_BELOW, o + 1, 0, 0).picture(path, 3).id(ID_COMPUTER);
    f[o + 3].placed(PLACE_BELOW, o, 4, 4).picture(path, 10);
    // The buttons are invisible click areas over the row picture, 18 pixels apart, the step
    // redraw_dynamic uses for the row marker. The first offset is -2, which the cast passes as
    // 65534.
    for (int i = 0; i < 5; ++i)
      f[o + 4 + i].placed(PLACE_OFFSET, o + 3, static_cast<uint16_t>(-2 + 18 * i), 0).area(14, 12).id(ID_ROW_BUTTON);
  }
  f[W_PREVIOUS_PAGE].at(567, 368).picture(path, 7, 8).id(ID_PREVIOUS_PAGE);
  f[W_NEXT_PAGE].placed(PLACE_BELOW, W_PREVIOUS_PAGE, 0, 5).picture(path, 11, 12).id(ID_NEXT_PAGE);
  // Starts at 1 because the background has its own release callback and keeps its fill. The title
  // has no id and so keeps just the help callbacks given above.
  for (int i = 1; i < W_COUNT; ++i) {
    f[i].no_fill();
    if (f[i].user_value != 0) f[i].press(press_cb).enter(help_enter_cb).leave(help_leave_cb);
  }
  widget_count = W_COUNT;
  // Puts the screen's remembered buttons into force, so the game state agrees with the markers
  // from the start.
  game_state.ai_rp_percent = kRpPercents[rp_button];
  game_state.ai_skill = skill_button;
  set_title_text(this);
}

void battle_select_screen_class::screen_show() {
  music_select_list(&music, 4);
  animation_timers_stop();
  set_title_text(this);
  // Must come before redraw_dynamic, whose markers and race pictures are painted on top of the
  // form.
  show_form(form, widget_count, 0, 0);
  redraw_dynamic();
  refresh_screen();
  current_screen = this;
}

int battle_select_screen_class::compose_orders(int first_line) {
  // Fills orders_text for the side shown and returns the first line actually used, which the
  // scroll callbacks rely on to notice the end. Nothing is drawn until redraw_orders.
  return briefing_page(orders_side, first_line, orders_text, static_cast<int>(sizeof orders_text), kOrdersColumns,
                       kOrdersLines);
}

void battle_select_screen_class::redraw_orders() { draw_widget(form, W_ORDERS, widget_count); }

void battle_select_screen_class::redraw_dynamic() {
  set_scroll_callbacks(line_scroll, page_scroll);
  // The orders are composed here only on the first show; afterwards orders_text is refilled by
  // scrolling, by choosing a battle or by changing the side.
  if (orders_first_show) {
    orders_first_show = 0;
    compose_orders(orders_first_line);
    redraw_orders();
  }
  // Which side is played by whom.
  for (int k = 0; k < 2; ++k) {
    // Offset 1 is the human button and 2 the computer's: side 2 played by the computer marks
    // widget 36 + 2 = 38.
    const int marked = (k == 0 ? W_SIDE1_ORDERS : W_SIDE2_ORDERS) + (side_human[k] ? 1 : 2);
    // Drawn a pixel up and left and before the button, so that the button lies over the mark.
    draw_at(this, S_SIDE_KIND, form[marked].x - 1, form[marked].y - 1);
    draw_widget(form, marked, widget_count);
  }
  draw_at(this, S_RP_ONLY, form[W_RP_ONLY].x, form[W_RP_ONLY].y);
  if (game_state.option_bits2 & OPT2_RP_ONLY) draw_at(this, S_PRESSED, form[W_RP_ONLY].x, form[W_RP_ONLY].y);
  // The skill marker follows the skill in force (the preferences may have
  // restored another one since the screen was built).
  skill_button = std::clamp(game_state.ai_skill, 0, 4);
  // Redrawing the row wipes the old marker; the new one stands 18 pixels further right per step,
  // so skill 3 is at x + 54.
  draw_widget(form, W_SKILL_ROW, widget_count);
  draw_at(this, S_ROW_MARKER, form[W_SKILL_ROW].x + 18 * skill_button, form[W_SKILL_ROW].y);
  draw_widget(form, W_RP_ROW, widget_count);
  draw_at(this, S_ROW_MARKER, form[W_RP_ROW].x + 18 * rp_button, form[W_RP_ROW].y);
  // The side order buttons with the races' pictures.
  const scenario_info* sc = current_scenario();
  for (int k = 0; k < 2; ++k) {
    const widget& b = form[k == 0 ? W_SIDE1_ORDERS : W_SIDE2_ORDERS];
    // Drawn in layers: the button, then the mark of the side whose orders are shown, then the race
    // picture on top.
    draw_widget(form, b.index, widget_count);
    if (orders_side == k + 1) draw_at(this, S_SIDE_SHOWN, b.x, b.y);
    if (sc)
      draw_race_in(this, k == 0 ? sc->first_race : sc->second_race, k == 0 ? 3802 : 3803,
                   panel_rect{b.x + 3, b.y + 2, b.x + b.w, b.y + b.h});
  }
  // The list of this page.
  for (int slot = 0; slot < kBattlesPerPage; ++slot) {
    widget& frame = form[kSlotFrames[slot]];
    // Must match the index computed in choose_slot and help_enter_cb, or a click would pick
    // another battle than the one drawn.
    const int index = battle_page * kBattlesPerPage + slot;
    // State 1 selects the frame's second picture, the selected one; on a page without the chosen
    // battle no frame has it.
    frame.state = index == game_state.scenario_index ? 1 : 0;
    draw_widget(form, frame.index, widget_count);
    // The frame has already been drawn, so a slot past the last battle shows up empty instead of
    // keeping the previous page's pictures.
    if (!valid_scenario(index)) continue;
    const scenario_info& b = scenario_table[index];
    // The two races share the frame, with boxes overlapping by 6 pixels less the first's inset: in
    // a frame 100 wide the first spans 3 to 50, the second 47 to 100.
    draw_race_in(this, b.first_race, 3802, panel_rect{frame.x + 3, frame.y - 6, frame.x + frame.w / 2, frame.y + frame.h - 10});
    draw_race_in(this, b.second_race, 3803,
                 panel_rect{frame.x + frame.w / 2 - 3, frame.y - 6, frame.x + frame.w, frame.y + frame.h - 10});
  }
}
