/*
 * Lets the player choose one of ten slots and saves the game to it or loads it. The constant
 * saving, fixed when the object is made, decides which id the OK button carries and which way
 * saveload_do goes. When loading, OK calls saveload_do with the selected slot. When saving,
 * choosing a slot opens a text entry, OK finishes it, and its completion saveload_name_entered
 * fills to_save and calls saveload_do. That completion must have been registered through
 * register_saveload_entry beforehand.
 */
#include "screens/saveload_screen.h"

#include <cstdio>
#include <ctime>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/display.h"
#include "media/media_files.h"
#include "media/shapes.h"
#include "media/sound_cues.h"
#include "platform/paths.h"
#include "rules/hex_info.h"
#include "rules/selection.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/map.h"
#include "world/savegame.h"
#include "world/sight.h"
#include "world/views.h"

namespace {

// Three widgets per slot fill 1 to 30, which is why the title starts at 31; changing kSaveSlots
// means moving the later indices.
enum : int { W_BACKGROUND = 0, W_FIRST_ROW = 1, W_TITLE = 31, W_OK = 32, W_CANCEL = 33, W_COUNT = 34 };
enum : int { ID_SLOT = 29, ID_CANCEL = 48, ID_LOAD = 51, ID_SAVE = 52 };
constexpr int S_SLOT = 29, S_SELECTED = 33, S_PRESSED = 55;

// Slot 2 has its button at 1 + 3 * 2 = 7, its description at 8 and its date at 9.
int slot_button(int k) { return W_FIRST_ROW + 3 * k; }
int description_field(int k) { return slot_button(k) + 1; }

void draw_at(const saveload_screen* s, int shape, const widget& w) {
  draw_shape(&screen_viewport, s->shapes, shape, w.x, w.y);
}

bool world_empty() { return (game_state.option_bits & OPT_WORLD_EMPTY) != 0; }

// The views after a load or save: sight shading of the space view, the space
// view drawn whole when it is shown over a planet, then back to the map.
void back_to_the_game() {
  tactical_map* shown = shown_view();
  tactical_map* space_view = space_map.view;
  if (shown && shown == space_view) {
    set_space_sight_mode();
    race_spot_all(map_current_player(&space_map));
    shade_sight();
  }
  // The selection calls take no map and the space map has to be current for them, so it is swapped
  // in for the drawing and the planet is put back before the return to the map.
  if (shown && shown == space_view && current_map != &space_map) {
    map_record* planet = current_map;
    current_map = &space_map;
    show_hex_selection(-1, 0);
    tactical_map_unselect(space_view);
    draw_tactical_map(space_view, 0, 0, 0, 0);
    current_map = planet;
  }
  show_hex_info(-1, 0);
  back_to_map();
  next_state = MS_RUN_SCREEN;
  state_changed = 1;
}

}  // namespace

void saveload_screen::screen_build() {
  shapes = load_shape_table(kScreen2Shapes);
  form = form_alloc(W_COUNT);
  widget* f = form;
  const char* p = kScreen2Shapes;
  f[W_BACKGROUND].at(0, 0).picture(p, 1).release(widget_release_cb);
  for (int k = 0; k < kSaveSlots; ++k) {
    const int b = slot_button(k);
    // The first button has a fixed place and the others hang below their predecessor, so moving
    // slot 0 moves the whole list.
    if (k == 0)
      f[b].at(196, 117);
    else
      f[b].placed(PLACE_BELOW, slot_button(k - 1), 0, 6);
    f[b].picture(p, S_SLOT).id(ID_SLOT).press(widget_press_cb);
    f[b + 1].placed(PLACE_RIGHT, b, 7, 1).picture(p, 12).with_text(label_font, descriptions[k], 0, 3, 4);
    f[b + 2].placed(PLACE_RIGHT, b + 1, 0, 0).picture(p, 10).with_text(label_font, dates[k], 0, 3, 4);
  }
  f[W_TITLE].at(286, 89).area(120, 20).with_text(label_font, title, 0, 0, 0);
  f[W_OK].at(251, 370).picture(p, 51).id(saving ? ID_SAVE : ID_LOAD).press(widget_press_cb);
  f[W_CANCEL].placed(PLACE_RIGHT, W_OK, 20, 0).picture(p, 48).id(ID_CANCEL).press(widget_press_cb);
  for (int i = 1; i < W_COUNT; ++i) f[i].no_fill();
  widget_count = W_COUNT;
  selected = naming = -1;
}

void saveload_screen::screen_show() {
  save_view_position();
  animation_timers_stop();
  std::snprintf(title, sizeof title, "%s", game_text_entry(saving ? 200 : 201));
  // Sets the OK button's id again to match the title chosen above.
  form[W_OK].user_value = saving ? ID_SAVE : ID_LOAD;
  // The headers are read on every showing, before the form is drawn, so the list follows what is
  // on disk.
  read_save_headers();
  show_form(form, widget_count, 0, 0);
  // show_form draws the plain buttons, so the selected one has to be drawn over them afterwards.
  if (selected >= 0 && selected < kSaveSlots) draw_at(this, S_SELECTED, form[slot_button(selected)]);
  refresh_screen();
  current_screen = this;
}

void saveload_screen::read_save_headers() {
  for (int i = 0; i < kSaveSlots; ++i) {
    // A slot starts out blank and unusable and stays so unless its header proves valid.
    unusable[i] = 1;
    descriptions[i][0] = 0;
    dates[i][0] = 0;
    const save_slot_header h = read_save_slot_header(i);
    if (!h.valid) continue;
    std::snprintf(descriptions[i], sizeof descriptions[i], "%.16s", h.description.c_str());
    // Going through uint32_t keeps a 32-bit time with its top bit set positive, giving a date
    // after January 2038 instead of one before 1970.
    const std::time_t t = static_cast<std::time_t>(static_cast<uint32_t>(h.save_time));
    std::tm local{};
    // strftime returns 0 when the text does not fit and leaves the buffer undefined, so the date
    // is blanked. The slot remains usable without a date.
    if (localtime_r(&t, &local) == nullptr ||
        std::strftime(dates[i], sizeof dates[i], game_text_entry(kSaveTimeFormatText), &local) == 0)
      dates[i][0] = 0;
    unusable[i] = 0;
  }
}

void saveload_screen::screen_on_press(int id) {
  widget* w = last_widget;
  if (!w) return;
  switch (id) {
    case ID_SLOT: {
      int k = -1;
      // The slot buttons share one id, so the pressed one is found by its address in the form.
      for (int i = 0; i < kSaveSlots; ++i)
        if (w == &form[slot_button(i)]) k = i;
      KV_CHECK(k >= 0, 3806);
      // An unusable slot can be saved into but not loaded.
      if (k < 0 || (!saving && unusable[k])) return;
      sound_click();
      // The old selection is drawn plain before the new one is marked, so pressing the same slot
      // twice leaves it marked.
      if (selected >= 0 && selected < kSaveSlots) draw_widget(form, slot_button(selected), widget_count);
      selected = k;
      draw_at(this, S_SELECTED, *w);
      if (!saving) break;
      if (entry_open) {
        // naming still holds the previous slot here; its field is redrawn to remove the half-typed
        // name before the entry moves to slot k.
        if (naming >= 0) draw_widget(form, description_field(naming), widget_count);
        text_entry_close();
      }
      naming = k;
      const widget& field = form[description_field(k)];
      const viewport box{&back_buffer, field.x + 2, field.y + 2, field.x + field.w - 3, field.y + field.h - 3};
      // The slot's text may hold 16 characters; the entry takes 10.
      char initial[kSaveNameCapacity + 1];
      std::snprintf(initial, sizeof initial, "%.*s", kSaveNameCapacity, descriptions[k]);
      text_entry_open("", initial, kSaveNameCapacity, &box, label_font, 250, 1);
      text_entry_for_save_name();
      break;
    }
    case ID_LOAD:
      sound_click();
      draw_at(this, S_PRESSED, *w);
      text_entry_close();
      refresh_screen();
      if (selected >= 0) {
        // The selection is cleared before the load starts, since saveload_do may already lead to
        // another screen.
        const int slot = selected;
        selected = -1;
        saveload_do(slot);
      }
      selected = -1;
      break;
    case ID_SAVE:
      sound_click();
      // Finishing the entry leads to saveload_name_entered, which reads naming, so naming is reset
      // just after it. Without an open entry nothing is saved.
      if (entry_open && entry_mode == ENTRY_SAVE_NAME) text_entry_finish();
      selected = naming = -1;
      break;
    case ID_CANCEL:
      sound_click();
      draw_at(this, S_PRESSED, *w);
      text_entry_close();
      // Redrawing the description fields brings back the stored texts over anything typed.
      for (int k = 0; k < kSaveSlots; ++k) draw_widget(form, description_field(k), widget_count);
      selected = naming = -1;
      refresh_screen();
      // A refused load left any running game as it was: back to it, or to
      // the battle selection when none runs.
      if (origin == 1 || world_empty()) {
        if (battle_select_screen) battle_select_screen->screen_show();
      } else {
        if (current_map == &space_map) {
          set_space_sight_mode();
          race_spot_all(map_current_player(&space_map));
          shade_sight();
        }
        back_to_map();
      }
      break;
    default:
      break;
  }
}

// Saves to_save's description with the game or loads the slot, depending on saving. A slot out of
// range, including -1 for none, does nothing.
void saveload_screen::saveload_do(int slot) {
  if (slot < 0 || slot >= kSaveSlots) return;
  const std::string name = save_slot_name(slot);
  if (saving) {
    save_game(name.c_str(), to_save);
    // A failed save said so itself; the slot shows what is on disk.
    read_save_headers();
    draw_widget(form, description_field(slot), widget_count);
    draw_widget(form, description_field(slot) + 1, widget_count);
    back_to_the_game();
    return;
  }
  const std::string path = "save\\" + name;
  if (!platform::file_exists(path.c_str())) return;
  if (interstitial_screen) interstitial_screen->screen_show();
  show_no_button_box(game_text_entry(kLoadingGameText), -1, NEXT_NONE);
  const int result = load_game(name.c_str());
  close_no_button_box();
  // A negative result means that the load was refused: the player gets a message that leads to the
  // load screen again, and the views are left alone.
  if (result < 0) {
    show_one_button_box_later(game_text_entry(kSaveRefusedText), -1, NEXT_LOAD_SCREEN);
    return;
  }
  back_to_the_game();
}

// Takes the typed name, or for an empty one a standard text followed by the slot number. The name
// is copied before the entry is closed, and naming is cleared last because the slot comes from it.
void saveload_name_entered(const char* text) {
  auto* s = static_cast<saveload_screen*>(save_screen);
  if (!s) return;
  const int slot = s->naming;
  if (text && *text)
    std::snprintf(s->to_save, sizeof s->to_save, "%.*s", kSaveNameCapacity, text);
  else
    std::snprintf(s->to_save, sizeof s->to_save, "%s%d", game_text_entry(523), slot);
  text_entry_close();
  s->saveload_do(slot);
  s->selected = s->naming = -1;
}

void register_saveload_entry() { set_text_entry_completion(ENTRY_SAVE_NAME, saveload_name_entered); }
