// Rules object: planet and race queries, fog-of-war estimates and unit counts.
#include <algorithm>
#include <cstring>

#include "base/bitset.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/random.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"
#include "world/tactical_map.h"

namespace {

// Answers questions about planets, races and unit numbers, partly exact and partly as a player's
// estimate. Answers come from walking the linked lists of units, cities and planets, with
// kListGuard bounding the walks; some stop quietly at the bound, others fail a KV_CHECK. The races
// on a map's unit list are cached per map and renewed when the place index reports a change, which
// serves race_on_map and races_on_planet. A planet is expected to hold two races at most, gathered
// through note_race. Race lookups give null for a race without a player, which callers turn into a
// zero or neutral answer.
const player* race_player(int race) {
  if (!valid_race(race) || !race_has_player[race]) return nullptr;
  const int slot = race_slot[race];
  return valid_slot(slot) ? &players[slot] : nullptr;
}

// The race whose turn it is on that map, or -1 when the map has no valid current player.
int side_race(const map_record* map) {
  const int s = map_current_player(map);
  return valid_slot(s) ? players[s].race : -1;
}

int unit_race(const unit* u) { return u && u->type ? u->type->race : -1; }

// Adds a race to the one or two found so far; false for a third race.
bool note_race(int race, int* a, int* b) {
  // Races 3, 5, 3 fill the pair with 3 and 5, and a following 7 is refused. A race of -1 equals a
  // slot still empty, so a unit without a type takes no place while one is free.
  if (race == *a || race == *b) return true;
  if (*a < 0) {
    *a = race;
    return true;
  }
  if (*b < 0) {
    *b = race;
    return true;
  }
  return false;
}

// The races of the units on a map's list: race_mask_bit's bits, as the walk
// within the list guard finds them, and the first two in the list's order,
// as note_race takes them (many: a third race, or a list past the guard).
struct listed_race_set {
  uint32_t races = 0;
  int first = -1, second = -1;
  bool many = false;
  bool operator==(const listed_race_set&) const = default;
};

listed_race_set listed_races(const map_record* map) {
  listed_race_set r;
  int guard = 0;
  for (const unit* u = map->units; u; u = u->next_on_map) {
    if (++guard >= kListGuard) {
      r.many = true;
      break;
    }
    const int race = unit_race(u);
    r.races |= race_mask_bit(race);
    // The walk goes on after a third race so that the mask stays complete; race_listed relies on
    // it even when many is set.
    if (!note_race(race, &r.first, &r.second)) r.many = true;
  }
  return r;
}

// Those races kept for each map the place index keeps: they change only with
// a unit entering or leaving the list or changing type, which the index
// counts for the map.
struct kept_races {
  const unit* head = nullptr;
  uint64_t changes = 0;
  listed_race_set races;
  bool known = false;
};
// Slot 0 belongs to the space map and planet i uses slot i + 1, so planet_maps[3] is kept in slot
// 4.
kept_races g_kept_races[MAX_PLANETS + 1];

kept_races* kept_races_of(const map_record* map) {
  if (map == &space_map) return &g_kept_races[0];
  if (map >= planet_maps && map < planet_maps + MAX_PLANETS) return &g_kept_races[1 + (map - planet_maps)];
  return nullptr;
}

// The kept races of the map's list, or null where none are kept.
const listed_race_set* kept_listed_races(const map_record* map) {
  kept_races* kept = kept_races_of(map);
  if (kept == nullptr || map->rows <= 0 || map->columns <= 0) return nullptr;
  const uint64_t changes = unit_places_changes_on(map);
  // Both the list head and the change count must match, or the races are walked again. Code that
  // alters a unit's type or list membership must be counted by the index, or this entry goes
  // stale.
  if (!kept->known || kept->head != map->units || kept->changes != changes) {
    kept->races = listed_races(map);
    kept->head = map->units;
    kept->changes = changes;
    kept->known = true;
  } else {
    // Compares the kept set with a fresh walk, which is what the equality operator of
    // listed_race_set is for.
    KV_VERIFY_CACHE(kept->races == listed_races(map), "the races on a map's list");
  }
  return &kept->races;
}

// Whether a unit of the race stands on the map's list.
bool race_listed(int race, const map_record* map) {
  // Only races 0 to 30 are answered from the mask; others, -1 included, are looked for by walking
  // the list.
  const listed_race_set* kept = race >= 0 && race < 31 ? kept_listed_races(map) : nullptr;
  if (kept == nullptr) {
    int guard = 0;
    for (const unit* u = map->units; u && ++guard < kListGuard; u = u->next_on_map)
      if (unit_race(u) == race) return true;
    return false;
  }
  return (kept->races & race_mask_bit(race)) != 0;
}


// Cities are walked whatever the flags say; units and installations only choose what is taken from
// the unit list. A third race fails the check with the code passed for that list.
void collect_races(const map_record* planet, int* a, int* b, bool units, bool installations, int unit_code,
                   int city_code) {
  int ra = -1, rb = -1;
  int guard = 0;
  if (units)
    for (const unit* u = planet->units; u; u = u->next_on_map) {
      KV_CHECK(++guard < kListGuard, unit_code);
      if (!installations && u->type && is_installation_type(u->type)) continue;
      // note_race does its work inside the check, as the guard count does above, so KV_CHECK must
      // evaluate its condition exactly once in every build.
      KV_CHECK(note_race(unit_race(u), &ra, &rb), unit_code);
    }
  guard = 0;
  for (const city* c = planet->cities; c; c = c->next_on_map) {
    KV_CHECK(++guard < kListGuard, city_code);
    KV_CHECK(note_race(c->owner, &ra, &rb), city_code);
  }
  if (a) *a = ra;
  if (b) *b = rb;
}

int two_races(const map_record* planet) {
  int a = -1, b = -1;
  the_rules.races_on_planet(planet, &a, &b);
  return a >= 0 && b >= 0;
}

}  // namespace

// The side to move is the viewer if it is a local human. Otherwise, while computer moves are
// hidden, the first local human is; if there is none, the option is switched off and the side to
// move is returned.
int game_rules::viewing_player() {
  const int side = map_current_player(current_map);
  if (local_human(side)) return side;
  if (game_state.option_bits & OPT_HIDE_AI_MOVES) {
    for (int i = 0; i < num_players && i < MAX_PLAYERS; ++i)
      if (local_human(i)) return i;
    game_state.option_bits &= ~OPT_HIDE_AI_MOVES;
  }
  return side;
}

// Ground and space climb at different steps: with 5 facilities ground gives 3 and space 4, each
// plus its base. A race without a player counts as having 0 facilities and gets level 1 plus the
// base.
int game_rules::available_tech_level(int race, int ground) {
  const player* p = race_player(race);
  const int t = p ? p->tech_facilities : 0;
  if (ground) {
    const int level = t < 2 ? 1 : t < 4 ? 2 : t < 6 ? 3 : 4;
    return level + game_state.ground_tech_base;
  }
  const int level = t == 0 ? 1 : t <= 2 ? 2 : t <= 4 ? 3 : t <= 6 ? 4 : t == 7 ? 5 : 6;
  return level + game_state.space_tech_base;
}

// A planet under invasion is never counted as held, only as attacking for its invader or defending
// for its owner. Each output pointer may be null.
void game_rules::count_planets_of_race(int race, int* held, int* attacking, int* defending) {
  int h = 0, at = 0, de = 0;
  for (int i = 0; i < num_planet_maps; ++i) {
    const map_record& p = planet_maps[i];
    if (p.invasion_in_progress()) {
      if (p.invader == race) ++at;
      else if (p.owner == race) ++de;
    } else if (p.owner == race) {
      ++h;
    }
  }
  if (held) *held = h;
  if (attacking) *attacking = at;
  if (defending) *defending = de;
}

// Returns 0 as soon as a local human has a stake: as owner with the turn in space, as a race
// present on the planet, or through a ship next to it.
int game_rules::planet_battle_unwatched(const map_record* planet) {
  KV_CHECK(planet && !planet->is_space(), 4135);
  if (game_state.option_bits2 & OPT2_UNUSED_7) return 0;
  const int space_side = map_current_player(&space_map);
  if (valid_slot(space_side) && players[space_side].race == planet->owner &&
      local_human(space_side))
    return 0;
  int a = -1, b = -1;
  races_on_planet(planet, &a, &b);
  for (int r : {a, b})
    if (valid_race(r) && race_has_player[r] && local_human(race_slot[r])) return 0;
  if (hex_on_map(&space_map, planet->planet_hex)) {
    int nb[6];
    hex_neighbours(planet->planet_hex, nb, &space_map);
    for (int k = 0; k < 6; ++k) {
      if (nb[k] < 0) continue;
      const unit* s = space_map.hexes[static_cast<size_t>(nb[k])].ground;
      if (!s || !s->type || is_ground_type(s->type) || !local_human(s->owner)) continue;
      const int cls = s->type->unit_class;
      // Among adjacent ships only those that can look or carry matter: classes 13 and 14, which
      // the relations rules name Recon, or a type with capacity.
      if (cls == 13 || cls == 14 || s->type->capacity > 0) return 0;
    }
  }
  return 1;
}

namespace {

// The first planet with the smallest distance from the hex; best_d starts at
// the caller's "far" value and receives the distance.
map_record* nearest_planet_from(int space_hex, int& best_d) {
  map_record* best = nullptr;
  for (int i = 0; i < num_planet_maps; ++i) {
    const int d = space_distance(space_hex, planet_maps[i].planet_hex);
    // The strict comparison keeps the lowest index on a tie: distances 4, 2, 2 choose the second
    // planet. If nothing beats the starting value, the result is null and best_d is unchanged.
    if (d < best_d) {
      best_d = d;
      best = &planet_maps[i];
    }
  }
  return best;
}

}  // namespace

map_record* game_rules::nearest_system(int space_hex) {
  KV_CHECK(num_planet_maps > 0, 3364);
  int best_d = 99999;
  return nearest_planet_from(space_hex, best_d);
}

map_record* game_rules::nearest_planet(int space_hex, int* distance) {
  KV_CHECK(space_hex >= 0, 4151);
  KV_CHECK(num_planet_maps > 0, 4147);
  int best_d = 999999;
  map_record* best = nearest_planet_from(space_hex, best_d);
  if (distance) *distance = best_d;
  return best;
}

// Looks at the six neighbours but not at the hex itself, and returns the first planet in neighbour
// order. A negative hex gives null, while one past the map's end fails the check.
map_record* game_rules::planet_adjacent_to_hex(int space_hex) {
  KV_CHECK(space_hex <= space_map.last_hex, 615);
  if (space_hex < 0) return nullptr;
  int nb[6];
  hex_neighbours(space_hex, nb, &space_map);
  for (int k = 0; k < 6; ++k) {
    if (nb[k] < 0) continue;
    const HexState& s = space_map.hexes[static_cast<size_t>(nb[k])];
    // The cast depends on HEX_PLANET: the same object pointer holds a city on city hexes.
    if ((s.flags & HEX_PLANET) && s.object) return static_cast<map_record*>(s.object);
  }
  return nullptr;
}

// Knowledge comes from owning the planet, having explored its hex, or having a unit or city on it.
// All of this applies only while the space view is the one shown.
int game_rules::planet_known_to_viewer(int planet_index) {
  KV_CHECK(planet_index >= 0 && planet_index < num_planet_maps, 3520);
  if (space_map.view == nullptr || shown_view() != space_map.view) return 0;
  const int s = game_state.viewing_slot;
  if (!valid_slot(s)) return 0;
  const int v = players[s].race;
  const map_record& p = planet_maps[planet_index];
  if (p.owner == v) return 1;
  // explored holds one bit per race, so the race must be valid before it is used as a shift.
  if (valid_race(v) && hex_on_map(&space_map, p.planet_hex) &&
      (space_map.hexes[static_cast<size_t>(p.planet_hex)].explored & (1u << v)))
    return 1;
  return race_on_map(v, &p);
}

int game_rules::race_on_map(int race, const map_record* map) {
  if (!map) return 0;
  if (race_listed(race, map)) return 1;
  int guard = 0;
  for (const city* c = map->cities; c && ++guard < kListGuard; c = c->next_on_map)
    if (c->owner == race) return 1;
  return 0;
}

void game_rules::races_on_planet(const map_record* planet, int* race_a, int* race_b) {
  KV_CHECK(planet && !planet->is_space(), 4134);
  int ra = -1, rb = -1;
  int guard = 0;
  const listed_race_set* kept = kept_listed_races(planet);
  // The kept pair follows list order, so it equals what the walk would find. With many set it is
  // not used, and the walk below then raises the check for a third race or an endless list.
  if (kept != nullptr && !kept->many) {
    ra = kept->first;
    rb = kept->second;
  } else {
    for (const unit* u = planet->units; u; u = u->next_on_map) {
      KV_CHECK(++guard < kListGuard, 3237);
      KV_CHECK(note_race(unit_race(u), &ra, &rb), 3237);
    }
  }
  guard = 0;
  for (const city* c = planet->cities; c; c = c->next_on_map) {
    KV_CHECK(++guard < kListGuard, 3764);
    KV_CHECK(note_race(c->owner, &ra, &rb), 3764);
  }
  if (race_a) *race_a = ra;
  if (race_b) *race_b = rb;
}

// Installations do not count as a fighting presence here, though cities do. races_on_planet counts
// both.
void game_rules::combat_races_on_planet(const map_record* planet, int* race_a, int* race_b) {
  KV_CHECK(planet != nullptr, 4134);
  collect_races(planet, race_a, race_b, true, false, 3907, 3920);
}

// The unit walk is switched off, so the installations flag and the unit code passed here have no
// effect.
void game_rules::city_races_on_planet(const map_record* planet, int* race_a, int* race_b) {
  KV_CHECK(planet != nullptr, 4134);
  collect_races(planet, race_a, race_b, false, false, 3849, 3849);
}

// Two races on a planet mean a new battle only if no invasion is running and no battle turns have
// been counted.
int game_rules::planet_battle_starting(const map_record* planet) {
  if (planet->invasion_in_progress() || planet->battle_turns != 0) return 0;
  return two_races(planet);
}

int game_rules::planet_battle_continues(const map_record* planet) {
  if (!planet->invasion_in_progress()) return 0;
  // A running invasion must still have both sides present, so call this before the loser's last
  // unit and city leave the planet's lists, or after the invasion has been closed.
  KV_CHECK(two_races(planet), 370);
  return planet->round_counter < game_state.ground_rounds ? 1 : 0;
}

// An empty planet gives 0, even if it has an owner. When every unit and city belongs to the owner,
// the round counter is also reset, so this is not a pure query.
int game_rules::planet_held_by_owner(map_record* planet) {
  if (!planet->units && !planet->cities) return 0;
  int guard = 0;
  for (const unit* u = planet->units; u && ++guard < kListGuard; u = u->next_on_map)
    if (unit_race(u) != planet->owner) return 0;
  guard = 0;
  for (const city* c = planet->cities; c && ++guard < kListGuard; c = c->next_on_map)
    if (c->owner != planet->owner) return 0;
  planet->round_counter = 0;
  return 1;
}

// Contact means the side to move has seen one of the race's ships or explored the hex of one of
// its planets. Seen ground units do not count.
int game_rules::check_races_met(int race) {
  const int v = side_race(current_map);
  const player* p = race_player(race);
  if (!valid_race(v) || !p) return 0;
  bool met = false;
  int guard = 0;
  for (const unit* u = p->units; u && !met && ++guard < kListGuard; u = u->next_of_owner)
    met = u->type && !is_ground_type(u->type) && u->seen_by[v] == SEEN_MARK;
  guard = 0;
  for (const map_record* m = p->planets; m && !met && ++guard < kListGuard; m = m->next_planet_of_owner)
    met = hex_on_map(&space_map, m->planet_hex) &&
          (space_map.hexes[static_cast<size_t>(m->planet_hex)].explored & (1u << v));
  if (!met) return 0;
  // Contact is recorded in one direction only, from the viewer's race to the other; the reverse
  // entry is left alone.
  game_state.races_met[v][race] = 1;
  return 1;
}

int game_rules::map_exploration_shares(int race, int* explored, int* in_sight) {
  const int last = space_map.last_hex;
  int e = 0, s = 0;
  if (!space_map.hexes.empty())
    for (int h = 0; h <= last; h += 3) {
      if (valid_race(race) && (space_map.hexes[static_cast<size_t>(h)].explored & (1u << race))) ++e;
      // The sight bitset is indexed from 1, so hex h is bit h + 1.
      if (space_map.in_sight && bitset_test(h + 1, space_map.in_sight)) ++s;
    }
  const int ex = last > 0 ? e * 300 / last : 0;
  const int sg = last > 0 ? s * 300 / last : 0;
  if (explored) *explored = ex;
  if (in_sight) *in_sight = sg;
  return sg;
}

int game_rules::estimate_race_systems(int explored_share, int race) {
  const int v = side_race(current_map);
  int known = 0;
  for (int i = 0; i < num_planet_maps; ++i) {
    const map_record& p = planet_maps[i];
    if (p.owner != race || !valid_race(v) || !hex_on_map(&space_map, p.planet_hex)) continue;
    if (space_map.hexes[static_cast<size_t>(p.planet_hex)].explored & (1u << v)) ++known;
  }
  // Starting at -1 leaves one active player out of the divisor; with four active players others is
  // 3.
  int others = -1;
  for (int i = 0; i < num_players && i < MAX_PLAYERS; ++i)
    if (!players[i].out && !players[i].neutral) ++others;
  // Spreads the unexplored part evenly over the others. With a share of 40, three others and 30
  // planets, 60 / 3 = 20 and 20 * 30 / 100 = 6. The division by others comes first and drops its
  // remainder.
  const int guess = others > 0 ? ((100 - explored_share) / others) * num_planet_maps / 100 : 0;
  int result = known + guess;
  if (game_state.custom_war && game_state.war_setup.expansion) {
    static const int kMinimum[8] = {1, 1, 2, 3, 5, 8, 10, 14};
    const int turn = space_map.round_counter;
    // In the first eight turns of an expansion war the estimate is raised to a floor: on turn 3 a
    // result of 2 becomes 3.
    if (turn >= 0 && turn < 8) result = std::max(result, kMinimum[turn]);
  }
  return result;
}

namespace {

// Starts from the units the side to move has seen and adds a random part of the unseen ones, so
// repeated calls can differ.
int estimate_units(int accuracy, int race, bool ground) {
  const int v = side_race(current_map);
  const player* p = race_player(race);
  if (!p || !valid_race(v)) return 0;
  int64_t total = 0, seen = 0;
  int guard = 0;
  for (const unit* u = p->units; u && ++guard < kListGuard; u = u->next_of_owner) {
    if (!u->type || is_ground_type(u->type) != ground) continue;
    ++total;
    if (u->seen_by[v] == SEEN_MARK) ++seen;
  }
  // Nothing seen gives 0 whatever the real total, and no random number is drawn.
  if (seen == 0) return 0;
  const int64_t d1 = random_range(0, 100);
  // With 20 units, 8 seen and d1 at 50, est is 8 + 12 * 50 / 100 = 14. With d2 at 105 extra is 6,
  // and accuracy 50 halves it to 3, giving 17.
  const int64_t est = seen + (total - seen) * d1 / 100;
  const int64_t d2 = random_range(0, 210);
  int64_t extra = (est - seen) * d2 / 100;
  extra = (100 - accuracy) * extra / 100;
  // An accuracy above 100 would make the extra negative; the clamp keeps the result from falling
  // below est.
  if (extra < 0) extra = 0;
  return static_cast<int>(est + extra);
}

}  // namespace

int game_rules::estimate_space_units(int accuracy, int race) { return estimate_units(accuracy, race, false); }

// The middle argument is ignored.
int game_rules::estimate_ground_units(int accuracy, int, int race) { return estimate_units(accuracy, race, true); }

// Race -1 counts every city. Mode 2 limits the count to planets of the given name, and a null name
// then matches none.
int game_rules::count_cities_of_race(int race, int mode, const char* name) {
  int n = 0;
  for (int i = 0; i < num_planet_maps; ++i) {
    const map_record& p = planet_maps[i];
    if (mode == 2 && (!name || p.name != name)) continue;
    int guard = 0;
    for (const city* c = p.cities; c && ++guard < kListGuard; c = c->next_on_map)
      if (race == -1 || c->owner == race) ++n;
  }
  return n;
}

// map_mode governs planets only: 0 leaves them out, 2 keeps the named one, other values keep all.
// Units in space depend on with_space alone, so they are counted even when a name is given.
int game_rules::count_units_of_race(int race, int with_installations, int with_space, int map_mode, int unit_class,
                                    const char* name) {
  const player* p = race_player(race);
  if (!p) return 0;
  int n = 0, guard = 0;
  for (const unit* u = p->units; u; u = u->next_of_owner) {
    KV_CHECK(++guard < kListGuard && u->live(), 4044);
    KV_CHECK(u->type != nullptr, 4046);
    if (!with_installations && is_installation_type(u->type)) continue;
    // A unit without a map is treated as being in space.
    const bool in_space = !u->map || u->map->is_space();
    if (in_space) {
      if (!with_space) continue;
    } else {
      if (map_mode == 0) continue;
      KV_CHECK(u->map->magic == MAP_MAGIC, 4045);
      if (map_mode == 2) {
        KV_CHECK(name != nullptr, 4043);
        if (u->map->name != name) continue;
      }
    }
    if (unit_class != -1 && u->type->unit_class != unit_class) continue;
    ++n;
  }
  return n;
}

// Needs the ground test as well as the class, because ships and ground units reuse class numbers.
int game_rules::count_militia_on_map(const map_record* map, int race) {
  if (!map) return 0;
  int n = 0, guard = 0;
  for (const unit* u = map->units; u && ++guard < kListGuard; u = u->next_on_map)
    if (u->type && u->type->race == race && is_ground_type(u->type) &&
        (u->type->unit_class == 4 || u->type->unit_class == 8))
      ++n;
  return n;
}

// The counts array must have room for n entries. It is cleared even when the map is null, and
// classes outside 0 to n - 1 are skipped.
void game_rules::count_classes_on_map(const map_record* map, int race, int* counts, int n) {
  if (!counts || n <= 0) return;
  std::fill(counts, counts + n, 0);
  if (!map) return;
  int guard = 0;
  for (const unit* u = map->units; u && ++guard < kListGuard; u = u->next_on_map) {
    if (!u->type || u->type->race != race) continue;
    const int cls = u->type->unit_class;
    if (cls >= 0 && cls < n) ++counts[cls];
  }
}

void game_rules::count_seen_classes_in_space(int viewer_race, int race, int* counts, int n) {
  if (!counts || n <= 0) return;
  std::fill(counts, counts + n, 0);
  // The race must be valid because it indexes seen_by; an invalid viewer leaves all counts at 0.
  if (!valid_race(viewer_race)) return;
  int guard = 0;
  for (const unit* u = space_map.units; u && ++guard < kListGuard; u = u->next_on_map) {
    if (!u->type || u->type->race != race || u->seen_by[viewer_race] != SEEN_MARK) continue;
    const int cls = u->type->unit_class;
    if (cls >= 0 && cls < n) ++counts[cls];
  }
}

// Counts by owner alone, so a planet under invasion is included, unlike in the held count of
// count_planets_of_race.
int game_rules::count_planets_owned(int race) {
  int n = 0;
  for (int i = 0; i < num_planet_maps; ++i)
    if (planet_maps[i].owner == race) ++n;
  return n;
}
