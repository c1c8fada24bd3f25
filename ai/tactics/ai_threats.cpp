#include "ai/tactics/ai_threats.h"

#include <algorithm>
#include <vector>

#include "ai/tactics/ai_attack.h"
#include "ai/ai_census.h"
#include "ai/tactics/ai_search.h"
#include "ai/ai_util.h"
#include "base/cache_check.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

enum class verdict { keep, remove, undecided };

// Own units farther than 5 from a hex count alike.
constexpr int kOwnLimit = 6;

bool is_battleship_class(int c) { return c >= 0 && c <= 2; }
bool is_transport_class(int c) { return c == 8 || c == 9; }
bool is_recon_class(int c) { return c == 13 || c == 14; }

// A candidate that can threaten a listed hex, judged once for the call: how
// it threatens (rule 7 below) and where it stands.
struct threat {
  enum kind_t : uint8_t {
    own_tender,  // an own Tender: hexes within 2
    always,      // near a Missile Boat: every hex
    plain,       // hexes within the radius
    predicted,   // hexes within the radius, unless the unit would win
  };
  unit* c;
  kind_t kind;
  int col, row;  // col -1: off the map (distance 2 from anywhere)
};

struct classify_context {
  int race;
  unit* u;
  map_record* map;
  bool space;
  int unit_class;
  int unit_race;
  int radius;
  bool planet_rule;
  bool prediction;
  int threshold;  // class_priority_b of the unit's class + 4
  bool hostile[NUM_RACES] = {};
  // Of the candidates and planets, those that can matter for a listed hex
  // (see narrow_down), in their order.
  const std::vector<threat>* candidates = nullptr;
  // Where made (many hexes to judge): for each hex of the box around the
  // unit, the first candidate that surely threatens it (a Tender, one near a
  // Missile Boat, or one without a prediction, within its reach), and the
  // candidates with a prediction, in their order.
  struct sure_threats {
    bool made = false;
    int col = 0, row = 0, columns = 0, rows = 0;
    int always = kNone;  // the first that threatens every hex
    std::vector<int32_t> first;
    std::vector<int32_t> predicted;
    static constexpr int kNone = 1 << 30;
  };
  sure_threats* sure = nullptr;
  // A planet near enough, with its hex by column and row (col -1: measured
  // by the rules).
  struct near_planet {
    const map_record* p;
    int col, row;
  };
  const std::vector<near_planet>* planets = nullptr;
  // The column and row of each listed hex of the map, worked out once for
  // its distance from the unit and read again by the rules that measure it.
  struct place {
    int32_t col, row;
  };
  const std::vector<place>* listed = nullptr;
  // The searches of rules 4 and 5: the nearest hostile unit and the nearest
  // of the unit's own race.
  ai_nearest_unit_scan* enemies = nullptr;
  ai_nearest_unit_scan* own = nullptr;

  int distance(int a, int b) const { return map_distance(map, a, b); }
  bool hostile_to(int r) const { return valid_race(r) && hostile[r]; }
  bool keeps_race6_together() const { return space && race == 6 && !is_recon_class(unit_class); }
  bool keeps_destroyers_together() const { return space && race != 6 && (unit_class == 6 || unit_class == 7); }
};

// Rules 4 and 5: a hex without an enemy in reach and far from the unit's own
// side may go, by chance.
// Only whether the nearest enemy lies within reach, and the nearest own unit
// within 3, 4 or 5, are asked.
verdict keep_together(const classify_context& x, int hex, int col, int row, int reach) {
  const int enemy = ai_nearest_unit_distance_at(*x.enemies, hex, col, row, std::max(reach + 1, 2));
  if (enemy >= 0 && enemy <= reach) return verdict::keep;
  const int d = ai_nearest_unit_distance_at(*x.own, hex, col, row, kOwnLimit);
  if (d < 0) return verdict::undecided;
  if (d > 5 && random_chance(0.9) != 0.0) return verdict::remove;
  if (d > 4 && random_chance(0.75) != 0.0) return verdict::remove;
  if (d > 3 && random_chance(0.35) != 0.0) return verdict::remove;
  return verdict::undecided;
}

// Rule 7, the part that does not hang on the hex: how the candidate can
// threaten a hex, or false when it threatens none.
bool threat_of(const classify_context& x, unit* c, threat::kind_t* kind) {
  const int cr = c->type->race;
  const int cc = c->type->unit_class;
  if (cr == x.unit_race) {
    *kind = threat::own_tender;
    return x.space && c->type->ground != 1 && cc == 16;
  }
  if (!x.hostile_to(cr)) return false;
  *kind = threat::plain;
  if (!x.space) return true;
  if (is_transport_class(cc)) return false;
  if (cc == 15 && is_recon_class(x.unit_class)) return false;
  if ((x.unit_class == 10 || x.unit_class == 11) && (is_battleship_class(cc) || cc == 24) &&
      x.distance(x.u->hex, c->hex) <= 3) {
    *kind = threat::always;
    return true;
  }
  if (class_priority_b(cc) >= x.threshold && x.prediction) *kind = threat::predicted;
  return true;
}

// How far a candidate threatens: a Tender 2, others the radius.
int reach_of(const classify_context& x, const threat& t) { return t.kind == threat::own_tender ? 2 : x.radius; }

// Makes the first sure threat of every hex of the box within `reach` of the
// unit: each candidate marks the hexes within its reach that no earlier one
// marked.
void mark_sure_threats(const classify_context& x, int reach, classify_context::sure_threats& sure) {
  const int rows = x.map->rows;
  const int uc = x.u->hex / rows, ur = x.u->hex % rows;
  sure.col = std::max(uc - reach, 0);
  sure.row = std::max(ur - reach - 1, 0);
  sure.columns = std::min(uc + reach, x.map->columns - 1) - sure.col + 1;
  sure.rows = std::min(ur + reach + 1, rows - 1) - sure.row + 1;
  sure.first.assign(static_cast<size_t>(std::max(sure.columns, 0)) * static_cast<size_t>(std::max(sure.rows, 0)),
                    classify_context::sure_threats::kNone);
  sure.always = classify_context::sure_threats::kNone;
  sure.predicted.clear();
  const std::vector<threat>& list = *x.candidates;
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    const threat& t = list[static_cast<size_t>(i)];
    if (t.kind == threat::predicted) {
      sure.predicted.push_back(i);
      continue;
    }
    const int r = reach_of(x, t);
    if (t.kind == threat::always || (t.col < 0 && 2 <= r)) sure.always = std::min(sure.always, i);
    if (t.kind == threat::always || t.col < 0) continue;
    for (int c = std::max(t.col - r, sure.col); c <= std::min(t.col + r, sure.col + sure.columns - 1); ++c)
      for (int w = std::max(t.row - r - 1, sure.row); w <= std::min(t.row + r + 1, sure.row + sure.rows - 1); ++w) {
        int32_t& first = sure.first[static_cast<size_t>((c - sure.col) * sure.rows + (w - sure.row))];
        if (first == classify_context::sure_threats::kNone && col_row_distance(t.col, t.row, c, w) <= r) first = i;
      }
  }
  sure.made = true;
}

// Rule 7 from the marks: the candidates with a prediction before the first
// sure threat are asked in order, as the walk of every candidate asks them.
bool threatened_marked(const classify_context& x, int col, int row, bool* answered) {
  const classify_context::sure_threats& sure = *x.sure;
  const int c = col - sure.col, w = row - sure.row;
  *answered = c >= 0 && c < sure.columns && w >= 0 && w < sure.rows;
  if (!*answered) return false;
  const int first = std::min(sure.first[static_cast<size_t>(c * sure.rows + w)], sure.always);
#ifdef KV_VERIFY_CACHES
  int walked = classify_context::sure_threats::kNone;
  for (int i = 0; i < static_cast<int>(x.candidates->size()) && walked == classify_context::sure_threats::kNone; ++i) {
    const threat& t = (*x.candidates)[static_cast<size_t>(i)];
    const int d = t.col < 0 ? 2 : col_row_distance(col, row, t.col, t.row);
    if (t.kind == threat::always || (t.kind != threat::predicted && d <= reach_of(x, t))) walked = i;
  }
  KV_VERIFY_CACHE(walked == first, "the first sure threat of a hex");
#endif
  for (const int32_t i : sure.predicted) {
    if (i > first) break;
    const threat& t = (*x.candidates)[static_cast<size_t>(i)];
    const int d = t.col < 0 ? 2 : col_row_distance(col, row, t.col, t.row);
    if (d <= x.radius && !predict_combat(x.u, t.c)) return true;
  }
  return first != classify_context::sure_threats::kNone;
}

// Rule 7: the candidates that threaten the hex (a hex of the map), the
// first that does in the candidates' order.
bool threatened(const classify_context& x, int col, int row) {
  if (x.sure != nullptr && x.sure->made) {
    bool answered = false;
    const bool marked = threatened_marked(x, col, row, &answered);
    if (answered) return marked;
  }
  for (const threat& t : *x.candidates) {
    // One whose column lies beyond its reach lies as far at least.
    const int r = reach_of(x, t);
    if (t.kind != threat::always && t.col >= 0 && (t.col - col > r || col - t.col > r)) continue;
    const int d = t.col < 0 ? 2 : col_row_distance(col, row, t.col, t.row);
    switch (t.kind) {
      case threat::own_tender:
        if (d <= 2) return true;
        break;
      case threat::always:
        return true;
      case threat::plain:
        if (d <= x.radius) return true;
        break;
      case threat::predicted:
        if (d <= x.radius && !predict_combat(x.u, t.c)) return true;
        break;
    }
  }
  return false;
}

// Judges the listed hex of index i.
verdict judge(const classify_context& x, int i, int hex) {
  if (!hex_on_map(x.map, hex)) return verdict::remove;
  const classify_context::place at = (*x.listed)[static_cast<size_t>(i)];
  const HexState& s = x.map->hexes[static_cast<size_t>(hex)];
  if (x.space && (s.flags & (HEX_BLACK_HOLE | HEX_NEXT_TO_BLACK_HOLE)) && explored_by(x.map, hex, x.unit_race))
    return verdict::remove;
  if (x.planet_rule) {
    int d = 999999;
    const map_record* planet = nullptr;
    const int col = at.col, row = at.row;
    // The nearest planet, the first of equals; only one nearer than the
    // radius counts, so one whose column lies the radius or more away (as
    // far at least) is passed over.
    for (const classify_context::near_planet& n : *x.planets) {
      if (n.col >= 0 && (n.col - col >= x.radius || col - n.col >= x.radius)) continue;
      const int dp = n.col >= 0 ? col_row_distance(col, row, n.col, n.row) : x.distance(hex, n.p->planet_hex);
      if (dp < d) {
        d = dp;
        planet = n.p;
      }
    }
    if (planet != nullptr && d < x.radius) {
      const int owner = planet->owner;
      const bool friendly = owner == x.unit_race || !x.hostile_to(owner);
      const int c = x.unit_class;
      if (friendly ? !(c == 27 || is_transport_class(c)) : !(is_battleship_class(c) || is_transport_class(c)))
        return verdict::remove;
    }
  }
  if (x.keeps_race6_together()) {
    const verdict v = keep_together(x, hex, at.col, at.row, x.u->type->range - 1);
    if (v != verdict::undecided) return v;
  }
  if (x.keeps_destroyers_together()) {
    const verdict v = keep_together(x, hex, at.col, at.row, x.u->type->range);
    if (v != verdict::undecided) return v;
  }
  if (x.radius <= 0) return verdict::keep;
  return threatened(x, at.col, at.row) ? verdict::remove : verdict::keep;
}

// The hex distance obeys the triangle inequality, so with every listed hex
// within `reach` of the unit a candidate or planet farther than reach + r
// from the unit is farther than r from every listed hex. Only what can lie
// within the radius of a hex (a Tender within 2), or within 3 of the unit
// (the Missile Boat rule), is kept, in its order; the rules then judge
// exactly as over the whole lists, with the same draws.
void narrow_down(classify_context& x, unit* const* candidates, const int32_t* candidate_hexes, int candidate_count,
                 const int32_t* hexes, int count,
                 std::vector<threat>& near_candidates, std::vector<classify_context::near_planet>& near_planets,
                 ai_nearest_unit_scan& enemies, ai_nearest_unit_scan& own, classify_context::sure_threats& sure,
                 std::vector<classify_context::place>& listed) {
  const hex_ruler from_unit(x.map, x.u->hex);
  int reach = 0;
  // Each listed hex of the map by column and row (a map without rows has
  // them 0), measured from the unit's by them where the unit stands on the
  // map, as the ruler measures.
  const int rows = x.map->rows;
  const bool by_place = rows > 0 && hex_on_map(x.map, x.u->hex);
  const int uc = by_place ? x.u->hex / rows : 0, ur = by_place ? x.u->hex % rows : 0;
  // The hexes of the last call on the same map from the same hex, with
  // their places and distances (-1 off the map), in their order: the
  // filters of one unit each strike hexes out of what the one before left,
  // so the hexes met again in that order take what was worked out for them,
  // the list kept in place as it shrinks. From the first hex not met again
  // on, each is worked out.
  static struct {
    const map_record* map = nullptr;
    int32_t rows = 0, last_hex = -1, from = -1;
    std::vector<int32_t> hexes;
    std::vector<int32_t> distance;
  } last;
  const bool same = by_place && last.map == x.map && last.rows == rows && last.last_hex == x.map->last_hex &&
                    last.from == x.u->hex;
  const size_t before = same ? std::min(last.hexes.size(), listed.size()) : 0;
  const size_t n = static_cast<size_t>(std::max(count, 0));
  listed.resize(std::max(n, before));
  last.hexes.resize(std::max(n, before));
  last.distance.resize(std::max(n, before));
  size_t j = 0;
  bool meeting = before > 0;
  for (size_t i = 0; i < n; ++i) {
    const int32_t h = hexes[i];
    if (meeting) {
      while (j < before && last.hexes[j] != h) ++j;
      if (j < before) {
        // j >= i: the entry moves down, or stays.
        listed[i] = listed[j];
        const int d = last.distance[j];
        last.hexes[i] = h;
        last.distance[i] = d;
        ++j;
#ifdef KV_VERIFY_CACHES
        if (hex_on_map(x.map, h)) {
          KV_VERIFY_CACHE(listed[i].col == h / rows && listed[i].row == h % rows && d == from_unit.to(h),
                          "the place and distance of a listed hex met again");
        } else {
          KV_VERIFY_CACHE(d < 0, "a listed hex off the map met again");
        }
#endif
        reach = std::max(reach, d);
        continue;
      }
      meeting = false;
    }
    last.hexes[i] = h;
    last.distance[i] = -1;
    if (!hex_on_map(x.map, h)) continue;
    classify_context::place& p = listed[i];
    p = rows > 0 ? classify_context::place{h / rows, h % rows} : classify_context::place{0, 0};
    const int d = by_place ? col_row_distance(uc, ur, p.col, p.row) : from_unit.to(h);
    KV_VERIFY_CACHE(d == from_unit.to(h), "a listed hex measured by its column and row");
    last.distance[i] = d;
    reach = std::max(reach, d);
  }
  listed.resize(n);
  last.hexes.resize(n);
  last.distance.resize(n);
  last.map = by_place ? x.map : nullptr;
  last.rows = rows;
  last.last_hex = x.map->last_hex;
  last.from = x.u->hex;
  near_candidates.clear();
  // Without a radius no candidate threatens a hex and no planet lies nearer
  // than it: on a map of rows, where passing them over misses no check,
  // neither is looked at.
  const bool none_near = x.radius <= 0 && by_place;
  const int candidate_reach = reach + std::max(x.radius, 2);
  // A hex of the map lies at least as far from the unit as their columns lie
  // apart, and the hexes are numbered column by column: a hex of the map
  // outside the band of columns within `kept` of the unit's is passed over
  // without its distance.
  const int kept = std::max(candidate_reach, 3);
  int32_t band_low = 0, band_high = -1, map_hexes = 0;
  if (x.map->rows > 0 && hex_on_map(x.map, x.u->hex)) {
    const int rows = x.map->rows, uc = x.u->hex / rows;
    map_hexes = x.map->last_hex + 1;
    band_low = std::max(uc - kept, 0) * rows;
    band_high = (uc + kept + 1) * rows;
  }
  for (int i = 0; i < (none_near ? 0 : candidate_count); ++i) {
    // Given the candidates' hexes, only those near enough have their
    // records read.
    int32_t h = -1;
    if (candidate_hexes != nullptr) {
      h = candidate_hexes[i];
#ifdef KV_VERIFY_CACHES
      const unit* c = candidates[i];
      KV_VERIFY_CACHE(c != nullptr && c->live() && c->hex == h && h >= 0, "the hex a candidate stands on");
#endif
    } else {
      const unit* c = candidates[i];
      if (c == nullptr || !c->live() || c->hex < 0) continue;  // carried units threaten nothing here
      h = c->hex;
    }
    if (h < map_hexes && (h < band_low || h >= band_high)) {
      KV_VERIFY_CACHE(from_unit.to(h) > kept, "a candidate outside the band of columns lies beyond reach");
      continue;
    }
    const int d = from_unit.to(h);
    if (d > candidate_reach && d > 3) continue;
    unit* c = candidates[i];
    threat t{c, threat::plain, -1, 0};
    if (!threat_of(x, c, &t.kind)) continue;
    if (hex_on_map(x.map, h)) {
      t.col = h / x.map->rows;
      t.row = h % x.map->rows;
    }
    near_candidates.push_back(t);
  }
  // The marks pay where the walks over every candidate for every hex would
  // cost more than marking each candidate's reach.
  x.candidates = &near_candidates;
  sure.made = false;
  if (x.radius > 0 && hex_on_map(x.map, x.u->hex) && x.map->rows > 0) {
    const int64_t walks = static_cast<int64_t>(count) * static_cast<int64_t>(near_candidates.size());
    const int64_t side = 2 * std::max(x.radius, 2) + 3;
    if (walks > static_cast<int64_t>(near_candidates.size()) * side * side + count) mark_sure_threats(x, reach, sure);
  }
  x.sure = &sure;
  near_planets.clear();
  if (x.planet_rule) {
    if (num_planet_maps <= 0) the_rules.nearest_planet(x.u->hex, nullptr);  // fatal: no planet
    // A planet of the map counts for a listed hex only when nearer to it
    // than the radius. One of the map outside the band of columns within
    // reach + radius of the unit's lies farther, and goes without its
    // distance.
    int32_t planet_low = 0, planet_high = -1;
    if (map_hexes > 0) {
      const int rows = x.map->rows, uc = x.u->hex / rows, within = std::max(reach + x.radius, 0);
      planet_low = std::max(uc - within, 0) * rows;
      planet_high = (uc + within + 1) * rows;
    }
    for (int i = 0; i < (none_near ? 0 : num_planet_maps); ++i)
      if (const int h = planet_maps[i].planet_hex;
          h >= 0 && h < map_hexes && (h < planet_low || h >= planet_high)) {
        KV_VERIFY_CACHE(from_unit.to(h) > reach + x.radius, "a planet outside the band of columns lies beyond reach");
      } else if (from_unit.to(h) <= reach + x.radius) {
        const bool measured = x.map->rows > 0 && hex_on_map(x.map, h);
        if (measured && from_unit.to(h) >= reach + x.radius) continue;
        near_planets.push_back({&planet_maps[i], measured ? h / x.map->rows : -1, measured ? h % x.map->rows : 0});
      }
  }
  if (x.keeps_race6_together() || x.keeps_destroyers_together()) {
    // keep_together asks for an enemy within the unit's range at most, and
    // for an own unit within 5.
    ai_prepare_nearest_unit_scan_within(enemies, x.map, x.race, -1, x.u->hex, reach, x.u->type->range + 1);
    ai_prepare_nearest_unit_scan_within(own, x.map, x.race, x.unit_race, x.u->hex, reach, kOwnLimit);
    // The box of the listed hexes, from their columns and rows worked out
    // once (only these searches ask it).
    ai_asked_box asked;
    asked.count = count;
    for (int i = 0; i < count; ++i)
      if (hex_on_map(x.map, hexes[i])) {
        const classify_context::place& p = listed[static_cast<size_t>(i)];
        asked.take(p.col, p.row);
      }
#ifdef KV_VERIFY_CACHES
    if (x.map->rows > 0) {
      ai_asked_box whole;
      for (int i = 0; i < count; ++i)
        if (hex_on_map(x.map, hexes[i])) whole.take(hexes[i] / x.map->rows, hexes[i] % x.map->rows);
      KV_VERIFY_CACHE(whole.col0 == asked.col0 && whole.col1 == asked.col1 && whole.row0 == asked.row0 &&
                          whole.row1 == asked.row1,
                      "the box of the listed hexes");
    }
#endif
    ai_nearest_unit_scan_expect_box(enemies, asked);
    ai_nearest_unit_scan_expect_box(own, asked);
    enemies.units_still = own.units_still = true;  // judging moves nothing
  }
  x.candidates = &near_candidates;
  x.planets = &near_planets;
  x.enemies = &enemies;
  x.own = &own;
}

}  // namespace

int ai_classify_targets(int race, unit* u, int radius, unit* const* candidates, int candidate_count,
                        int32_t* hexes, int* count, int planet_rule, int prediction) {
  return ai_classify_targets_at(race, u, radius, candidates, nullptr, candidate_count, hexes, count, planet_rule,
                                prediction);
}

int ai_classify_targets_at(int race, unit* u, int radius, unit* const* candidates, const int32_t* candidate_hexes,
                           int candidate_count, int32_t* hexes, int* count, int planet_rule, int prediction) {
  if (u == nullptr || u->map == nullptr || *count <= 0) return 0;
  classify_context x;
  x.race = race;
  x.u = u;
  x.map = u->map;
  x.space = u->map == &space_map;
  x.unit_class = u->type->unit_class;
  x.unit_race = u->type->race;
  x.radius = radius;
  x.planet_rule = x.space && planet_rule == 1 && !(u->type->ground != 1 && u->type->capacity > 0);
  x.prediction = prediction == 1;
  for (int slot = 0; slot < num_players; ++slot) {
    const int r = players[slot].race;
    if (valid_race(r)) x.hostile[r] = the_rules.are_hostile(x.unit_race, r) != 0;
  }
  x.threshold = class_priority_b(x.unit_class) + 4;
  static std::vector<threat> near_candidates;
  static std::vector<classify_context::near_planet> near_planets;
  static ai_nearest_unit_scan enemies;
  static ai_nearest_unit_scan own;
  static classify_context::sure_threats sure;
  static std::vector<classify_context::place> listed;
  narrow_down(x, candidates, candidate_hexes, candidate_count, hexes, *count, near_candidates, near_planets, enemies,
              own, sure, listed);
  x.listed = &listed;
  const int before = *count;
  for (int i = 0; i < before; ++i)
    if (judge(x, i, hexes[i]) == verdict::remove) hexes[i] = AI_REMOVED_HEX;
  *count = squeeze_hex_list(hexes, before);
  return *count < before ? 1 : 0;
}
