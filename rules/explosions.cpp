// Explosions of units on their maps.
#include "rules/explosions.h"

#include <string>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "platform/clock.h"
#include "rules/media_hooks.h"
#include "rules/unit_destruction.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "world/sight.h"
#include "rules/unit_commands.h"

namespace {

constexpr int kExplosionFiles = 8;

struct explosion_kind {
  const char* path;
  int dx, dy;
};
// Index 0: every ground unit; 1 + race: the space units of a race.
constexpr explosion_kind kExplosions[kExplosionFiles] = {
    {"shapes\\t-exp.shp", 0, 0},     {"shapes\\cexp1.shp", -58, -42}, {"shapes\\dexp1.shp", -49, -28},
    {"shapes\\fexp1.shp", -49, -28}, {"shapes\\hexp1.shp", -64, -25}, {"shapes\\kexp1.shp", -48, -23},
    {"shapes\\sexp1.shp", -61, -38}, {"shapes\\xexp1.shp", -65, -25},
};
constexpr int kGroundFramePace = 120;
constexpr int kSpaceFramePace = 70;

shape_table* g_shapes[kExplosionFiles] = {};

bool fast_mode() { return (game_state.option_bits2 & OPT2_FAST_MODE) != 0; }

void load_explosion_shapes() {
  for (int i = 0; i < kExplosionFiles; ++i)
    if (g_shapes[i] == nullptr) g_shapes[i] = read_animation_shapes(kExplosions[i].path, 1);
}

// The unit's hex and, for a Military Complex, the two further hexes of its
// footprint around it; returns how many.
int explosion_cells(const unit* u, int hex, int cells[3]) {
  cells[0] = hex;
  if (!is_military_complex(u)) return 1;
  int n[6];
  the_rules.hex_neighbours(hex, n, u->map);
  int count = 1;
  for (int slot : {SLOT_RIGHT_UPPER, SLOT_RIGHT_LOWER})
    if (n[slot] >= 0) cells[count++] = n[slot];
  return count;
}

// Redraws each cell and its six neighbours.
void redraw_around(map_record* map, const int* cells, int count) {
  for (int k = 0; k < count; ++k) {
    int n[6];
    the_rules.hex_neighbours_full(cells[k], n, map);
    for (int h : n)
      if (h >= 0) redraw_tactical_hex(map->view, h, 0);
    redraw_tactical_hex(map->view, cells[k], 0);
  }
}

// The cursor frame again where the viewing player sees it; else the cursor
// hex is forgotten.
void redraw_cursor(map_record* map) {
  const int cursor = game_state.defensive_fire_hex;
  if (cursor < 0) return;
  if (hex_on_map(map, cursor) && the_rules.can_see_hex(map, cursor))
    tactical_hex_draw_cursor(map->view, cursor, 0);
  else
    game_state.defensive_fire_hex = -1;
}

}  // namespace

shape_table* read_animation_shapes(const char* path, int least_shapes) {
  shape_table* t = media_hook::read_shape_file(path);
  if (t != nullptr && media_hook::shape_count(t) < least_shapes) {
    media_hook::shape_table_free(t);
    exception_hint(kAnimationWithoutFramesCheck, (std::string("Shape file without frames\n") + path).c_str());
    return nullptr;
  }
  return t;
}

void wait_since(uint32_t start, int ms) {
  const uint32_t elapsed = platform::now_ms() - start;
  if (elapsed < static_cast<uint32_t>(ms)) wait_ms(ms - static_cast<int>(elapsed), 1, 1);
}

const shape_table* explosion_shapes(int index) {
  return index >= 0 && index < kExplosionFiles ? g_shapes[index] : nullptr;
}

void reset_explosion_shapes() {
  for (shape_table*& t : g_shapes) {
    media_hook::shape_table_free(t);
    t = nullptr;
  }
}

void play_explosion(int hex, unit* u, int mode, int remaining) {
  // The explosion shapes, and the unit and hex that explode.
  load_explosion_shapes();
  if (hex < 0) return;
  KV_CHECK(u != nullptr && u->live() && u->type != nullptr && u->map != nullptr, kExplosionUnitCheck);
  map_record* map = u->map;
  KV_CHECK(hex_on_map(map, hex), kExplosionHexCheck);
  int cells[3];
  const int cell_count = explosion_cells(u, hex, cells);
  // Shape, offsets and pace.
  const bool ground = is_ground_unit(u);
  const explosion_kind& kind = kExplosions[ground ? 0 : 1 + u->type->race % NUM_RACES];
  const shape_table* shapes = g_shapes[ground ? 0 : 1 + u->type->race % NUM_RACES];
  const int step = ground ? 1 : 2;
  const int pace = ground ? kGroundFramePace : kSpaceFramePace;
  tactical_map* view = map->view;
  const bool view_shown = view != nullptr && view == shown_view();
  // The animation, where the viewing player sees it.
  if (view_shown && the_rules.can_see_hex(map, hex)) {
    media_hook::sound_explosion(u);
    const int count = media_hook::shape_count(shapes);
    uint32_t previous = 0;
    for (int frame = 0; frame < count; frame += step) {
      if (fast_mode()) frame = count - 1;
      if (frame > 0 && !fast_mode()) wait_since(previous, pace);
      previous = platform::now_ms();
      animate_tactical_map(view);
      redraw_around(map, cells, cell_count);
      redraw_cursor(map);
      const int selected = tactical_map_selected_hex(view);
      if (selected >= 0) redraw_tactical_hex(view, selected, 0);
      for (int k = 0; k < cell_count; ++k) tactical_hex_draw_shape(view, cells[k], shapes, frame, 0, kind.dx, kind.dy);
      tactical_map_refresh(view);
    }
  }
  // A destroyed unit leaves the game; the selected unit is selected again.
  const bool installation = is_installation(u);
  const bool drawn_alone = !ground || u->has(UNIT_SHOWN);
  if (mode == EXPLOSION_DESTROYED) {
    kill_unit(&unit_selection, u, 0);
    unit* selected = game_state.selected_unit;
    if (selected != nullptr && unit_may_act(selected))
      KV_CHECK(select_unit_at_hex(selected->map, selected->hex, 0, 0, 1), kExplosionReselectCheck);
  }
  // The cells again and the new strength badge.
  if (view_shown) redraw_around(map, cells, 1);
  if (mode != EXPLOSION_DESTROYED && !installation && drawn_alone) {
    KV_CHECK(u->live(), kExplosionUnitCheck);
    KV_CHECK(remaining > 0, kExplosionBadgeCheck);
    draw_unit_badge(u, remaining);
  }
  if (view_shown) {
    redraw_cursor(map);
    const int selected = tactical_map_selected_hex(view);
    redraw_tactical_hex(view, selected >= 0 ? selected : hex, 1);
  }
}
