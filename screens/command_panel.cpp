/*
 * Turns the state of the game into the map screen's command buttons and hot keys, and turns key
 * presses back into commands. set_command_panel empties the keys and picks a builder; the builder
 * fills the shared command_panel record slot by slot, and apply_command_panel hands faces and
 * commands to the map screen. hot_keys and hot_key_command run in parallel, with g_key_count as
 * their common length, so a key's position in the string is also the position of its command.
 * map_hot_keys uses that to look up a typed character and pass the command to do_map_command. Most
 * builders begin with begin() and must return at once when it gives false.
 */
#include "screens/command_panel.h"

#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/shared_assets.h"
#include "media/bitmap.h"
#include "media/display.h"
#include "media/font.h"
#include "rules/landing.h"
#include "rules/movement.h"
#include "rules/asteroid_events.h"
#include "screens/map_commands.h"
#include "screens/map_screen.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

command_panel_record command_panel;
constexpr uint8_t kKeyHelpColour = 241;
// Toggled by H in map_hot_keys. draw_key_help does not look at it, so whoever calls that function
// has to.
int32_t key_help_on = 0;

namespace {


bool recon_mode() { return (game_state.option_bits & OPT_PLANET_TERRAIN_VIEW) != 0; }
bool planet_shown() { return current_map != nullptr && !current_map->is_space(); }

// Gives -1 without a map, which is why side_is_human tests the slot before it indexes players.
int side_to_move() { return current_map ? map_current_player(current_map) : -1; }
bool side_is_human(int slot) { return valid_slot(slot) && players[slot].human; }

// Keys appended in slot order while a builder fills the panel.
int g_key_count = 0;

void clear_commands() {
  for (int k = 0; k < kPanelSlots; ++k) command_panel.command[k] = 0;
}

void blank_shapes() {
  for (int k = 0; k < kPanelSlots; ++k) command_panel.shape[k] = kPanelBlankFace;
}

// Stops one short of the capacity to leave room for the terminator, which is rewritten after each
// key because map_hot_keys searches the array as a string. A key of 0 is skipped, as it would end
// that string early.
void add_key(char key, int command) {
  if (!key || g_key_count >= kHotKeyCapacity - 1) return;
  command_panel.hot_keys[g_key_count] = key;
  command_panel.hot_key_command[g_key_count] = command;
  ++g_key_count;
  command_panel.hot_keys[g_key_count] = '\0';
}

// An active slot: face, command and key.
void active(int slot, int shape, int command, char key) {
  command_panel.shape[slot] = shape;
  command_panel.command[slot] = command;
  add_key(key, command);
}

// A greyed slot: its face and id + 100, no key.
void greyed(int slot, int shape, int command) {
  command_panel.shape[slot] = shape;
  command_panel.command[slot] = command;
}

// A slot active when on holds, else greyed with its own face and id.
void active_if(bool on, int slot, int shape, int command, char key, int greyed_shape, int greyed_command) {
  // The caller passes the greyed pair in full. The face is 62 higher and the command 100 higher
  // than the active one: slot 2 of the main panel has 7 and 25 when active, 69 and 125 when
  // greyed.
  if (on)
    active(slot, shape, command, key);
  else
    greyed(slot, greyed_shape, greyed_command);
}

// 1 when the builder may go on; otherwise the panel shows who moves.
bool panel_turn_check() {
  const int slot = side_to_move();
  if (!side_is_human(slot)) {
    panel_caption_only(game_text_entry(140));
    return false;
  }
  return true;
}

// The quick-save button in the last blank slot from 10 down.
void panel_add_fast_save() {
  if (recon_mode()) return;
  // Slot 11 is not considered, and with no blank slot the button is left out. It must run after
  // the builder has filled its slots: the options panel in space leaves 2 and 3 blank, so the
  // button lands in 3. It gets no hot key.
  for (int k = 10; k >= 0; --k)
    if (command_panel.shape[k] == kPanelBlankFace) {
      command_panel.shape[k] = 31;
      command_panel.command[k] = 67;
      return;
    }
}

// The panel's quick-save button, then the panel shown under the caption.
void finish_with_fast_save(int caption) {
  panel_add_fast_save();
  apply_command_panel(game_text_entry(caption));
}

// Clears the panel for a builder. On false the waiting caption is already shown, and filling slots
// after it would put buttons on a panel that belongs to another side's move.
bool begin(bool turn_check = true) {
  clear_commands();
  if (turn_check && !panel_turn_check()) return false;
  blank_shapes();
  g_key_count = 0;
  command_panel.hot_keys[0] = '\0';
  return true;
}

void build_main() {
  const bool recon = recon_mode();
  // The terrain view skips the turn check, so its reduced panel also appears while a computer side
  // is moving.
  if (!begin(!recon)) return;
  const bool planet = planet_shown();
  if (!recon) active(0, 5, 1, 'O');
  active(1, 6, 15, 'S');
  active_if(planet, 2, 7, 25, 'J', 69, 125);
  active(3, 8, 26, 'Y');
  if (!recon) active(4, 60, 65, 'U');
  if (planet) {
    if (recon) {
      active(5, 58, 56, 'R');
    } else {
      const int slot = side_to_move();
      const int race = valid_slot(slot) ? players[slot].race : -1;
      active_if(find_transport_next_to_planet(current_map, race), 5, 51, 27, 'L', 113, 127);
    }
  } else {
    active(6, 37, 14, 'B');
    active(7, 49, 66, 'P');
  }
  // Slot 7 holds P in space and E on a planet; during a ground battle on a planet it stays blank.
  if (planet && !recon && !command_panel.ground_battle) active(7, 9, 11, 'E');
  if (!recon) {
    active_if(game_state.custom_war && game_state.war_setup.diplomacy, 8, 57, 16, 'D', 119, 116);
    active(9, 54, 17, 'C');
    active(10, 38, 18, 'Q');
    active(11, 11, 12, 'T');
  }
  finish_with_fast_save(129);
}

void build_options() {
  if (!begin()) return;
  const bool planet = planet_shown();
  active(0, 12, 8, 'X');
  active(1, planet ? 13 : 40, 29, 'F');
  if (!planet) active(4, 37, 14, 'B');
  active(5, 15, 30, 'Q');
  active(6, 16, 4, 'M');
  active(7, 17, 5, 'S');
  active(8, 18, 32, 'T');
  active(9, 19, 31, 'A');
  active(10, 54, 17, 'C');
  active(11, 20, 3, 'L');
  finish_with_fast_save(128);
}

// Without a selected unit this gives the main panel, which also covers a remembered PANEL_UNIT
// whose unit has since been deselected. The conditions are worked out first, and the slots then
// show them as active or greyed.
void build_unit() {
  unit* u = game_state.selected_unit;
  if (!u) {
    build_main();
    return;
  }
  if (!begin()) return;
  const unit_type* t = u->type;
  const bool ground = is_ground_type(t);
  const bool installation = is_installation_type(t);
  const bool just_moved = last_moved_unit() == u;
  const bool fresh = the_rules.unit_unmoved(u) != 0;
  // Ground units qualify anywhere, other units only near a supply ship, installations not at all.
  const bool service = !just_moved && fresh && !installation && (ground || the_rules.near_supply_ship(u));
  // Counts what is left after losses: strength 10 with 2 lost steps leaves 8, so slot 2 can be
  // active; from 10 upwards it is greyed.
  const bool full = u->strength - u->lost_steps >= 10;
  const bool quiet = !just_moved && fresh && (installation || !ground) && the_rules.unit_quiet(u);
  const bool resupply = !just_moved && fresh && !installation && (game_state.option_bits & OPT_SUPPLY) &&
                        the_rules.unit_can_resupply(u, 0);
  map_record* planet = nullptr;
  bool can_land = false, can_view = false;
  if (!ground && u->map && u->map->is_space()) {
    planet = the_rules.planet_adjacent_to_hex(u->hex);
    const bool planet_explored = planet && !the_rules.hex_unexplored(planet->planet_hex);
    // Unlike the other actions, landing does not ask about just_moved, so a unit that has just
    // arrived beside a planet can still land while it has moves left. Without an adjacent planet
    // planet_explored is false.
    can_land = t->capacity > 0 && start_landing(1) && the_rules.unit_has_moves(u) && planet_explored;
    const int race = type_race(t);
    // explored holds one bit per race, so race 2 tests 1 << 2 = 4. The race range comes first to
    // keep the shift valid, and hex_on_map comes before the hex is read.
    const bool hex_explored = race >= 0 && race < 8 && hex_on_map(u->map, u->hex) &&
                              (u->map->hex(u->hex)->explored & (1u << race));
    can_view = !just_moved && (type_class(t) == 13 || type_class(t) == 14 || t->capacity > 0) && hex_explored &&
               planet_explored;
  }
  const bool can_explore = !just_moved && can_explore_space_event(u);
  const int d = ground ? 0 : 1;  // ground / space face
  // Slot 0 has three uses in order of priority: command 33 for the unit moved last, 34 for one
  // with a path, 2 for the rest. An installation that was not moved last leaves it blank.
  if (just_moved)
    active(0, 46, 33, 'U');
  else if (u->has(UNIT_HAS_PATH) && !installation)
    active(0, 46, 34, 'U');
  else if (!installation)
    active(0, 21, 2, 'V');
  active_if(!just_moved, 1, 5, 6, 'O', 67, 106);
  active_if(service && !full, 2, d ? 42 : 22, 35, 'M', d ? 104 : 84, 135);
  active_if(service && the_rules.unit_experience(u) > 0, 3, d ? 43 : 23, 36, 'E', d ? 105 : 85, 136);
  active_if(quiet, 4, 25, 37, 'R', 87, 137);
  active_if(resupply, 5, 15, 38, 'S', 77, 138);
  if (can_view)
    active(6, 58, 39, 'Q');
  else if (can_explore)
    active(6, 52, 40, 'A');
  else
    greyed(6, 114, 140);
  active_if(can_land, 7, 51, 41, 'L', 113, 141);
  active(8, d ? 39 : 29, 42, 'N');
  active(9, d ? 41 : 34, 43, 'P');
  active(10, 28, 13, 'I');
  active(11, 30, 44, 'X');
  apply_command_panel(game_text_entry(130));
}

void build_unit_options() {
  unit* u = game_state.selected_unit;
  KV_CHECK(u != nullptr, 3637);
  if (!u) return;
  if (!begin()) return;
  const bool installation = is_installation_type(u->type);
  const bool ground = is_ground_type(u->type);
  const bool upgradable = the_rules.unit_unmoved(u) && !installation && the_rules.unit_can_upgrade(u);
  // Naming is greyed while a text entry is already open.
  const bool nameable = !installation && !entry_open;
  active(0, 30, 7, 'X');
  active_if(upgradable, 1, ground ? 24 : 44, 45, 'U', ground ? 86 : 106, 145);
  active(2, ground ? 26 : 10, 10, 'D');
  active_if(nameable, 3, 27, 47, 'N', 89, 147);
  apply_command_panel(game_text_entry(130));
}

// Sound and music share one layout and differ only in command ids and caption.
void build_volume(bool music) {
  if (!begin()) return;
  const int v = music ? game_state.music_volume : game_state.sound_volume;
  const int on = music ? 57 : 59, off = music ? 58 : 60, up = music ? 61 : 63, down = music ? 62 : 64;
  active(0, 30, 1, 'X');
  if (v == 0)
    active(1, 63, on, 'O');
  else
    active(1, 62, off, 'O');
  // At 100 there is no up button and at 0 no down button; in between both appear. The characters ^
  // and * stand for the up and down arrow keys, as map_cursor_keys sends them.
  if (v < 100) active(2, 55, up, '^');
  if (v > 0) active(3, 56, down, '*');
  // The game text is the format itself, so entries 135 and 136 must take an int and then a string;
  // the percent sign arrives as that string.
  std::snprintf(command_panel.caption, sizeof command_panel.caption, game_text_entry(music ? 136 : 135), v, "%");
  apply_command_panel(command_panel.caption);
}

void build_game_menu() {
  if (!begin()) return;
  active(0, 12, 8, 'X');
  active(1, 5, 1, 'O');
  active(2, 31, 19, 'S');
  active(3, 32, 20, 'L');
  active(4, 47, 21, 'W');
  active(5, 33, 22, 'B');
  active(6, 30, 9, 'Q');
  apply_command_panel(game_text_entry(480));
}

void build_landing() {
  if (!begin()) return;
  active(0, 58, 41, 'L');
  active(1, 51, 52, 'X');
  active(2, 39, 51, 'N');
  apply_command_panel(game_text_entry(137));
}

void build_strategic() {
  if (!begin()) return;
  active(1, 6, 15, 'X');
  apply_command_panel(game_text_entry(138));
}

void build_go_to() {
  if (!begin()) return;
  active(0, planet_shown() ? 13 : 40, 53, 'S');
  active(1, 46, 54, 'X');
  apply_command_panel(game_text_entry(139));
}

// Skips begin(), so it relies on set_command_panel having emptied the hot keys.
void build_ai() {
  clear_commands();
  panel_caption_only(game_text_entry(140));
}

// Returns either a literal or the caller's buffer, so the buffer must live as long as the label is
// used. A plain key such as O becomes "O - ", five bytes with the terminator.
const char* key_label(char key, char* buffer, size_t size) {
  switch (key) {
    case '^': return "Up Arrow: ";
    case '*': return "Down Arrow: ";
    case '<': return "Left Arrow: ";
    case '>': return "Right Arrow: ";
    case '!': return "Page Up: ";
    case '@': return "Page Down: ";
    default: std::snprintf(buffer, size, "%c - ", key); return buffer;
  }
}

}  // namespace

void set_command_panel(int mode) {
  // Emptied before any builder runs, because build_ai and a failed turn check leave the keys
  // alone; the previous panel's letters would otherwise still run their commands.
  g_key_count = 0;
  command_panel.hot_keys[0] = '\0';
  // Comes before last_mode is stored, so a main panel asked for with a unit selected is remembered
  // as the unit panel.
  if (mode == PANEL_MAIN && game_state.selected_unit) mode = PANEL_UNIT;
  if (mode == PANEL_LAST) {
    mode = command_panel.last_mode;
    // The unit's options need the unit: with the selection gone meanwhile
    // (off the map, or cleared by the rules) the panel of no selection shows.
    if (mode == PANEL_UNIT_OPTIONS && !game_state.selected_unit) mode = command_panel.last_mode = PANEL_MAIN;
  } else
    command_panel.last_mode = mode;
  switch (mode) {
    case PANEL_OPTIONS: build_options(); break;
    case PANEL_MAIN: build_main(); break;
    case PANEL_UNIT: build_unit(); break;
    case PANEL_SOUND: build_volume(false); break;
    case PANEL_MUSIC: build_volume(true); break;
    case PANEL_GAME_MENU: build_game_menu(); break;
    case PANEL_LANDING: build_landing(); break;
    case PANEL_STRATEGIC: build_strategic(); break;
    case PANEL_GO_TO: build_go_to(); break;
    case PANEL_AI: build_ai(); break;
    case PANEL_UNIT_OPTIONS: build_unit_options(); break;
    default: break;
  }
}

// Only stores the flag; the buttons change when the main panel is next built.
void set_panel_ground_battle(int flag) {
  command_panel.ground_battle = flag;
}

// Leaves last_mode alone, so PANEL_LAST brings back the panel that was there before the question.
// There is no turn check either.
void panel_ask(const char* caption, int yes_command, int no_command) {
  clear_commands();
  blank_shapes();
  g_key_count = 0;
  command_panel.hot_keys[0] = '\0';
  active(0, 63, yes_command, 'Y');
  active(1, 62, no_command, 'N');
  apply_command_panel(caption);
}

// Does not touch the hot keys; a caller outside set_command_panel must know that the old ones stay
// in force.
void panel_caption_only(const char* caption) {
  for (int k = 0; k < kPanelSlots; ++k) {
    command_panel.shape[k] = kPanelBlankFace;
    command_panel.command[k] = 0;
  }
  apply_command_panel(caption);
}

int panel_command_at(int slot) {
  return slot >= 0 && slot < kPanelSlots ? command_panel.command[slot] : 0;
}

// Gives the lowest matching slot, or -1. A greyed slot does not match its plain id: with landing
// greyed slot 7 holds 141, and a search for 41 does not find it there. An id of 0 finds the first
// empty slot.
int panel_slot_of_command(int id) {
  for (int k = 0; k < kPanelSlots; ++k)
    if (command_panel.command[k] == id) return k;
  return -1;
}

// While another screen is current the record stays filled but nothing is shown.
void apply_command_panel(const char* caption) {
  if (!map_screen_is_current()) return;
  map_screen_apply_panel(caption, command_panel.shape, command_panel.command);
}

// Returns 1 when the key is used up and 0 when it is not. Letters are folded to upper case first
// because the builders store their keys that way.
int map_hot_keys(int ch) {
  if (in_idle_pump) return 0;
  if (ch >= 'a' && ch <= 'z') ch = ch - 'a' + 'A';
  if (ch == 'X' && current_screen) {
    // X leaves the screen shown over the map and is used up by it; on the
    // map screen itself it goes on like any other key.
    edge_scroll_stop();
    screen* s = current_screen;
    // Read before the close, which may change the current screen.
    const bool on_map = map_screen_is_current();
    s->screen_close();
    if (!on_map) return 1;
  }
  if (!map_screen_is_current()) return 0;
  if (ch == 'H') {
    if (key_help_on) {
      key_help_on = 0;
      // The help is drawn over the map, so switching it off needs the map drawn again.
      if (current_view) draw_tactical_map(current_view, 0, 0, 0, 0);
      refresh_screen();
    } else {
      key_help_on = 1;
      draw_key_help();
      refresh_screen();
    }
    return 1;
  }
  if (ch <= 0 || ch > 255) return 0;
  // The first match wins if a panel lists a key twice. In the main panel outside the terrain view
  // S is the second key, so index 1 gives command 15.
  const char* hit = std::strchr(command_panel.hot_keys, ch);
  if (!hit || *hit == '\0') return 0;
  const int index = static_cast<int>(hit - command_panel.hot_keys);
  edge_scroll_stop();
  do_map_command(command_panel.hot_key_command[index]);
  return 1;
}

// Codes 1 to 6 become the characters that builders use for cursor keys: code 2 gives *, which
// lowers the volume on a volume panel and does nothing where no slot has that key.
int map_cursor_keys(int code) {
  static const char keys[] = {'^', '*', '<', '>', '!', '@'};
  if (code < 1 || code > 6 || !map_screen_is_current()) return 0;
  return map_hot_keys(keys[code - 1]);
}

void draw_key_help() {
  if (!map_screen_is_current() || !label_font || !back_buffer.data) return;
  text_colour_table[1] = kKeyHelpColour;
  draw_text(&screen_viewport, 30, 34, label_font, game_text_entry(590), text_colour_table);
  int y = 52;
  text_colour_table[static_cast<uint8_t>(label_font->background)] = 255;
  if (command_panel.hot_keys[0] == '\0') {
    draw_text(&screen_viewport, 30, y, label_font, game_text_entry(591), text_colour_table);
    return;
  }
  // y advances only for a key whose command has a text, so skipped keys leave no gap: the lines
  // fall at 52, 66, 80 and so on.
  for (int k = 0; command_panel.hot_keys[k] != '\0' && k < kHotKeyCapacity - 1; ++k) {
    const char* status = map_command_text(command_panel.hot_key_command[k]);
    if (!status) continue;
    char buffer[8];
    char line[128];
    std::snprintf(line, sizeof line, "%s%s", key_label(command_panel.hot_keys[k], buffer, sizeof buffer), status);
    draw_text(&screen_viewport, 30, y, label_font, line, text_colour_table);
    y += 14;
  }
}

// g_key_count lies outside the record and has to be reset with it, or the next key would be added
// past the start of an empty list.
void reset_command_panel() {
  command_panel = command_panel_record{};
  g_key_count = 0;
  key_help_on = 0;
}
