/*
 * Brings the program up in a fixed order, connects the lower layers to the higher ones through
 * tables of functions, and takes everything down again. run_program runs init_game_data, the drive
 * search and init_game, then hands control to the main loop. The hook tables are filled before the
 * first step, so later steps can already call through them. Most start-up and shutdown actions are
 * wrapped in STEP, which asks one shared hook whether to skip them. Both ways out share one
 * shutdown routine and differ only in the exit status.
 */
#include "app/startup.h"

#include <cstdio>
#include <cstring>

#include "ai/space/ai_turns.h"
#include "ai/ai_census.h"
#include "ai/tactics/ai_target_tables.h"
#include "base/config.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "app/main_loop.h"
#include "media/input.h"
#include "media/media_files.h"
#include "media/sound_cues.h"
#include "rules/deployment.h"
#include "rules/go_to_planner.h"
#include "rules/ground_control.h"
#include "rules/hex_info.h"
#include "rules/labels.h"
#include "rules/landing.h"
#include "rules/map_click.h"
#include "rules/media_hooks.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/selection.h"
#include "rules/transport_display.h"
#include "rules/turn_control.h"
#include "rules/turn_sequence.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "ui/map_screen_services.h"
#include "ui/message_box.h"
#include "ui/message_line.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "ui/text_entry.h"
#include "world/census.h"
#include "world/map_view_hooks.h"
#include "world/world_reset.h"
#include "base/prefs.h"
#include "base/random.h"
#include "media/display.h"
#include "media/font.h"
#include "media/movie_pane.h"
#include "media/shapes.h"
#include "media/music.h"
#include "media/sound_fx.h"
#include "screens/map_click_actions.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "rules/explosions.h"
#include "rules/relations.h"
#include "rules/space_hazards.h"
#include "screens/network_hooks.h"
#include "screens/purchase_screen.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/rules_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "ui/timers.h"
#include "world/scenarios.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace kv {
namespace {
// Shared by every STEP; an empty function counts as no hook.
step_hook g_step_hook;
}
// Passing an empty function removes the hook again.
void set_step_hook(step_hook hook) { g_step_hook = std::move(hook); }
// The hook's answer is inverted: true from the hook means skip, so this returns false. The
// emptiness test must come first, because calling an empty std::function throws.
bool run_step(const char* step) { return !g_step_hook || !g_step_hook(step); }

// Builds three tables as locals and hands each over with its own set call, so a new entry has to
// be assigned above that call. Functions that fit a slot are assigned directly; lambdas adapt the
// rest or read globals at the time of the call.
void install_layer_hooks() {
  set_orderly_shutdown(shutdown_game_in_order);
  register_map_view_drawing();
  register_map_view_scrolling();
  map_view_hook_slots().picture_count = shape_cache_picture_count;

  screen_hooks screens;
  screens.show_no_button_box = show_no_button_box;
  screens.close_no_button_box = close_no_button_box;
  screens.show_one_button_box_later = show_one_button_box_later;
  screens.show_timed_message = show_timed_message;
  // The pointer is tested on each call and not at registration, because the hooks are installed
  // before the create_screens step runs. While it is null the request does nothing.
  screens.show_interstitial = [] {
    if (interstitial_screen) interstitial_screen->screen_show();
  };
  screens.message_line_show = message_line_show;
  screens.show_rp_line = show_rp_line;
  screens.show_name_line = show_name_line;
  screens.set_command_panel = set_command_panel;
  screens.hide_mouse_cursor = hide_mouse_cursor;
  screens.select_cursor = select_cursor;
  screens.animation_timers_start = animation_timers_start;
  screens.end_right_drag = [] { right_dragging = 0; };
  screens.select_lk_table = select_lk_table;
  // The box is filled in before screen_show, so it never opens with the text or next action of its
  // previous use. Without a box the message is dropped silently.
  screens.show_one_button_box = [](const char* text, int race_picture, int next_action) {
    if (one_button_box == nullptr) return;
    one_button_box->next_action = next_action;
    one_button_box->race_picture = race_picture;
    message_box_set_text(one_button_box, text);
    one_button_box->screen_show();
  };
  // Changes only what follows the box; its text and picture stay as they were set.
  screens.set_one_button_box_next_action = [](int next_action) {
    if (one_button_box != nullptr) one_button_box->next_action = next_action;
  };
  screens.current_screen = [] { return current_screen; };
  // There is no null test here, so the caller must pass a real screen.
  screens.show_screen = [](screen* s) { s->screen_show(); };
  screens.right_double_click = [] { return static_cast<int>(right_double_click); };
  screens.message_line_open = message_line_open;
  screens.message_line_close = message_line_close;
  screens.message_line_print = message_line_print;
  screens.message_line_clear = message_line_clear;
  screens.message_timer_stop = message_timer_stop;
  screens.text_entry_close = text_entry_close;
  screens.show_unit_status = show_unit_status;
  screens.back_to_map = back_to_map;
  screens.show_unit_panel_name = show_unit_panel_name;
  screens.show_unit_panel = show_unit_panel;
  screens.show_hex_tooltip = show_hex_tooltip;
  screens.show_hex_name = show_hex_name;
  screens.set_panel_ground_battle = set_panel_ground_battle;
  screens.hover_hex = hover_hex;
  screens.show_owner_line_at = show_owner_line_at;
  screens.show_owner_line = show_owner_line;
  screens.show_combat_forecast = show_combat_forecast;
  screens.select_unit_and_return = select_unit_and_return;
  screens.return_to_map_screen = return_to_map_screen;
  screens.open_unit_info = open_unit_info;
  screens.ask_ground_war = ask_ground_war;
  screens.ask_ground_war2 = ask_ground_war2;
  set_screen_hooks(screens);

  // The way down for the world code: it asks the rules through this table instead of calling them
  // directly.
  rules_hooks rules;
  rules.set_marker_option = set_marker_option;
  rules.supply_unit = supply_unit;
  rules.set_unit_experience = set_unit_experience;
  rules.unit_may_act = unit_may_act;
  rules.mark_deploy_hexes = mark_deploy_hexes;
  rules.list_set_hexes = list_set_hexes;
  rules.mark_space_dock_sites = mark_space_dock_sites;
  rules.mark_deploy_area = mark_deploy_area;
  rules.count_deploy_area = count_deploy_area;
  rules.compute_move_range = compute_move_range;
  rules.plan_go_to_path = plan_go_to_path;
  rules.store_go_to_path = store_go_to_path;
  rules.last_moved_unit = last_moved_unit;
  rules.mark_hex_blocking = mark_hex_blocking;
  rules.deselect_unit = deselect_unit;
  rules.show_selected_unit_panel = show_selected_unit_panel;
  rules.reselect_unit = reselect_unit;
  rules.select_and_center_unit = select_and_center_unit;
  // relation_cell yields a reference; passing on its address gives the caller the cell itself, not
  // a copy of its value.
  rules.relation_cell = [](int race_a, int race_b) { return &relation_cell(race_a, race_b); };
  rules.init_relations = init_relations;
  rules.clear_relations = clear_relations;
  rules.declare_war = declare_war;
  // Drops what the rules remember between turns, such as the selection, movement, battles and
  // landing, so that nothing refers to an earlier world. New rules state that outlives a turn
  // belongs in this list.
  rules.reset_rules_state = [] {
    clear_unit_selection(&unit_selection);
    // A count of 0 is enough to empty the group; its other contents are not touched here.
    go_to_group.count = 0;
    reset_hex_info();
    reset_movement_state();
    reset_ground_battles();
    // Assigning a fresh record returns every field to its initial value, so fields added later are
    // covered without a change here.
    landing_state = landing_state_record{};
    transport_panels = transport_panels_record{};
    // Only forgets the pointer; nothing is freed at this point.
    last_unit_summary = nullptr;
  };
  rules.turn_control_states_valid = turn_control_states_valid;
  rules.ensure_sight_sets = ensure_sight_sets;
  rules.reset_deploy_set = reset_deploy_set;
  rules.reset_move_highlights = reset_move_highlights;
  rules.game_loaded = ground_turn_loaded;
  set_rules_hooks(rules);

  media_hooks media;
  media.sound_select = sound_select;
  media.sound_nuke = sound_nuke;
  media.sound_purchase = sound_purchase;
  media.sound_unit_chosen = sound_unit_chosen;
  media.sound_repair = sound_repair;
  media.sound_supply = sound_supply;
  media.sound_transport_lands = sound_transport_lands;
  media.sound_cargo_loaded = sound_cargo_loaded;
  media.sound_cargo_unloaded = sound_cargo_unloaded;
  media.sound_unit_move = sound_unit_move;
  media.sound_explosion = sound_explosion;
  media.sound_race_fire = sound_race_fire;
  media.sound_race_fire2 = sound_race_fire2;
  media.sound_weapon = sound_weapon;
  media.sound_cue_reset = sound_cue_reset;
  media.play_sound = play_sound;
  media.stop_sounds = stop_sounds;
  media.sound_stop_channel = sound_stop_channel;
  media.read_shape_file = read_shape_file;
  media.shape_table_free = shape_table_free;
  media.shape_count = shape_count;
  media.load_shape_table = load_shape_table;
  // The screen table's slot of this name holds the same function, so both routes lead to one
  // switch.
  media.select_lk_table = select_lk_table;
  media.key_help_on = [] { return static_cast<int>(key_help_on); };
  set_media_hooks(media);
}

// Must run before anything can fail: with the fatal shutdown registered, exception() closes the
// devices in order, while without it the program would go straight to exit(1).
void install_service_hooks() {
  install_layer_hooks();
  set_fatal_shutdown(shutdown_game_after_fatal);
  // The font is looked up at each call, so debug lines drawn before load_fonts has run are left
  // out instead of being drawn with a null font.
  set_debug_text_drawer([](const viewport* screen, int x, int y, const char* text) {
    if (label_font) draw_text(screen, x, y, label_font, text, text_colour_table);
  });
  idle_services idle;
  idle.poll_event = poll_event;
  idle.cursor_dirty = cursor_dirty;
  idle.service_media = [] {
    movie_pane_service(&the_movie_pane);
    music_poll(&music);
  };
  // Returns 0, meaning no cell changed, when no map view is shown.
  idle.animate_map = [] {
    tactical_map* view = shown_map_view();
    return view ? animate_tactical_map(view) : 0;
  };
  // The bounds are read at each call, so the rectangle follows the viewport as it is then, not as
  // it was at registration.
  idle.refresh_full = [] {
    refresh_rect(screen_viewport.x0, screen_viewport.y0, screen_viewport.x1, screen_viewport.y1);
  };
  // Here x1 is -1 and x0 is 0, so x1 < x0 holds and only the cursor is copied.
  idle.refresh_cursor = [] { refresh_rect(0, 0, -1, -1); };
  set_idle_services(idle);
}

// Clears globals only: the fonts and shapes are not freed, and the step hook and the registered
// hook tables stay in place.
void reset_startup_state() {
  cd_drive_letter = '-';
  text_font = panel_font = label_font = nullptr;
  std::memset(text_colour_table, 0, sizeof text_colour_table);
  std::memset(plain_colour_table, 0, sizeof plain_colour_table);
  experience_pip_shapes = nullptr;
  race_emblem_shapes = nullptr;
  misc_shapes = nullptr;
  timers_enabled = 0;
}
}  // namespace kv

// The do-while makes the macro a single statement, so it can follow an if without braces, as in
// shutdown_with_status. The action may be a whole if or for statement. Its result is discarded, so
// a failure that matters must be tested inside the action, as with graphics_start. A break in the
// action would only leave the do-while.
#define STEP(name, ...)                       \
  do {                                        \
    if (kv::run_step(name)) { __VA_ARGS__; }  \
  } while (0)

// The folder has to exist first, because opening a file for writing does not create its directory.
void open_logs() {
  platform::make_dir("log");
  std::freopen(platform::resolve_path("log\\stderr.out").c_str(), "w", stderr);
  std::freopen(platform::resolve_path("log\\stdout.out").c_str(), "w", stdout);
  log_stream = stream_open("log\\kvdos.out", "w");
}

void find_cdrom_drive() {
  // Set before the search so that it stands when no drive matches.
  cd_drive_letter = '-';
  for (char letter = 'C'; letter <= 'Z'; ++letter) {
    // Drives are numbered from 0 for A, so C is asked for as 2 and Z as 25.
    if (is_cdrom_drive(letter - 'A')) {
      cd_drive_letter = letter;
      return;
    }
  }
}

void load_fonts() {
  text_font = read_font_file("shapes\\kvfnt1.fnt");
  // Both names share one font object, so it may be released only once.
  panel_font = text_font;
  label_font = read_font_file("shapes\\kvfnt3.fnt");
  // Both tables start as the identity, each index mapping to itself; only the text table is
  // changed afterwards. With a font background of 0, text_colour_table[0] becomes 255 while
  // plain_colour_table[0] stays 0. The range test keeps the index inside the 256 entries.
  for (int i = 0; i < 256; ++i) {
    text_colour_table[i] = static_cast<uint8_t>(i);
    plain_colour_table[i] = static_cast<uint8_t>(i);
  }
  if (text_font && text_font->background >= 0 && text_font->background < 256)
    text_colour_table[text_font->background] = 255;
}

// The order matters: hooks, then logs, then defaults, then the configuration that overrides them,
// then the data that depends on it.
int init_game_data() {
  // Not wrapped in STEP, so a step hook cannot leave the program without its services.
  kv::install_service_hooks();
  STEP("open_logs", open_logs());
  STEP("debug_lines_reset", debug_lines_reset());
  // Defaults come before read_config, so that values from the file are applied on top of them.
  STEP("set_game_defaults", set_game_defaults());
  STEP("war_setup_defaults", war_setup_defaults(game_state.war_setup));
  STEP("ai_reset", ai_reset());
  STEP("register_computer_players", register_computer_players());
  STEP("check_target_tables", ai_check_target_tables());
  STEP("random_seed", random_seed(0));
  STEP("clear_landing_mode", game_state.option_bits &= ~OPT_LANDING_MODE);
  // The result is dropped, so a missing file or a malformed line does not stop start-up; options
  // read before the bad line keep their effect.
  STEP("read_config", read_config());
  // Needs the language that a LANGUAGE line may just have set.
  STEP("select_game_text", select_game_text(game_state.language));
  STEP("load_unit_definitions", load_unit_definitions());
  STEP("load_hexcol_shapes", load_hexcol_shapes());
  STEP("build_scenario_table", build_scenario_table());
  STEP("load_misc_shapes", misc_shapes = load_shape_table("shapes\\misc.shp"));
  STEP("clear_unit_serials", clear_unit_serials());
  STEP("timer_table_clear", timer_table_clear());
  STEP("build_unit_type_tables", build_unit_type_tables());
  STEP("build_tech_ranges", build_tech_ranges());
  STEP("purchase_init", purchase_init());
  STEP("load_explosions", play_explosion(-1, nullptr, 0, 0));
  STEP("load_ion_storm_shape", load_ion_storm_shape());
  STEP("build_type_census", build_type_census());
  STEP("load_cursors", load_cursors());
  STEP("init_relations", init_relations());
  // Language 1 is set by LANGUAGE=GERMAN and 0 by any other text. Any value besides these two
  // loads no battle texts.
  STEP("read_battle_texts", if (game_state.language == 0) read_battle_texts("shapes\\ebattle.txt");
       else if (game_state.language == 1) read_battle_texts("shapes\\gbattle.txt"));
  return 0;
}

// Fonts and shape files are read before the display starts; the screens are created only after
// display, palette and mouse are up.
void init_game() {
  STEP("load_fonts", load_fonts());
  STEP("read_experience_pips", experience_pip_shapes = read_shape_file(kExperiencePipFile));
  STEP("read_race_emblems", race_emblem_shapes = read_shape_file(kRaceEmblemFile));
  // A non-zero result is fatal. exception() normally does not return, but with a fatal handler set
  // it does, and the steps below then still run.
  STEP("graphics_start", if (graphics_start() != 0) exception(2007, 1));
  STEP("load_palette_bmp", load_palette_bmp());
  STEP("init_mouse", if (init_mouse() != 0) exception(2008, 1));
  STEP("load_lk_tables", load_lk_tables());
  STEP("clear_screen", clear_screen());
  STEP("select_cursor", select_cursor(0));
  STEP("create_screens", create_screens());
  STEP("register_map_click_actions", register_map_click_actions());
  STEP("net_startup", net_startup());
  STEP("read_prefs", read_prefs());
  STEP("sound_fx_init", sound_fx_init());
  STEP("music_init", music_init(&music));
  STEP("movie_sound_start", movie_sound_start());
  // Follows music_init, which prepares the player this call acts on.
  STEP("music_volume", music_volume(&music, game_state.music_volume));
  // Lifts every entry to at least 1: 0 becomes 1 and 7 stays 7. The reference is needed to change
  // the array itself.
  STEP("raise_starting_rp", for (auto& rp : game_state.war_setup.RP) if (rp < 1) rp = 1);
}

namespace {
// Sound and music are closed before the display, which was started ahead of them.
[[noreturn]] void shutdown_with_status(int status) {
  // The second test covers the network players screen while the option bit is clear.
  // current_screen is checked for null first, because early in start-up both pointers may be null
  // and would compare equal.
  if ((game_state.option_bits & OPT_NETWORK) || (current_screen && current_screen == net_players_screen))
    STEP("net_close", net_close());
  // The preferences are written only once they have been read in this run,
  // so a fatal error early in start-up leaves the player's file alone.
  if (prefs_were_read()) STEP("write_prefs", write_prefs());
  STEP("movie_pane_close", movie_pane_close(&the_movie_pane));
  STEP("sound_fx_shutdown", sound_fx_shutdown());
  STEP("music_shutdown", music_shutdown(&music));
  STEP("display_shutdown", display_shutdown());
  // Kept outside STEP: the function is declared noreturn, so no hook may skip the exit.
  platform::process_exit(status);
}
}  // namespace

// exception() reaches this through set_fatal_shutdown; the process ends here, before its own exit
// call.
void shutdown_game_after_fatal() { shutdown_with_status(1); }
void shutdown_game_in_order() { shutdown_with_status(0); }

void run_program() {
  init_game_data();
  find_cdrom_drive();
  init_game();
  // Switched on only after both start-up parts are complete.
  timers_enabled = 1;
  // run_program is declared noreturn, so main_loop must not come back.
  main_loop(&next_state);
}
