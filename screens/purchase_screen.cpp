/*
 * Lets the current player pick a unit class and tech level from six slots and buy it on a map hex.
 * purchase_init sets the starting levels and first classes that fill_slots reads, so it has to run
 * before the screen is shown. A press only draws the held look and arms an action, which the
 * background's release callback then runs. Actions change purchase_state, refill or reselect slots
 * and redraw. buy_unit works from the same state: it charges the player, places the unit or sets
 * off the bomb, then tests the slots again because the player has less to spend.
 */
#include "screens/purchase_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "rules/deployment.h"
#include "rules/unit_commands.h"
#include "rules/unit_destruction.h"
#include "screens/list_keys.h"
#include "screens/map_commands.h"
#include "screens/map_pane_widgets.h"
#include "screens/unit_pictures.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/timers.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/sight.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/views.h"

// Outlives a single visit to the screen: closing does not reset it, so the next screen_show takes
// up the same selected slot, levels and scroll position.
purchase_state_record purchase_state;

namespace {

using P = purchase_screen_class;

constexpr const char* kPurchShapes = "shapes\\purch.shp";
// Frame pictures in kPurchShapes. A selected frame shows kSelected even when its unit can't be
// bought, so slot_buyable, not the picture, decides a purchase.
constexpr int kBuyable = 3, kNotBuyable = 14, kSelected = 7;
constexpr int kArrows = 2, kUpHeld = 1, kDownHeld = 0;
constexpr int kScroll = 6, kScrollBackHeld = 5, kScrollForwardHeld = 4;
constexpr int kExitPressed = 17, kStrategicPressed = 44;  // of "shapes\screens.shp"
// Codes handed to KV_CHECK, one for each condition checked here, so that a failed check can be
// told from the others.
constexpr int kNoGroundClassCheck = 6, kFewSpaceClassesCheck = 4140, kSlotCheck = 7490, kTypeCheck = 845;
// Slots run left to right, then down: slot 3 is at (464, 280), the right of the middle row. Up and
// down therefore step by 2 in the keys, left and right by 1.
constexpr int kSlotX[6] = {344, 464, 344, 464, 344, 464};
constexpr int kSlotY[6] = {209, 209, 280, 280, 351, 351};

// Null when purchase_screen is null or holds another kind of screen, so callbacks test the result
// before using it.
P* self() { return dynamic_cast<P*>(purchase_screen); }

// Press, release and help callbacks drop their event while the idle pump runs, so they don't
// change the screen from inside it.
bool input_blocked() { return in_idle_pump != 0; }

// Turns an out-of-range player into -1, so callers can index players[] after one test for a
// negative value.
int player_slot() {
  const int p = map_current_player(current_map);
  return (p >= 0 && p < MAX_PLAYERS) ? p : -1;
}

int player_race() {
  const int p = player_slot();
  if (p < 0) return -1;
  const int r = players[p].race;
  return (r >= 0 && r < kNumRaces) ? r : -1;
}

// Compares addresses: every map other than space_map counts as a planet and uses the ground
// tables.
bool space_mode() { return current_map == &space_map; }
int class_count(bool planet) { return planet ? kGroundClasses : kSpaceClasses; }

// The type index for a class at tech level 1 to 6, or a negative number when the race has none or
// an argument is out of range. Levels index the table directly, so entry 0 is not read here.
int type_at(bool planet, int race, int cls, int level) {
  if (race < 0 || race >= kNumRaces || cls < 0 || cls >= class_count(planet) || level < 1 || level > 6) return -1;
  return planet ? ground_type_table[race][cls][level] : space_type_table[race][cls][level];
}

bool class_available(bool planet, int race, int cls) {
  for (int k = 1; k <= 6; ++k)
    if (type_at(planet, race, cls, k) >= 0) return true;
  return false;
}

// Ground classes 15 to 17 are kept off the screen even if the tables hold types for them.
// class_window and class_list both apply this, which keeps scrolling back and forward over the
// same sequence.
bool hidden_class(bool planet, int cls) { return planet && cls >= 15 && cls <= 17; }

// Holds the level less one: a stored 2 means tech level 3. It returns a reference so that callers
// can write through it, and it checks no range, so race and class must be valid already.
uint8_t& shown_level(bool planet, int race, int cls) {
  return planet ? purchase_state.ground_level[race][cls] : purchase_state.space_level[race][cls];
}

// The class in the top left slot, kept apart for each race and mode, so moving between space and a
// planet does not lose either scroll position.
int& first_class(bool planet, int race) {
  return planet ? purchase_state.first_ground_class[race] : purchase_state.first_space_class[race];
}

// A negative index means "no type" and quietly gives null; an index past the table is reported
// through KV_CHECK and also gives null.
const unit_type* type_of(int t) {
  if (t < 0) return nullptr;
  KV_CHECK(t < num_unit_types, kTypeCheck);
  return t < num_unit_types ? &unit_types[t] : nullptr;
}

bool is_bomb(const unit_type* t) { return t != nullptr && t->ground && t->unit_class == kGroundClassNeutroniumBomb; }

// The six classes shown from first on, and in out[6] the class after them (-1: none).
void class_window(bool planet, int race, int first, int out[7]) {
  // j carries on from one round to the next, so no class appears twice. With first = 14, the
  // search for the second slot passes over the hidden 15, 16 and 17 and goes on at 18.
  int j = first;
  const int count = class_count(planet);
  for (int i = 0; i < 7; ++i) {
    out[i] = -1;
    while (j < count && (!class_available(planet, race, j) || hidden_class(planet, j))) ++j;
    if (j < count) out[i] = j++;
  }
}

// Every class the race may buy in the mode, in order; returns the count.
int class_list(bool planet, int race, int out[kGroundClasses + 1]) {
  int n = 0;
  for (int c = 0; c < class_count(planet); ++c)
    if (class_available(planet, race, c) && !hidden_class(planet, c)) out[n++] = c;
  // The end mark needs one entry beyond the last class, hence the extra element in the array.
  out[n] = -1;
  return n;
}

// Stores the answer in slot_buyable, which frame_shape, select_slot and buy_unit read later, so it
// must run whenever a slot's type or the player's funds change. A ground type is refused on the
// space map and a space type on a planet before can_buy_unit is asked.
int slot_check(int s, int t) {
  KV_CHECK(s >= 0 && s < 6, kSlotCheck);
  int ok = 0;
  const unit_type* type = type_of(t);
  const int p = player_slot();
  if (type != nullptr && p >= 0 && !(type->ground && space_mode()) && !(!type->ground && !space_mode()))
    ok = can_buy_unit(current_map, p, t) ? 1 : 0;
  purchase_state.slot_buyable[s] = ok;
  return ok;
}

// Brings the highlighted hexes into line with the selected type. A bomb, or a unit that can't be
// bought, ends with no deploy hexes marked; with no slot selected the marks are left as they are.
void mark_placement() {
  purchase_state_record& S = purchase_state;
  if (S.selected_slot < 0) return;
  const int p = player_slot();
  if (!S.slot_buyable[S.selected_slot] || is_bomb(type_of(S.selected_type)) || p < 0) {
    unhighlight_deploy_hexes();
    reset_deploy_hexes();
    return;
  }
  // The old highlight comes off before the marks are replaced, and the new one goes on only once
  // they are set.
  unhighlight_deploy_hexes();
  mark_deploy_for_type(p, S.selected_type);
  highlight_deploy_hexes();
}

// Compares the type as well as the slot: after the classes have moved, the selected slot may show
// another type, and its frame stays plain until select_slot adopts that type.
int frame_shape(int s) {
  const purchase_state_record& S = purchase_state;
  if (S.slot_type[s] >= 0 && S.slot_type[s] == S.selected_type && s == S.selected_slot) return kSelected;
  return S.slot_buyable[s] ? kBuyable : kNotBuyable;
}

// The frame goes first because it is opaque and would cover the unit picture and level drawn by
// the second widget.
void draw_slot(P* s, int slot) {
  draw_widget(s->form, P::W_SLOTS + 5 * slot, s->widget_count);
  draw_widget(s->form, P::W_SLOTS + 5 * slot + 1, s->widget_count);
}

// Null or empty text becomes a single space. When another form is showing, only the buffer changes
// and nothing is drawn over that form.
void set_help(P* s, const char* text) {
  std::snprintf(s->help_text, sizeof s->help_text, "%s", (text && *text) ? text : " ");
  if (::form == s->form) {
    draw_widget(s->form, P::W_HELP, s->widget_count);
    refresh_screen();
  }
}

// ---- Callbacks -------------------------------------------------------------------

void run_pending(widget*) {
  P* s = self();
  if (s == nullptr || input_blocked()) return;
  s->armed.run();
}

// Callers draw the held picture first; the refresh here puts it on the screen before the action
// runs on release.
void arm(P* s, widget* w, void (*action)(widget*)) {
  sound_click();
  refresh_screen();
  s->armed.arm(w, action);
}

void help_enter(widget* w) {
  P* s = self();
  if (s == nullptr || input_blocked()) return;
  const int i = w->index;
  if (i == P::W_EXIT) return set_help(s, game_text_entry(446));
  if (i == P::W_STRATEGIC) return set_help(s, game_text_entry(447));
  if (i == P::W_SCROLL_BACK) return set_help(s, game_text_entry(450));
  if (i == P::W_SCROLL_FORWARD) return set_help(s, game_text_entry(451));
  if (i >= P::W_SLOTS && i < P::W_SLOTS + 30) {
    // Each slot owns five widgets in a row, so the offset splits into slot and part: offset 13 is
    // slot 2, part 3, its raise arrow.
    const int slot = (i - P::W_SLOTS) / 5, part = (i - P::W_SLOTS) % 5;
    if (part == 3) return set_help(s, game_text_entry(448));
    if (part == 4) return set_help(s, game_text_entry(449));
    if (part == 0) {
      const int t = purchase_state.slot_type[slot];
      const int p = player_slot();
      if (t < 0 || p < 0) return;
      const char* reason = nullptr;
      // Only the reason is used. If the query leaves it null, set_help blanks the line.
      the_rules.purchase_query(current_map, p, t, &reason);
      set_help(s, reason);
    }
  }
}

void help_leave(widget*) {
  P* s = self();
  if (s == nullptr || input_blocked()) return;
  set_help(s, " ");
}

void exit_routine(widget*) {
  if (P* s = self()) s->screen_close();
}

void exit_press(widget* w) {
  P* s = self();
  if (s == nullptr || input_blocked()) return;
  draw_shape(&screen_viewport, load_shape_table(kScreenShapes), kExitPressed, w->x, w->y);
  arm(s, w, exit_routine);
}

void strategic_routine(widget* w) {
  P* s = self();
  if (s == nullptr) return;
  // Draws the button again in its normal look, over the held picture from strategic_press, before
  // leaving for the strategic map.
  draw_widget(s->form, w->index, s->widget_count);
  refresh_screen();
  enter_strategic_map(-1);
}

void strategic_press(widget* w) {
  P* s = self();
  if (s == nullptr || input_blocked()) return;
  draw_shape(&screen_viewport, load_shape_table(kScreenShapes), kStrategicPressed, w->x, w->y);
  arm(s, w, strategic_routine);
}

void scroll_routine(widget* w) {
  if (P* s = self()) s->scroll_classes(w->user_value);
}

void scroll_press(widget* w) {
  P* s = self();
  if (s == nullptr || input_blocked()) return;
  // One picture shows both scroll arrows, while the two press areas over it draw nothing. The held
  // shape stays until scroll_classes puts the normal one back.
  widget& picture = s->form[P::W_SCROLL_PICTURE];
  picture.shape_num[0] = static_cast<int16_t>(w->user_value < 0 ? kScrollBackHeld : kScrollForwardHeld);
  draw_widget(s->form, P::W_SCROLL_PICTURE, s->widget_count);
  arm(s, w, scroll_routine);
}

void tech_routine(widget* w) {
  if (P* s = self()) s->change_tech_level(w->user_value);
}

void tech_press(widget* w) {
  P* s = self();
  if (s == nullptr || input_blocked()) return;
  const int slot = (w->index - P::W_SLOTS) / 5;
  if (slot < 0 || slot > 5) return;
  widget& arrows = s->form[P::W_SLOTS + 5 * slot + 2];
  arrows.shape_num[0] = static_cast<int16_t>(w->user_value > 0 ? kUpHeld : kDownHeld);
  draw_widget(s->form, arrows.index, s->widget_count);
  // change_tech_level is given only a direction, so the slot whose arrow was pressed is passed on
  // through the shared state.
  purchase_state.tech_arrow_slot = slot;
  arm(s, w, tech_routine);
}

void slot_press(widget* w) {
  P* s = self();
  if (s == nullptr || input_blocked()) return;
  const int slot = w->user_value;
  // Presses on the frame already selected and on empty slots are ignored, without even a click.
  if (slot < 0 || slot > 5 || w->index == purchase_state.selected_frame || purchase_state.slot_type[slot] < 0) return;
  sound_click();
  s->select_slot(slot);
}

// ---- Keys --------------------------------------------------------------------------

void key_move(int step, int direction) {
  P* s = self();
  if (s == nullptr) return;
  set_help(s, " ");
  const int sel = purchase_state.selected_slot;
  const int next = sel + step;
  if (next < 0 || next > 5 || (sel < 0 && step < 0))
    s->scroll_classes(direction);
  else
    s->select_slot(next);
}

int line_keys(int n) {
  if (n == 1) key_move(-2, -1);
  if (n == 2) key_move(2, 1);
  return 1;
}

int side_keys(int n) {
  if (n == 3) key_move(-1, -1);
  if (n == 4) key_move(1, 1);
  return 1;
}

int page_keys(int n) {
  P* s = self();
  if (s == nullptr) return 0;
  set_help(s, " ");
  s->scroll_classes(n == 1 ? -1 : 1);
  return 1;
}

}  // namespace

// ---- Start-up ----------------------------------------------------------------------

void purchase_init() {
  purchase_state_record& S = purchase_state;
  std::memset(S.space_level, 0, sizeof S.space_level);
  std::memset(S.ground_level, 0, sizeof S.ground_level);
  for (int r = 0; r < kNumRaces; ++r) {
    for (int planet = 0; planet <= 1; ++planet)
      for (int c = 0; c < class_count(planet); ++c)
        for (int k = 1; k <= 6; ++k)
          if (type_at(planet, r, c, k) >= 0) {
            // Starts each class at the lowest level the race has: if the first type is found at
            // level 3, 2 is stored.
            shown_level(planet, r, c) = static_cast<uint8_t>(k - 1);
            break;
          }
    S.first_ground_class[r] = 14;
    bool any_ground = false;
    for (int c = 0; c < kGroundClasses; ++c) any_ground = any_ground || class_available(true, r, c);
    KV_CHECK(any_ground, kNoGroundClassCheck);
    // Counts back from the last space class until six available ones are found, so the first page
    // shows the race's last six. With fewer than six, c ends at -1 and the start is held at 0.
    int seen = 0, c = kSpaceClasses - 1;
    for (; c >= 0; --c) {
      if (class_available(false, r, c)) ++seen;
      if (seen == 6) break;
    }
    KV_CHECK(seen == 6, kFewSpaceClassesCheck);
    S.first_space_class[r] = std::max(c, 0);
    S.planet_mode[r] = 0;
  }
}

// ---- The screen --------------------------------------------------------------------

void purchase_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  load_shape_table(kPurchShapes);
  form = form_alloc(W_COUNT);
  widget* f = form;
  // The background's release is what fires armed actions, so without this handler the buttons
  // would only look pressed.
  f[W_BACKGROUND].at(0, 0).picture(kScreenShapes, 1).release(run_pending);
  build_map_pane_widgets(f, 640, 346, 301, 427);
  f[6].at(317, 0).area(323, 480).no_fill();
  f[W_LABELS].at(452, 14).picture(kPurchShapes, 12).no_fill().with_text(text_font, labels_text, kPanelTextColour, 2, 2);
  f[W_VALUES].at(571, 14).picture(kPurchShapes, 13).no_fill().with_text(text_font, values_text, kPanelTextColour, 2, 2);
  f[W_SUMMARY_BACK].at(331, 7).picture(kScreenShapes, 62).no_fill();
  // Each line is placed relative to the widget before it, so moving W_COST or changing its height
  // shifts the three lines under it.
  f[W_COST].placed(PLACE_OFFSET, W_SUMMARY_BACK, 10, 10).area(100, 10).with_text(text_font, cost_text, kPanelTextColour, 0, 0);
  f[W_CLASS].placed(PLACE_BELOW, W_COST, 0, 4).area(100, 10).with_text(text_font, class_text, kPanelTextColour, 0, 0);
  f[W_LEVEL].placed(PLACE_BELOW, W_CLASS, 0, 4).area(100, 10).with_text(text_font, level_text, kPanelTextColour, 0, 0);
  f[W_RP].placed(PLACE_BELOW, W_LEVEL, 0, 4).area(100, 10).with_text(text_font, rp_text, kPanelTextColour, 0, 0);
  for (int i = W_COST; i <= W_RP; ++i) f[i].no_fill();
  f[W_HELP].at(15, 8).picture(kPurchShapes, 15).with_text(text_font, help_text, kPanelTextColour, 2, 0);
  f[W_STRATEGIC].at(375, 442).picture(kScreenShapes, 87).no_fill().press(strategic_press);
  f[W_EXIT].placed(PLACE_RIGHT, W_STRATEGIC, 45, 0).picture(kScreenShapes, 8).no_fill().press(exit_press);
  for (int s = 0; s < 6; ++s) {
    // Five widgets per slot, in this order: frame, unit picture with the level text, arrow
    // picture, raise area, lower area. draw_slot, help_enter and tech_press rely on these offsets.
    const int b = W_SLOTS + 5 * s;
    std::snprintf(slot_text[s], sizeof slot_text[s], " ");
    f[b].at(kSlotX[s], kSlotY[s]).picture(kPurchShapes, kBuyable).press(slot_press).id(s);
    f[b + 1].at(kSlotX[s] + 3, kSlotY[s] + 3).no_fill().with_text(text_font, slot_text[s], kPanelTextColour, 4, 4).id(-1);
    f[b + 1].no_shape = 1;
    f[b + 2].at(kSlotX[s] + 68, kSlotY[s]).picture(kPurchShapes, kArrows).no_fill();
    // The id comes back as user_value in the press callback: 1 raises the tech level and -1 lowers
    // it.
    f[b + 3].at(kSlotX[s] + 74, kSlotY[s] + 6).area(24, 18).no_fill().press(tech_press).id(1);
    f[b + 4].at(kSlotX[s] + 74, kSlotY[s] + 31).area(24, 18).no_fill().press(tech_press).id(-1);
    for (int k : {0, 3, 4}) f[b + k].enter(help_enter).leave(help_leave);
  }
  f[W_SCROLL_PICTURE].at(583, 270).picture(kPurchShapes, kScroll).no_fill();
  f[W_SCROLL_BACK].at(587, 277).area(33, 20).no_fill().press(scroll_press).id(-1);
  f[W_SCROLL_FORWARD].at(587, 302).area(33, 20).no_fill().press(scroll_press).id(1);
  for (int i : {int(W_EXIT), int(W_STRATEGIC), int(W_SCROLL_BACK), int(W_SCROLL_FORWARD)}) f[i].enter(help_enter).leave(help_leave);
  help_line = &f[W_HELP];
  widget_count = W_COUNT;
}

void purchase_screen_class::screen_show() {
  // Drops an action left armed from before, so that a later release can't run it.
  armed.clear();
  // The slots are filled before the form is shown, so that its first drawing already has the right
  // pictures for this player and map.
  fill_slots(1);
  show_form(form, widget_count, 0, 0);
  for (int s = 0; s < 6; ++s) draw_slot(this, s);
  set_map_panes(16, 28, 301, 427);
  // Selecting again takes the type now in that slot, which may differ from last time if the map or
  // player has changed, and clears the selection if the slot is empty.
  if (purchase_state.selected_frame >= 0)
    select_slot(purchase_state.selected_slot);
  else
    show_unit_stats(-1, 0);
  if (current_view != nullptr) draw_tactical_map(current_view, 0, 0, 0, 0);
  refresh_screen();
  current_screen = this;
}

// Reloads the six slots from the current player, map, scroll position and stored levels; it draws
// no widgets itself. With no valid race every slot comes out empty. A nonzero mark also opens the
// deploy view and marks the hexes.
void purchase_screen_class::fill_slots(int mark) {
  register_list_keys(line_keys, page_keys, side_keys);
  const int race = player_race();
  const bool planet = !space_mode();
  // show_unit_stats reads this to choose between the ground and space layouts, so it must be set
  // before any statistics are shown.
  if (race >= 0) purchase_state.planet_mode[race] = planet ? 1 : 0;
  int w[7];
  for (int& c : w) c = -1;
  if (race >= 0) class_window(planet, race, first_class(planet, race), w);
  for (int s = 0; s < 6; ++s) {
    widget& frame = form[W_SLOTS + 5 * s];
    widget& picture = form[W_SLOTS + 5 * s + 1];
    std::snprintf(slot_text[s], sizeof slot_text[s], " ");
    if (w[s] < 0) {
      set_unit_picture(picture, nullptr);
      picture.user_value = -1;
      purchase_state.slot_type[s] = -1;
      purchase_state.slot_buyable[s] = 0;
      frame.shape_num[0] = kNotBuyable;
      continue;
    }
    const int level = shown_level(planet, race, w[s]) + 1;
    const int t = type_at(planet, race, w[s], level);
    purchase_state.slot_type[s] = t;
    // frame_shape reads both the type and the result stored by slot_check, so the order of these
    // steps matters.
    slot_check(s, t);
    frame.shape_num[0] = static_cast<int16_t>(frame_shape(s));
    const unit_type* type = type_of(t);
    set_unit_picture(picture, type);
    // Bombs and installations show no level number.
    if (type != nullptr && !type->installation && !is_bomb(type))
      std::snprintf(slot_text[s], sizeof slot_text[s], "%d", level);
    // The picture widget carries the class number, which change_tech_level reads back to find the
    // class in that slot; -1 marks an empty one.
    picture.user_value = w[s];
  }
  if (mark) {
    show_deploy_view();
    mark_placement();
  }
}

// Makes a slot the current one, with its frame, statistics and deploy hexes. An empty or
// out-of-range slot clears the selection instead.
void purchase_screen_class::select_slot(int s) {
  purchase_state_record& S = purchase_state;
  // The old frame is restored first. Done the other way round, choosing the same slot again would
  // wipe out its selected look.
  if (S.selected_frame >= 0 && S.selected_slot >= 0 && S.selected_slot < 6) {
    form[S.selected_frame].shape_num[0] = static_cast<int16_t>(S.slot_buyable[S.selected_slot] ? kBuyable : kNotBuyable);
    draw_slot(this, S.selected_slot);
  }
  if (s < 0 || s > 5 || S.slot_type[s] < 0) {
    S.selected_frame = S.selected_slot = S.selected_type = -1;
    show_unit_stats(-1, 0);
  } else {
    form[W_SLOTS + 5 * s].shape_num[0] = kSelected;
    S.selected_frame = W_SLOTS + 5 * s;
    S.selected_slot = s;
    S.selected_type = S.slot_type[s];
    draw_slot(this, s);
    show_unit_stats(S.selected_type, 0);
    mark_placement();
    // Redrawn so that the new deploy highlights show, but not while the strategic map option is
    // on.
    if (!(game_state.option_bits & OPT_STRATEGIC_MAP) && current_view != nullptr)
      draw_tactical_map(current_view, 0, 0, 0, 0);
  }
  refresh_screen();
}

// Rewrites the summary and both statistics columns for type t; -1 leaves them blank. With refresh
// at 0 the caller has to refresh the screen, which lets it group several drawings.
void purchase_screen_class::show_unit_stats(int t, int refresh) {
  draw_widget(form, W_SUMMARY_BACK, widget_count);
  const unit_type* type = type_of(t);
  const int p = player_slot();
  // Every text is reset to a space first, so fields that don't apply to the new type keep nothing
  // from the previous one.
  for (char* text : {cost_text, class_text, level_text, rp_text, labels_text, values_text}) std::strcpy(text, " ");
  if (type != nullptr) {
    // The price on this map is shown without being stored in the type.
    const int cost = type->installation ? the_rules.installation_cost(current_map, type) : type->cost;
    // The game text is itself the format here and must hold exactly one integer conversion; the
    // same goes for entries 77 and 78.
    std::snprintf(cost_text, sizeof cost_text, game_text_entry(74), cost);
    if (!type->ground && type->unit_class == kSpaceClassSpaceDock)
      std::strncat(cost_text, "/100", sizeof cost_text - std::strlen(cost_text) - 1);
    const char* name = type->ground ? ground_class_names[type->unit_class] : space_class_names[type->unit_class];
    if (name != nullptr && std::strcmp(name, game_text_entry(75)) == 0) name = game_text_entry(76);
    std::snprintf(class_text, sizeof class_text, "%s", name ? name : "");
    if (!type->installation) std::snprintf(level_text, sizeof level_text, game_text_entry(77), type->tech_level);
    const int race = player_race();
    const bool planet = race >= 0 && purchase_state.planet_mode[race];
    if (planet) {
      std::snprintf(labels_text, sizeof labels_text, "%s", ground_class_names[type->name_index]);
      if (is_bomb(type) || type->installation || !type->ground) {
        std::snprintf(values_text, sizeof values_text, "%s", "\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
      } else {
        std::strncat(labels_text, game_text_entry(79), sizeof labels_text - std::strlen(labels_text) - 1);
        // The values are matched to the labels by line alone. The two leading line breaks put the
        // first number on the third line, so a change in the order here needs the same change in
        // the label text.
        std::snprintf(values_text, sizeof values_text, "\n\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%s",
                      type->max_ammo, type->max_fuel, type->movement, type->spotting, type->range, type->soft_attack,
                      type->hard_attack, type->air_attack, type->ground_defence, type->air_defence,
                      type->close_defence, game_text_entry(type->target_type == 1 ? 71 : 72));
      }
    } else {
      std::snprintf(labels_text, sizeof labels_text, "%s", unit_type_name(*type));
      if (type->installation || type->ground) {
        std::snprintf(values_text, sizeof values_text, "%s", "\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
      } else {
        std::strncat(labels_text, game_text_entry(80), sizeof labels_text - std::strlen(labels_text) - 1);
        std::snprintf(values_text, sizeof values_text, "\n\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d", type->max_ammo,
                      type->max_fuel, type->movement, type->spotting, type->range, type->ray_attack,
                      type->missile_attack, type->ray_defence, type->missile_defence);
        // The capacity line is added to both columns together, and only for types that can carry
        // something, so the lines stay paired.
        if (type->capacity > 0) {
          const size_t n = std::strlen(values_text);
          std::snprintf(values_text + n, sizeof values_text - n, "\n%d", type->capacity);
          const size_t m = std::strlen(labels_text);
          std::snprintf(labels_text + m, sizeof labels_text - m, "\n%s", game_text_entry(481));
        }
      }
    }
  }
  if (p >= 0 && type != nullptr) std::snprintf(rp_text, sizeof rp_text, game_text_entry(78), players[p].rp);
  for (int i : {int(W_COST), int(W_CLASS), int(W_LEVEL), int(W_RP), int(W_LABELS), int(W_VALUES)})
    draw_widget(form, i, widget_count);
  if (refresh) refresh_screen();
}

// Moves the window by two classes, one row of slots. The selection stays with the slot, not the
// class, so the selected slot takes up whatever type moves into it.
void purchase_screen_class::scroll_classes(int direction) {
  widget& picture = form[W_SCROLL_PICTURE];
  picture.shape_num[0] = kScroll;
  draw_widget(form, W_SCROLL_PICTURE, widget_count);
  const int race = player_race();
  if (race < 0) return refresh_screen();
  const bool planet = !space_mode();
  int& first = first_class(planet, race);
  if (direction < 0) {
    int list[kGroundClasses + 1];
    const int n = class_list(planet, race, list);
    const int* at = std::find(list, list + n, first);
    // Steps back two places in the list of available classes, not two class numbers: from place 5
    // to 3, and from place 1 to 0.
    if (at != list + n) first = list[std::max(static_cast<int>(at - list) - 2, 0)];
  } else {
    int w[7];
    class_window(planet, race, first, w);
    // No seventh class means the last one is already in view, so the window stays where it is.
    if (w[6] < 0) return refresh_screen();
    first = w[2];
  }
  // Marking is left out here because select_slot marks the hexes below, once the selected type is
  // up to date.
  fill_slots(0);
  if (purchase_state.selected_frame >= 0)
    select_slot(purchase_state.selected_slot);
  else
    show_unit_stats(-1, 0);
  for (int s = 0; s < 6; ++s) draw_slot(this, s);
  refresh_screen();
}

// Goes to the next level in the given direction that has a type, passing over gaps: from level 2
// upward with nothing at 3, it shows 4. If none is left the slot keeps its type. The direction
// must be 1 or -1, as it is also the loop step.
void purchase_screen_class::change_tech_level(int direction) {
  const int slot = purchase_state.tech_arrow_slot;
  if (slot < 0 || slot > 5) return;
  widget& arrows = form[W_SLOTS + 5 * slot + 2];
  arrows.shape_num[0] = kArrows;
  draw_widget(form, arrows.index, widget_count);
  const int c = form[W_SLOTS + 5 * slot + 1].user_value;
  const int race = player_race();
  if (c < 0 || race < 0) return refresh_screen();
  const bool planet = !space_mode();
  for (int level = shown_level(planet, race, c) + 1 + direction; level >= 1 && level <= 6; level += direction) {
    const int t = type_at(planet, race, c, level);
    if (t < 0) continue;
    purchase_state.slot_type[slot] = t;
    slot_check(slot, t);
    // The selected slot's frame is left alone because select_slot below sets it anyway.
    if (slot != purchase_state.selected_slot)
      form[W_SLOTS + 5 * slot].shape_num[0] = static_cast<int16_t>(purchase_state.slot_buyable[slot] ? kBuyable : kNotBuyable);
    shown_level(planet, race, c) = static_cast<uint8_t>(level - 1);
    std::snprintf(slot_text[slot], sizeof slot_text[slot], "%d", level);
    draw_slot(this, slot);
    break;
  }
  // Using a slot's arrows also selects that slot, even when no other level was found.
  select_slot(slot);
}

void purchase_screen_class::screen_close() {
  armed.clear();
  unhighlight_deploy_hexes();
  const int p = player_slot();
  // On the space map the player's sight is worked out and shaded again before the map returns.
  if (space_mode() && p >= 0) {
    set_space_sight_mode();
    race_spot_all(p);
    shade_sight();
  }
  game_state.option_bits &= ~OPT_STRATEGIC_MAP;
  // Sets the markers from the player's own display flag, whatever was shown during the purchase.
  if (current_view != nullptr && p >= 0) tactical_map_show_markers(current_view, (players[p].display_flags & PLAYER_MARKERS) ? 1 : 0);
  unregister_list_keys();
  save_view_position();
  back_to_map();
}

// ---- Buying ------------------------------------------------------------------------

int buy_unit(screen*, int hex) {
  purchase_state_record& S = purchase_state;
  P* s = self();
  const int p = player_slot();
  if (S.selected_slot < 0 || S.selected_slot > 5 || !S.slot_buyable[S.selected_slot] || p < 0) return 0;
  const int t = S.selected_type;
  const unit_type* type = type_of(t);
  if (type == nullptr || !hex_on_map(current_map, hex)) return 0;
  const bool bomb = is_bomb(type);
  // A bomb is aimed rather than deployed, so it needs only a hex on the map; other types need a
  // marked deploy hex.
  if (!bomb && !is_deploy_hex(hex)) return 0;
  int cost = type->cost;
  if (type->installation) {
    const map_record* priced = current_map;
    // An installation bought on the space map is priced by the planet next to the hex, or by the
    // space map if there is none. This can differ from the price in the summary, which uses the
    // current map, so the funds are compared with this cost.
    if (space_mode()) {
      const map_record* planet = the_rules.planet_adjacent_to_hex(hex);
      priced = planet != nullptr ? planet : &space_map;
    }
    cost = the_rules.installation_cost(priced, type);
  }
  if (players[p].rp < cost) return 0;
  players[p].rp -= cost;
  if (space_mode())
    players[p].space_rp_spent += cost;
  else
    players[p].ground_rp_spent += cost;
  if (!bomb) {
    set_panel_ground_battle((current_map->flags & 1u) ? 1 : 0);
    sound_purchase();
    unit* bought = new_unit(current_map, hex, t);
    if (current_view != nullptr) tactical_hex_set_units_visible(current_view, hex, 1);
    reveal_around_bought_ship(bought);
  }
  if (s != nullptr) {
    // All six slots are tested, as the money spent may have put other units out of reach as well.
    for (int k = 0; k < 6; ++k) {
      slot_check(k, S.slot_type[k]);
      s->form[P::W_SLOTS + 5 * k].shape_num[0] = static_cast<int16_t>(frame_shape(k));
      // The frame is opaque: its picture and level are drawn again over it.
      if (::form == s->form) draw_slot(s, k);
    }
    if (::form == s->form) s->show_unit_stats(t, 0);
  }
  // The bomb goes off only after it is paid for and the slots are up to date; it never becomes a
  // unit on the map. For other types the deploy hexes are marked afresh, or cleared if another
  // can't be bought.
  if (bomb) {
    detonate_nuke(&unit_selection, current_map, hex);
  } else {
    mark_placement();
    if (current_view != nullptr) draw_tactical_map(current_view, 0, 0, 0, 0);
  }
  refresh_screen();
  return 1;
}
