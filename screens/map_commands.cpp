/*
 * Runs the map screen's numbered commands and supplies their status texts. do_map_command finds
 * the button, lets run carry out the command and then shows the text of whatever now occupies that
 * button. Commands act through the rules modules, open other screens, or set option bits and
 * next_state. A question takes two steps: ask puts up Yes and No buttons whose ids are commands
 * handled by the same switch. The strategic and go-to maps share one option bit and one way of
 * drawing the overview, and both save the view position first.
 */
#include "screens/map_commands.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/orderly_exit.h"
#include "media/display.h"
#include "media/music.h"
#include "media/sound_fx.h"
#include "rules/deployment.h"
#include "rules/go_to_orders.h"
#include "rules/go_to_planner.h"
#include "rules/labels.h"
#include "rules/landing.h"
#include "rules/move_map.h"
#include "rules/planet_entry.h"
#include "rules/selection.h"
#include "rules/asteroid_events.h"
#include "rules/transport_display.h"
#include "rules/unit_commands.h"
#include "rules/unit_destruction.h"
#include "rules/unit_services.h"
#include "screens/command_panel.h"
#include "screens/map_screen.h"
#include "screens/saveload_screen.h"
#include "ui/message_line.h"
#include "ui/overview_map.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/savegame.h"
#include "world/sight.h"
#include "world/world_reset.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

uint32_t& bits() { return game_state.option_bits; }
bool on(uint32_t bit) { return (game_state.option_bits & bit) != 0; }

// Gives -1 without a map, which callers catch with valid_slot before indexing players.
int side_to_move(const map_record* map) { return map ? map_current_player(map) : -1; }

void redraw_view() {
  if (current_view) draw_tactical_map(current_view, 0, 0, 0, 0);
}
// The overlay shows the keys of the current panel, so a rebuilt panel needs the view redrawn, but
// only while the overlay is on.
void redraw_if_help() {
  if (key_help_on) redraw_view();
}
void show(screen* s) {
  if (s) s->screen_show();
}
// Both answers are command ids: ask(312, 48, 3) shuts the game down on Yes and goes back to the
// game menu on No.
void ask(int question, int yes, int no) {
  panel_ask(game_text_entry(question), yes, no);
  redraw_if_help();
}

// Outlives the call because map_command_text returns a pointer to it; the next text for command 45
// overwrites it.
char g_upgrade_text[80];

// Music volume steps; reaching 0 stops the music.
void music_step(int delta) {
  // Changes the setting itself, in tens up to 100. Going up from 0 also sets the music bit and
  // resumes play; going from 10 to 0 clears the bit and stops it. At either end only the panel is
  // rebuilt.
  int& v = game_state.music_volume;
  if (delta > 0 && v < 100) {
    v += 10;
    bits() |= OPT_MUSIC;
    music_volume(&music, v);
    music_resume(&music);
  } else if (delta < 0 && v > 0) {
    v -= 10;
    if (v == 0) {
      bits() &= ~OPT_MUSIC;
      music_stop(&music);
    }
    music_volume(&music, v);
  }
  set_command_panel(PANEL_LAST);
  redraw_if_help();
}

void sound_step(int delta) {
  // Same steps and limits as the music, but only the setting and its bit change.
  int& v = game_state.sound_volume;
  if (delta > 0 && v < 100) {
    v += 10;
    bits() |= OPT_SOUND;
  } else if (delta < 0 && v > 0) {
    v -= 10;
    if (v == 0) bits() &= ~OPT_SOUND;
  }
  set_command_panel(PANEL_LAST);
  redraw_if_help();
}

void overview_common() {
  game_state.option_bits |= OPT_STRATEGIC_MAP;
}

void grid_and_markers_off() {
  if (!current_view) return;
  // The toggle returns the former state, so 0 means the hexsides were off and have just been
  // switched on; the second call puts them off again. They end up off either way.
  if (tactical_map_toggle_hexsides(current_view) == 0) tactical_map_toggle_hexsides(current_view);
  tactical_map_show_markers(current_view, 0);
  animation_timers_stop();
  draw_overview_map(current_view);
}

void run(int id) {
  // Both pointers are read before the command runs. Cases that may change the selection test
  // game_state.selected_unit again afterwards instead of relying on u.
  unit* u = game_state.selected_unit;
  map_record* chosen = game_state.ground_phase_planet;
  switch (id) {
    case 1: set_command_panel(PANEL_OPTIONS); redraw_if_help(); break;
    case 2:
      bits() |= OPT_LONG_RANGE_NAV;
      enter_go_to_map(2);
      break;
    case 3: set_command_panel(PANEL_GAME_MENU); redraw_if_help(); break;
    case 4: set_command_panel(PANEL_MUSIC); redraw_if_help(); break;
    case 5: set_command_panel(PANEL_SOUND); redraw_if_help(); break;
    case 6: set_command_panel(PANEL_UNIT_OPTIONS); redraw_if_help(); break;
    case 7:
      // Ends a unit name entry that command 47 may have left open; 10, 45 and 46 do the same.
      text_entry_close();
      set_command_panel(PANEL_UNIT);
      redraw_if_help();
      break;
    case 8: set_command_panel(PANEL_MAIN); redraw_if_help(); break;
    case 9: ask(312, 48, 3); break;
    case 10:
      text_entry_close();
      KV_CHECK(u != nullptr, 986);
      // Yes destroys the unit through 46, No returns to the unit options through 6.
      ask(146, 46, 6);
      break;
    case 11:
      // Only an invasion in progress needs a question, whose Yes (49) sets the same state as the
      // direct way out below. The change itself is made by whoever reads next_state.
      if (current_map && current_map->invasion_in_progress()) {
        ask(145, 49, 8);
      } else {
        next_state = MS_LEAVE_PLANET;
        state_changed = 1;
      }
      break;
    case 12: ask(142, 50, 8); break;
    case 13: open_unit_info(); break;
    case 14: show(ship_info_screen); break;
    case 15:
      // The bit tells whether the map is up and is cleared before leaving; enter_strategic_map
      // sets it on the way in.
      if (on(OPT_STRATEGIC_MAP)) {
        bits() &= ~OPT_STRATEGIC_MAP;
        leave_strategic_map();
      } else {
        enter_strategic_map(15);
      }
      break;
    case 16: show(diplomacy_screen); break;
    case 17: show(race_stats_screen); break;
    case 18:
      // Shading and deployment hexes are taken off and the view position is kept before the
      // purchase screen replaces the map.
      unshade_sight();
      reset_deploy_hexes();
      save_view_position();
      show(purchase_screen);
      break;
    case 19:
    case 20: {
      screen* s = id == 19 ? save_screen : load_screen;
      if (s) static_cast<saveload_screen*>(s)->origin = 0;
      show(s);
      break;
    }
    case 21: ask(312, 23, 3); break;
    case 22: ask(312, 24, 3); break;
    case 23:
    case 24:
      animation_timers_stop();
      // The world is reset before either setup screen opens. The menu reaches this through the
      // questions of 21 and 22.
      reset_world();
      show(id == 23 ? war_setup_screen : battle_select_screen);
      break;
    case 25: toggle_air_layer_view(0); break;
    case 26:
      if (current_view) {
        // The return value is the state before the toggle, so the player's stored flag becomes its
        // opposite and matches what the view now shows.
        const int was_on = tactical_map_toggle_hexsides(current_view);
        const int slot = side_to_move(current_map);
        if (valid_slot(slot)) {
          uint32_t& flags = players[slot].display_flags;
          flags = was_on ? (flags & ~PLAYER_HEXSIDES) : (flags | PLAYER_HEXSIDES);
        }
      }
      redraw_view();
      break;
    case 27: {
      const int slot = side_to_move(chosen);
      // Landing mode starts only if the side to move on the chosen planet has a transport next to
      // it; otherwise the command does nothing.
      if (chosen && valid_slot(slot) && find_transport_next_to_planet(chosen, players[slot].race)) {
        bits() |= OPT_LANDING_MODE;
        set_command_panel(PANEL_LANDING);
        redraw_if_help();
        go_to_space_view_redraw();
      }
      break;
    }
    case 29: game_state.option_bits2 ^= OPT2_FAST_MODE; redraw_if_help(); break;
    case 30:
      bits() ^= OPT_SUPPLY;
      // Units are refuelled whichever way the supply option is switched.
      refuel_all_units();
      redraw_if_help();
      break;
    case 31: bits() ^= OPT_HIDE_AI_MOVES; redraw_if_help(); break;
    case 32:
      // Asks for the opposite of what is shown; without a view it asks for markers on.
      set_marker_option(current_view && current_view->markers_shown ? 0 : 1, 0);
      redraw_view();
      break;
    case 33: undo_move(&unit_selection); redraw_if_help(); break;
    case 34:
      if (u && u->has(UNIT_HAS_PATH)) {
        // The highlight comes off while the unit still has its path, before the path is cleared.
        unhighlight_go_to_path(u);
        clear_go_to_path(u);
        // The range shown since the selection goes before it is computed again.
        end_range_display();
        compute_move_range(u, 0);
        set_command_panel(PANEL_UNIT);
        redraw_view();
      }
      break;
    // Without a selected unit (a panel the rules left standing) these do nothing.
    case 35: if (u) unit_replacements(&unit_selection, u, 0); break;
    case 36: if (u) unit_replacements(&unit_selection, u, 1); break;
    case 37:
      KV_CHECK(u != nullptr, 989);
      // The check alone is not relied on to leave the function, so a null unit is turned away here
      // too.
      if (!u) break;
      // An installation takes replacements, just as command 35 does; other units are repaired.
      if (is_installation(u))
        unit_replacements(&unit_selection, u, 0);
      else
        repair_unit(&unit_selection, u);
      break;
    case 38:
      if (!u) break;
      // A unit that may not move is not supplied, and only a human owner is told so.
      if (the_rules.unit_may_move(u))
        supply_unit(&unit_selection, u, 0, 0);
      else if (valid_slot(u->owner) && players[u->owner].human)
        message_line_show(game_text_entry(148), 1);
      if (game_state.selected_unit) recompute_move_range();
      redraw_view();
      set_command_panel(PANEL_UNIT);
      break;
    case 39:
      bits() |= OPT_PLANET_TERRAIN_VIEW;
      view_planet_terrain(1);
      break;
    case 40:
      KV_CHECK(u != nullptr, 808);
      if (!u) break;
      trigger_space_event(u);
      set_command_panel(PANEL_UNIT);
      break;
    case 41:
      if (start_landing(0)) {
        map_record* map = current_map;
        const int slot = side_to_move(map);
        if (map && map->view && valid_slot(slot)) {
          // A reference into the side's stored view: the kept scroll record is handed in and
          // replaced by the one that comes back.
          tactical_scroll*& kept = map->view_slots[slot].records[0];
          kept = tactical_map_set_scroll(map->view, kept);
        }
        show(transport_screen);
        reset_deploy_hexes();
        show_deploy_view();
        refresh_landing_button();
        tactical_map_unselect(current_view);
        set_map_panes(16, 28, 362, 427);
        redraw_view();
      }
      break;
    case 42:
      if (u) {
        select_next_unit(&unit_selection, 0, 0);
        message_line_clear();
      }
      break;
    case 43:
      if (u) {
        select_next_unit(&unit_selection, 1, 0);
        message_line_clear();
      }
      break;
    case 44: deselect_unit(0); redraw_view(); break;
    case 45:
      text_entry_close();
      KV_CHECK(u != nullptr, 890);
      if (!u) break;
      upgrade_unit(&unit_selection, u, 1, 0, 1);
      if (game_state.selected_unit) recompute_move_range();
      redraw_view();
      set_command_panel(PANEL_LAST);
      break;
    case 46:
      text_entry_close();
      KV_CHECK(u != nullptr, 987);
      if (!u) break;
      kill_unit(&unit_selection, u, 1);
      show_hex_selection(-1, 0);
      redraw_view();
      break;
    case 47:
      text_entry_open_unit_name();
      set_command_panel(PANEL_LAST);
      break;
    case 48: shutdown_game();
    case 49:
      next_state = MS_LEAVE_PLANET;
      state_changed = 1;
      break;
    case 50:
      next_state = MS_PLAY;
      // The current map decides whose turn state is marked done: space on the space map, ground
      // otherwise, including when there is no map.
      if (current_map && current_map->is_space())
        game_state.player_state = TC_SPACE_PLAYER_DONE;
      else
        game_state.ground_player_state = TC_GROUND_PLAYER_DONE;
      state_changed = 1;
      break;
    case 51: {
      KV_CHECK(u != nullptr, 480);
      KV_CHECK(on(OPT_LANDING_MODE), 482);
      if (!u) break;
      unit* t = chosen ? next_transport_at_planet(u, chosen) : nullptr;
      // When the search finds none or comes back to the same unit, the view is left alone.
      if (t && t != u) {
        select_and_center_unit(t);
        redraw_view();
        refresh_screen();
      }
      break;
    }
    case 52:
      deselect_unit(0);
      KV_CHECK(chosen != nullptr, 823);
      if (chosen) start_ground_phase(&unit_selection, chosen);
      break;
    case 53:
      // The order is stored before the map is left, and the long-range bit stays set until after
      // leave_strategic_map.
      store_go_to_order(u);
      bits() &= ~OPT_STRATEGIC_MAP;
      leave_strategic_map();
      bits() &= ~OPT_LONG_RANGE_NAV;
      break;
    case 54:
      // Cancelling works without a unit too: the path and range steps are skipped, but the map is
      // still left.
      if (u) {
        clear_planned_path(u->map);
        clear_go_to_path(u);
        end_range_display();  // cancelled before a destination was chosen, the range still shows
        compute_move_range(u, 0);
      }
      bits() &= ~OPT_STRATEGIC_MAP;
      show_command_text(54);
      leave_strategic_map();
      bits() &= ~OPT_LONG_RANGE_NAV;
      break;
    case 55:
      if (chosen) start_ground_phase(&unit_selection, chosen);
      break;
    case 56:
      // Does nothing unless the terrain view is on, so the sounds and the view are not disturbed.
      if (on(OPT_PLANET_TERRAIN_VIEW)) {
        stop_sounds(0, 0, 0);
        go_to_space_view_redraw();
        bits() &= ~OPT_PLANET_TERRAIN_VIEW;
        game_state.planet_view_unit = nullptr;
      }
      break;
    case 57:
      game_state.music_volume = 100;
      bits() |= OPT_MUSIC;
      // The volume is set before play resumes further down, so the music comes back at full level.
      music_volume(&music, 100);
      set_command_panel(PANEL_LAST);
      redraw_if_help();
      music_resume(&music);
      break;
    case 58:
      bits() &= ~OPT_MUSIC;
      game_state.music_volume = 0;
      music_volume(&music, 0);
      set_command_panel(PANEL_LAST);
      redraw_if_help();
      music_stop(&music);
      break;
    case 59:
      game_state.sound_volume = 100;
      bits() |= OPT_SOUND;
      set_command_panel(PANEL_LAST);
      redraw_if_help();
      break;
    case 60:
      bits() &= ~OPT_SOUND;
      game_state.sound_volume = 0;
      set_command_panel(PANEL_LAST);
      redraw_if_help();
      break;
    case 61: music_step(1); break;
    case 62: music_step(-1); break;
    case 63: sound_step(1); break;
    case 64: sound_step(-1); break;
    case 65: show(unit_inventory_screen); break;
    case 66: show(planet_inventory_screen); break;
    case 67:
      // The line is cleared by the save when it worked; a failure stays.
      message_line_show(game_text_entry(479), 1);
      quick_save();
      break;
    default: break;
  }
}

}  // namespace

int do_map_command(int id) {
  // Looked up before the command runs, because run may rebuild the panel and move or replace the
  // id. The text shown later belongs to the button now in that slot, so a command that swaps its
  // button gets the new one's text. A command without a button gives -1 and no text.
  const int slot = panel_slot_of_command(id);
  run(id);
  // Starting the ground phase with 55 skips both the status text and the refresh.
  if (id != 55) {
    if (slot >= 0) show_command_text(panel_command_at(slot));
    refresh_screen();
  }
  return 0;
}

const char* map_command_text(int id) {
  // Indexed by command id; 0 means no fixed text, mostly because the switch below picks one by
  // state. A question and its Yes command share a text: 9 and 48 both give 318.
  static const short plain[68] = {
      0,   149, 206, 196, 313, 314, 319, 211, 172, 318, 205, 174, 171, 208, 163, 0,   198, 195, 165, 200, 201, 202, 203,
      202, 203, 0,   0,   154, 0,   0,   0,   0,   0,   159, 157, 197, 199, 164, 181, 170, 156, 155, 168, 166, 211, 0,
      205, 207, 318, 174, 171, 167, 169, 188, 158, 217, 174, 185, 184, 190, 189, 316, 317, 316, 317, 442, 443, 441};
  // Keeps the index inside the 68 entries; 28 has no command.
  if (id < 1 || id > 67 || id == 28) return nullptr;
  switch (id) {
    // These texts follow the current state, so asking after the command has run gives the text for
    // the new setting.
    case 15: return game_text_entry(on(OPT_STRATEGIC_MAP) ? 150 : 151);
    case 25: return game_text_entry(on(OPT_AIR_ON_TOP) ? 152 : 153);
    case 26: return game_text_entry(current_view && current_view->hexsides ? 160 : 161);
    case 29: return game_text_entry((game_state.option_bits2 & OPT2_FAST_MODE) ? 187 : 186);
    case 30: return game_text_entry(on(OPT_SUPPLY) ? 182 : 183);
    case 31: return game_text_entry(on(OPT_HIDE_AI_MOVES) ? 194 : 193);
    case 32: return game_text_entry(current_view && current_view->markers_shown ? 191 : 192);
    case 45: {
      unit* u = game_state.selected_unit;
      // From level 4 for ground units and 6 for others, text 522 replaces the cost. Without a
      // selected unit the cost reads 0.
      if (u && u->type && u->type->tech_level >= (is_ground_unit(u) ? 4 : 6)) return game_text_entry(522);
      std::snprintf(g_upgrade_text, sizeof g_upgrade_text, "%s %d%s", game_text_entry(204), u ? the_rules.upgrade_cost(u) : 0,
                    game_text_entry(124));
      return g_upgrade_text;
    }
    default: return plain[id] ? game_text_entry(plain[id]) : nullptr;
  }
}

void show_command_text(int id) {
  // A command may have opened another screen, and then the status line is left alone.
  if (!map_screen_is_current() || in_idle_pump) return;
  // A greyed button carries 100 + id, so 134 shows the text of command 34.
  if (id >= 100) id -= 100;
  set_status_line(map_command_text(id), 0);
}

void enter_strategic_map(int id) {
  map_momentum_stop();
  save_view_position();
  overview_common();
  // A negative id switches to the overview but leaves the command panel and status text as they
  // are.
  if (id >= 0) {
    set_command_panel(PANEL_STRATEGIC);
    show_command_text(id);
    refresh_screen();
    refresh_screen();
  }
  grid_and_markers_off();
}

void enter_go_to_map(int id) {
  save_view_position();
  overview_common();
  // Unlike the strategic map, this builds its panel for every id. The caller sets the long-range
  // bit beforehand, as command 2 does.
  set_command_panel(PANEL_GO_TO);
  show_command_text(id);
  refresh_screen();
  grid_and_markers_off();
}
