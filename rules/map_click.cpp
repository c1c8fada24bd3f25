// Clicks on the hexes of the shown map.
#include "rules/map_click.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "rules/combat.h"
#include "rules/combat_results.h"
#include "rules/defensive_fire.h"
#include "rules/hex_info.h"
#include "rules/labels.h"
#include "rules/media_hooks.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/selection.h"
#include "rules/planet_entry.h"
#include "rules/landing.h"
#include "rules/unit_commands.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/sight.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"

go_to_group_list go_to_group;

namespace {

// Starts with each callback null, so the click handlers test a callback before calling it, and a
// click that needs a missing one has no effect on that screen.
map_click_screens screen_actions;

// The null test comes first so that a screen not yet created is never taken for the shown one,
// even if current_screen() is null too.
bool showing(const screen* s) { return s != nullptr && screen_hook::current_screen() == s; }

void redraw_view() { draw_tactical_map(current_view, 0, 0, 0, 0); }

// A plain click empties the group and does not add its own unit: select A plainly, then B and C
// with Ctrl, and the group is B, C with count 2. Emptying resets only the count, so entries at or
// beyond it are stale and must not be read. When all 200 places are taken, further units are
// dropped silently.
void note_selection(unit* u, int shift) {
  go_to_group_list& g = go_to_group;
  if (!(shift & CLICK_CTRL)) {
    g.count = 0;
    return;
  }
  if (g.count < kGoToGroupSize) g.units[g.count++] = u;
}

// A unit without moves left stops blinking when the selection moves on.
void stop_blink_if_spent(unit* u) {
  // Liveness and position are tested before the blink call, which needs a real hex of the unit's
  // view. A unit that still has moves keeps its blinking.
  if (u == nullptr || !u->live() || !hex_on_map(u->map, u->hex) || the_rules.unit_has_moves(u)) return;
  tactical_hex_set_blink(u->view, u->hex, 0);
}

// Unit information screen: a transport's cargo, or the unit clicked on.
void unit_info_click(int hex, unit* selected) {
  // Tested before the ordinary selection below, which would otherwise take the click on the
  // selected transport's own hex and leave its cargo out of reach.
  if (current_map->is_space() && selected != nullptr && hex == selected->hex && selected->type->capacity > 0) {
    KV_CHECK(!selected->type->ground, 3072);
    media_hook::sound_unit_chosen();
    open_cargo_view(selected);
    return;
  }
  if (select_unit_at_hex(current_map, hex, 0, 1, 1)) {
    // selected is still the unit from before select_unit_at_hex, so a click that stays on its hex
    // is consumed without sound or a new display.
    if (selected == nullptr || hex != selected->hex) {
      media_hook::sound_unit_chosen();
      if (screen_actions.show_selected_unit) screen_actions.show_selected_unit(hex, 1);
    }
    return;
  }
  if (current_map->is_space()) return;
  // On a planet, a hex where nothing could be selected can still show a unit; it goes to the
  // screen with own = 0.
  if (unit* u = the_rules.pick_unit_at_hex(hex, 1, 0, 1)) {
    media_hook::sound_unit_chosen();
    if (screen_actions.show_unit) screen_actions.show_unit(u, 0);
  }
}

// A planet hex of the space map: the ground war question or the planet's
// ground phase, for the race to move when it has explored the hex.
void planet_click(int hex, const unit* selected) {
  const int slot = map_current_player(&space_map);
  KV_CHECK(valid_slot(slot), 403);
  const int race = players[slot].race;
  const HexState& s = space_map.hexes[static_cast<size_t>(hex)];
  // explored holds one bit per race, so race 3 tests bit value 8. valid_race stands first to keep
  // a race of -1 out of the shift. A selected unit also stops the click here.
  if (!valid_race(race) || !(s.explored & (1u << race)) || selected != nullptr || !showing(map_screen))
    return;
  map_record* planet = static_cast<map_record*>(s.object);
  KV_CHECK(planet != nullptr, 3007);
  KV_CHECK(planet->magic == MAP_MAGIC && !planet->is_space(), 3008);
  // Set before the tests below, so it stays set even when the race is not on the planet and
  // nothing more happens.
  game_state.ground_phase_planet = planet;
  if (!the_rules.race_on_map(race, planet)) return;
  if (the_rules.planet_battle_starting(planet))
    screen_hook::ask_ground_war();
  else if (the_rules.planet_battle_continues(planet))
    screen_hook::ask_ground_war2();
  else if (the_rules.planet_held_by_owner(planet))
    start_ground_phase(&unit_selection, planet);
}

// Map screen: an own unit at the hex becomes the selected unit. False when
// nothing there could be selected.
bool select_click(int hex, unit* previous, int shift) {
  // A successful call replaces game_state.selected_unit, which is why the caller reads the old
  // selection beforehand and passes it as previous.
  if (!select_unit_at_hex(current_map, hex, 0, 1, 1)) return false;
  KV_CHECK(!in_idle_pump, 3501);
  unit* u = game_state.selected_unit;
  KV_CHECK(u != nullptr, 819);
  if (u == previous) {
    screen_hook::set_command_panel(2);
    refresh_screen();
    return true;
  }
  if (previous != nullptr && !is_installation(previous)) stop_blink_if_spent(previous);
  screen_hook::text_entry_close();
  media_hook::sound_unit_chosen();
  screen_hook::message_line_clear();
  update_side_sight();
  screen_hook::set_command_panel(2);
  // The sight update and the screen hooks above must leave the selection alone, because the
  // drawing steps below go on using u.
  KV_CHECK(game_state.selected_unit == u, 820);
  bring_layer_on_top(u);
  tactical_map_select_hex(u->view, u->hex, 1);
  set_map_view_normal();
  combat_odds_preview(kNoPreview);
  screen_hook::hover_hex(hex, 0);
  show_hex_selection(hex, 0);
  redraw_view();
  refresh_screen();
  note_selection(u, shift);
  return true;
}

void move_click(int hex) {
  screen_hook::set_panel_ground_battle(!current_map->is_space() && current_map->invasion_in_progress() ? 1 : 0);
  update_side_sight();
  unit* u = game_state.selected_unit;
  KV_CHECK(u != nullptr, 117);
  // u is fetched before the move and logged after it, so the log gives the hex the unit really
  // ended on, which need not be the one clicked.
  move_selected_unit(hex, 10, 0);
  log_unit_action("Moved unit %d to %d\n", u->id, u->hex);
  screen_hook::set_command_panel(2);
  if (media_hook::key_help_on()) redraw_view();
  refresh_screen();
}

// After an attack: the panels describe the clicked hex again and the view
// is drawn.
void show_clicked_hex(int hex) {
  show_hex_info(-2, 0);
  show_hex_info(hex, 0);
  redraw_view();
  refresh_screen();
}

// The attacker fell to defensive fire: no combat, the main panel again.
void attacker_lost(int hex) {
  show_unit_on_panels(nullptr, 0);
  show_clicked_hex(hex);
  screen_hook::set_command_panel(1);
}

// Runs one attack in a fixed order: defensive fire, combat resolution, marking the attacker as
// moved, then perform_attack with the result. Either kind of fire can remove the attacker, and the
// sign of that is an empty game_state.selected_unit. Test that before touching attacker again. A
// missing target, one of the attacker's own race or an attacker already marked UNIT_MOVED ends the
// call at once.
void attack_click(int hex, unit* attacker, unit* target, int kind) {
  if (target == nullptr || attacker->has(UNIT_MOVED) || target->type->race == attacker->type->race) return;
  const bool ground = kind == COMBAT_GROUND;
  if (!ground) update_side_sight();
  combat_result r;
  clear_last_moved_unit();
  screen_hook::set_command_panel(2);
  refresh_screen();
  if (defensive_fire(attacker, target, 0) && ground) screen_hook::set_panel_ground_battle(1);
  if (game_state.selected_unit == nullptr) {
    attacker_lost(hex);
    return;
  }
  KV_CHECK(game_state.selected_unit == attacker, ground ? 150 : 148);
  KV_CHECK(attacker->live(), ground ? 151 : 149);
  // When no combat is resolved the attacker is not marked as moved, so it may still attack.
  if (!resolve_combat(attacker, target, kind, &r)) return;
  if (ground) screen_hook::set_panel_ground_battle(1);
  attacker->set(UNIT_MOVED, true);
  // The damage icon of the attacker (space) or of the target (ground).
  const unit* marked = ground ? target : attacker;
  // Done before perform_attack, while target can still be read; nothing after that call uses
  // target or marked. Two damaged steps give icon value 1, none gives 0.
  tactical_hex_set_icons(marked->view, marked->hex, 0, marked->damaged_steps > 0 ? 1 : 0);
  if (!ground) update_side_sight();
  if (media_hook::key_help_on()) redraw_view();
  after_combat_hook(&r);
  perform_attack(&r);
  clear_last_moved_unit();
  screen_hook::hover_hex(hex, 0);
  if (game_state.selected_unit != nullptr) {
    KV_CHECK(game_state.selected_unit == attacker, ground ? 519 : 518);
    KV_CHECK(attacker->live(), ground ? 520 : 154);
    if (ground) {
      refresh_moved_unit(attacker);
      show_unit_on_panels(nullptr, 0);
    } else {
      show_selected_unit_panel(0);
    }
    screen_hook::set_command_panel(2);
  } else {
    show_unit_on_panels(nullptr, 0);
    screen_hook::set_command_panel(1);
  }
  show_clicked_hex(hex);
}

}  // namespace

// Replaces the whole set, so a callback left null here also drops one registered earlier.
void set_map_click_screens(const map_click_screens& screens) { screen_actions = screens; }

// Tries the meanings of a click in order, and the first that fits ends it: the transport screen,
// the information screen, a planet hex in space, dropping the selection, selecting, moving,
// buying, attacking. Moving a branch changes which meaning wins.
int hex_click_action(int hex, int shift) {
  KV_CHECK(current_map != nullptr, 3965);
  if (game_state.option_bits & OPT_PLANET_TERRAIN_VIEW) return 0;
  if ((game_state.option_bits & OPT_LANDING_MODE) && !showing(transport_screen)) return 0;
  if (!hex_on_map(current_map, hex)) return 0;
  unit* selected = game_state.selected_unit;
  int can_attack = 0, reachable = 0;
  if (selected != nullptr) {
    KV_CHECK(selected->hex >= 0, 177);
    can_attack = the_rules.can_attack_hex(hex);
    // reachable stays 0 on other screens, which limits moves by click to the map screen. A ground
    // unit also needs the hex to be free for it.
    if (showing(map_screen))
      reachable = hex_reachable(hex) && (!is_ground_unit(selected) || hex_free_for_unit(selected, hex)) ? 1 : 0;
  }
  if (showing(transport_screen)) {
    landing_hex_action(hex);
    return 0;
  }
  if (showing(unit_info_screen)) {
    unit_info_click(hex, selected);
    return 0;
  }
  if (current_map->is_space() && (current_map->hexes[static_cast<size_t>(hex)].flags & HEX_PLANET)) {
    planet_click(hex, selected);
    return 0;
  }
  // A click on the selected unit's own hex drops the selection, unless that hex can be attacked.
  // The trade income is handled first, while the unit is still selected.
  if (selected != nullptr && hex == selected->hex && !can_attack) {
    screen_hook::text_entry_close();
    media_hook::sound_select();
    merchant_trade_income(selected);
    deselect_unit(1);
    return 0;
  }
  // Selecting is tried only for a hex that is neither attackable nor reachable, so a reachable hex
  // means a move. If nothing can be selected, the click falls through.
  if (showing(map_screen) && !can_attack && !reachable && select_click(hex, selected, shift)) return 0;
  // A unit with UNIT_HAS_PATH is not moved by a click; the click then ends without effect.
  if (selected != nullptr && !selected->has(UNIT_HAS_PATH) && !can_attack && reachable) {
    move_click(hex);
    return 0;
  }
  if (showing(purchase_screen)) {
    if (screen_actions.buy_unit) screen_actions.buy_unit(hex);
    return 0;
  }
  if (!showing(map_screen) || selected == nullptr || !can_attack) return 0;
  // In space the target is the unit in the ground slot, while on a planet unit_to_engage_in_hex
  // picks it. Either may be null, which attack_click accepts.
  if (current_map->is_space())
    attack_click(hex, selected, current_map->hexes[static_cast<size_t>(hex)].ground, COMBAT_SPACE);
  else
    attack_click(hex, selected, unit_to_engage_in_hex(selected, hex), COMBAT_GROUND);
  return 0;
}

// A double click on the selected unit opens its information directly; elsewhere the unit there
// must first become the selected one. A single click ignores the hex.
int click_select_hex(int hex) {
  if (!showing(map_screen) || (game_state.option_bits & OPT_LANDING_MODE)) return 0;
  unit* selected = game_state.selected_unit;
  if (screen_hook::right_double_click()) {
    if (selected != nullptr && hex == selected->hex) {
      screen_hook::open_unit_info();
      return 0;
    }
    if (current_map == nullptr || !select_unit_at_hex(current_map, hex, 0, 0, 1)) return 0;
    // An installation never blinks: only a unit left is stopped.
    if (selected != nullptr && !is_installation(selected)) stop_blink_if_spent(selected);
    update_side_sight();
    screen_hook::set_command_panel(2);
    unit* u = game_state.selected_unit;
    KV_CHECK(u != nullptr, 821);
    tactical_map_select_hex(u->view, u->hex, 1);
    set_map_view_normal();
    show_hex_selection(u->hex, 0);
    screen_hook::open_unit_info();
    return 0;
  }
  // A right-button drag that scrolls the map must not cost the player the selection.
  if (selected != nullptr && !right_drag_scrolling) {
    media_hook::sound_select();
    merchant_trade_income(selected);
    deselect_unit(1);
  }
  return 0;
}
