/*
 * Builds a random war from the setup record: it picks the races, creates the players, shuffles
 * planets and asteroids on the space map, removes some planets and deals out the rest.
 * make_random_war keeps these steps in a fixed order, because a removal shifts records in
 * planet_maps while the ownership lists hold pointers into that table. Planets are therefore
 * passed between steps as hex numbers. The dealing methods all link planets through
 * give_planet_to_race. Two of them can leave a player without a planet and return -1; the caller
 * then clears ownership and deals by corners.
 */
#include "world/random_war.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/bitset.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/memory.h"
#include "base/random.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/views.h"
#include "world/tactical_map.h"

namespace {

constexpr int kStartingRp[5] = {0, 1000, 2000, 5000, 10000};
// Chance in percent that a planet beyond the guaranteed ones stays, indexed by the density
// setting. The caller clamps the index to 1 to 5, so entry 0 is not reached.
constexpr int kDensityPercent[6] = {0, 20, 40, 60, 80, 100};
constexpr int kLoopGuard = 99999;

war_setup_record& setup() { return game_state.war_setup; }

// race_present is only read in this code, while race_present2 holds the races that
// choose_war_races adds. Both count equally for taking part.
bool taking_part(int race) { return setup().race_present[race] || setup().race_present2[race]; }

// Fails a check if the hex holds no planet; holds_planet is the test to use when that is
// uncertain. The result points into planet_maps and goes stale once remove_planet shifts the
// table.
map_record* planet_at(int hex) {
  KV_CHECK(hex_on_map(&space_map, hex), 3649);
  HexState& s = space_map.hexes[static_cast<size_t>(hex)];
  KV_CHECK((s.flags & HEX_PLANET) && s.object, 3650);
  return static_cast<map_record*>(s.object);
}

bool holds_planet(int hex) {
  if (!hex_on_map(&space_map, hex)) return false;
  const HexState& s = space_map.hexes[static_cast<size_t>(hex)];
  return (s.flags & HEX_PLANET) && s.object;
}

int city_count(const map_record* p) {
  int n = 0;
  for (const city* c = p->cities; c && n < kLoopGuard; c = c->next_on_map) ++n;
  return n;
}

struct pos {
  int col, row;
};

pos hex_pos(int hex) { return {hex / space_map.rows, hex % space_map.rows}; }

// Squared straight-line distance in columns and rows, not a hex distance. It serves only to
// compare candidates, so no root is needed.
int64_t square_distance(pos a, int cx, int cy) {
  const int64_t dx = a.col - cx, dy = a.row - cy;
  return dx * dx + dy * dy;
}

// The kept planets' hexes in planet order.
std::vector<int> in_planet_order(const int* hexes, int count) {
  std::vector<int> v(hexes, hexes + count);
  // Sorting by table index makes the order of picks, and the winner of a tie, independent of the
  // order in which the hexes were passed.
  std::stable_sort(v.begin(), v.end(), [](int a, int b) { return planet_at(a)->planet_index < planet_at(b)->planet_index; });
  return v;
}

bool every_slot_owns_a_planet() {
  for (int s = 0; s < num_players; ++s)
    if (!players[s].planets) return false;
  return true;
}

}  // namespace

// The RP field of the setup is a choice number, not an amount: choice 3 gives 5000, and anything
// outside 1 to 4 gives 0.
int war_starting_rp(int choice) { return (choice >= 1 && choice <= 4) ? kStartingRp[choice] : 0; }

int choose_war_races() {
  war_setup_record& w = setup();
  int sum = 0, count = 0;
  for (int r = 0; r < NUM_RACES; ++r)
    if (taking_part(r)) {
      sum += w.RP[r];
      ++count;
    }
  // The average is taken over choice numbers, so added races get a middling choice: 2 and 3 give 5
  // / 2 = 2, which later becomes 2000 RP. It is at least 1, even with no races chosen yet.
  const int average = std::max(1, count > 0 ? sum / count : 1);

  if (w.random_ai_players > 0) {
    std::vector<int> absent;
    for (int r = 0; r < NUM_RACES; ++r)
      if (!taking_part(r)) absent.push_back(r);
    const int k = static_cast<int>(absent.size());
    for (int i = 0; i < k; ++i) std::swap(absent[static_cast<size_t>(i)], absent[static_cast<size_t>(random_range(0, k - 1))]);
    // Taking the front of the shuffled list picks distinct races. A request for more than are
    // absent simply adds all of them.
    for (int i = 0; i < std::min(w.random_ai_players, k); ++i) {
      const int r = absent[static_cast<size_t>(i)];
      w.race_present2[r] = 1;
      w.human[r] = 0;
      w.RP[r] = static_cast<uint16_t>(average);
    }
  }

  if (!w.expansion) return -1;
  std::vector<int> pool;
  for (int r = 0; r < NUM_RACES; ++r)
    if (!taking_part(r)) pool.push_back(r);
  // Races not in the war come first. If all take part, including those just added, a computer race
  // is turned into the expansion race; with only human races left the check below fails.
  if (pool.empty())
    for (int r = 0; r < NUM_RACES; ++r)
      if (taking_part(r) && !w.human[r]) pool.push_back(r);
  KV_CHECK(!pool.empty(), 3636);
  const int k = static_cast<int>(pool.size());
  const int race = pool[static_cast<size_t>(k == 1 ? 0 : random_range(0, k - 1))];
  w.race_present2[race] = 1;
  w.human[race] = 0;
  // Choice 0 means the expansion race starts without RP, even if it was an ordinary computer race
  // a moment ago.
  w.RP[race] = 0;
  return race;
}

void create_war_players(int expansion_race) {
  num_players = 0;
  for (player& p : players) p = player{};
  std::fill(std::begin(race_slot), std::end(race_slot), -1);
  int order[NUM_RACES];
  for (int i = 0; i < NUM_RACES; ++i) order[i] = i;
  // The shuffled order decides which slot each race gets, so slot numbers do not follow race
  // numbers. Code that has a race must go through race_slot, which stays -1 for races without a
  // player.
  for (int i = 0; i < NUM_RACES; ++i) std::swap(order[i], order[random_range(0, NUM_RACES - 1)]);
  for (int r = 0; r < NUM_RACES; ++r) race_has_player[r] = 0;
  for (int race : order) {
    if (!taking_part(race)) continue;
    const int slot = num_players++;
    player& p = players[slot];
    p.race = race;
    p.rp = war_starting_rp(setup().RP[race]);
    p.human = setup().human[race] ? 1 : 0;
    p.display_flags = PLAYER_MARKERS;
    p.out = 0;
    p.home_planet = -1;
    // At most one player is neutral. Without expansion the argument is -1, which matches no race.
    p.neutral = race == expansion_race ? 1 : 0;
    race_slot[race] = slot;
    race_has_player[race] = 1;
  }
}

// Drops the ownership lists without touching the planets' own city lists. It has to run before
// planets are dealt a second time, because give_planet_to_race pushes onto the lists and never
// unlinks from an earlier owner.
void clear_planet_ownership() {
  for (player& p : players) {
    p.planets = nullptr;
    p.cities = nullptr;
  }
  for (int i = 0; i < num_planet_maps; ++i) {
    map_record& m = planet_maps[i];
    m.owner = -1;
    m.next_planet_of_owner = nullptr;
    int guard = 0;
    for (city* c = m.cities; c && ++guard < kLoopGuard; c = c->next_on_map) {
      c->owner = -1;
      c->next_of_owner = nullptr;
    }
  }
}

void swap_hex_states(int hex_a, int hex_b) {
  KV_CHECK(hex_on_map(&space_map, hex_a) && hex_on_map(&space_map, hex_b), 3651);
  if (hex_a == hex_b) return;
  // The whole state moves, explored bits included, which is why the exploration change is noted
  // next. Whatever stores a hex number for these contents has to be corrected below.
  std::swap(space_map.hexes[static_cast<size_t>(hex_a)], space_map.hexes[static_cast<size_t>(hex_b)]);
  note_space_exploration_change();
  // The pictures go with the things: overlay and terrain class of the cells.
  // Their animation goes with them too.
  tactical_map* view = space_map.view;
  if (view && static_cast<size_t>(std::max(hex_a, hex_b)) < view->cells.size()) {
    tactical_hex_swap_overlay(view, hex_a, hex_b);  // noting both cells written
    std::swap(view->cells[static_cast<size_t>(hex_a)].animated, view->cells[static_cast<size_t>(hex_b)].animated);
  }
  // Runs after the swap, so planet_at already finds the planet in its new hex and can write that
  // hex into the record.
  for (int h : {hex_a, hex_b})
    if (holds_planet(h)) planet_at(h)->planet_hex = h;
  for (int i = 0; i < num_asteroid_hexes && i < MAX_ASTEROIDS; ++i) {
    // The else matters: an entry just changed to hex_b must not be matched again and turned back.
    // If both hexes hold asteroids, the two entries trade values.
    if (asteroid_hexes[i] == hex_a)
      asteroid_hexes[i] = hex_b;
    else if (asteroid_hexes[i] == hex_b)
      asteroid_hexes[i] = hex_a;
  }
}

// Frees all a planet owns and closes the gap in planet_maps. The players' planet and city lists
// are not repaired here, so ownership must be cleared beforehand and planets dealt only
// afterwards.
void remove_planet(int hex) {
  KV_CHECK(hex_on_map(&space_map, hex), 3656);
  map_record* p = planet_at(hex);
  const int index = p->planet_index;
  KV_CHECK(index >= 0 && index < num_planet_maps && &planet_maps[index] == p, 3650);

  HexState& s = space_map.hexes[static_cast<size_t>(hex)];
  s.flags &= ~HEX_PLANET;
  s.object = nullptr;
  // Drawn even when there is no view, so the sequence of random numbers does not depend on the
  // display.
  const int frame = random_range(0, 59);
  if (space_map.view) {
    tactical_hex_set_terrain(space_map.view, hex, TERRAIN_SPACE, frame, "shapes\\stars.shp");
    tactical_hex_remove_overlay(space_map.view, hex);
  }

  // Units, landing zones and the hex set of the planet go with it.
  for (unit* u = p->units; u;) {
    // The next pointer is saved before the record is released. The unit also leaves its owner's
    // list first, or that list would keep a released record.
    unit* next = u->next_on_map;
    unlink_unit_from_player(u);
    release_unit_record(u);
    u = next;
  }
  p->units = nullptr;
  for (landing_zone* z = p->landing_zones; z;) {
    landing_zone* next = z->next;
    delete z;
    z = next;
  }
  p->landing_zones = nullptr;
  for (city* c = p->cities; c;) {
    city* next = c->next_on_map;
    delete c;
    c = next;
  }
  p->cities = nullptr;
  for (uint32_t** set : {&p->deploy_set, &p->in_sight}) {
    if (*set) mem_free_sized(*set, bitset_words(MAX_HEXES) * 4, 3652);
    *set = nullptr;
  }
  p->hexes.clear();
  clear_view_slots(p);
  if (p->view) tactical_map_free(p->view);
  p->view = nullptr;

  // Each later record moves down one place, so its address and index change, and its cities, units
  // and space hex must be pointed at the new place. Removing index 6 of 10 moves 7, 8 and 9 to 6,
  // 7 and 8, and leaves a count of 9.
  for (int k = index; k + 1 < num_planet_maps; ++k) {
    planet_maps[k] = std::move(planet_maps[k + 1]);
    map_record& m = planet_maps[k];
    m.planet_index = k;
    for (city* c = m.cities; c; c = c->next_on_map) c->map = &m;
    for (unit* u = m.units; u; u = u->next_on_map) {
      u->map = &m;
      u->planet = k;
    }
    if (hex_on_map(&space_map, m.planet_hex)) space_map.hexes[static_cast<size_t>(m.planet_hex)].object = &m;
  }
  --num_planet_maps;
  // The last place still holds what remains of the moved record, so it is reset.
  planet_maps[num_planet_maps] = map_record{};
}

// A home needs at least three cities: 3 gives 1, 2 gives 0.
int pick_home_planet(int hex) { return city_count(planet_at(hex)) > 2 ? 1 : 0; }

void give_planet_to_race(int hex, int slot) {
  KV_CHECK(slot >= 0 && slot < num_players, 3653);
  map_record* p = planet_at(hex);
  player& pl = players[slot];
  int guard = 0;
  for (city* c = p->cities; c; c = c->next_on_map) {
    KV_CHECK(++guard < kLoopGuard, 3654);
    // Owners are stored as races although the caller passes a slot. Cities and the planet go to
    // the head of the player's lists, so the one given last comes first.
    c->owner = pl.race;
    c->next_of_owner = pl.cities;
    pl.cities = c;
  }
  p->owner = pl.race;
  p->first_owner = pl.race;
  p->next_planet_of_owner = pl.planets;
  pl.planets = p;
}

int distribute_planets_clusters(const int* hexes, int count) {
  const int n = num_players;
  const std::vector<int> list = in_planet_order(hexes, count);
  std::vector<bool> taken(list.size(), false);
  const int quota = count / n;
  int assigned = 0;
  for (int slot = 0; slot < n; ++slot) {
    // The last player takes what the division leaves over: 17 planets for 5 players give 3, 3, 3,
    // 3 and 5.
    const int want = slot == n - 1 ? count - assigned : quota;
    const int r = random_range(0, 100);
    int64_t sum_c = 0, sum_r = 0;
    int got = 0;
    pos last{0, 0};
    for (int step = 0; got < want; ++step) {
      KV_CHECK(step < kLoopGuard, 3673);
      int pick = -1;
      // A cluster starts at the first free planet in table order; the distance rule needs at least
      // one planet to measure from.
      if (got == 0) {
        for (size_t i = 0; i < list.size() && pick < 0; ++i)
          if (!taken[i]) pick = static_cast<int>(i);
      } else {
        // The draw made once per player shapes the cluster. Below 50 it grows from the planet
        // taken last, which can form a chain; otherwise from the average position so far, which
        // keeps it compact.
        const int cx = r < 50 ? last.col : static_cast<int>(sum_c / got);
        const int cy = r < 50 ? last.row : static_cast<int>(sum_r / got);
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < list.size(); ++i) {
          if (taken[i]) continue;
          const int64_t d = square_distance(hex_pos(list[i]), cx, cy);
          if (d < best) {
            best = d;
            pick = static_cast<int>(i);
          }
        }
      }
      if (pick < 0) break;
      taken[static_cast<size_t>(pick)] = true;
      last = hex_pos(list[static_cast<size_t>(pick)]);
      sum_c += last.col;
      sum_r += last.row;
      ++got;
      ++assigned;
      give_planet_to_race(list[static_cast<size_t>(pick)], slot);
    }
  }
  return 0;
}

int distribute_planets_centre(const int* hexes, int count) {
  const int n = num_players;
  const int C = space_map.columns, R = space_map.rows;
  const std::vector<int> list = in_planet_order(hexes, count);
  std::vector<bool> taken(list.size(), false);
  const int centre_slot = random_range(0, n - 1);
  // One random player gets an equal share of the planets, those nearest the middle of the map. The
  // rest are split by region below.
  for (int got = 0; got < count / n; ++got) {
    int pick = -1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < list.size(); ++i) {
      if (taken[i]) continue;
      const int64_t d = square_distance(hex_pos(list[i]), C / 2, R / 2);
      if (d < best) {
        best = d;
        pick = static_cast<int>(i);
      }
    }
    if (pick < 0) break;
    taken[static_cast<size_t>(pick)] = true;
    give_planet_to_race(list[static_cast<size_t>(pick)], centre_slot);
  }
  std::vector<int> o;
  for (int s = 0; s < n; ++s)
    if (s != centre_slot) o.push_back(s);
  // Shuffling the other players decides who gets which region. There are n - 1 of them, hence the
  // upper bound n - 2.
  for (size_t i = 0; i < o.size(); ++i) std::swap(o[i], o[static_cast<size_t>(random_range(0, n - 2))]);
  const int r = random_range(0, 100);
  for (size_t i = 0; i < list.size(); ++i) {
    if (taken[i]) continue;
    const pos p = hex_pos(list[i]);
    const bool right = p.col > C / 2, low = p.row > R / 2;
    const bool far_right = p.col > 2 * C / 3, mid = p.col > C / 3;
    int k = 0;
    // k must stay within 0 to n - 2, one region for each remaining player. For 7 players the map
    // is cut into three columns and two rows: with 30 columns, a planet in column 25 of the lower
    // half gets k = 1. The comparisons are strict, so a planet exactly on a dividing line falls to
    // the left or upper side.
    switch (n) {
      case 2: k = 0; break;
      case 3: k = r < 50 ? (right ? 0 : 1) : (low ? 0 : 1); break;
      case 4:
        k = r < 50 ? (right ? 0 : low ? 1 : 2) : (low ? 0 : right ? 1 : 2);
        break;
      case 5: k = right ? (low ? 0 : 1) : (low ? 2 : 3); break;
      case 6: k = low ? (far_right ? 1 : mid ? 2 : 0) : (right ? 3 : 4); break;
      default: k = low ? (far_right ? 1 : mid ? 2 : 0) : (far_right ? 3 : mid ? 4 : 5); break;
    }
    give_planet_to_race(list[i], o[static_cast<size_t>(k)]);
  }
  // A region may hold no planets, which leaves its player with nothing. The planets are already
  // linked by then, so the caller must clear ownership before dealing again.
  return every_slot_owns_a_planet() ? 0 : -1;
}

int distribute_planets_bands(const int* hexes, int count) {
  const int n = num_players;
  const bool by_column = random_range(0, 100) < 70;
  const int extent = by_column ? space_map.columns : space_map.rows;
  const int width = extent / n;
  std::vector<int> start(static_cast<size_t>(n)), end(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    start[static_cast<size_t>(i)] = i == 0 ? 0 : end[static_cast<size_t>(i - 1)] + 1;
    // Both ends are inclusive, so a band spans width + 1 lines and the last takes what is left: 40
    // columns for 4 players give 0-10, 11-21, 22-32 and 33-39. A band without planets makes the
    // method return -1.
    end[static_cast<size_t>(i)] = i == n - 1 ? extent - 1 : start[static_cast<size_t>(i)] + width;
  }
  for (int i = 0; i < count; ++i) {
    const pos p = hex_pos(hexes[i]);
    const int v = by_column ? p.col : p.row;
    for (int s = 0; s < n; ++s)
      if (v >= start[static_cast<size_t>(s)] && v <= end[static_cast<size_t>(s)]) {
        give_planet_to_race(hexes[i], s);
        break;
      }
  }
  return every_slot_owns_a_planet() ? 0 : -1;
}

int distribute_planets_corners(const int* hexes, int count) {
  const int n = num_players;
  const int C = space_map.columns, R = space_map.rows;
  // Points 1 to 8 run clockwise from the top left corner; entry 0 only fills the place so that
  // numbering can start at 1.
  const pos compass[9] = {{0, 0},         {0, 0},         {C / 2, 0},     {C - 1, 0}, {C - 1, R / 2},
                          {C - 1, R - 1}, {C / 2, R - 1}, {0, R - 1},     {0, R / 2}};
  static const int kOffsets[7] = {0, 2, 4, 6, 7, 9, 11};
  std::vector<int> offsets;
  switch (n) {
    case 2: offsets = {0, 4}; break;
    case 3: offsets = {0, 3, 6}; break;
    default: offsets.assign(kOffsets, kOffsets + std::min(n, 7)); break;
  }
  const int p0 = random_range(0, 7) + 1;
  std::vector<int> point(static_cast<size_t>(n));
  // Offsets turn around the compass from a random start: start 7 with offset 4 gives (6 + 4) % 8 +
  // 1 = 3, the opposite corner. Modulo 8 the listed offsets all differ, so no two players share a
  // point.
  for (int s = 0; s < n; ++s) point[static_cast<size_t>(s)] = (p0 - 1 + offsets[static_cast<size_t>(s)]) % 8 + 1;
  for (int s = 0; s < n; ++s) std::swap(point[static_cast<size_t>(s)], point[static_cast<size_t>(random_range(0, n - 1))]);
  std::vector<bool> taken(static_cast<size_t>(count), false);
  int left = count;
  for (int step = 0; left > 0; ++step) {
    KV_CHECK(step < kLoopGuard, 3682);
    // Players take turns, each picking the free planet nearest its point, so their totals differ
    // by at most one. With at least as many planets as players nobody ends up empty, which is why
    // this method serves as the fallback.
    const int slot = step % n;
    const pos target = compass[point[static_cast<size_t>(slot)]];
    int pick = -1, best = INT32_MAX;
    for (int i = 0; i < count; ++i) {
      if (taken[static_cast<size_t>(i)]) continue;
      const pos p = hex_pos(hexes[i]);
      const int d = the_rules.hex_distance(p.col, p.row, target.col, target.row);
      if (d < best) {
        best = d;
        pick = i;
      }
    }
    taken[static_cast<size_t>(pick)] = true;
    --left;
    give_planet_to_race(hexes[pick], slot);
  }
  return 0;
}

void make_random_war() {
  war_setup_record& w = setup();
  // Races added for an earlier war must go first, since taking_part would still count them.
  std::fill(std::begin(w.race_present2), std::end(w.race_present2), 0);
  game_state.set_aside_race = -1;
  const int expansion_race = choose_war_races();
  game_state.set_aside_race = expansion_race;
  create_war_players(expansion_race);
  KV_CHECK(num_players >= 2, 4089);

  clear_planet_ownership();

  // Asteroids and planets change places on the map.
  std::vector<int> list;
  for (int i = 0; i < num_asteroid_hexes && i < MAX_ASTEROIDS; ++i) list.push_back(asteroid_hexes[i]);
  for (int i = 0; i < num_planet_maps; ++i) list.push_back(planet_maps[i].planet_hex);
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    const int j = random_range(0, n - 1);
    if (j == i) continue;
    swap_hex_states(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
    // The entries swap along with the hex contents, so each entry keeps following the same
    // asteroid or planet. The planets therefore come out below in table order.
    std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }

  std::vector<int> planets;
  for (int h : list)
    if (holds_planet(h)) planets.push_back(h);
  KV_CHECK(static_cast<int>(planets.size()) >= num_players, 3632);

  // Thin out by density; the first num_players planets always stay.
  const int percent = kDensityPercent[std::clamp(w.density, 1, 5)];
  std::vector<int> kept;
  for (size_t i = 0; i < planets.size(); ++i) {
    // The first num_players planets stay without a random draw. Hexes are kept rather than table
    // indexes, because each removal shifts the indexes but leaves the other planets' hexes alone.
    if (static_cast<int>(i) < num_players || random_range(0, 99) < percent)
      kept.push_back(planets[i]);
    else
      remove_planet(planets[i]);
  }
  KV_CHECK(num_players >= 2, 4090);
  const int count = static_cast<int>(kept.size());

  if (w.expansion) {
    for (int i = 0; i < count; ++i) std::swap(kept[static_cast<size_t>(i)], kept[static_cast<size_t>(random_range(0, count - 1))]);
    const int neutral = race_slot[expansion_race];
    // Deals are noted first and carried out at the end, so that a planet can still change hands
    // without being unlinked from a player's lists.
    std::vector<std::pair<int, int>> deals;  // hex, slot in the order dealt
    size_t at = 0;
    for (int s = 0; s < num_players; ++s) {
      if (players[s].neutral) continue;
      bool found = false;
      // Planets too small for a home go to the expansion race until a large one turns up. With
      // city counts 2, 4, 1, 3 and two players, the second planet goes to the first player and the
      // fourth to the other. The position carries over, so no planet is dealt twice.
      for (; at < kept.size() && !found; ++at) {
        if (pick_home_planet(kept[at])) {
          deals.emplace_back(kept[at], s);
          found = true;
        } else {
          deals.emplace_back(kept[at], neutral);
        }
      }
      if (!found) {
        // Too few large planets: the player's home becomes the largest
        // planet dealt to the expansion race so far.
        int best = -1, best_cities = -1;
        for (size_t d = 0; d < deals.size(); ++d) {
          if (deals[d].second != neutral) continue;
          const int cities = city_count(planet_at(deals[d].first));
          if (cities > best_cities) {
            best_cities = cities;
            best = static_cast<int>(d);
          }
        }
        KV_CHECK(best >= 0, 3683);
        deals[static_cast<size_t>(best)].second = s;
      }
    }
    for (; at < kept.size(); ++at) deals.emplace_back(kept[at], neutral);
    for (const auto& [hex, slot] : deals) give_planet_to_race(hex, slot);
  } else {
    const int a = random_range(0, 100);
    // The draw runs from 0 to 100: below 35 corners, to 59 bands, to 79 centre, and from 80
    // clusters.
    if (a < 35) {
      distribute_planets_corners(kept.data(), count);
    } else if (a < 60) {
      if (distribute_planets_bands(kept.data(), count) < 0) {
        clear_planet_ownership();
        distribute_planets_corners(kept.data(), count);
      }
    } else if (a < 80) {
      if (distribute_planets_centre(kept.data(), count) < 0) {
        clear_planet_ownership();
        distribute_planets_corners(kept.data(), count);
      }
    } else {
      distribute_planets_clusters(kept.data(), count);
    }
  }

  int owned[MAX_PLAYERS] = {};
  for (int i = 0; i < num_planet_maps; ++i) {
    const int r = planet_maps[i].owner;
    if (valid_race(r) && race_slot[r] >= 0 && race_slot[r] < MAX_PLAYERS) ++owned[race_slot[r]];
  }
  // Counted afresh from the planet records, whichever way they were dealt. An expansion race left
  // without a planet fails here too.
  for (int s = 0; s < num_players; ++s) KV_CHECK(owned[s] > 0, 3683);
  // Planets went with their units and the planet table closed up.
  unit_places_rebuild();
}
