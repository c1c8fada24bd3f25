/*
 * Shows one unit's figures beside a reduced map and steps through the units on that map.
 * unit_info_state keeps the unit on display apart from the player's own unit, so that looking at
 * another unit can end with a return to the own one. Both unit_info_show functions and screen_show
 * go through show, which fills the text buffers and picture, and then draw the status and the map.
 * Button presses arm an action that the background's release runs. A movement range is cleared
 * before a new selection computes the next.
 */
#include "screens/unit_info_screen.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "rules/labels.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/selection.h"
#include "screens/ship_info_screen.h"
#include "screens/map_pane_widgets.h"
#include "screens/unit_pictures.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

// shown is the unit on display, and own tells whether it was opened as the player's own. own_unit
// outlasts a look at another unit; stepping starts from it and closing returns to it.
unit_info_state_record unit_info_state;

namespace {

using U = unit_info_screen_class;

constexpr int kNoSelectionCheck = 4004, kDeadUnitCheck = 868, kOtherMapCheck = 869;
constexpr int kNextShape = 13, kNextPressed = 14, kPreviousShape = 18, kPreviousPressed = 19, kExitPressed = 17;

U* self() { return dynamic_cast<U*>(unit_info_screen); }
// Only the idle pump blocks input here; the turn in a network game is not considered, unlike on
// the transport screen.
bool input_blocked() { return in_idle_pump != 0; }

// The selection computes the unit's movement range: the range shown before
// goes first (a second range on top of the first is a numbered error).
void select_on_map(unit* u) {
  clear_move_range();
  select_unit_at_hex(u->map, u->hex, 0, 1, 0);
}

void make_selected(unit* u) {
  clear_move_range();
  make_selected_unit(u);
}

void draw_current_map() {
  if (current_view != nullptr) draw_tactical_map(current_view, 0, 0, 0, 0);
}

int owner_race(const unit* u) {
  // An owner outside the player table has no race to look up, so the unit type's race is used.
  return (u->owner >= 0 && u->owner < MAX_PLAYERS) ? players[u->owner].race : u->type->race;
}

// Labels and values are separate columns matched line by line through their newlines. A value
// added, dropped or moved here needs the same change in the label text, and the blank lines in the
// formats are part of that match.
void fill_panel(U* s, const unit* u) {
  const unit_type& t = *u->type;
  std::string name, class_name;
  get_unit_names(u, &name, &class_name);
  // Damaged steps count as unavailable here: strength 10 with 3 lost and 2 damaged shows as (5) in
  // the title.
  const int remaining = u->strength - u->lost_steps - u->damaged_steps;
  std::snprintf(s->title, sizeof s->title, "%.*s\n%.*s (%d)", kUnitNameCut, name.c_str(), kUnitNameCut, class_name.c_str(),
                remaining);
  std::snprintf(s->heading, sizeof s->heading, "%.*s", kUnitNameCut, name.c_str());
  // The code below appends, so without this the previous unit's lines would remain in front.
  for (char* text : {s->upper_labels, s->upper_values, s->lower_labels, s->lower_values}) text[0] = '\0';
  const char* target = game_text_entry(t.target_type == 1 ? 71 : 72);
  if (t.installation) {
    append_format(s->upper_labels, sizeof s->upper_labels, "%s", game_text_entry(86));
    append_format(s->upper_values, sizeof s->upper_values, "%s\n%d\n", race_name_text(owner_race(u)), the_rules.installation_cost(u->map, &t));
    // An installation off the ground gets a literal 0, which keeps the lines below it level with
    // their labels.
    if (t.ground)
      append_format(s->upper_values, sizeof s->upper_values, "%d\n", the_rules.installation_income(u->map, &t));
    else
      append_format(s->upper_values, sizeof s->upper_values, "0\n");
    append_format(s->upper_values, sizeof s->upper_values, "%s\n%d\n", target, t.spotting);
    append_format(s->lower_labels, sizeof s->lower_labels, "%s", game_text_entry(87));
    // Unlike the number in the title, the first figure still includes the damaged steps: 10 with 3
    // lost and 2 damaged gives 7, then 2. Installations end here, without fuel, ammunition or
    // combat lines.
    append_format(s->lower_values, sizeof s->lower_values, "%d\n%d", u->strength - u->lost_steps, u->damaged_steps);
    return;
  }
  append_format(s->upper_labels, sizeof s->upper_labels, "%s", game_text_entry(t.ground ? 81 : 307));
  append_format(s->upper_values, sizeof s->upper_values, "%s\n%d\n", race_name_text(owner_race(u)), t.cost);
  // Ground units have one line more than ships here, in step with their different label text.
  if (t.ground) append_format(s->upper_values, sizeof s->upper_values, "%s\n", target);
  append_format(s->upper_values, sizeof s->upper_values, "%d\n\n%d\n%d\n%d\n%d\n\n%d\n%d\n%d", t.tech_level, u->fuel, t.max_fuel, u->ammo, t.max_ammo,
      t.movement, t.spotting, t.range);
  // The values so far end without a newline, so the capacity line brings its own in both columns.
  if (t.capacity > 0) {
    append_format(s->upper_values, sizeof s->upper_values, "\n%d", t.capacity);
    append_format(s->upper_labels, sizeof s->upper_labels, "\n%s", game_text_entry(481));
  }
  const int experience = the_rules.unit_experience(u);
  if (t.ground) {
    append_format(s->lower_labels, sizeof s->lower_labels, "%s%s%s", game_text_entry(100), game_text_entry(83), game_text_entry(84));
    append_format(s->lower_values, sizeof s->lower_values, "%d\n%d\n%d\n%d\n%d\n%d\n\n%d\n%d\n%d\n%d\n%d", u->strength - u->lost_steps, u->damaged_steps,
        experience, u->entrenchment, u->battles, u->kills, t.soft_attack, t.hard_attack, t.air_attack, t.ground_defence,
        t.air_defence);
  } else {
    append_format(s->lower_labels, sizeof s->lower_labels, "%s%s", game_text_entry(82), game_text_entry(85));
    append_format(s->lower_values, sizeof s->lower_values, "%d\n%d\n%d\n%d\n%d\n\n%d\n%d\n%d\n%d", u->strength - u->lost_steps, u->damaged_steps, experience,
        u->battles, u->kills, t.ray_attack, t.missile_attack, t.ray_defence, t.missile_defence);
  }
}

// ---- Callbacks -------------------------------------------------------------------

void run_pending(widget*) {
  U* s = self();
  // An action armed by an earlier press waits if input is blocked at the release.
  if (s == nullptr || input_blocked()) return;
  s->armed.run();
}

void step_routine(widget* w) {
  U* s = self();
  if (s == nullptr) return;
  // The normal button picture comes back first, so the button is released even when there is no
  // live unit to step from.
  draw_shape(&screen_viewport, s->shapes, w->user_value > 0 ? kNextShape : kPreviousShape, w->x, w->y);
  unit* from = unit_info_state.own_unit;
  if (from == nullptr || !from->live()) return refresh_screen();
  unit* next = w->user_value > 0 ? the_rules.next_unit_on_map(from, 1) : the_rules.previous_unit_on_map(from, 1);
  // With no other unit to go to, the same unit is selected and shown again.
  if (next == nullptr) next = from;
  // The selection has to change first, because unit_info_show_selected takes its unit from
  // game_state.selected_unit and not from an argument.
  make_selected(next);
  unit_info_show_selected(s, next->hex, 1);
  refresh_screen();
}

void step_press(widget* w) {
  U* s = self();
  if (s == nullptr || input_blocked()) return;
  // user_value is the 1 or -1 given as the id in screen_build, and it chooses both picture and
  // direction.
  draw_shape(&screen_viewport, s->shapes, w->user_value > 0 ? kNextPressed : kPreviousPressed, w->x, w->y);
  sound_click();
  refresh_screen();
  s->armed.arm(w, step_routine);
}

void exit_routine(widget*) {
  if (U* s = self()) s->screen_close();
}

void exit_press(widget* w) {
  U* s = self();
  if (s == nullptr || input_blocked()) return;
  draw_shape(&screen_viewport, s->shapes, kExitPressed, w->x, w->y);
  sound_click();
  refresh_screen();
  s->armed.arm(w, exit_routine);
}

void picture_press(widget*) {
  if (self() == nullptr || input_blocked()) return;
  const unit* u = unit_info_state.shown;
  if (u == nullptr || !u->live() || u->type == nullptr) return;
  const unit_type& t = *u->type;
  // Only ships other than merchants lead on to the ship screen; a press on another unit's picture
  // does nothing.
  if (t.ground || t.installation || t.unit_class == kSpaceClassMerchant || ship_info_screen == nullptr) return;
  if (!ship_info_can_show(&t)) return;
  // The type is set before the ship screen is shown, so that it opens on this ship.
  ship_info_set_type(&t);
  ship_info_screen->screen_show();
}

void right_press(widget*) {
  U* s = self();
  if (s == nullptr || input_blocked()) return;
  const widget& m = s->form[U::W_MAP];
  // Presses inside the map pane, its borders included, do not close the screen. Elsewhere the
  // close happens on the press itself, with nothing armed.
  if (pointer_x >= m.x && pointer_x <= m.x + m.w && pointer_y >= m.y && pointer_y <= m.y + m.h) return;
  sound_close_panel();
  s->screen_close();
}

}  // namespace

void unit_info_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  load_shape_table("shapes\\unitinf.shp");
  form = form_alloc(W_COUNT);
  widget* f = form;
  // The background's release callback completes the button presses: it runs what step_press or
  // exit_press has armed.
  f[W_BACKGROUND].at(0, 0).picture(kScreenShapes, 3).release(run_pending).press2(right_press);
  build_map_pane_widgets(f, 640, 640, 361, 426);
  f[W_STEP_FRAME].at(392, 398).picture(kScreenShapes, 12).no_fill();
  f[W_NEXT].at(465, 404).picture(kScreenShapes, kNextShape, kNextPressed).no_fill().press(step_press).id(1);
  f[W_PREVIOUS].placed(PLACE_BELOW, W_NEXT, 0, 4).picture(kScreenShapes, kPreviousShape, kPreviousPressed).no_fill();
  f[W_PREVIOUS].press(step_press).id(-1);
  f[W_PICTURE_FRAME].at(399, 403).picture(kScreenShapes, 16).no_fill();
  f[W_PICTURE].placed(PLACE_OFFSET, W_PICTURE_FRAME, 0, 0).no_fill().press(picture_press);
  // There is no picture until show hands this widget to set_unit_picture.
  f[W_PICTURE].no_shape = 1;
  f[W_EXIT].at(545, 413).picture(kScreenShapes, 8, kExitPressed).no_fill().press(exit_press);
  f[W_STATUS].at(167, 4).picture("shapes\\unitinf.shp", 0);
  f[W_TITLE].at(14, 4).picture("shapes\\unitinf.shp", 1).with_text(text_font, title, kPanelTextColour, 2, 2);
  f[W_PANEL].at(396, 44).picture(kScreenShapes, 72).no_fill();
  // The heading is placed from the panel, the label columns below it and the value columns to
  // their right, so moving W_PANEL moves the whole block. The texts are member buffers: the
  // pointers are set once and fill_panel rewrites the contents.
  f[W_HEADING].placed(PLACE_OFFSET, W_PANEL, 20, 20).area(160, 10).no_fill().with_text(text_font, heading, kPanelTextColour, 0, 0);
  f[W_UPPER_LABELS].placed(PLACE_BELOW, W_HEADING, 0, 15).area(130, 152).no_fill();
  f[W_UPPER_LABELS].with_text(text_font, upper_labels, kPanelTextColour, 0, 0);
  f[W_UPPER_VALUES].placed(PLACE_RIGHT, W_UPPER_LABELS, 0, 0).area(50, 152).no_fill();
  f[W_UPPER_VALUES].with_text(text_font, upper_values, kPanelTextColour, 0, 0);
  f[W_LOWER_LABELS].placed(PLACE_BELOW, W_UPPER_LABELS, 0, 15).area(130, 120).no_fill();
  f[W_LOWER_LABELS].with_text(text_font, lower_labels, kPanelTextColour, 0, 0);
  f[W_LOWER_VALUES].placed(PLACE_RIGHT, W_LOWER_LABELS, 0, 0).area(60, 120).no_fill();
  f[W_LOWER_VALUES].with_text(text_font, lower_values, kPanelTextColour, 0, 0);
  widget_count = W_COUNT;
}

void unit_info_screen_class::show(unit* u, int own) {
  // The state is recorded even for a null unit, in which case the old texts and picture stay.
  // own_unit changes only when own is 1, so a look at another unit leaves it alone.
  unit_info_state.own = own;
  unit_info_state.shown = u;
  if (own == 1) unit_info_state.own_unit = u;
  if (u == nullptr || u->type == nullptr) return;
  fill_panel(this, u);
  set_unit_picture(form[W_PICTURE], u->type);
  // Before the form is on screen the texts are merely prepared; screen_show relies on this by
  // calling show ahead of show_form.
  if (::form != form) return;
  // The panel comes first: the texts on it have no fill of their own, so redrawing it is what
  // wipes the old figures.
  for (int i : {int(W_PANEL), int(W_UPPER_LABELS), int(W_UPPER_VALUES), int(W_LOWER_LABELS), int(W_LOWER_VALUES),
                int(W_HEADING), int(W_PICTURE_FRAME), int(W_PICTURE), int(W_TITLE)})
    draw_widget(form, i, widget_count);
}

void unit_info_screen_class::show_status() {
  const unit* u = unit_info_state.shown;
  if (u == nullptr || ::form != form) return;
  draw_unit_status(W_STATUS, u->fuel, u->ammo, the_rules.unit_experience(u), 0);
}

void unit_info_screen_class::screen_show() {
  armed.clear();
  unit* u = game_state.selected_unit;
  KV_CHECK(u != nullptr, kNoSelectionCheck);
  if (u == nullptr) return;
  show(u, 1);
  show_form(form, widget_count, 0, 0);
  // The selection and the status bars are drawn after show_form, which would otherwise paint over
  // them.
  select_on_map(u);
  if (u->map != nullptr && u->hex >= 0) tactical_map_select_hex(u->map->view, u->hex, 1);
  show_status();
  // The pane gets its reduced size before the view is centred, so that the centre is worked out
  // for the visible part.
  set_map_panes(16, 28, 361, 426);
  if (current_view != nullptr) center_on_selected(current_view, 1);
  draw_current_map();
  refresh_screen();
  current_screen = this;
}

void unit_info_screen_class::screen_close() {
  // The close can also come from right_press, so an action armed earlier must not survive into the
  // next showing.
  armed.clear();
  game_state.option_bits2 &= ~OPT2_UNIT_INFO_OPEN;
  unit_info_state_record& S = unit_info_state;
  unit* own = S.own_unit;
  if (S.own) {
    unit* sel = game_state.selected_unit;
    // Selecting again computes the movement range afresh for the unit the player goes back to.
    if (sel != nullptr && sel->live() && sel->map != nullptr) select_on_map(sel);
  } else {
    // Another unit was on display: its hex mark is removed before the own unit is marked, selected
    // and brought back to the centre.
    if (S.shown != nullptr && S.shown->live() && S.shown->hex >= 0 && current_view != nullptr)
      tactical_map_select_hex(current_view, S.shown->hex, 0);
    if (own != nullptr && own->live()) {
      if (current_view != nullptr && own->hex >= 0) tactical_map_select_hex(current_view, own->hex, 1);
      make_selected(own);
      if (current_view != nullptr && own->hex >= 0) center_on_hex(current_view, own->hex, 1);
    }
  }
  back_to_map();
}

void unit_info_show_selected(screen* info, int hex, int own) {
  U* s = dynamic_cast<U*>(info);
  unit* u = game_state.selected_unit;
  if (s == nullptr || u == nullptr) return;
  // Both units are set here, so stepping moves the unit that the close returns to, whatever own
  // says.
  unit_info_state.shown = unit_info_state.own_unit = u;
  unit_info_state.own = own;
  s->show(u, own);
  s->show_status();
  if (u->map != nullptr && u->map->view != nullptr && u->hex >= 0) tactical_map_select_hex(u->map->view, u->hex, 1);
  set_map_view_normal();
  show_hex_selection(hex, 0);
  if (u->map != nullptr && u->map->view != nullptr && hex >= 0) center_on_hex(u->map->view, hex, 1);
  draw_current_map();
  refresh_screen();
}

void unit_info_show_unit(screen* info, unit* u, int) {
  U* s = dynamic_cast<U*>(info);
  KV_CHECK(u != nullptr && u->live(), kDeadUnitCheck);
  KV_CHECK(u == nullptr || u->map == current_map, kOtherMapCheck);
  // Repeats the two checks as plain tests, so that a dead unit or one from another map is not
  // shown even if execution continues past them.
  if (s == nullptr || u == nullptr || !u->live() || u->map != current_map) return;
  const unit* before = unit_info_state.shown;
  // The old mark has to go before show replaces the shown unit, as its hex could not be found
  // afterwards.
  if (before != nullptr && before->live() && before->map != nullptr && before->map->view != nullptr && before->hex >= 0)
    tactical_map_select_hex(before->map->view, before->hex, 0);
  // The range on the map belongs to the own unit and would mislead beside another unit's figures;
  // screen_close brings it back by selecting the own unit.
  clear_move_range();
  s->show(u, 0);
  s->show_status();
  if (current_view != nullptr && u->hex >= 0) {
    tactical_map_select_hex(current_view, u->hex, 1);
    center_on_hex(current_view, u->hex, 1);
  }
  draw_current_map();
  refresh_screen();
}
