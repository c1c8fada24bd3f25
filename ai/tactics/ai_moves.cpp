/*
 * Screens a move before handing it to animate_move_step, and keeps the short hex records stored in
 * the unit. A refused move leaves the unit unchanged and its reason in ai_last_refusal, which a
 * later successful move does not clear. The destination stack has its newest hex in slot 0, and
 * each pop fills the last slot with -1.
 */
#include "ai/tactics/ai_moves.h"

#include "base/exception.h"
#include "base/game_state.h"
#include "rules/attack_display.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"

const char* ai_last_refusal = nullptr;

void ai_move_unit_checked(unit* u, int hex, const char* /*file*/, int /*line*/) {
  const char* refusal = nullptr;
  // Null and selection are tested before live() reads the record, so a stale pointer to another
  // unit is not followed.
  if (u == nullptr)
    refusal = "tried to move a unit with NULL pointer";
  else if (u != game_state.selected_unit)
    refusal = "not currently selected unit";
  else if (!u->live())
    refusal = "tried to move a unit with bad magic number";
  else if (u->has(UNIT_DEAD))
    refusal = "tried to move a DEAD unit";
  else if (u->has(UNIT_MOVED) && u->movement_used > 0)
    refusal = "tried to move a unit after it already moved & attacked";
  if (refusal != nullptr) {
    ai_last_refusal = refusal;
    return;
  }
  if (hex == u->hex) return;
  // Saved while hex still holds the start: from 12 with previous_hex 11, a move to 13 leaves 11
  // and 12.
  u->earlier_hex = u->previous_hex;
  u->previous_hex = u->hex;
  animate_move_step(u, hex);
}

void ai_move_to(unit* u, int hex) {
  if (u == nullptr || hex != u->hex) ai_move_unit_checked(u, hex, __FILE__, __LINE__);
}

int push_unit_destination(unit* u, int hex) {
  KV_CHECK(u != nullptr, 1919);
  KV_CHECK(u->live(), 1918);
  KV_CHECK(u->map != nullptr, 3902);
  if (hex == -1) hex = u->hex;
  KV_CHECK(hex_on_map(u->map, hex), 1917);
  int32_t* s = u->destination_stack;
  // Copied from the oldest slot up, so nothing is overwritten early: pushing 7 on 5, 4, 3, 2 gives
  // 7, 5, 4, 3.
  s[3] = s[2];
  s[2] = s[1];
  s[1] = s[0];
  s[0] = hex;
  return hex;
}

int pop_unit_destination(unit* u) {
  KV_CHECK(u != nullptr, 1916);
  KV_CHECK(u->live(), 1915);
  int32_t* s = u->destination_stack;
  const int top = s[0];
  s[0] = s[1];
  s[1] = s[2];
  s[2] = s[3];
  s[3] = -1;
  return top;
}

int shift_unit_history(unit* u) {
  KV_CHECK(u != nullptr, 1071);
  KV_CHECK(u->live(), 1073);
  KV_CHECK(u->map != nullptr, 3900);
  KV_CHECK(hex_on_map(u->map, u->hex), 1074);
  const int32_t first = u->ai_history[0];
  for (int i = 0; i < 7; ++i) u->ai_history[i] = u->ai_history[i + 1];
  u->ai_history[7] = first;
  return 1;
}
