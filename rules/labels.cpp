/*
 * Picks the unit an attacker engages in a hex, builds the names and short labels of units from the
 * game text tables, and switches the map markers of the player to move. Name lookups go through
 * one bounds-checked helper, so a bad index gives empty text instead of a bad read. The marker
 * setting lives in the player's display flags and is copied to the map views when it changes.
 */
#include "rules/labels.h"

#include <cstdio>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/text.h"
#include "world/map_view_hooks.h"
#include "world/screen_hooks.h"
#include "world/tactical_map.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

constexpr int kClassAA = 9;

const char* name_in(const char* const* table, int count, int index) {
  if (table == nullptr || index < 0 || index >= count || table[index] == nullptr) return "";
  return table[index];
}

}  // namespace

// Looks at the air and surface slots in turn, starting with air if it is shown on top. The second
// look always returns, so the loop ends after two passes at most. Example: with enemy air shown
// over an enemy surface unit, a kClassAA attacker gets the air unit at once, while another ground
// attacker passes on and gets the surface unit.
unit* unit_to_engage_in_hex(const unit* attacker, int hex) {
  KV_CHECK(attacker != nullptr && attacker->map != nullptr, 3878);
  map_record* map = attacker->map;
  KV_CHECK(hex >= 0 && hex <= map->last_hex && static_cast<size_t>(hex) < map->hexes.size(), 690);
  const HexState& hs = map->hexes[static_cast<size_t>(hex)];
  const int race = attacker->type->race;
  auto enemy = [race](const unit* u) { return u != nullptr && u->type->race != race; };
  unit* surface = hs.ground;
  unit* air = hs.air;
  const bool attacker_air = attacker->has(UNIT_AIR);
  bool air_done = false, surface_done = false;
  bool look_air = (hs.flags & HEX_AIR_SHOWN) != 0;
  for (;;) {
    if (look_air) {
      air_done = true;
      if (enemy(air)) {
        // The attacker's ability counts only on a first look; once the surface has been tried, an
        // enemy air unit is returned regardless.
        if (attacker_air ? (attacker->type->air_attack > 0 || surface_done)
                         : (attacker->type->unit_class == kClassAA || surface_done))
          return air;
        if (surface_done) return nullptr;
      } else if (surface_done) {
        return nullptr;
      }
      look_air = false;
    } else {
      surface_done = true;
      if (enemy(surface)) {
        if (!attacker_air || hex == attacker->hex || air_done) return surface;
        if (air_done) return nullptr;
      } else if (air_done) {
        return nullptr;
      }
      look_air = true;
    }
  }
}

// Either output may be null, and both stay untouched when the unit or its type is missing. A
// unit's own name wins over the table names.
void get_unit_names(const unit* u, std::string* name, std::string* class_name) {
  if (u == nullptr || u->type == nullptr) return;
  const unit_type* t = u->type;
  const game_text_sizes n = game_text_size();
  const char* cls = t->ground ? name_in(ground_class_names, n.ground_class_names, t->unit_class)
                              : name_in(space_class_names, n.space_class_names, t->unit_class);
  if (name != nullptr) {
    if (!u->name.empty())
      *name = u->name;
    else if (t->ground)
      *name = cls;
    else
      *name = name_in(space_unit_names, n.space_unit_names, t->name_index);
  }
  if (class_name != nullptr) *class_name = cls;
}

// With a valid unit the result is 1 even without a buffer, in which case nothing is written.
int format_unit_label(const unit* u, char* buffer, size_t size) {
  if (u == nullptr || u->type == nullptr) return 0;
  if (buffer == nullptr || size == 0) return 1;
  const unit_type* t = u->type;
  const game_text_sizes n = game_text_size();
  if (t->ground)
    copy_text(buffer, size, name_in(ground_class_names, n.ground_class_names, t->unit_class));
  else
    std::snprintf(buffer, size, "%s-%d", name_in(space_class_abbrevs, n.space_class_names, t->unit_class),
                  u->serial);
  return 1;
}

// Any value other than 0 or 1 only reads the setting. The old setting is returned, or 0 when the
// current map has no valid player.
int set_marker_option(int value, int redraw) {
  const int slot = map_current_player(current_map);
  if (!valid_slot(slot)) return 0;
  player& p = players[slot];
  const int old = (p.display_flags & PLAYER_MARKERS) ? 1 : 0;
  if (value == 0 || value == 1) {
    p.display_flags = value ? (p.display_flags | PLAYER_MARKERS) : (p.display_flags & ~PLAYER_MARKERS);
    if (value != old) {
      tactical_map_show_markers(space_map.view, value);
      for (map_record& m : planet_maps)
        if (m.view != nullptr) tactical_map_show_markers(m.view, value);
      if (shown_view() != nullptr && redraw) {
        draw_tactical_map(shown_view(), 0, 0, 0, 0);
        tactical_map_refresh(shown_view());
      }
    }
  }
  return old;
}

int map_like_screen_shown() {
  const screen* s = screen_hook::current_screen();
  if (s == nullptr) return 0;
  return (s == map_screen || s == transport_screen || s == purchase_screen || s == unit_info_screen) ? 1 : 0;
}
