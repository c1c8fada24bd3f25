/*
 * Shows one warship type, chosen by race, class and level, and lets the player step to others. The
 * choice lives in ship_info_state: ship_info_set_type fills it before a showing, and the step
 * methods change it, close the movie pane and go through play_video, which redraws the statistics
 * and opens the new video. A press does not act at once: button_press arms button_routine or
 * close_routine, and the background's release callback runs what is armed. screen_build must come
 * before screen_show, which draws the form allocated there.
 */
#include "screens/ship_info_screen.h"

#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/movie_pane.h"
#include "media/shapes.h"
#include "media/smk_sequence.h"
#include "media/sound_cues.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "world/game_rules.h"
#include "world/map_screens.h"
#include "world/unit_types.h"

// Outlives a showing: screen_show does not reset it, so the screen reopens on the last type viewed
// unless ship_info_set_type runs first.
ship_info_state_record ship_info_state;

namespace {

using S = ship_info_screen_class;

constexpr const char* kShipShapes = "shapes\\shipinf.shp";
constexpr int kExitId = 1001, kRaceId = 1000, kExitPressed = 17;
constexpr int kNoTypeCheck = 824, kNoVideoTypeCheck = 825, kRaceCheck = 880, kLevelCheck = 881;
constexpr int kPanelColour = 248;
constexpr int kDock = 26, kDragon = 28;

S* self() { return dynamic_cast<S*>(ship_info_screen); }
bool input_blocked() { return in_idle_pump != 0; }

// Checks all three indices before touching the table and gives -1 when one is out of range;
// callers treat any negative result as "no such type".
int type_at(int race, int cls, int level) {
  if (race < 0 || race >= kNumRaces || cls < 0 || cls >= kSpaceClasses || level < 0 || level >= kTechSlots) return -1;
  return space_type_table[race][cls][level];
}

int shown_type() {
  const ship_info_state_record& I = ship_info_state;
  return type_at(I.race, I.cls, I.level);
}

// Classes 26 to 28 are passed over, so stepping moves within 0 to 25.
bool skipped_class(int c) { return c >= kDock && c <= kDragon; }

// ---- Callbacks -------------------------------------------------------------------

void run_pending(widget*) {
  S* s = self();
  // A release that arrives during an idle pump returns before run, leaving the press armed.
  if (s == nullptr || input_blocked()) return;
  s->armed.run();
}

// The picture of a pressed button back to its normal look.
void release_picture(S* s, widget* w) {
  if (w == nullptr || w->index == S::W_RACE || w->index == S::W_EXIT) return;
  w->state = 0;
  draw_widget(s->form, w->index, s->widget_count);
  refresh_screen();
}

void button_routine(widget* w) {
  S* s = self();
  if (s == nullptr || w == nullptr) return;
  // The picture goes back to normal first, so the button already looks released while the step
  // below redraws the panel and opens a video.
  release_picture(s, w);
  switch (w->index) {
    case S::W_CLASS_UP: s->step_class(1); break;
    case S::W_CLASS_DOWN: s->step_class(-1); break;
    case S::W_PAUSE: the_movie_pane.hold = the_movie_pane.hold ? 0 : 1; break;
    case S::W_RACE: s->next_race(); break;
    case S::W_LEVEL_UP: s->step_level(1); break;
    case S::W_LEVEL_DOWN: s->step_level(-1); break;
    default: break;
  }
}

void close_routine(widget*) {
  if (S* s = self()) s->screen_close();
}

void button_press(widget* w) {
  S* s = self();
  if (s == nullptr || input_blocked()) return;
  sound_click();
  if (w->index == S::W_EXIT) {
    draw_shape(&screen_viewport, s->shapes, kExitPressed, w->x, w->y);
    refresh_screen();
    s->armed.arm(w, close_routine);
    return;
  }
  // A hot spot carries the index of its picture in user_value, so either spot of a button lights
  // the same picture. The race area's id is 1000, which is no form index, so it stands for itself.
  widget* picture = w->index == S::W_RACE ? w : &s->form[w->user_value];
  if (picture != w) {
    picture->state = 1;
    draw_widget(s->form, picture->index, s->widget_count);
    refresh_screen();
  }
  s->armed.arm(picture, button_routine);
}

}  // namespace

// Looks the type up by its own race, class and level and requires the table to lead back to the
// same type; ground types are refused before the lookup.
bool ship_info_can_show(const unit_type* t) {
  return t != nullptr && !t->ground && type_at(t->race, t->unit_class, t->tech_level) == unit_type_index(t);
}

void ship_info_set_type(const unit_type* t) {
  if (t == nullptr) return;
  KV_CHECK(t->race >= 0 && t->race < kNumRaces, kRaceCheck);
  KV_CHECK(t->tech_level >= 0 && t->tech_level < kTechSlots, kLevelCheck);
  // Repeats the two checks as a plain return, so a type out of range leaves the previous choice
  // untouched if KV_CHECK comes back. The class is not tested here; type_at turns a bad one into
  // -1.
  if (t->race < 0 || t->race >= kNumRaces || t->tech_level < 0 || t->tech_level >= kTechSlots) return;
  ship_info_state.race = t->race;
  ship_info_state.cls = t->unit_class;
  ship_info_state.level = t->tech_level;
  // Holds for one closing only: screen_close sets it back to 1.
  ship_info_state.return_to_map = 0;
}

void ship_info_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  load_shape_table(kShipShapes);
  form = form_alloc(W_COUNT);
  widget* f = form;
  f[W_BACKGROUND].at(0, 0).picture(kShipShapes, 0).release(run_pending);
  f[W_EXIT].at(295, 414).picture(kScreenShapes, 8).no_fill().id(kExitId).press(button_press);
  f[W_RACE].at(508, 374).area(73, 60).no_fill().id(kRaceId).press(button_press);
  struct Button {
    int picture, x, y, normal, pressed, id;
    int spots[2][4];
  };
  const Button buttons[] = {
      {W_CLASS_DOWN, 163, 395, 4, 3, 4, {{164, 396, 11, 33}, {175, 403, 9, 19}}},
      {W_CLASS_UP, 106, 395, 6, 5, 6, {{118, 396, 11, 33}, {109, 403, 9, 19}}},
      {W_PAUSE, 134, 399, 2, 1, 2, {{133, 399, 27, 25}, {0, 0, 0, 0}}},
      {W_LEVEL_UP, 213, 394, 8, 7, 8, {{213, 408, 34, 9}, {219, 396, 24, 12}}},
      {W_LEVEL_DOWN, 213, 421, 10, 9, 10, {{213, 422, 34, 9}, {219, 431, 24, 12}}},
  };
  // Each button is one picture widget followed directly by its hot spots, so spot k sits at index
  // picture + 1 + k: W_LEVEL_UP is 11 and its spots are 12 and 13. The enum in the header must
  // keep that spacing.
  for (const Button& b : buttons) {
    f[b.picture].at(b.x, b.y).picture(kShipShapes, b.normal, b.pressed).no_fill().id(b.id);
    f[b.picture].enter(widget_enter_cb).leave(widget_leave_cb);
    // The pause button has a single spot; its second row of zeros is filler and is not placed.
    const int spots = b.picture == W_PAUSE ? 1 : 2;
    for (int k = 0; k < spots; ++k)
      f[b.picture + 1 + k].at(b.spots[k][0], b.spots[k][1]).area(b.spots[k][2], b.spots[k][3]).no_fill().id(b.picture).press(button_press);
  }
  for (int i : {int(W_EXIT), int(W_RACE)}) f[i].enter(widget_enter_cb).leave(widget_leave_cb);
  f[W_HELP].at(14, 3).picture(kShipShapes, 11).with_text(label_font, nullptr, 0, 3, 0);
  help_line = &f[W_HELP];
  widget_count = W_COUNT;
}

const char* ship_info_screen_class::screen_help_text(int id) {
  switch (id) {
    case 4: return game_text_entry(507);
    case 6: return game_text_entry(508);
    case 2: return game_text_entry(509);
    case 8: return game_text_entry(510);
    case 10: return game_text_entry(511);
    case kExitId: return game_text_entry(512);
    case kRaceId:
      // Names the race a press would bring, not the one shown: with race 2 on screen it names race
      // 3, or 0 if there are only three. The text is built in a member because the returned
      // pointer must stay valid after the call.
      std::snprintf(race_help, sizeof race_help, game_text_entry(513), race_name_text((ship_info_state.race + 1) % kNumRaces));
      return race_help;
    default: return nullptr;
  }
}

void ship_info_screen_class::screen_show() {
  // Drops a press left armed from before, so the first release here cannot run it.
  armed.clear();
  animation_timers_stop();
  show_form(form, widget_count, 0, 0);
  refresh_screen();
  play_video();
  current_screen = this;
}

void ship_info_screen_class::draw_statistics() {
  const int t = shown_type();
  KV_CHECK(t >= 0 && t < num_unit_types, kNoTypeCheck);
  if (t < 0 || t >= num_unit_types) return;
  const unit_type& u = unit_types[t];
  viewport a{screen_viewport.bitmap, 463, 25, 621, 343};
  viewport b{screen_viewport.bitmap, 510, 375, 578, 431};
  fill_viewport(&a, kPanelColour);
  fill_viewport(&b, kPanelColour);
  uint8_t colours[256];
  // Works on a copy because entry 1 is changed for this panel only; the shared table stays as it
  // is.
  std::memcpy(colours, text_colour_table, sizeof colours);
  colours[1] = 0;
  const font* f = label_font;
  auto text = [&](int x, int y, const char* s) { draw_text_nonempty(&a, x, y, f, s, colours); };
  text(5, 10, unit_type_name(u));
  text(5, 20, (space_class_names != nullptr && u.unit_class >= 0 && u.unit_class < kSpaceClasses) ? space_class_names[u.unit_class] : "");
  text(5, 30, race_name_text(u.race));
  auto row = [&](int y, int label, int value, bool level) {
    text(5, y, game_text_entry(label));
    // Right-aligns the number at 8 pixels a digit: 7 starts at 131, 42 at 123 and 100 at 115. The
    // level row pads only one-digit values.
    const int pad = level ? (value < 10 ? 16 : 0) : value < 10 ? 16 : value < 100 ? 8 : 0;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    text(115 + pad, y, digits);
  };
  row(50, 39, u.tech_level, true);
  row(60, 40, u.cost, false);
  row(70, 41, u.salvage, false);
  row(90, 42, u.movement, false);
  row(100, 43, u.spotting, false);
  row(120, 44, u.max_fuel, false);
  row(130, 45, u.max_ammo, false);
  row(140, 47, u.range, false);
  row(160, 48, u.ray_attack, false);
  row(170, 49, u.missile_attack, false);
  row(180, 50, u.ray_defence, false);
  row(190, 51, u.missile_defence, false);
  if (!u.ground && u.capacity > 0) row(210, 52, u.capacity, false);
  if (race_emblem_shapes != nullptr) {
    const int n = emblem_frame(u.race, 1);
    // The emblem is drawn only if its frame exists, centred in the panel's 68 pixels: a width of
    // 40 gives x = 14.
    if (n >= 0 && n < shape_count(race_emblem_shapes))
      draw_shape(&b, race_emblem_shapes, n, (68 - shape_extent_width(race_emblem_shapes, n)) / 2, 1);
  }
  refresh_screen();
}

// Does not close a running video; the step methods do that before they call it. The statistics
// come first, so they are on screen before the file is opened.
void ship_info_screen_class::play_video() {
  draw_statistics();
  const int t = shown_type();
  KV_CHECK(t >= 0 && t < num_unit_types, kNoVideoTypeCheck);
  if (t < 0 || t >= num_unit_types) return;
  the_movie_pane.frame_rate = 24;
  smk_set_frame_rate(24);
  the_movie_pane.x = 25;
  the_movie_pane.y = 27;
  the_movie_pane.pitch = 640;
  the_movie_pane.height = 480;
  char name[32];
  std::snprintf(name, sizeof name, "sinfo%d.smk", unit_types[t].info_video);
  movie_pane_open(&the_movie_pane, name, 0);
  the_movie_pane.close_at_end = 0;
  // A pause set on the previous type does not carry over to the new video.
  the_movie_pane.hold = 0;
}

void ship_info_screen_class::step_level(int direction) {
  ship_info_state_record& I = ship_info_state;
  const int start = I.level;
  // Stops at the first level that has a type, on return to the starting level, or after kTechSlots
  // tries. Going up, 6 is followed by 1; going down, 0 is followed by 6.
  for (int k = 0; k < kTechSlots; ++k) {
    I.level += direction;
    if (I.level > 6) I.level = 1;
    if (I.level < 0) I.level = 6;
    if (shown_type() >= 0 || I.level == start) break;
  }
  movie_pane_close(&the_movie_pane);
  play_video();
}

// Takes the next class that has a type at the current level or, failing that, at another level,
// which then becomes the current one. If the search comes back to the starting class, the state
// stays as it was.
void ship_info_screen_class::step_class(int direction) {
  ship_info_state_record& I = ship_info_state;
  const int start = I.cls;
  int c = start;
  for (int guard = 0; guard < kSpaceClasses; ++guard) {
    c += direction;
    // Up from 25 reaches 26, which is skipped, and lands on 0; down from 0 lands on 25.
    if (direction > 0 && (c > kDragon || skipped_class(c))) c = 0;
    if (direction < 0 && (c < 0 || skipped_class(c))) c = kDock - 1;
    if (c == start) break;
    if (type_at(I.race, c, I.level) >= 0) {
      I.cls = c;
      break;
    }
    // The nearest lower level of class c, wrapping.
    int found = -1;
    // At level 2 this tries 1, 0, 6, 5, 4, 3. The test inside the loop is needed for level 6:
    // there the wrap from -1 lands on the starting level itself, and without it the search would
    // go round again.
    for (int l = I.level - 1; l != I.level; --l) {
      if (l < 0) l = 6;
      if (l == I.level) break;
      if (type_at(I.race, c, l) >= 0) {
        found = l;
        break;
      }
    }
    if (found >= 0) {
      I.cls = c;
      I.level = found;
      break;
    }
  }
  movie_pane_close(&the_movie_pane);
  play_video();
}

void ship_info_screen_class::next_race() {
  ship_info_state_record& I = ship_info_state;
  I.race = (I.race + 1) % kNumRaces;
  // Built after the race has changed, so the help line already names the following race.
  help_line->text = screen_help_text(kRaceId);
  draw_widget(form, W_HELP, widget_count);
  if (shown_type() >= 0) {
    movie_pane_close(&the_movie_pane);
    play_video();
  } else {
    // The new race has no type at this class and level. step_class closes the pane and starts the
    // video itself, so neither is done here.
    step_class(1);
  }
}

void ship_info_screen_class::screen_close() {
  for (int i : {int(W_CLASS_UP), int(W_CLASS_DOWN), int(W_PAUSE)}) form[i].state = 0;
  pressed_widget = nullptr;
  armed.clear();
  movie_pane_close(&the_movie_pane);
  if (ship_info_state.return_to_map) {
    back_to_map();
  } else {
    // Restored before leaving, so a later opening without ship_info_set_type closes to the map.
    ship_info_state.return_to_map = 1;
    if (unit_info_screen != nullptr) unit_info_screen->screen_show();
  }
}
