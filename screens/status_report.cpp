/*
 * Builds a report of the war or of one planet's battle for the player whose turn it is.
 * screen_build lays out widgets over the title, planet and turns lines and four text columns; each
 * screen_show has compose rewrite those buffers, then centres the lines, sets the emblems and
 * draws the form. The columns are plain text with line breaks, so a value's row depends only on
 * how many breaks precede it. Releasing the continue button leads to screen_done, which asks for
 * the play state.
 */
#include "screens/status_report.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/font.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "screens/command_panel.h"
#include "ui/timers.h"
#include "ui/unit_panel.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/planet_state.h"

namespace {

constexpr const char* kShapes = "shapes\\screens.shp";
constexpr int kLineShape = 66;
constexpr int kEmblemFrameShape = 43;


// Appends to a fixed buffer; what does not fit is cut.
void append(char* buffer, const char* format, ...) {
  // Writes after the text already there, so the buffer must be terminated and kStatusColumnSize
  // bytes long. compose empties each column before the first call.
  const size_t used = std::strlen(buffer);
  if (used + 1 >= kStatusColumnSize) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer + used, kStatusColumnSize - used, format, args);
  va_end(args);
}


// Adds up several classes into one row; each class listed must be a valid index of counts.
int sum(const int* counts, std::initializer_list<int> classes) {
  int n = 0;
  for (int c : classes) n += counts[c];
  return n;
}

// The eleven space class values of a race in the predefined-battle columns.
void space_values(char* column, int race, const int* counts) {
  append(column, "%s\n\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d", race_plural(race), the_rules.count_planets_owned(race),
         sum(counts, {0, 1, 2}), sum(counts, {3, 4, 5, 24}), sum(counts, {6, 7}), sum(counts, {10, 11}),
         sum(counts, {13, 14}), counts[15], counts[20], sum(counts, {17, 18, 19}), sum(counts, {16, 25}),
         sum(counts, {12, 21, 22, 23, 26}));
}

// The ground values of a race on the planet.
void ground_values(char* column, map_record* planet, int race) {
  // Room for classes 0 to 31, as the row sums reach up to 30; classes 4, 8 and 31 are in no row.
  int counts[32] = {};
  the_rules.count_classes_on_map(planet, race, counts, 32);
  append(column, "%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d\n%d",
         the_rules.count_cities_of_race(race, 2, planet->name.c_str()), the_rules.count_militia_on_map(planet, race),
         sum(counts, {5, 6, 10, 12, 29}), counts[0], sum(counts, {1, 2}), sum(counts, {3, 11}), sum(counts, {25, 26}),
         counts[27], sum(counts, {23, 24, 28}), sum(counts, {7, 9, 13, 30}),
         sum(counts, {14, 15, 16, 17, 18, 19, 20, 21, 22}));
}

void centre(widget& w, const shape_table* shapes, const char* line) {
  // Without the shapes or the font the width cannot be measured, and the text starts at 4.
  w.text_x = static_cast<int16_t>(shapes && label_font ? centre_text_in_shape(shapes, kLineShape, label_font, line) : 4);
}

}  // namespace

void status_report_screen_class::screen_build() {
  form = form_alloc(kStatusReportCapacity);
  widget* f = form;
  f[SR_BACKGROUND].at(0, 0).picture(kShapes, 2).release(widget_release_cb);
  f[SR_CONTINUE].at(291, 399).picture(kShapes, 51).press(widget_press_cb).id(51);
  // The title is centred once the shapes are known (at the first showing).
  f[SR_TITLE].at(0, 67).picture(kShapes, kLineShape).no_fill().with_text(label_font, title, 0, 4, 7);
  // The lines and frames are placed relative to the title, and the columns relative to the labels,
  // so moving either anchor moves its whole group.
  f[SR_PLANET_LINE].placed(PLACE_BELOW, SR_TITLE, 0, 6).picture(kShapes, kLineShape).no_fill().with_text(
      label_font, planet_line, 0, 4, 7);
  f[SR_TURNS_LINE].placed(PLACE_BELOW, SR_PLANET_LINE, 0, 6).picture(kShapes, kLineShape).no_fill().with_text(
      label_font, turns_line, 0, 4, 7);
  f[SR_LEFT_FRAME].placed(PLACE_LEFT, SR_TITLE, 10, 0).picture(kShapes, kEmblemFrameShape);
  f[SR_RIGHT_FRAME].placed(PLACE_RIGHT, SR_TITLE, 10, 0).picture(kShapes, kEmblemFrameShape);
  // Picture 7 is only a starting value; screen_show puts in the viewer's emblem and its offset.
  f[SR_LEFT_EMBLEM].placed(PLACE_OFFSET, SR_LEFT_FRAME, 0, 0).picture(kRaceEmblemFile, 7).no_fill();
  f[SR_RIGHT_EMBLEM].placed(PLACE_OFFSET, SR_RIGHT_FRAME, 0, 0).picture(kRaceEmblemFile, 7).no_fill();
  f[SR_LABELS].at(76, 171).picture(kShapes, 59).no_fill().with_text(label_font, columns[0], 0, 9, 10);
  f[SR_VIEWER].placed(PLACE_RIGHT, SR_LABELS, 2, 0).picture(kShapes, 60).no_fill().with_text(label_font, columns[1], 0,
                                                                                                0, 10);
  f[SR_FIRST_RACE].placed(PLACE_RIGHT, SR_VIEWER, 0, 0).picture(kShapes, 60).no_fill().with_text(label_font,
                                                                                                    columns[2], 0, 5, 10);
  f[SR_SECOND_RACE].placed(PLACE_RIGHT, SR_FIRST_RACE, 2, 0).picture(kShapes, 61).no_fill().with_text(
      label_font, columns[3], 0, 0, 10);
  widget_count = SR_COUNT;
  KV_CHECK(widget_count < 20, 3794);
}

void status_report_screen_class::compose() {
  // With no current map the report is about space.
  map_record* map = current_map ? current_map : &space_map;
  const int slot = map_current_player(map);
  const int viewer = valid_slot(slot) ? players[slot].race : -1;
  // Stays null when there is no valid current player; the resource values below then read 0.
  const player* me = valid_slot(slot) ? &players[slot] : nullptr;
  for (auto& c : columns) c[0] = '\0';
  const char* turn_word = nullptr;
  if (map->is_space()) {
    // The counter starts from zero while the text counts from one, so counter 0 is shown as 1.
    std::snprintf(title, sizeof title, game_text_entry(387), space_map.round_counter + 1);
    if (!game_state.custom_war) {
      // Turns left: a limit of 30 with the counter at 29 gives 1, which picks entry 90, and any
      // other number picks 91. A custom war has no such count and repeats the round instead.
      const int r = game_state.turn_limit - space_map.round_counter;
      turn_word = game_text_entry(r == 1 ? 90 : 91);
      std::snprintf(turns_line, sizeof turns_line, game_text_entry(89), r, turn_word);
    } else {
      std::snprintf(turns_line, sizeof turns_line, game_text_entry(387), space_map.round_counter + 1);
    }
    int held = 0, attacking = 0, defending = 0;
    the_rules.count_planets_of_race(viewer, &held, &attacking, &defending);
    std::snprintf(planet_line, sizeof planet_line, game_text_entry(389), held, attacking, defending);
  } else {
    std::snprintf(title, sizeof title, game_text_entry(388), map->round_counter + 1);
    const int r = game_state.ground_rounds - map->round_counter;
    turn_word = game_text_entry(r == 1 ? 90 : 91);
    // Must run before invasion_in_progress, battle_turns and invader are read, here and in the
    // columns below, so that all of them show the updated state.
    update_planet_battle_state(map);
    if (map->invasion_in_progress()) {
      std::snprintf(turns_line, sizeof turns_line, game_text_entry(93), r, turn_word, map->battle_turns + 1);
      std::snprintf(planet_line, sizeof planet_line, game_text_entry(map->invader == viewer ? 390 : 391), map->name.c_str());
    } else {
      std::snprintf(turns_line, sizeof turns_line, game_text_entry(94), r, turn_word);
      std::snprintf(planet_line, sizeof planet_line, game_text_entry(392), map->name.c_str());
    }
  }
  char* labels = columns[0];
  char* mine = columns[1];
  char* first = columns[2];
  char* second = columns[3];
  const int rp = me ? me->rp : 0;
  if (map->is_space() && game_state.custom_war) {
    int explored = 0;
    // The viewer's explored share is passed to each estimate below, so the figures for opponents
    // are estimates and not exact counts.
    the_rules.map_exploration_shares(viewer, &explored, nullptr);
    append(labels, "%s\n\n\n\n\n", game_text_entry(393));
    append(mine, "%d\n%d\n%d\n\n\n%s", rp, me ? me->space_rp_gained : 0, me ? me->space_rp_spent : 0, game_text_entry(400));
    append(first, "\n\n\n\n\n%s", game_text_entry(402));
    append(second, "\n\n\n\n\n%s", game_text_entry(401));
    for (int s = 0; s < MAX_PLAYERS && s < num_players; ++s) {
      const player& p = players[s];
      if (p.race == viewer || p.out || p.neutral) continue;
      const int units = the_rules.estimate_space_units(explored, p.race);
      int systems = 0, ground = 0;
      // Each estimate depends on the one before: with no units the systems are not asked for, and
      // with no systems the ground units stay 0. An opponent with no estimated units therefore
      // ends with three zeros and gets no row.
      if (units != 0) {
        systems = the_rules.estimate_race_systems(explored, p.race);
        if (systems > 0) ground = the_rules.estimate_ground_units(explored, systems, p.race);
      }
      if (units == 0 && systems == 0 && ground == 0) continue;
      // Each opponent adds one line to all four columns; leaving one out would shift the rows
      // below it against each other.
      append(labels, "%s\n", race_plural(p.race));
      append(mine, "%d\n", systems);
      append(first, "%d\n", units);
      append(second, "%d\n", ground);
    }
  } else if (map->is_space()) {
    append(labels, "%s", game_text_entry(393));
    append(mine, "%d\n%d\n%d\n\n\n\n%s", rp, me ? me->space_rp_gained : 0, me ? me->space_rp_spent : 0, game_text_entry(395));
    // The first two player slots are the two sides here, whichever of them is viewing.
    for (int k = 0; k < 2; ++k) {
      char* column = k == 0 ? first : second;
      const int race = players[k].race;
      int counts[29] = {};
      if (race == viewer) {
        // The viewer's own side is counted exactly, the other only as far as it has been seen.
        // Both branches write four line breaks around the optional heading, so the values after
        // them start on matching rows.
        append(column, "\n\n\n\n");
        the_rules.count_classes_on_map(&space_map, race, counts, 29);
      } else {
        append(column, "\n\n\n%s\n", game_text_entry(396));
        the_rules.count_seen_classes_in_space(viewer, race, counts, 29);
      }
      space_values(column, race, counts);
    }
  } else if (!map->invasion_in_progress()) {
    append(labels, "%s", game_text_entry(393));
    append(mine, "%d\n%d\n%d", rp, me ? me->ground_rp_gained : 0, me ? me->ground_rp_spent : 0);
    // With one side on the planet the third column holds the row labels and the fourth the owner's
    // values. During an invasion the labels move under the viewer's resources, and the two columns
    // hold owner and invader.
    append(first, "%s", game_text_entry(394));
    ground_values(second, map, map->owner);
  } else {
    append(labels, "%s", game_text_entry(393));
    append(mine, "%d\n%d\n%d\n\n\n\n%s", rp, me ? me->ground_rp_gained : 0, me ? me->ground_rp_spent : 0, game_text_entry(394));
    const int sides[2] = {map->owner, map->invader};
    for (int k = 0; k < 2; ++k) {
      char* column = k == 0 ? first : second;
      append(column, "\n\n\n\n%s\n\n", race_plural(sides[k]));
      ground_values(column, map, sides[k]);
    }
  }
}

void status_report_screen_class::screen_show() {
  animation_timers_stop();
  // Comes before the centring below, which measures the finished lines.
  compose();
  widget* f = form;
  const shape_table* shapes = load_shape_table(kShapes);
  const map_record* map = current_map ? current_map : &space_map;
  const int slot = map_current_player(map);
  const int viewer = valid_slot(slot) ? players[slot].race : -1;
  const int emblem = emblem_frame(viewer, 1);
  const shape_table* emblems = race_emblem_shapes;
  int ox = 0, oy = 0;
  if (shapes && emblems && shape_exists(emblems, emblem)) {
    // Half the difference centres the emblem in its frame: 80 against 60 gives 10. If the emblem
    // is not available, both offsets stay 0.
    ox = (shape_extent_width(shapes, kEmblemFrameShape) - shape_extent_width(emblems, emblem)) / 2;
    oy = (shape_extent_height(shapes, kEmblemFrameShape) - shape_extent_height(emblems, emblem)) / 2;
  }
  for (int w : {SR_LEFT_EMBLEM, SR_RIGHT_EMBLEM}) {
    f[w].shape_num[0] = static_cast<int16_t>(emblem);
    f[w].dx = static_cast<uint16_t>(ox);
    f[w].dy = static_cast<uint16_t>(oy);
  }
  // Centres the title on the 640-pixel screen: a line shape 400 wide starts at 120. The lines
  // placed below it follow.
  if (shapes) f[SR_TITLE].x = static_cast<int16_t>((640 - shape_extent_width(shapes, kLineShape)) / 2);
  centre(f[SR_TITLE], shapes, title);
  centre(f[SR_PLANET_LINE], shapes, planet_line);
  centre(f[SR_TURNS_LINE], shapes, turns_line);
  show_form(form, widget_count, 0, 0);
  refresh_screen();
  current_screen = this;
}

void status_report_screen_class::screen_on_press(int id) {
  if (id != 51) return;
  sound_click();
  widget& button = form[SR_CONTINUE];
  const shape_table* shapes = load_shape_table(kShapes);
  // Draws the pressed look straight over the button without changing the widget's own picture; the
  // screen is left only on release.
  if (shapes) draw_shape(&screen_viewport, shapes, 44, button.x, button.y);
  pressed_widget = &button;
}

void status_report_screen_class::screen_on_release(int id) {
  if (id == 51) screen_done();
}

// Only sets the request; next_state and state_changed are left for the code that switches states.
void status_report_screen_class::screen_done() {
  set_command_panel(PANEL_MAIN);
  next_state = MS_PLAY;
  state_changed = 1;
}
