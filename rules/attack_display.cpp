// Attack display and move pacing.
#include "rules/attack_display.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "platform/clock.h"
#include "rules/media_hooks.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/planet_state.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "world/sight.h"
#include "rules/hex_info.h"
#include "rules/selection.h"

namespace {

// Start of the current pacing interval. pacing_wait measures from it without moving it, so two
// waits with no pacing_start between them overlap instead of adding up.
uint32_t g_pacing_start = 0;

// The map test comes first so that sight is never asked about a hex outside the map.
bool seen(const unit* u) { return hex_on_map(u->map, u->hex) && the_rules.can_see_hex(u->map, u->hex); }

void redraw_and_refresh(tactical_map* view) {
  draw_tactical_map(view, 0, 0, 0, 0);
  tactical_map_refresh(view);
}

}  // namespace

uint32_t pacing_start() {
  g_pacing_start = platform::now_ms();
  return g_pacing_start;
}

// A ms of 1000 gives a quarter of 250: with 100 ms gone it sleeps 150, with 300 gone it returns at
// once. Work done since pacing_start therefore counts towards the pause.
void pacing_wait(int ms) {
  if (current_map == nullptr || current_map->view != shown_view()) return;
  const uint32_t quarter = static_cast<uint32_t>(ms) / 4;
  // Unsigned subtraction keeps the elapsed time right even when the millisecond counter wraps.
  const uint32_t elapsed = platform::now_ms() - g_pacing_start;
  if (elapsed < quarter) delay_ms(static_cast<int>(quarter - elapsed));
}

// Needs a selected unit that has not moved and a live target on the map. It leaves marked_unit
// set, which attack_display_end reads and clears.
void attack_display_begin(unit* target) {
  unit* attacker = game_state.selected_unit;
  KV_CHECK(attacker != nullptr, 214);
  tactical_map* view = shown_view();
  KV_CHECK(view != nullptr, 207);
  KV_CHECK(target != nullptr && target->live(), 208);
  KV_CHECK(target->map != nullptr, 3879);
  KV_CHECK(hex_on_map(target->map, target->hex), 209);
  game_state.marked_unit = target;
  // Taken once and used for the whole staging: an unseen target causes no scrolling, no pause and
  // no marker, and the hex info gets -1 instead of its position.
  const bool target_seen = the_rules.can_see_hex(target->map, target->hex) != 0;
  if (target_seen) {
    KV_CHECK(target->view == view, 3756);
    if (tactical_map_show_pair(view, attacker->hex, target->hex)) {
      pacing_wait(600);
      redraw_and_refresh(view);
    }
    // Both waits run from the same start: 600 holds until 150 ms and 1000 until 250 ms, so after a
    // scroll this one adds at most 100 ms.
    pacing_wait(1000);
  }
  idle_tick();
  KV_CHECK(!attacker->has(UNIT_MOVED), 215);
  show_hex_info(target_seen ? target->hex : -1, 1);
  attacker->set(UNIT_MOVED, true);
  if (!is_installation(attacker)) tactical_hex_set_icons(attacker->view, attacker->hex, 0, attacker->damaged_steps > 0);
  if (target_seen) {
    screen_hook::set_command_panel(2);
    tactical_hex_set_target(view, target->hex, 1);
    tactical_map_refresh(view);
    // A fixed pause, unlike pacing_wait: it is not shortened by time already spent.
    delay_ms(250);
  }
  pacing_start();
  idle_tick();
}

// When another view is shown this returns before touching anything, so marked_unit and the side's
// sight stay as they were.
void attack_display_end() {
  KV_CHECK(current_map != nullptr, 206);
  KV_CHECK(current_map->view != nullptr, 3429);
  tactical_map* view = shown_view();
  if (current_map->view != view) return;
  bool marked_view_shown = false;
  if (unit* marked = game_state.marked_unit) {
    // The marked unit may have died in the attack.
    if (marked->live() && seen(marked)) tactical_hex_set_target(marked->view, marked->hex, 0);
    marked_view_shown = marked->live() && marked->view == view;
    game_state.marked_unit = nullptr;
    pacing_wait(1000);
  }
  // Runs after the marker is cleared, because that step asks seen() with the sight the attack was
  // staged under, and before the redraw, which then shows the new state.
  update_side_sight();
  unit* selected = game_state.selected_unit;
  if (selected != nullptr) refresh_moved_unit(selected);
  show_hex_info(-1, 0);
  show_hex_selection(-1, 0);
  if (marked_view_shown || (selected != nullptr && selected->live() && selected->view == view))
    draw_tactical_map(view, 0, 0, 0, 0);
  refresh_screen();
  pacing_start();
  idle_tick();
}

void attack_display_show_pair(const unit* attacker, const unit* target) {
  tactical_map* view = shown_view();
  if (view == nullptr || view != attacker->view) return;
  if (tactical_map_show_pair(view, attacker->hex, target->hex)) redraw_and_refresh(view);
}

// The move itself goes through move_selected_unit, while the check only asks that some unit is
// selected; the caller must have selected u.
void animate_move_step(unit* u, int hex) {
  KV_CHECK(u != nullptr && u->map == current_map, 4029);
  idle_tick();
  KV_CHECK(game_state.selected_unit != nullptr, 216);
  KV_CHECK(screen_hook::current_screen() == map_screen, 205);
  KV_CHECK(u->live(), 212);
  KV_CHECK(u->map != nullptr, 3880);
  KV_CHECK(hex_on_map(u->map, hex), 213);
  tactical_map* view = u->map->view;
  if (view != shown_view()) {
    // Not shown: the move is applied at once; a hex it cannot reach or
    // stand in leaves the unit where it is.
    if (hex == u->hex || !hex_reachable(hex) || !hex_free_for_unit(u, hex)) return;
    apply_path_move(u, hex, 0);
    merchant_trade_income(u);
    return;
  }
  // Sight before the step decides the centring, the wait and the move's second argument (100 or
  // 0). Sight is asked again after the move, so a unit that steps out of view gets no closing
  // wait.
  const bool was_seen = seen(u);
  if (was_seen) {
    if (!tactical_hex_on_screen(view, u->hex)) {
      center_on_hex(view, u->hex, 1);
      redraw_and_refresh(view);
      pacing_start();
    }
    pacing_wait(850);
  }
  if (hex == u->hex) return;
  // On the shown map a blocked hex fails this check, whereas the branch for a hidden map just
  // leaves the unit in place.
  KV_CHECK(hex_reachable(hex) && hex_free_for_unit(u, hex), 204);
  move_selected_unit(hex, was_seen ? 100 : 0, 1);
  log_unit_action("Moved unit %d to %d\n", u->id, hex);
  if (was_seen) screen_hook::set_command_panel(2);
  merchant_trade_income(u);
  if (u->map->is_space() && (game_state.option_bits & OPT_HIDE_AI_MOVES)) redraw_and_refresh(view);
  pacing_start();
  if (seen(u))
    pacing_wait(1000);
  else
    KV_CHECK(u->hex >= 0, 976);
  idle_tick();
}
