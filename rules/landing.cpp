// Transports and landing: the landing record, the human's landing through
// the transport screen's map clicks, the landing itself with the clearing
// of the landing area, and the cargo view.
#include "rules/landing.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/scoped_flag.h"
#include "rules/deployment.h"
#include "rules/explosions.h"
#include "rules/media_hooks.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/selection.h"
#include "rules/transport_display.h"
#include "rules/unit_commands.h"
#include "rules/unit_destruction.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

landing_state_record landing_state;

namespace {

constexpr int kCapacityText = 65;
constexpr int kConfirmZoneText = 68;
constexpr int kConfirmSiteText = 69;
constexpr int kSelectSiteFirstText = 528;
constexpr int kZoneMarkerFrame = 9;
constexpr const char* kMiscShapes = "shapes\\misc.shp";
constexpr int kLandingRadius = 2;
constexpr int kExplosionPause = 150;
// The transport screen's map pane.
constexpr int kPaneX = 16, kPaneY = 28, kPaneWidth = 362, kPaneHeight = 427;

// Check numbers of our own.
constexpr int kCargoViewCheck = 7472;     // a cargo view of no live space unit on the space map

int transport_race() { return landing_state.transport->type->race; }

// The race of the player to move on the space map (-1 none).
int space_race() {
  const int slot = map_current_player(&space_map);
  return valid_slot(slot) ? players[slot].race : -1;
}

// A planet at peace that belongs to the race to move in space.
bool own_planet(const map_record* p) { return !p->invasion_in_progress() && p->owner == space_race(); }

// A free landing site on an own planet: no unit, open ground.
bool landing_site_free(const map_record* p, int hex) {
  const HexState& s = p->hexes[static_cast<size_t>(hex)];
  constexpr uint32_t kClosed = HEX_RIVER | HEX_LAKE | HEX_MOUNTAIN | HEX_CRATER | HEX_CITY | HEX_FOREST;
  return s.ground == nullptr && s.air == nullptr && !(s.flags & kClosed);
}

// No zone yet: a Landing Zone hex, or on an own planet any free site,
// becomes the zone.
void choose_zone(map_record* p, int hex) {
  const bool zone = (p->hexes[static_cast<size_t>(hex)].flags & HEX_LANDING_ZONE) != 0;
  if (!zone && !(own_planet(p) && landing_site_free(p, hex))) {
    show_landing_prompt(game_text_entry(kSelectSiteFirstText));
    return;
  }
  landing_state.zone_hex = hex;
  media_hook::sound_unit_chosen();
  show_unit_summary(nullptr);
  tactical_map_select_hex(p->view, hex, 1);
  show_landing_prompt(game_text_entry(p->invasion_in_progress() ? kConfirmZoneText : kConfirmSiteText));
}

// The unit a click on a landed transport's planet reaches: the ground
// slot's, or the air slot's when the ground slot is empty or the air layer
// is the one drawn.
unit* unit_clicked(const map_record* p, int hex) {
  const HexState& s = p->hexes[static_cast<size_t>(hex)];
  if (s.air != nullptr && (s.ground == nullptr || (s.flags & HEX_AIR_SHOWN))) return s.air;
  return s.ground;
}

// A click after landing: load the unit there, or unload the selected cargo
// unit onto an empty hex. True when the cargo changed.
bool load_or_unload(map_record* p, int hex) {
  unit* t = landing_state.transport;
  unit* u = unit_clicked(p, hex);
  if (u != nullptr) {
    if (is_installation(u) || u->type->race != transport_race() || is_militia(u)) return false;
    if (!transport_has_room(t)) return false;
    media_hook::sound_cargo_loaded();
    load_unit(u, t);
    rebuild_cargo_list();
    if (landing_state.selected_cargo < 0) landing_state.selected_cargo = 0;
    show_cargo_changes();
    show_unit_summary(nullptr);
    end_unit_moves(t, 0);
    return true;
  }
  if (landing_state.selected_cargo < 0 || hex == landing_state.zone_hex) return false;
  KV_CHECK(landing_state.selected_cargo < landing_state.cargo_count && landing_state.selected_cargo < kMaxCargo,
           kCargoListCheck);
  unit* cargo = landing_state.cargo[landing_state.selected_cargo];
  if (!the_rules.hex_enterable(cargo, p, hex)) return false;
  media_hook::sound_cargo_unloaded();
  unload_unit(p, hex, cargo, t);
  rebuild_cargo_list();
  clamp_cargo_selection();
  landing_state.first_shown = 0;
  show_cargo_changes();
  show_unit_summary(cargo);
  end_unit_moves(t, 0);
  return true;
}

// The first planet of the transport's hex and its neighbours, in that order.
map_record* planet_at_or_next_to(int hex) {
  const HexState& s = space_map.hexes[static_cast<size_t>(hex)];
  if ((s.flags & HEX_PLANET) && s.object != nullptr) return static_cast<map_record*>(s.object);
  return the_rules.planet_adjacent_to_hex(hex);
}

int start_landing_steps(int test_only) {
  if (current_map != &space_map) return 0;
  unit* t = game_state.selected_unit;
  if (t == nullptr || t->type == nullptr || t->type->capacity <= 0 || !hex_on_map(&space_map, t->hex)) return 0;
  map_record* p = planet_at_or_next_to(t->hex);
  if (p == nullptr || !landing_allowed(p, t->type->race)) return 0;
  if (test_only) return 1;
  landing_state.transport = t;
  deselect_unit(0);
  save_view_position();
  set_current_map(p);
  if (!(game_state.option_bits & OPT_LANDING_MODE)) p->turn_index = -1;
  landing_state.planet = p;
  landing_state.zone_hex = -1;
  landing_state.landed = 0;
  set_transport_emblem(t);
  landing_state.capacity_text[0] = '\0';
  return 1;
}

}  // namespace

void redraw_landing_view() {
  if (tactical_map* view = shown_view()) {
    draw_tactical_map(view, 0, 0, 0, 0);
    tactical_map_refresh(view);
  }
}

void show_cargo_changes() {
  refresh_capacity_line();
  fill_cargo_grid();
  show_cargo_unit_stats();
}

void clamp_cargo_selection() {
  if (landing_state.selected_cargo >= landing_state.cargo_count)
    landing_state.selected_cargo = landing_state.cargo_count - 1;
}

int landing_allowed(map_record* planet, int race) {
  int a = -1, b = -1;
  the_rules.races_on_planet(planet, &a, &b);
  if (a >= 0 && b >= 0 && a != race && b != race) return 0;
  if (!hex_on_map(&space_map, planet->planet_hex)) return 0;
  int hexes[7];
  the_rules.hex_neighbours(planet->planet_hex, hexes, &space_map);
  hexes[6] = planet->planet_hex;
  for (int h : hexes) {
    if (h < 0) continue;
    const unit* ship = space_map.hexes[static_cast<size_t>(h)].ground;
    if (ship != nullptr && ship->type != nullptr && ship->type->race != race) return 0;
  }
  return 1;
}

int transport_has_room(const unit* transport) {
  const int carried = the_rules.cargo_count(transport);
  return carried < transport->type->capacity && carried < kMaxCargo ? 1 : 0;
}

int start_landing(int test_only) {
  if (landing_state.start_guard) return 1;
  scoped_flag guard(landing_state.start_guard);
  return start_landing_steps(test_only);
}

void landing_hex_action(int hex) {
  if (landing_state.cargo_view) {
    unit* t = landing_state.transport;
    if (t == nullptr) return;
    // A hex with no unit the side could select leaves the list as it is:
    // clearing the range would leave no unit for the information screen.
    if (hex != t->hex && selectable_unit_at_hex(t->map, hex, 0, 0) == nullptr) return;
    // The range the information screen listed for its unit goes before a
    // unit clicked here lists its own.
    if (hex != t->hex) clear_move_range();
    if (hex == t->hex || select_unit_at_hex(t->map, hex, 0, 0, 0)) {
      media_hook::sound_unit_chosen();
      reset_landing_state(1);
      if (unit_info_screen != nullptr) screen_hook::show_screen(unit_info_screen);
      landing_state.cargo_view = 0;
    }
    return;
  }
  map_record* p = landing_state.planet;
  if (landing_state.transport == nullptr || p == nullptr || !hex_on_map(p, hex)) return;
  if (landing_state.zone_hex < 0) {
    choose_zone(p, hex);
  } else if (!landing_state.landed) {
    if (hex == landing_state.zone_hex) {
      show_unit_summary(nullptr);
      media_hook::sound_transport_lands();
      land_transport(1);
    } else {
      media_hook::sound_unit_chosen();
      tactical_map_select_hex(p->view, landing_state.zone_hex, 0);
      landing_state.zone_hex = -1;
      show_unit_summary(nullptr);
      refresh_landing_button();
      choose_zone(p, hex);
    }
  } else {
    if (!own_planet(p) && !is_deploy_hex(hex)) return;
    if (!load_or_unload(p, hex)) return;
  }
  redraw_landing_view();
}

void land_transport(int interactive) {
  unit* t = landing_state.transport;
  map_record* p = landing_state.planet;
  KV_CHECK(t != nullptr && t->live() && p != nullptr && landing_state.zone_hex >= 0, kLandingStateCheck);
  log_unit_action("land transport %d, lz hex = %d, planet=%s\n", t->id, landing_state.zone_hex, p->name.c_str());
  if (interactive) {
    rebuild_cargo_list();
    landing_state.first_shown = 0;
    landing_state.selected_cargo = landing_state.cargo_count > 0 ? 0 : -1;
    fill_cargo_grid();
    tactical_map* view = p->view;
    tactical_hex_set_unit(view, landing_state.zone_hex, kZoneMarkerFrame, kMiscShapes);
    tactical_hex_set_unit_mirror(view, landing_state.zone_hex, 0);
    tactical_hex_set_units_visible(view, landing_state.zone_hex, 1);
    tactical_map_select_hex(view, landing_state.zone_hex, 0);
    show_landing_prompt("");
    if (p->invasion_in_progress() || p->owner != transport_race()) mark_landing_area_here(landing_state.zone_hex);
    refresh_capacity_line();
    redraw_landing_view();
  }
  landing_state.landed = 1;
  clear_landing_area(landing_state.zone_hex, interactive);
  end_unit_moves(t, 0);
  mark_units_seen_by_race(transport_race(), p);
}

void clear_landing_area(int zone_hex, int animate) {
  map_record* p = landing_state.planet;
  KV_CHECK(landing_state.transport != nullptr && p != nullptr && hex_on_map(p, zone_hex), kLandingStateCheck);
  if (animate) KV_CHECK(p == current_map, kLandingStateCheck);
  const int race = transport_race();
  const int* ring = nullptr;
  const int n = the_rules.hexes_in_radius(p, zone_hex, kLandingRadius, &ring);
  // The shared radius list is copied: the destructions may walk it again.
  int around[RADIUS_LIST_SIZE];
  for (int i = 0; i < n; ++i) around[i] = ring[i];
  for (int i = 0; i < n; ++i) {
    for (int layer = 0; layer < 2; ++layer) {
      const HexState& s = p->hexes[static_cast<size_t>(around[i])];
      unit* u = layer == 0 ? s.ground : s.air;
      if (u == nullptr || u->type->race == race) continue;
      if (animate) {
        play_explosion(around[i], u, EXPLOSION_DESTROYED, 0);
        delay_ms(kExplosionPause);
      } else {
        kill_unit(&unit_selection, u, 0);
      }
    }
  }
}

void open_cargo_view(unit* t) {
  KV_CHECK(t != nullptr && t->live() && t->type != nullptr, kCargoViewCheck);
  KV_CHECK(!is_ground_unit(t) && t->map == &space_map && hex_on_map(&space_map, t->hex), kCargoViewCheck);
  landing_state.cargo_view = 1;
  landing_state.planet = nullptr;
  landing_state.transport = t;
  set_transport_emblem(t);
  if (transport_screen != nullptr) screen_hook::show_screen(transport_screen);
  rebuild_cargo_list();
  landing_state.first_shown = 0;
  landing_state.selected_cargo = landing_state.cargo_count > 0 ? 0 : -1;
  // The capacity line counts the cargo just listed.
  refresh_capacity_line();
  fill_cargo_grid();
  show_landing_prompt(nullptr);
  show_cargo_unit_stats();
  tactical_map_unselect(space_map.view);
  set_map_panes(kPaneX, kPaneY, kPaneWidth, kPaneHeight);
  redraw_landing_view();
}

void reset_landing_state(int clear_grid) {
  show_landing_prompt(nullptr);
  landing_state.zone_hex = -1;
  landing_state.transport = nullptr;
  landing_state.planet = nullptr;
  landing_state.landed = 0;
  landing_state.selected_cargo = -1;
  landing_state.cargo_count = 0;
  landing_state.first_shown = 0;
  landing_state.capacity_text[0] = '\0';
  if (clear_grid) clear_transport_panels();
}

void rebuild_cargo_list() {
  KV_CHECK(landing_state.transport != nullptr, kLandingStateCheck);
  int n = 0;
  for (unit* u = landing_state.transport->next_in_cargo; u != nullptr; u = u->next_in_cargo) {
    KV_CHECK(n < kMaxCargo, kCargoListCheck);
    landing_state.cargo[n++] = u;
  }
  for (int i = n; i < kMaxCargo; ++i) landing_state.cargo[i] = nullptr;
  landing_state.cargo_count = n;
}

void format_capacity_line() {
  // The room counts what the transport carries: before it lands its cargo
  // is not listed yet.
  const int capacity = landing_state.transport != nullptr ? landing_state.transport->type->capacity : 0;
  const int carried = landing_state.transport != nullptr ? the_rules.cargo_count(landing_state.transport) : 0;
  std::snprintf(landing_state.capacity_text, sizeof landing_state.capacity_text, game_text_entry(kCapacityText),
                capacity, capacity - carried);
}
