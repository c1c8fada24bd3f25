/*
 * Runs two dangers of the space map: black holes that drain the fuel of ships beside them and
 * swallow those that run dry, and ion storms that damage the ships on a hex and its neighbours.
 * Both apply the rules to the units whether or not the viewer can see the place; sight decides
 * about animation, sound and centring. For random storms, however, pick_storm_hex gives up a hex
 * the viewer cannot see. The storm pictures are loaded once, shared by all storms and freed by the
 * reset.
 */
#include "rules/space_hazards.h"

#include <cmath>

#include "base/bitset.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/random.h"
#include "platform/clock.h"
#include "rules/combat.h"
#include "rules/explosions.h"
#include "rules/media_hooks.h"
#include "rules/unit_commands.h"
#include "rules/unit_destruction.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hex_layers.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"

namespace {

// Owned here from the load to the reset; null means not loaded.
shape_table* g_storm_shapes = nullptr;
constexpr uint32_t kStormBlockers = HEX_PLANET | HEX_ASTEROID | HEX_NEBULA | HEX_BLACK_HOLE;

int viewer_race() {
  const int slot = game_state.viewing_slot;
  return valid_slot(slot) ? players[slot].race : -1;
}

// The hex is used as an index unchecked, so callers must pass one on the map.
bool explored_by_viewer(int hex) {
  const int race = viewer_race();
  return race >= 0 && race < 8 && (space_map.hexes[static_cast<size_t>(hex)].explored & (1u << race));
}

// The viewer sees the hex or one of its neighbours.
bool storm_visible(int hex) {
  // A storm covers the neighbours as well, so seeing one of them is enough.
  if (the_rules.can_see_hex(&space_map, hex)) return true;
  int n[6];
  the_rules.hex_neighbours(hex, n, &space_map);
  for (int h : n)
    if (h >= 0 && the_rules.can_see_hex(&space_map, h)) return true;
  return false;
}

// A hex a storm may strike: inside the play area with all six neighbours,
// none of the seven a planet, asteroid, nebula or black hole.
bool storm_hex_clear(int hex) {
  // Also rules out the edge of the map, where a neighbour is missing and comes back below 0.
  if (space_map.hexes[static_cast<size_t>(hex)].flags & kStormBlockers) return false;
  int n[6];
  the_rules.hex_neighbours(hex, n, &space_map);
  for (int h : n)
    if (h < 0 || (space_map.hexes[static_cast<size_t>(h)].flags & kStormBlockers)) return false;
  return true;
}

void redraw_storm_area(int hex) { redraw_hex_area(&space_map, hex, 0); }

}  // namespace

bool space_hex_change_shown(int hex) {
  if (!hex_on_map(&space_map, hex)) return false;
  // Sight and exploration are both required. With a locked view the hex must also be in the saved
  // sight set, where hex h has the number h + 1.
  if (!the_rules.can_see_hex(&space_map, hex) || !explored_by_viewer(hex)) return false;
  // A locked view shows the viewer's remembered sight, not that of the
  // computer moving meanwhile.
  return !tactical_map_locked(space_map.view) ||
         (game_state.saved_sight_set != nullptr && bitset_test(hex + 1, game_state.saved_sight_set));
}

void load_ion_storm_shape() {
  // Later calls do nothing while the table is held.
  if (g_storm_shapes == nullptr) g_storm_shapes = read_animation_shapes("shapes\\ionstorm.shp", 1);
}

void reset_ion_storm_shape() {
  if (g_storm_shapes) media_hook::shape_table_free(g_storm_shapes);
  // Cleared so that the next load reads the file again instead of using freed shapes.
  g_storm_shapes = nullptr;
}

// Gives 0 without shapes, and create_ion_storm then draws no frames.
int ion_storm_frames() { return g_storm_shapes ? media_hook::shape_count(g_storm_shapes) : 0; }

// Goes through the black hole hexes and not the ships, so a ship beside two of them pays twice:
// with 40 fuel it drops to 20 at the first and to 0 at the second, which swallows it.
void black_hole_drain(int slot) {
  for (int k = 0; k < num_black_hole_hexes; ++k) {
    const int bh = black_hole_hexes[k];
    KV_CHECK(hex_on_map(&space_map, bh), 614);
    int n[6];
    the_rules.hex_neighbours(bh, n, &space_map);
    for (int h : n) {
      if (h < 0) continue;
      unit* ship = space_map.hexes[static_cast<size_t>(h)].ground;
      // Only ships of the given slot are drained, so other players' ships beside the hole lose
      // nothing in this call.
      if (ship == nullptr || !ship->live() || ship->owner != slot) continue;
      ship->set(UNIT_RESUPPLY_DEFERRED, false);
      ship->fuel -= 20;
      // A ship left with exactly 0 is swallowed too. It must not be used after this call.
      if (ship->fuel <= 0) black_hole_swallow(ship, bh);
    }
  }
}

void black_hole_swallow(unit* ship, int black_hole_hex) {
  KV_CHECK(ship != nullptr, 974);
  KV_CHECK(ship->live(), 975);
  KV_CHECK(hex_on_map(&space_map, ship->hex), 972);
  KV_CHECK(hex_on_map(&space_map, black_hole_hex), 973);
  // Shown only where the viewer sees both hexes.
  const bool shown = the_rules.can_see_hex(&space_map, black_hole_hex) && space_hex_change_shown(ship->hex);
  if (shown) {
    // The ship spirals into the hole.
    const bool merchant = type_class(ship->type) == kSpaceClassMerchant;
    // The space map has to be current before the check below and the drawing on its view.
    ensure_space_map_current();
    KV_CHECK(shown_view() == space_map.view, 3760);
    // Hides the ship's own picture so that it does not stand still beside its spiralling copy.
    tactical_hex_set_units_visible(space_map.view, ship->hex, 0);
    if (the_rules.can_see_hex(&space_map, ship->hex)) center_on_hex(space_map.view, black_hole_hex, 0);
    tactical_map_refresh(space_map.view);
    media_hook::play_sound(78, 100, 1);
    const shape_table* shapes = media_hook::load_shape_table(merchant ? "shapes\\misc.shp" : "shapes\\spcunit1.shp");
    uint32_t last = platform::now_ms();
    // Draws 31 frames, 45 degrees apart, that bring the ship in from 60 pixels to 0 over three and
    // three quarter turns.
    for (int k = 0; k <= 30; ++k) {
      const int d = 60 - 2 * k;
      // Shrinks from full size to 5536 / 65536, about a twelfth.
      const int32_t scale = 65536 - 2000 * k;  // 16.16
      const double s = scale / 65536.0;
      const double a = 45.0 * k * 3.14159265358979323846 / 180.0;
      // The last two terms keep the shrinking picture centred on its path. At frame 15 the
      // distance is 30, the scale about 0.54 and the angle 675 degrees, which gives dx = 21 + 30 -
      // 16 = 35 and dy = 21 + 25 - 13 = 33.
      const int dx = static_cast<int>(d * std::cos(a)) + 30 - static_cast<int>(30 * s);
      const int dy = static_cast<int>(-d * std::sin(a)) + 25 - static_cast<int>(25 * s);
      if (k > 0) {
        // The frames speed up a little, from 179 down to 150 ms.
        wait_since(last, 180 - k);
        last = platform::now_ms();
      }
      // Wipes the previous frame before the next is drawn.
      redraw_hex_area(&space_map, black_hole_hex, 0);
      tactical_hex_draw_shape_scaled(space_map.view, black_hole_hex, shapes, ship->type->shape, 1, dx, dy, scale, scale);
    }
  }
  // The ship dies in the hole.
  KV_CHECK(ship->live(), 3338);
  KV_CHECK(hex_on_map(&space_map, ship->hex), 3339);
  // Reached with or without the animation, so a ship that nobody sees dies as well.
  kill_unit(&unit_selection, ship, 0);
  if (shown_view() == space_map.view) {
    tactical_map_refresh(space_map.view);
    refresh_screen();
  }
}

// Makes two separate rolls, so one call can bring no storm, one or two.
void ion_storm_events() {
  bool struck = false;
  if (random_range(0, 8) == 1) {
    const int h = pick_storm_hex();
    if (h >= 0) {
      create_ion_storm(h);
      struck = true;
    }
  }
  if (random_range(0, 100) < 5) {
    const int h = pick_storm_hex();
    if (h >= 0) {
      create_ion_storm(h);
      struck = true;
    }
  }
  // One pause for the whole call, however many storms struck.
  if (struck) wait_ms(250, 1, 1);
}

int pick_storm_hex() {
  const int last = space_map.last_hex;
  // The search below reads hexes up to last - 1 and their neighbours, so the list must reach the
  // last hex.
  if (last < 2 || space_map.hexes.size() < static_cast<size_t>(last) + 1) return -1;
  // A map on which no hex qualifies gets no storm, and nothing is drawn.
  bool any = false;
  // Makes sure that a clear hex exists, since the random search below would otherwise never end.
  for (int h = 1; h <= last - 1 && !any; ++h) any = storm_hex_clear(h);
  if (!any) return -1;
  int h;
  do h = random_range(1, last - 1);
  while (!storm_hex_clear(h));
  // A hex out of sight is not replaced by another; the storm is dropped.
  return storm_visible(h) ? h : -1;
}

int create_ion_storm(int hex) {
  // Decided once at the start, so the pictures and the closing pause agree.
  const bool visible = storm_visible(hex);
  ensure_space_map_current();
  if (visible) {
    screen_hook::message_line_show(game_text[101], 0);
    KV_CHECK(shown_view() == space_map.view, 3759);
    center_on_hex(space_map.view, hex, 0);
    tactical_map_refresh(space_map.view);
    wait_ms(250, 1, 1);
    const int channel = media_hook::play_sound(77, 100, 0);
    const int frames = ion_storm_frames();
    uint32_t last = platform::now_ms();
    for (int pass = 0; pass < 2; ++pass)
      for (int f = 0; f < frames; ++f) {
        // The first frame is drawn at once; each later one waits until 120 ms have passed since
        // the one before.
        if (pass > 0 || f > 0) {
          wait_since(last, 120);
          last = platform::now_ms();
        }
        redraw_storm_area(hex);
        tactical_hex_draw_shape(space_map.view, hex, g_storm_shapes, f, 1, -20, -30);
      }
    // Removes the last frame, which would otherwise stay on the map.
    redraw_storm_area(hex);
    media_hook::sound_stop_channel(channel);
  }
  // The damage comes after the animation and does not depend on sight. The centre and its
  // neighbours are rolled separately.
  storm_damage_hex(hex);
  int n[6];
  the_rules.hex_neighbours(hex, n, &space_map);
  for (int h : n)
    if (h >= 0) storm_damage_hex(h);
  if (visible) wait_ms(200, 1, 1);
  return 0;
}

void storm_damage_hex(int hex) {
  unit* ship = hex_on_map(&space_map, hex) ? space_map.hexes[static_cast<size_t>(hex)].ground : nullptr;
  // An empty hex or one off the map is simply passed over.
  if (ship == nullptr) return;
  KV_CHECK(hex_on_map(&space_map, ship->hex), 3337);
  // Taken before the damage, while the ship is still on its hex.
  const bool shown = space_hex_change_shown(hex);
  int lost = 0, damaged = 0;
  hazard_damage(1, 4, 1, ship->type->ray_defence, ship->type->tech_level, ship->damaged_steps, ship->lost_steps,
                ship->strength, 1, hex, &lost, &damaged);
  // note_unit_steps_change needs the steps from before the damage, so they are kept before the two
  // additions.
  const unit_steps before = steps_of(ship);
  ship->lost_steps += lost;
  ship->damaged_steps += damaged;
  note_unit_steps_change(ship, before);
  // Damaged steps count like lost ones: a ship of strength 10 with 4 lost and 6 damaged is
  // destroyed. When the hex is shown, the explosion call is made in place of kill_unit.
  if (ship->lost_steps + ship->damaged_steps >= ship->strength) {
    if (shown)
      play_explosion(hex, ship, EXPLOSION_DESTROYED, 0);
    else
      kill_unit(&unit_selection, ship, 0);
  } else if (shown && lost + damaged > 0) {
    // A storm that did no damage shows nothing; otherwise the explosion gets the steps still
    // intact.
    play_explosion(hex, ship, EXPLOSION_HIT, ship->strength - ship->lost_steps - ship->damaged_steps);
  }
}
