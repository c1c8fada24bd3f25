// Hex information for the map screen's status panel, and the hover of the
// map-like screens.
#include "rules/hex_info.h"

#include <string>

#include "base/exception.h"
#include "base/game_state.h"
#include "rules/labels.h"
#include "rules/selection.h"
#include "rules/transport_display.h"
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

namespace {

// Differs from the special requests -1 and -2, so the first request after a reset is not taken for
// a repeat, even when it is -1.
constexpr int kNeverShown = -99;
constexpr const char* kShipShapes = "shapes\\spcunit1.shp";

int last_shown_hex = kNeverShown;
// Lets show_hex_info skip clearing an empty panel. clear_panel sets it, and describe_unit and
// describe_place drop it; filling the panel without dropping it would leave old text standing.
bool panel_cleared = true;

void clear_panel(int refresh) {
  screen_hook::show_name_line(nullptr, refresh);
  screen_hook::show_unit_panel(-1, nullptr, -1, -1, refresh);
  panel_cleared = true;
}

// The map of the current planet index (the space map for -1).
map_record* shown_index_map() {
  const int p = game_state.current_planet;
  return (p >= 0 && p < MAX_PLANETS) ? &planet_maps[p] : &space_map;
}

// The unit the cell draws on top, or null when the cell draws no units.
unit* unit_on_top(map_record* map, int hex) {
  int visible = 0;
  tactical_hex_get_units(map->view, hex, nullptr, nullptr, &visible);
  if (!visible) return nullptr;
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  // Air is chosen when the hex has no ground unit or its air unit is flagged as shown. With both
  // slots empty the result is null, which the caller takes as no unit.
  if (s.ground == nullptr || (s.air != nullptr && (s.flags & HEX_AIR_SHOWN))) return s.air;
  return s.ground;
}

void describe_unit(map_record* map, int hex, unit* u, int refresh) {
  KV_CHECK(u->live(), 304);
  KV_CHECK(u->type != nullptr && valid_slot(u->owner) && players[u->owner].race == u->type->race,
           299);
  char text[160];
  unit_panel_text(u, text, sizeof text);
  std::string class_name;
  get_unit_names(u, nullptr, &class_name);
  screen_hook::show_hex_name(class_name.c_str(), map, hex, refresh);
  const int race = u->type->race;
  if (is_installation(u)) {
    screen_hook::show_unit_panel(race, text, -1, -1, refresh);
  } else {
    int frame = NO_FRAME;
    tactical_hex_get_units(map->view, hex, &frame, nullptr, nullptr);
    // The cell reports its units visible but holds no frame for them, so it gets the type's shape
    // and the shown map is redrawn before the panel is filled.
    if (frame == NO_FRAME) {
      tactical_hex_set_unit(map->view, hex, u->type->shape, kShipShapes);
      tactical_hex_set_units_visible(map->view, hex, 1);
      if (tactical_map* view = shown_view()) draw_tactical_map(view, 0, 0, 0, 0);
    }
    // Only ground types pass an entrenchment; others pass -1 in its place.
    screen_hook::show_unit_panel(race, text, u->type->ground ? u->entrenchment : -1, the_rules.unit_experience(u), refresh);
  }
  panel_cleared = false;
}

// A named place (a city, a planet) on the name line and the panel.
void describe_place(const char* name, int race, int refresh) {
  screen_hook::show_name_line(name, refresh);
  screen_hook::show_unit_panel_name(race, name, refresh);
  panel_cleared = false;
}

void describe_object(map_record* map, int hex, int refresh) {
  const HexState& s = map->hexes[static_cast<size_t>(hex)];
  if (!map->is_space()) {
    if (!(s.flags & HEX_CITY)) return;
    const city* c = static_cast<const city*>(s.object);
    KV_CHECK(c != nullptr && !c->name.empty(), 729);
    describe_place(c->name.c_str(), c->owner, refresh);
    return;
  }
  if (!(s.flags & HEX_PLANET)) return;
  const int v = game_state.viewing_slot;
  const int race = valid_slot(v) ? players[v].race : -1;
  // Bit n of explored belongs to race n: race 2 tests 1u << 2, which is 4. Without a valid viewer
  // no planet is named.
  if (!valid_race(race) || !(s.explored & (1u << race))) return;
  const map_record* planet = static_cast<const map_record*>(s.object);
  KV_CHECK(planet != nullptr, 3009);
  KV_CHECK(planet->magic == MAP_MAGIC, 3010);
  describe_place(planet->name.c_str(), planet->owner, refresh);
}

}  // namespace

void reset_hex_info() {
  last_shown_hex = kNeverShown;
  panel_cleared = true;
}

void show_hex_info(int hex, int refresh) {
  // Leaves before last_shown_hex changes, so a hex asked for while the message line is in use
  // still counts as new afterwards.
  if (game_state.option_bits & OPT_MESSAGE_LINE) return;
  if (hex == -2) {
    // Cleared on purpose: the next hex asked for is shown, even the same one.
    last_shown_hex = kNeverShown;
    clear_panel(refresh);
    return;
  }
  if (hex == last_shown_hex) return;
  // Recorded before the hex is checked, so a repeated -1 or off-map hex is dropped too. A change
  // on the same hex is not shown until another hex, -2 or a reset comes between.
  last_shown_hex = hex;
  map_record* map = shown_index_map();
  if (hex < 0 || !hex_on_map(map, hex) || map->view == nullptr) {
    if (!panel_cleared) clear_panel(refresh);
    return;
  }
  if (unit* u = unit_on_top(map, hex)) {
    describe_unit(map, hex, u, refresh);
    return;
  }
  // describe_object may show nothing, as on a hex without a city, so what the previous hex left
  // must go first.
  if (!panel_cleared) clear_panel(refresh);
  describe_object(map, hex, refresh);
}

void hex_hover(int hex, int terrain_class, int column, int row) {
  if (screen_hook::current_screen() == nullptr) return;
  if (screen_hook::current_screen() == map_screen) {
    screen_hook::hover_hex(hex, 0);
    screen_hook::show_hex_tooltip(hex, terrain_class, column, row, 0);
  } else if (screen_hook::current_screen() == transport_screen) {
    show_unit_summary(the_rules.pick_unit_at_hex(hex, 1, 0, 1));
  }
}
