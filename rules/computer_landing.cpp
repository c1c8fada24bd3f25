// Transports and landing, the computer players' side: whether a transport
// can land, the landing of the selected transport, the landing hexes of a
// zone, the units that may be loaded, loading and unloading, and the end of
// a landing. When a local human watches, the transport screen shows it all.
#include <algorithm>

#include "base/bitset.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "rules/attack_display.h"
#include "rules/deployment.h"
#include "rules/landing.h"
#include "rules/selection.h"
#include "rules/transport_display.h"
#include "rules/turn_control.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

// The limit is tested before each insertion, so a list may hold 999 units and the thousandth trips
// the check.
constexpr int kMaxLoadable = 999;
// Pacing of a computer's landing for a watching player (ms).
constexpr int kBeforeLandingPace = 750;
constexpr int kScreenShownPace = 600;
constexpr int kAfterLandingPace = 800;
constexpr int kCargoPace = 800;
constexpr int kEndPause = 2000;
constexpr int kPaneX = 16, kPaneY = 28, kPaneWidth = 362, kPaneHeight = 427;

// Check numbers of our own (shared with the human's landing).
constexpr int kTransportCheck = 7473;     // no live transport with capacity, or one standing on a planet hex
constexpr int kLoadCheck = 7474;          // a unit that cannot be loaded or unloaded there

// Scratch set that each mark_landing_hexes call clears and refills. Its contents hold only until
// the next call, which is why landing_hexes copies them out for its caller.
uint32_t g_landing_set[HEX_SET_WORDS];

void pace(int ms) {
  pacing_wait(ms);
  pacing_start();
}

bool computer(int slot) { return player_kind(slot) == PT_AI; }
// The null test matters: without it, a transport screen that was never created would compare equal
// to a current screen that is also null.
bool screen_shown() { return transport_screen != nullptr && screen_hook::current_screen() == transport_screen; }

// Ties landing_hexes and list_loadable_units to a landing in progress: with no live transport in
// landing_state, both stop here.
int race_of_transport() {
  KV_CHECK(landing_state.transport != nullptr && landing_state.transport->live(), kLandingStateCheck);
  return landing_state.transport->type->race;
}

}  // namespace

// Asking the question already clears landing_state, even when the answer is 0, so it must not be
// called in the middle of a landing whose state is still needed. Broken preconditions trip a
// check, while ordinary refusals (no moves left, no planet with landing zones next to the ship,
// landing not allowed) return 0. out_planet is written only on success.
int can_transport_land(unit* t, map_record** out_planet) {
  landing_state.transport = nullptr;
  landing_state.planet = nullptr;
  landing_state.zone_hex = -1;
  KV_CHECK(t != nullptr && t->live() && t->type != nullptr, kTransportCheck);
  KV_CHECK(!is_ground_unit(t) && t->type->capacity > 0, kTransportCheck);
  if (!the_rules.unit_has_moves(t)) return 0;
  KV_CHECK(hex_on_map(&space_map, t->hex), kTransportCheck);
  KV_CHECK(!(space_map.hexes[static_cast<size_t>(t->hex)].flags & HEX_PLANET), kTransportCheck);
  map_record* p = the_rules.planet_adjacent_to_hex(t->hex);
  if (p == nullptr || p->landing_zones == nullptr) return 0;
  if (!landing_allowed(p, t->type->race)) return 0;
  if (out_planet != nullptr) *out_planet = p;
  return 1;
}

void land_selected_transport(int zone_hex) {
  unit* t = game_state.selected_unit;
  map_record* p = nullptr;
  // The call inside the check does two jobs: it validates the transport and fills p, which
  // everything below relies on.
  KV_CHECK(t != nullptr && can_transport_land(t, &p), kLandingStateCheck);
  KV_CHECK(hex_on_map(p, zone_hex), kLandingStateCheck);
  const bool shown = !the_rules.planet_battle_unwatched(p);
  const bool ai = computer(t->owner);
  if (ai) pace(kBeforeLandingPace);
  // The selection can be dropped here because t was read from it at the top.
  if (shown) deselect_unit(0);
  // These three fields have to be set after can_transport_land, which blanks them.
  landing_state.transport = t;
  landing_state.planet = p;
  landing_state.zone_hex = zone_hex;
  if (shown) {
    if (tactical_map* view = shown_view()) tactical_map_unselect(view);
    set_map_panes(kPaneX, kPaneY, kPaneWidth, kPaneHeight);
    center_on_hex(p->view, zone_hex, 0);
    tactical_map_select_hex(p->view, zone_hex, 1);
    save_view_position();
    set_transport_emblem(t);
    if (transport_screen != nullptr) screen_hook::show_screen(transport_screen);
    reset_deploy_set(p);
    set_deploy_view(p);
    set_current_map(p);
    redraw_landing_view();
    if (ai) pace(kScreenShownPace);
  }
  // Done for unwatched landings too, so land_transport always starts with an empty capacity text.
  landing_state.capacity_text[0] = '\0';
  land_transport(shown ? 1 : 0);
  if (shown && ai) pace(kAfterLandingPace);
}

// The screen work runs only when a transport is set and the transport screen is up; in every other
// case just the three fields at the end are cleared.
void end_landing() {
  if (landing_state.transport != nullptr && screen_shown()) {
    delay_ms(kEndPause);
    map_record* p = landing_state.planet;
    if (landing_state.zone_hex >= 0 && p != nullptr && hex_on_map(p, landing_state.zone_hex)) {
      tactical_hex_set_units_visible(p->view, landing_state.zone_hex, 0);
      tactical_hex_clear_unit(p->view, landing_state.zone_hex);
    }
    // Kept in a local because the unit is still needed for the selection after landing_state has
    // been reset.
    unit* t = landing_state.transport;
    reset_landing_state(1);
    unhighlight_deploy_hexes();
    set_current_map(&space_map);
    if (game_state.option_bits & OPT_LANDING_MODE)
      screen_hook::select_unit_and_return(t);
    else
      screen_hook::back_to_map();
  }
  landing_state.zone_hex = -1;
  landing_state.transport = nullptr;
  landing_state.planet = nullptr;
}

// The marking functions receive the planet but no set, so the planet's deploy_set is pointed at
// the scratch set while they run and then put back. The planet's own set is thus left as it was.
void mark_landing_hexes(map_record* planet, int zone_hex) {
  const int race = race_of_transport();
  bitset_clear(g_landing_set, MAX_HEXES);
  uint32_t* own_set = planet->deploy_set;
  planet->deploy_set = g_landing_set;
  // Three cases: during an invasion, or on a planet of another race, the area around the zone is
  // marked; on the race's own quiet planet the hexes of loadable units are marked, but only in a
  // computer's turn; otherwise the set stays empty and landing_hexes returns 0.
  if (planet->invasion_in_progress() || planet->owner != race)
    mark_landing_area(zone_hex, planet, 0);
  else if (game_state.option_bits & OPT_AI_TURN)
    mark_loadable_unit_hexes(planet);
  planet->deploy_set = own_set;
}

int landing_hexes(map_record* planet, int zone_hex, std::vector<int>* out) {
  KV_CHECK(planet != nullptr && hex_on_map(planet, zone_hex), kLandingStateCheck);
  KV_CHECK(planet->hexes[static_cast<size_t>(zone_hex)].flags & HEX_LANDING_ZONE, kLandingStateCheck);
  mark_landing_hexes(planet, zone_hex);
  // Sized for the largest map, so a full set fits. It is shared by all calls, hence the copy into
  // out.
  static uint16_t listed[MAX_HEXES];
  const int n = list_set_hexes(g_landing_set, listed);
  if (out != nullptr) out->assign(listed, listed + n);
  return n;
}

int free_landing_hexes(map_record* planet, int zone_hex, std::vector<int>* out) {
  std::vector<int> all;
  landing_hexes(planet, zone_hex, &all);
  std::vector<int> free;
  for (int h : all) {
    const HexState& s = planet->hexes[static_cast<size_t>(h)];
    // Both layers must be empty: of 7 landing hexes, one with a ground unit and another with only
    // an air unit, 5 are free.
    if (s.ground == nullptr && s.air == nullptr) free.push_back(h);
  }
  // Counted before the move, since a moved-from vector no longer has a dependable size.
  const int n = static_cast<int>(free.size());
  if (out != nullptr) *out = std::move(free);
  return n;
}

int list_loadable_units(map_record* planet, int zone_hex, std::vector<unit*>* out) {
  const int race = race_of_transport();
  std::vector<unit*> list;
  auto add = [&list](unit* u) {
    KV_CHECK(list.size() < static_cast<size_t>(kMaxLoadable), kCargoListCheck);
    list.push_back(u);
  };
  // In an invasion only units standing in the landing hexes count, and one hex can add two, its
  // ground and its air unit. Otherwise the planet's whole unit list is searched, wherever the
  // units stand.
  if (planet->invasion_in_progress()) {
    std::vector<int> hexes;
    landing_hexes(planet, zone_hex, &hexes);
    for (int h : hexes) {
      const HexState& s = planet->hexes[static_cast<size_t>(h)];
      if (s.ground != nullptr && s.ground->type->race == race && !is_militia(s.ground)) add(s.ground);
      if (s.air != nullptr && s.air->type->race == race) add(s.air);
    }
  } else {
    for (unit* u = planet->units; u != nullptr; u = u->next_on_map)
      if (u->type->race == race && !is_installation(u) && !is_militia(u)) add(u);
  }
  const int n = static_cast<int>(list.size());
  if (out != nullptr) *out = std::move(list);
  return n;
}

void load_unit_into_transport(unit* u) {
  KV_CHECK(u != nullptr && u->live() && u->type != nullptr, kLoadCheck);
  KV_CHECK(landing_state.transport != nullptr && landing_state.planet != nullptr, kLandingStateCheck);
  KV_CHECK(u->map == landing_state.planet && hex_on_map(landing_state.planet, u->hex), kLoadCheck);
  KV_CHECK(!is_militia(u), kLoadCheck);
  unit* t = landing_state.transport;
  // A full transport takes nothing, as on the transport screen.
  if (!transport_has_room(t)) return;
  load_unit(u, t);
  end_unit_moves(t, 0);
  if (screen_shown()) {
    rebuild_cargo_list();
    // A selection of -1 becomes 0, the first entry; an existing selection such as 3 is kept.
    landing_state.selected_cargo = std::max(landing_state.selected_cargo, 0);
    show_cargo_changes();
    redraw_landing_view();
  }
  if (computer(u->owner)) pace(kCargoPace);
}

void unload_unit_from_transport(unit* u, int hex) {
  KV_CHECK(landing_state.transport != nullptr && landing_state.planet != nullptr, kLandingStateCheck);
  // A carried unit is recognised by hex -1 together with its carrier, which must be the transport
  // of this landing.
  KV_CHECK(u != nullptr && u->live() && u->hex == -1 && u->carrier == landing_state.transport, kLoadCheck);
  map_record* p = landing_state.planet;
  KV_CHECK(hex_on_map(p, hex), kLoadCheck);
  if (p->invasion_in_progress() && hex_on_map(p, landing_state.zone_hex)) mark_landing_hexes(p, landing_state.zone_hex);
  const bool screen = screen_shown();
  if (screen) {
    unit** end = landing_state.cargo + landing_state.cargo_count;
    // The unit is looked up before unloading, while the cargo list still contains it.
    unit** found = std::find(landing_state.cargo, end, u);
    KV_CHECK(found != end, kCargoListCheck);
    landing_state.selected_cargo = static_cast<int>(found - landing_state.cargo);
  }
  unit* t = landing_state.transport;
  unload_unit(p, hex, u, t);
  end_unit_moves(t, 0);
  if (screen) {
    rebuild_cargo_list();
    // The stored index may now lie past the end: unloading the last of 3 units leaves index 2 with
    // only 2 entries.
    clamp_cargo_selection();
    landing_state.first_shown = 0;
    show_cargo_changes();
    // The view moves only when the hex is out of sight, so unloading several units close together
    // does not make the map jump.
    if (!tactical_hex_on_screen(p->view, hex)) center_on_hex(p->view, hex, 1);
    redraw_landing_view();
  }
  if (computer(u->owner)) pace(kCargoPace);
}
