// Small pieces every computer-player routine shares: a race's player record,
// the strength of a unit as the computer players weigh it, the explored test
// of their searches and the squeezing of hex lists.
#pragma once
#include <cstdint>

#include "world/map.h"

struct player;
struct unit;
struct unit_steps;

// A hex list entry marked for removal during a pass over the list.
constexpr int32_t AI_REMOVED_HEX = 999999;

// Strength steps minus lost steps minus damaged steps.
int effective_strength(const unit* u);
int effective_strength(const unit_steps& steps);
// Ray plus missile attack of the unit's type on the space map, soft plus hard
// attack anywhere else (a carried unit stands on no map).
int attack_rating(const unit* u);
// Attack rating x effective strength / strength steps, rounded down; a unit
// without strength steps weighs 0.
int weighted_strength(const unit* u);
// The race has explored the hex of the map (its bit in the explored-by byte).
inline bool explored_by(const map_record* map, int hex, int race) {
  if (map == nullptr || hex < 0 || hex > map->last_hex || race < 0 || race >= NUM_RACES) return false;
  return (map->hexes[static_cast<size_t>(hex)].explored & (1u << race)) != 0;
}
// Drops the entries marked AI_REMOVED_HEX, keeping the order of the rest;
// returns the number kept.
int squeeze_hex_list(int32_t* hexes, int count);
// The unit's type is of the ground class.
bool is_ground_class(const unit* u, int cls);
// The "AI Running" ticker of the map screen's status line, which the screens
// register at start-up; without one it does nothing.
void show_ai_running();
void set_ai_running_ticker(void (*ticker)());
