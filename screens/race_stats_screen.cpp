/*
 * Shows two races' unit tables side by side and lets the player on the move change the table, the
 * two races and the choice of space or ground types. screen_build must come first, since the other
 * methods work on its form, shapes and default choices. screen_show then sets viewer from the
 * current player's race, and viewer picks the entry in the tab, race, button and kind arrays.
 * Presses change those entries and call draw_tables, which draws both panes again from them.
 * Moving the mouse over a pane writes a name or column heading into the header above it, and
 * leaving the pane clears both headers.
 */
#include "screens/race_stats_screen.h"

#include <cstdio>
#include <vector>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shape_xform.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "media/sound_fx.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/timers.h"
#include "world/census.h"
#include "world/map.h"
#include "world/unit_types.h"

namespace {

constexpr const char* kCasualShapes = "shapes\\casual.shp";

// The runs of seven (left buttons 7 to 13, right buttons 14 to 20, names 21 to 27) must stay
// adjacent and in this order, because button_race and the ID_RACE press work by index arithmetic.
enum : int {
  W_BACKGROUND = 0,
  W_FIRST_TAB = 1,
  W_LEFT_HEADER = 4,
  W_RIGHT_HEADER = 5,
  W_EXIT = 6,
  W_FIRST_LEFT = 7,
  W_FIRST_RIGHT = 14,
  W_FIRST_NAME = 21,
  W_DECORATION = 28,
  W_KIND = 29,
  W_LEFT_PANE = 30,
  W_RIGHT_PANE = 31,
  W_SPACE = 32,
  W_GROUND = 33,
  W_COUNT = 34,
  W_CAPACITY = 37,
};
// These ids double as shape numbers in the main shape file: the tabs and the exit button are built
// with a picture of the same number.
enum : int { ID_LOSSES = 11, ID_ECONOMY = 21, ID_UNITS = 23, ID_EXIT = 40 };
// All fourteen race buttons share ID_RACE, so a press is told apart by the widget's index. The
// name areas get ID_NAME plus their row.
enum : int { ID_RACE = 1001, ID_GROUND = 1002, ID_SPACE = 1003, ID_NAME = 2000 };
constexpr int S_TAB_MARK = 20, S_TAB_CLEAR = 22, S_EXIT_PRESSED = 30;
constexpr int S_CHOSEN = 0, S_NOT_CHOSEN = 1;
constexpr int kPaneHeight = 434;
// Maps a row on the screen to a race: row 0 holds race 2, row 1 race 0.
constexpr int kRaceOrder[7] = {2, 0, 3, 1, 5, 4, 6};
// Eight edges bound seven name rows; row 0 runs from 6 to 33 and so is 27 pixels high.
constexpr int kNameRows[8] = {6, 33, 61, 87, 116, 144, 172, 203};
constexpr uint8_t kNumberColour = 241;
constexpr int32_t kPictureScale = 40960;  // 0.625 in 16.16

race_stats_screen_class* self() { return static_cast<race_stats_screen_class*>(race_stats_screen); }

int tab_widget(int id) { return id == ID_LOSSES ? W_FIRST_TAB : id == ID_ECONOMY ? W_FIRST_TAB + 1 : W_FIRST_TAB + 2; }
// Both columns reduce to the same race number: left button 9 gives 2 % 7 = 2, right button 16
// gives 9 % 7 = 2.
int button_race(int index) { return (index - W_FIRST_LEFT) % 7; }

const uint8_t* number_colours() {
  // The entry is set on each call, so the number colour does not depend on what the table held
  // before.
  text_colour_table[1] = kNumberColour;
  return text_colour_table;
}

void draw_number(int x, int y, const char* text) {
  if (text_font) draw_text(&screen_viewport, x, y, text_font, text, number_colours());
}
void draw_int(int x, int y, int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  draw_number(x, y, text);
}

// Used both for drawing rows and for finding the row under the mouse, which must agree. Seven rows
// give 434 / 7 = 62 pixels. An empty table gets 43, so that pane_hover has no division by zero.
int row_height(int n) { return n > 0 ? kPaneHeight / n : 43; }

void pane_hover_cb(widget* w) {
  race_stats_screen_class* s = self();
  // Mouse events that arrive while the idle pump is running are dropped, so no header is drawn in
  // the middle of other work.
  if (!s || !w || in_idle_pump) return;
  s->pane_hover(w->index == W_LEFT_PANE ? 0 : 1, pointer_x, pointer_y);
}
void pane_leave_cb(widget*) {
  race_stats_screen_class* s = self();
  if (s && !in_idle_pump) s->pane_leave();
}

}  // namespace

// Sets every race's starting choices: the existing units table, space types, and the race itself
// in both columns. They are set here and not in screen_show, so opening the screen again keeps
// what was chosen.
void race_stats_screen_class::screen_build() {
  shapes = load_shape_table(kScreenShapes);
  casual = load_shape_table(kCasualShapes);
  for (int r = 0; r < 7; ++r) {
    tab[r] = ID_UNITS;
    left_race[r] = right_race[r] = r;
    left_button[r] = W_FIRST_LEFT + r;
    right_button[r] = W_FIRST_RIGHT + r;
    kind[r] = STATS_SPACE;
  }
  static_assert(W_COUNT < W_CAPACITY);
  form = form_alloc(W_CAPACITY);
  widget* f = form;
  const char* sp = kScreenShapes;
  const char* cp = kCasualShapes;
  f[W_BACKGROUND].at(0, 0).picture(sp, 7).release(widget_release_cb);
  f[W_FIRST_TAB].at(294, 218).picture(sp, ID_LOSSES).id(ID_LOSSES);
  f[W_FIRST_TAB + 1].placed(PLACE_BELOW, W_FIRST_TAB, 0, 3).picture(sp, ID_ECONOMY).id(ID_ECONOMY);
  f[W_FIRST_TAB + 2].placed(PLACE_BELOW, W_FIRST_TAB + 1, 0, 3).picture(sp, ID_UNITS).id(ID_UNITS);
  f[W_LEFT_HEADER].at(18, 3).picture(cp, 6).with_text(label_font, nullptr, 0, 3, 1).id(1006);
  f[W_RIGHT_HEADER].at(404, 3).picture(cp, 7).with_text(label_font, nullptr, 0, 3, 1).id(1007);
  f[W_EXIT].at(292, 439).picture(sp, 40).id(ID_EXIT);
  // Buttons are indexed by race; their rows go in the race order.
  for (int row = 0; row < 7; ++row) {
    // The widget index follows the race and the height follows the row: row 0 puts race 2 in
    // widget 9 at y 12, row 1 puts race 0 in widget 7 at y 40.
    const int race = kRaceOrder[row];
    const int y = 12 + row * 28;
    f[W_FIRST_LEFT + race].at(283, y).picture(cp, S_NOT_CHOSEN).id(ID_RACE);
    f[W_FIRST_RIGHT + race].at(341, y).picture(cp, S_NOT_CHOSEN).id(ID_RACE);
    // Unlike the buttons, the name areas are indexed by row; screen_help_text turns the row back
    // into a race through kRaceOrder.
    f[W_FIRST_NAME + row].at(302, kNameRows[row]).area(39, kNameRows[row + 1] - kNameRows[row]).id(ID_NAME + row);
    f[W_FIRST_NAME + row].enter(widget_enter_cb).leave(widget_leave_cb);
  }
  f[W_DECORATION].at(258, 322).picture(cp, 8);
  // The kind value is itself the shape number (2 ground, 3 space), so changing the kind means
  // changing this widget's shape.
  f[W_KIND].at(275, 387).picture(cp, STATS_SPACE);
  f[W_LEFT_PANE].at(20, 20).picture(cp, 4);
  f[W_RIGHT_PANE].at(405, 20).picture(cp, 4);
  for (int pane : {W_LEFT_PANE, W_RIGHT_PANE}) f[pane].enter(pane_hover_cb).move(pane_hover_cb).leave(pane_leave_cb);
  // Two click areas without a picture lie side by side over the kind picture, starting at its
  // corner.
  f[W_SPACE].at(275, 387).area(45, 41).id(ID_SPACE);
  f[W_GROUND].at(321, 387).area(45, 41).id(ID_GROUND);
  // Starts at 1 to leave the background with its own release handler. The name areas match none of
  // the ids below and so take no presses.
  for (int i = 1; i < W_COUNT; ++i) {
    widget& w = f[i];
    w.transparent = 1;
    const int id = w.user_value;
    if (id == ID_LOSSES || id == ID_ECONOMY || id == ID_UNITS || id == ID_EXIT || id == ID_RACE || id == ID_SPACE ||
        id == ID_GROUND)
      w.press(widget_press_cb).enter(widget_enter_cb).leave(widget_leave_cb);
  }
  // Help texts share the left header with the pane explanations, so its text is cleared when the
  // screen is shown and closed.
  help_line = &f[W_LEFT_HEADER];
  widget_count = W_COUNT;
}

void race_stats_screen_class::screen_show() {
  const int slot = map_current_player(current_map);
  const int race = slot >= 0 && slot < MAX_PLAYERS ? players[slot].race : 0;
  // A player slot or race out of range falls back to race 0, which keeps viewer a valid index into
  // the seven-entry arrays.
  viewer = race >= 0 && race < 7 ? race : 0;
  // The form is shared by all viewing races, so the marks left by the previous viewer are removed
  // before this viewer's two buttons are marked.
  for (int r = 0; r < 7; ++r) {
    form[W_FIRST_LEFT + r].shape_num[0] = S_NOT_CHOSEN;
    form[W_FIRST_RIGHT + r].shape_num[0] = S_NOT_CHOSEN;
  }
  form[left_button[viewer]].shape_num[0] = S_CHOSEN;
  form[right_button[viewer]].shape_num[0] = S_CHOSEN;
  form[W_KIND].shape_num[0] = static_cast<int16_t>(kind[viewer]);
  form[W_LEFT_HEADER].text = nullptr;
  form[W_RIGHT_HEADER].text = nullptr;
  animation_timers_stop();
  show_form_cleared(form, widget_count, 0);
  draw_tables();
  refresh_screen();
  current_screen = this;
}

// Redraws everything that depends on the viewer's choices. Each pane is drawn before its table,
// because the pane picture wipes the old rows. The decoration comes first since draw_table writes
// the totals just below and to the right of its corner.
void race_stats_screen_class::draw_tables() {
  draw_widget(form, W_DECORATION, widget_count);
  draw_widget(form, W_KIND, widget_count);
  draw_widget(form, W_LEFT_PANE, widget_count);
  draw_table(20, 20, left_race[viewer], 1);
  draw_widget(form, W_RIGHT_PANE, widget_count);
  draw_table(405, 20, right_race[viewer], 0);
  const widget& t = form[tab_widget(tab[viewer])];
  draw_shape(&screen_viewport, shapes, S_TAB_MARK, t.x - 2, t.y - 2);
}

// Collects the rows for the viewer's tab and kind, then draws a picture and up to three numbers
// per row and the sum of the first column. The arrays a, b and c are the source for two tabs; the
// losses tab reads the census tallies directly.
void race_stats_screen_class::draw_table(int x, int y, int race, int left) {
  const int ground = kind[viewer] == STATS_GROUND ? 1 : 0;
  const int which = tab[viewer];
  int ids[CENSUS_DESIGNS] = {};
  const char* pictures;
  int n;
  if (which == ID_ECONOMY) {
    // Economic types are asked for without regard to the space or ground choice.
    n = census_type_ids(race, 0, 1, ids);
    pictures = "shapes\\econ.shp";
  } else {
    n = census_type_ids(race, ground, 0, ids);
    pictures = ground ? "shapes\\gndunt1.shp" : "shapes\\spcunit1.shp";
  }
  // Keeps the row count within the CENSUS_DESIGNS entries of the local arrays.
  if (n < 0) n = 0;
  if (n > CENSUS_DESIGNS) n = CENSUS_DESIGNS;
  int32_t a[CENSUS_DESIGNS] = {}, b[CENSUS_DESIGNS] = {}, c[CENSUS_DESIGNS] = {};
  // Pointing at the zeroed arrays first means that the losses table shows no numbers when the
  // census hands back no tallies.
  const int32_t *lost = a, *rp_lost = b, *experience = c;
  if (which == ID_LOSSES) {
    int32_t *l = nullptr, *r = nullptr, *e = nullptr;
    census_tallies(race, ground, &l, &r, &e);
    if (l && r && e) lost = l, rp_lost = r, experience = e;
  } else if (which == ID_ECONOMY) {
    race_installation_summary(race, ids, n, a, b, c);
  } else {
    race_unit_summary(race, ground, ids, n, a, b, c);
  }
  const shape_table* table = n > 0 ? load_shape_table(pictures) : nullptr;
  const int step = row_height(n);
  int total = 0;
  std::vector<uint8_t> scratch;
  for (int k = 0; k < n; ++k) {
    const int row_y = y + k * step;
    // The type id serves as the shape number. An id outside the shape table costs the row its
    // picture, but its numbers are still drawn.
    if (table && ids[k] >= 0 && ids[k] < table->count) {
      scratch.assign(shape_scratch_size(table, ids[k]) + 16, 0);
      draw_shape_scaled(&screen_viewport, table, ids[k], x, row_y, scratch.data(), 0, kPictureScale, kPictureScale, 0);
    }
    const int ny = row_y + 11;
    if (which == ID_LOSSES) {
      // Experience is shown just for types with losses, while the RP column below stands on its
      // own test.
      if (lost[k] > 0) {
        draw_int(x + 60, ny, lost[k]);
        total += lost[k];
        draw_int(x + 160, ny, experience[k]);
      }
      if (rp_lost[k] > 0) draw_int(x + 105, ny, rp_lost[k]);
    } else if (which == ID_ECONOMY) {
      if (a[k] > 0) {
        draw_int(x + 60, ny, a[k]);
        total += a[k];
      }
      if (b[k] > 0) draw_int(x + 105, ny, b[k]);
      if (c[k] > 0) draw_int(x + 160, ny, c[k]);
    } else if (a[k] > 0) {
      // The summaries hold sums over all units of the type, so the averages divide by the count: 2
      // units with a sum of 7 show 3.50. The test for a count above zero also guards these
      // divisions.
      draw_int(x + 60, ny, a[k]);
      total += a[k];
      char text[32];
      std::snprintf(text, sizeof text, "%.2lf", static_cast<double>(b[k]) / a[k]);
      draw_number(x + 105, ny, text);
      std::snprintf(text, sizeof text, "%.2lf", static_cast<double>(c[k]) / a[k]);
      draw_number(x + 160, ny, text);
    }
  }
  // Both totals share the space between the panes, the left one at x 265 and the right one at x
  // 330. A total of zero is drawn too.
  draw_number(left ? 265 : 330, 323, game_text_entry(60));
  draw_int(left ? 285 : 350, 346, total);
}

void race_stats_screen_class::screen_on_press(int id) {
  widget* w = last_widget;
  if (!w) return;
  switch (id) {
    case ID_LOSSES:
    case ID_ECONOMY:
    case ID_UNITS: {
      sound_click();
      // The old mark is cleared before the new one is drawn, so pressing the tab already chosen
      // leaves it marked. This must happen before tab is overwritten, which would lose the old
      // tab's place.
      const widget& old = form[tab_widget(tab[viewer])];
      draw_shape(&screen_viewport, shapes, S_TAB_CLEAR, old.x - 2, old.y - 2);
      draw_shape(&screen_viewport, shapes, S_TAB_MARK, w->x - 2, w->y - 2);
      tab[viewer] = id;
      draw_tables();
      break;
    }
    case ID_EXIT:
      sound_click();
      draw_shape(&screen_viewport, shapes, S_EXIT_PRESSED, w->x, w->y);
      // The press just shows the button down; the screen closes on the release with the same id.
      pressed_widget = w;
      break;
    case ID_SPACE:
    case ID_GROUND:
      sound_click();
      kind[viewer] = id == ID_SPACE ? STATS_SPACE : STATS_GROUND;
      form[W_KIND].shape_num[0] = static_cast<int16_t>(kind[viewer]);
      draw_tables();
      break;
    case ID_RACE: {
      const int index = w->index;
      // Accepts indices 7 to 20, the two button columns, as others would give a wrong race.
      if (index < W_FIRST_LEFT || index >= W_FIRST_NAME) break;
      const bool left = index < W_FIRST_RIGHT;
      int32_t& chosen = left ? left_button[viewer] : right_button[viewer];
      // The old button is drawn unchosen while chosen still holds its index. Pressing the same
      // button again ends with it chosen, because S_CHOSEN is set last.
      form[chosen].shape_num[0] = S_NOT_CHOSEN;
      draw_widget(form, chosen, widget_count);
      chosen = index;
      (left ? left_race[viewer] : right_race[viewer]) = button_race(index);
      play_sound(3, 127, 1);
      w->shape_num[0] = S_CHOSEN;
      draw_widget(form, index, widget_count);
      draw_tables();
      break;
    }
    default:
      break;
  }
}

void race_stats_screen_class::screen_on_release(int id) {
  if (id == ID_EXIT) screen_close();
}

const char* race_stats_screen_class::screen_help_text(int id) {
  switch (id) {
    case ID_LOSSES: return game_text_entry(486);
    case ID_ECONOMY: return game_text_entry(487);
    case ID_UNITS: return game_text_entry(488);
    case ID_EXIT: return game_text_entry(489);
    case ID_RACE: return game_text_entry(490);
    case ID_SPACE: return game_text_entry(491);
    case ID_GROUND: return game_text_entry(492);
    default:
      // Name ids run from 2000 to 2006: 2000 is row 0, so it shows the adjective of race 2.
      if (id >= ID_NAME && id < ID_NAME + 7 && race_adjectives) return race_adjectives[kRaceOrder[id - ID_NAME]];
      return nullptr;
  }
}

void race_stats_screen_class::screen_close() {
  form[W_LEFT_HEADER].text = nullptr;
  back_to_map();
}

// Explains what lies under the mouse: the class name over a picture, the column heading over a
// number. The header is redrawn empty first, which also removes the previous explanation when the
// mouse is over neither.
void race_stats_screen_class::pane_hover(int pane, int mouse_x, int mouse_y) {
  widget& header = form[pane == 0 ? W_LEFT_HEADER : W_RIGHT_HEADER];
  header.text = nullptr;
  draw_widget(form, header.index, widget_count);
  const int ground = kind[viewer] == STATS_GROUND ? 1 : 0;
  const int economic = tab[viewer] == ID_ECONOMY ? 1 : 0;
  const int race = pane == 0 ? left_race[viewer] : right_race[viewer];
  // The limits are screen pixels. In the left pane x 60 belongs to neither zone; in the right pane
  // 464 is still a picture and 465 already a number.
  const bool pictures = pane == 0 ? mouse_x > 20 && mouse_x < 60 : mouse_x > 405 && mouse_x <= 464;
  const bool numbers = pane == 0 ? mouse_x > 60 && mouse_x < 240 : mouse_x >= 465 && mouse_x <= 624;
  if (pictures) {
    int types[CENSUS_DESIGNS] = {};
    // Row k must be the type that draw_table put in row k, so both lists have to keep the same
    // order.
    int n = census_type_indices(race, ground, economic, types);
    if (n > CENSUS_DESIGNS) n = CENSUS_DESIGNS;
    // Above the first row there is none (the division would round it onto
    // the first); the strip just below the last row counts as the last row,
    // anything further down and an empty table have no row: nothing shows.
    int row = mouse_y >= 20 ? (mouse_y - 20) / row_height(n) : -1;
    // With ten rows of 43 pixels, y 450 gives 430 / 43 = 10, one past the end, and becomes row 9.
    if (row == n) row = n - 1;
    if (n > 0 && row >= 0 && row < n && types[row] >= 0 && types[row] < num_unit_types) {
      const unit_type& t = unit_types[types[row]];
      const game_text_sizes sizes = game_text_size();
      const char* const* names = t.ground ? ground_class_names : space_class_names;
      const int count = t.ground ? sizes.ground_class_names : sizes.space_class_names;
      const char* name = names && t.unit_class >= 0 && t.unit_class < count ? names[t.unit_class] : nullptr;
      // The name is drawn straight onto the screen and header.text stays null, so the next draw of
      // the header widget wipes it.
      if (name && label_font)
        draw_text(&screen_viewport, header.x + header.text_x, header.y + header.text_y, label_font, name,
                  plain_colour_table);
    }
  } else if (numbers) {
    int column;
    if (pane == 0)
      column = mouse_x <= 120 ? 1 : mouse_x <= 180 ? 2 : 3;
    else
      column = mouse_x < 519 ? 1 : mouse_x < 572 ? 2 : 3;
    // Each table has three headings in a row, starting at 463, 466 or 469; the second economic
    // column is 466 + 2 - 1 = 467.
    const int first = tab[viewer] == ID_LOSSES ? 463 : economic ? 466 : 469;
    draw_number(header.x + 10, header.y + 1, game_text_entry(first + column - 1));
  }
  refresh_screen();
}

void race_stats_screen_class::pane_leave() {
  form[W_LEFT_HEADER].text = nullptr;
  form[W_RIGHT_HEADER].text = nullptr;
  draw_widget(form, W_LEFT_HEADER, widget_count);
  draw_widget(form, W_RIGHT_HEADER, widget_count);
  refresh_screen();
}
