/*
 * Decides which of a hex's two units, ground or air, is drawn on top, and keeps three records of
 * that in step: the hex's shown bits, the units' UNIT_SHOWN flags and the view's first and second
 * pictures. Placing a unit follows the OPT_AIR_ON_TOP option, while selecting one can swap a
 * single hex against it; flipping the option reorders the stacks of the whole current planet. The
 * hex's ground and air pointers are only read here, so callers store and clear them: placing
 * expects the layer's pointer to be null still, and erasing expects it to be null already when
 * another unit has to be uncovered.
 */
#include "world/hex_layers.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "base/streams.h"
#include "world/map_view_hooks.h"
#include "world/rules_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr const char* kGroundUnitShapes = "shapes\\gndunt1.shp";

bool air_on_top_option() { return (game_state.option_bits & OPT_AIR_ON_TOP) != 0; }

// Each of these two helpers sets one bit and clears the other in the same step, so a hex never
// leaves them with both layers marked as shown.
void air_on_top(HexState& hs) { hs.flags = (hs.flags | HEX_AIR_SHOWN) & ~HEX_GROUND_SHOWN; }
void ground_on_top(HexState& hs) { hs.flags = (hs.flags | HEX_GROUND_SHOWN) & ~HEX_AIR_SHOWN; }

// The unit becomes the cell's top picture / second picture.
void as_unit_picture(tactical_map* view, int hex, const unit* u) {
  tactical_hex_set_unit(view, hex, u->type->shape, kGroundUnitShapes);
  tactical_hex_set_unit_mirror(view, hex, u->has(UNIT_MIRRORED));
}
void as_second_picture(tactical_map* view, int hex, const unit* u) {
  tactical_hex_set_unit2(view, hex, u->type->shape, kGroundUnitShapes);
  tactical_hex_set_unit2_mirror(view, hex, u->has(UNIT_MIRRORED));
}

// Tests the index against both last_hex and the vector's size, and for negatives before the cast,
// which would turn -1 into a huge index. The check number comes from the caller, so a failure
// points to the calling method.
HexState& hex_of(map_record* map, int hex, int check) {
  KV_CHECK(map != nullptr && hex >= 0 && hex <= map->last_hex && static_cast<size_t>(hex) < map->hexes.size(),
           check);
  return map->hexes[static_cast<size_t>(hex)];
}

// The planet map of the current planet index, or null on the space map.
map_record* current_planet_map() {
  int p = game_state.current_planet;
  return (p >= 0 && p < MAX_PLANETS) ? &planet_maps[p] : nullptr;
}

}  // namespace

// Settles the stacking for a type about to enter the hex and returns 1 when it goes on top, 0 when
// it goes underneath. A unit already there changes picture and UNIT_SHOWN only if its position
// changes. For example, an air type joining a shown ground unit with the option off returns 0 and
// leaves that unit's picture alone.
int place_type_in_hex(map_record* map, int hex, const unit_type* type) {
  KV_CHECK(is_ground_type(type), 250);
  HexState& hs = hex_of(map, hex, 268);
  tactical_map* view = map->view;
  int result;
  if (is_air_type(type)) {
    KV_CHECK(hs.air == nullptr, 252);
    unit* g = hs.ground;
    // With no ground unit, or just an installation, there is nothing to compete with, so the air
    // type goes on top even when the option is off.
    if (g == nullptr || is_installation(g)) {
      air_on_top(hs);
      result = 1;
    } else if (air_on_top_option()) {
      if (g->has(UNIT_SHOWN)) {
        g->set(UNIT_SHOWN, false);
        as_second_picture(view, hex, g);
      }
      air_on_top(hs);
      result = 1;
    } else {
      if (!g->has(UNIT_SHOWN)) {
        g->set(UNIT_SHOWN, true);
        as_unit_picture(view, hex, g);
        draw_unit_badge(g, -1);
      }
      ground_on_top(hs);
      result = 0;
    }
  } else {
    KV_CHECK(hs.ground == nullptr, 253);
    unit* a = hs.air;
    // An installation yields the top to the air layer whatever the option says. The result is 0
    // and the air bit is set even when no air unit is present.
    if (is_installation_type(type)) {
      air_on_top(hs);
      result = 0;
    } else if (a == nullptr) {
      ground_on_top(hs);
      result = 1;
    } else if (!air_on_top_option()) {
      if (a->has(UNIT_SHOWN)) {
        KV_CHECK(!is_installation(a), 322);
        a->set(UNIT_SHOWN, false);
        as_second_picture(view, hex, a);
      }
      ground_on_top(hs);
      result = 1;
    } else {
      if (!a->has(UNIT_SHOWN)) {
        a->set(UNIT_SHOWN, true);
        as_unit_picture(view, hex, a);
        draw_unit_badge(a, -1);
      }
      air_on_top(hs);
      result = 0;
    }
  }
  // Installations get neither unit picture; for other types the result picks the first or the
  // second.
  if (!is_installation_type(type)) {
    if (result == 1)
      tactical_hex_set_unit(view, hex, type->shape, kGroundUnitShapes);
    else
      tactical_hex_set_unit2(view, hex, type->shape, kGroundUnitShapes);
  }
  KV_CHECK(result >= 0, 254);
  return result;
}

// Adds the mirroring, which a bare type doesn't have, to the picture slot just chosen. The unit's
// own UNIT_SHOWN is not set here; the result tells the caller which position it took.
int place_unit_in_hex(map_record* map, int hex, unit* u) {
  int result = place_type_in_hex(map, hex, u->type);
  if (!is_installation(u)) {
    if (result == 1)
      tactical_hex_set_unit_mirror(map->view, hex, u->has(UNIT_MIRRORED));
    else
      tactical_hex_set_unit2_mirror(map->view, hex, u->has(UNIT_MIRRORED));
  }
  return result;
}

// Puts u's layer on top without asking the option and moves the other unit to the second picture.
// It works on the hex passed in, not on u->hex, and leaves u's own picture and UNIT_SHOWN
// untouched. On the space map there is no second layer to demote, so only the unit's kind is
// checked.
void demote_other_layer(unit* u, int hex) {
  KV_CHECK(u != nullptr && u->live(), 267);
  map_record* map = u->map;
  HexState& hs = hex_of(map, hex, 268);
  if (map->is_space()) {
    KV_CHECK(!is_ground_unit(u), 279);
    return;
  }
  if (u->has(UNIT_AIR)) {
    KV_CHECK(hs.air == nullptr, 269);
    unit* g = hs.ground;
    if (g != nullptr && !is_installation(g)) {
      g->set(UNIT_SHOWN, false);
      as_second_picture(map->view, hex, g);
    }
    air_on_top(hs);
  } else {
    unit* a = hs.air;
    if (a != nullptr) {
      // A ground unit can only displace an air unit that is really on top; the unit's flag and the
      // hex's bit must agree on that.
      KV_CHECK(a->has(UNIT_SHOWN), 271);
      KV_CHECK((hs.flags & HEX_AIR_SHOWN) != 0, 272);
      KV_CHECK(!is_installation(a), 321);
      a->set(UNIT_SHOWN, false);
      as_second_picture(map->view, hex, a);
    }
    ground_on_top(hs);
  }
}

// Swaps the two layers of one hex; the units may come in either order, since UNIT_AIR sorts them
// out. The hex is taken from the air unit, so both must stand there.
void toggle_hex_layers(map_record* map, unit* a, unit* b) {
  KV_CHECK(a != nullptr, 610);
  KV_CHECK(b != nullptr, 611);
  KV_CHECK(is_ground_unit(a), 608);
  KV_CHECK(is_ground_unit(b), 609);
  unit* air = a->has(UNIT_AIR) ? a : b;
  unit* ground = air == a ? b : a;
  const int hex = air->hex;
  HexState& hs = hex_of(map, hex, 610);
  tactical_map* view = map->view;
  if (hs.flags & HEX_AIR_SHOWN) {
    // An installation has no unit picture to bring up, so the air unit stays on top and nothing
    // changes.
    if (is_installation(ground)) return;
    ground_on_top(hs);
    ground->set(UNIT_SHOWN, true);
    as_unit_picture(view, hex, ground);
    air->set(UNIT_SHOWN, false);
    as_second_picture(view, hex, air);
    draw_unit_badge(ground, -1);
  } else {
    air_on_top(hs);
    air->set(UNIT_SHOWN, true);
    as_unit_picture(view, hex, air);
    draw_unit_badge(air, -1);
    ground->set(UNIT_SHOWN, false);
    if (!is_installation(ground)) as_second_picture(view, hex, ground);
  }
}

// Brings u to the top of its own hex: by a swap when the other layer is occupied, otherwise by
// drawing it alone. If its layer's bit is already set, only UNIT_SHOWN is renewed.
void show_unit_layer(unit* u) {
  if (u == nullptr || is_installation(u)) return;
  KV_CHECK(!is_installation(u), 686);
  map_record* map = u->map;
  HexState& hs = hex_of(map, u->hex, 686);
  const bool air = u->has(UNIT_AIR);
  const uint32_t own = air ? HEX_AIR_SHOWN : HEX_GROUND_SHOWN;
  if ((hs.flags & own) == 0) {
    unit* other = air ? hs.ground : hs.air;
    if (other != nullptr) {
      toggle_hex_layers(map, u, other);
    } else {
      if (!is_ground_unit(u)) {
        dump_unit(u, log_stream);
        exception(air ? 744 : 745, 1);
      }
      show_unit_alone(map, u->hex, u);
    }
  }
  u->set(UNIT_SHOWN, true);
}

// Returns 0 for an installation before touching the bits or pictures, and 1 once the unit is
// drawn. UNIT_SHOWN is left to the caller.
int show_unit_alone(map_record* map, int hex, unit* u) {
  KV_CHECK(u != nullptr, 3420);
  KV_CHECK(is_ground_unit(u), 588);
  if (is_installation(u)) return 0;
  HexState& hs = hex_of(map, hex, 673);
  KV_CHECK(hs.ground == nullptr || hs.air == nullptr, 673);
  if (u->has(UNIT_AIR))
    air_on_top(hs);
  else
    ground_on_top(hs);
  as_unit_picture(map->view, hex, u);
  return 1;
}

// Takes u's picture off the hex it still names in u->hex. When u was on top, the unit beneath
// moves from the second picture to the first; when u was underneath, only the second picture is
// cleared.
void erase_unit_from_cell(map_record* map, unit* u) {
  KV_CHECK(map != nullptr && map->magic == MAP_MAGIC, 255);
  KV_CHECK(u != nullptr && u->live(), 256);
  const int hex = u->hex;
  HexState& hs = hex_of(map, hex, 257);
  tactical_map* view = map->view;
  if (is_ground_unit(u)) {
    if (u->has(UNIT_SHOWN)) {
      const bool air = u->has(UNIT_AIR);
      if (!is_installation(u)) tactical_hex_clear_unit(view, hex);
      if (air)
        KV_CHECK((hs.flags & HEX_AIR_SHOWN) && !(hs.flags & HEX_GROUND_SHOWN), 258);
      else
        KV_CHECK((hs.flags & HEX_GROUND_SHOWN) != 0, 262);
      unit* other = air ? hs.ground : hs.air;
      if (other == nullptr) return;
      KV_CHECK(is_ground_unit(other), air ? 746 : 747);
      if (!air) KV_CHECK(!is_installation(other), 266);
      tactical_hex_clear_unit2(view, hex);
      // show_unit_alone requires one layer to be empty, so u must already be out of the hex's
      // pointers here, unless the other unit is an installation. An installation gives r = 0: its
      // UNIT_SHOWN and ground bit are cleared and no badge is drawn.
      int r = show_unit_alone(map, hex, other);
      other->set(UNIT_SHOWN, r != 0);
      const uint32_t layer = other->has(UNIT_AIR) ? HEX_AIR_SHOWN : HEX_GROUND_SHOWN;
      hs.flags = r ? (hs.flags | layer) : (hs.flags & ~layer);
      if (!is_installation(other)) {
        KV_CHECK(other->has(UNIT_SHOWN), air ? 259 : 263);
        draw_unit_badge(other, -1);
      }
    } else if (!is_installation(u)) {
      tactical_hex_clear_unit2(view, hex);
    }
  } else if (!is_installation(u)) {
    if (view != nullptr && view == space_map.view) tactical_hex_add_level(view, hex, -7);
    tactical_hex_clear_unit(view, hex);
  }
}

// Flips the option and then brings the current planet's stacks into line with it. While the space
// map is shown, or with no current planet, it returns before the flip, so the option keeps its
// value.
void toggle_air_layer_view(int redraw) {
  if (shown_view() != nullptr && shown_view() == space_map.view) return;
  map_record* map = current_planet_map();
  if (map == nullptr) return;
  game_state.option_bits ^= OPT_AIR_ON_TOP;
  const bool air_first = air_on_top_option();
  for (unit* u = map->units; u != nullptr; u = u->next_on_map) {
    KV_CHECK(u->hex >= 0 && u->hex <= map->last_hex && static_cast<size_t>(u->hex) < map->hexes.size(), 284);
    HexState& hs = map->hexes[static_cast<size_t>(u->hex)];
    if (u->has(UNIT_AIR)) {
      KV_CHECK(hs.air == u, 285);
      // Swapping only from the air unit's turn handles each stack once; doing it for the ground
      // unit too could swap it back. Stacks already in the wanted order, for instance after a
      // single-hex swap, are skipped.
      if (hs.ground != nullptr && !is_installation(hs.ground)) {
        const bool air_shown = (hs.flags & HEX_AIR_SHOWN) != 0;
        if (air_shown != air_first) toggle_hex_layers(map, u, hs.ground);
      }
    } else {
      KV_CHECK(hs.ground == u, 286);
    }
  }
  if (shown_view() != nullptr) {
    draw_tactical_map(shown_view(), 0, 0, 0, 0);
    if (redraw) tactical_map_refresh(shown_view());
  }
}

// Works through the option, so it reorders every stack on the planet rather than just this unit's
// hex.
void bring_layer_on_top(unit* u) {
  KV_CHECK(u != nullptr, 4129);
  KV_CHECK(u->live(), 4130);
  if (!is_ground_unit(u)) return;
  const bool air = u->has(UNIT_AIR);
  if (air != air_on_top_option()) toggle_air_layer_view(0);
}

int make_selected_unit(unit* u) {
  KV_CHECK(u != nullptr, 990);
  KV_CHECK(u->map != nullptr, 3675);
  if (!is_installation(u) && is_ground_unit(u)) {
    HexState& hs = hex_of(u->map, u->hex, 3675);
    const bool air_shown = (hs.flags & HEX_AIR_SHOWN) != 0;
    // A swap is needed only when u is the covered one: a ground unit under a shown air unit gives
    // false != true. The option stays as it was, so this hex may now differ from the others.
    if (u->has(UNIT_AIR) != air_shown && hs.air != nullptr && hs.ground != nullptr)
      toggle_hex_layers(u->map, hs.air, hs.ground);
  }
  KV_CHECK(u->map == current_map, 3930);
  rules_hook::compute_move_range(u, 0);
  game_state.selected_unit = u;
  return 1;
}

void redraw_hex_area(map_record* map, int hex, int refresh) {
  KV_CHECK(map != nullptr && hex >= 0 && hex <= map->last_hex, 628);
  int listed[36];
  int count = 0;
  // The centre is listed first but drawn last, which keeps the neighbours' loops from drawing it
  // as one of their own neighbours.
  listed[count++] = hex;
  auto is_listed = [&](int h) {
    for (int k = 0; k < count; ++k)
      if (listed[k] == h) return true;
    return false;
  };
  int ring[6];
  the_rules.hex_neighbours_full(hex, ring, map);
  // Every neighbour is redrawn, even one already listed as the neighbour of
  // an earlier one, and with it its own neighbours that are not listed yet.
  for (int n : ring) {
    if (n < 0) continue;
    // An inner hex has 1 + 6 + 12 = 19 hexes in its area. At most five of the ring are listed
    // twice, since the first one reached is new, so count peaks at 24, within the 36 entries.
    KV_CHECK(count < 36, 565);
    redraw_tactical_hex(map->view, n, 0);
    listed[count++] = n;
    int outer[6];
    the_rules.hex_neighbours_full(n, outer, map);
    for (int m : outer) {
      if (m < 0 || is_listed(m)) continue;
      KV_CHECK(count < 36, 566);
      redraw_tactical_hex(map->view, m, 0);
      listed[count++] = m;
    }
  }
  // Only this last call passes refresh on, after the rest of the area has been redrawn with 0.
  redraw_tactical_hex(map->view, hex, refresh);
}
