/*
 * Keeps one diplomacy cell for each pair of races and works out war and alliance from its attitude
 * (0 to 100) and its relation, which is held between minus and plus the attitude. Direct changes
 * go through declare_war and change_relation, while recompute_relation builds the values from
 * warships near planets plus the two memories. Drift and decay touch the memories alone, so their
 * effect shows at the next recompute. Code that writes attitude or relation must call
 * derive_relation_state afterwards, or the flags go stale. RP gifts feed into the relation, and a
 * message log for each player is kept here too.
 */
#include "rules/relations.h"

#include <algorithm>
#include <cmath>

#include "base/exception.h"
#include "base/game_state.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/hexgeom.h"
#include "world/map.h"
#include "world/rp_amount.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// Longer than any list the world can hold; only a broken (cyclic) list gets
// this far.
constexpr int kListWalkGuard = 1000000;

// Takes 64-bit values so that a sum of two ints is clamped before it can overflow.
int clamp_int(int64_t v, int64_t lo, int64_t hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

bool custom_war() { return game_state.custom_war != 0; }

bool valid_slot(int slot) { return slot >= 0 && slot < MAX_PLAYERS; }

}  // namespace

// The smaller race is the row, so both orders give the same cell and a write through the reference
// changes the relation for both races.
diplomacy_cell& relation_cell(int race_a, int race_b) {
  KV_CHECK(race_a >= 0 && race_a < 8 && race_b >= 0 && race_b < 8, kRelationRaceCheck);
  return diplomacy_matrix[std::min(race_a, race_b)][std::max(race_a, race_b)];
}

void init_relations() {
  for (int b = 0; b < NUM_RACES; ++b) {
    // Visits each pair once, above the diagonal where relation_cell looks; the cell of a race with
    // itself is left alone.
    for (int a = 0; a < b; ++a) {
      diplomacy_cell& c = diplomacy_matrix[a][b];
      c.attitude = START_ATTITUDE;
      c.relation = 0;
      c.attitude_memory = START_ATTITUDE;
      c.relation_memory = 0;
    }
  }
}

void clear_relations() {
  for (auto& row : diplomacy_matrix)
    for (auto& c : row) c = diplomacy_cell{};
}

// Must follow each change of attitude or relation. Between -50 and -75 the attitude decides about
// war: at relation -60 the test is 15 < 100 - attitude, so attitude 80 means war (15 < 20) and 90
// does not (15 < 10 fails). Below -75 it is war at any attitude.
void derive_relation_state(int race_a, int race_b) {
  diplomacy_cell& c = relation_cell(race_a, race_b);
  const int64_t a = c.attitude;
  const int64_t r = c.relation;
  c.low_attitude = a < 25;
  c.allied = r > 70 && a > 70;
  c.at_war = r < -75 || (r < -50 && r + 75 < 100 - a);
}

void declare_war(int race_a, int race_b) {
  diplomacy_cell& c = relation_cell(race_a, race_b);
  // Attitude 100 is what allows a relation of -100 within its limits. The memories are not
  // changed.
  c.attitude = 100;
  c.relation = -100;
  derive_relation_state(race_a, race_b);
}

void change_relation(int race_a, int race_b, int attitude_change, int relation_change) {
  if (!custom_war()) return;
  diplomacy_cell& c = relation_cell(race_a, race_b);
  // The memories take the full change and are held only to the int range, so they can run far
  // beyond what the visible values show.
  c.attitude_memory = clamp_int(int64_t{c.attitude_memory} + attitude_change, INT32_MIN, INT32_MAX);
  c.relation_memory = clamp_int(int64_t{c.relation_memory} + relation_change, INT32_MIN, INT32_MAX);
  // Attitude goes first because it limits the relation. From attitude 50 and relation 40, an
  // attitude change of -20 gives 30, and the relation is cut to 30 as well.
  c.attitude = clamp_int(int64_t{c.attitude} + attitude_change, 0, 100);
  c.relation = clamp_int(int64_t{c.relation} + relation_change, -c.attitude, c.attitude);
  derive_relation_state(race_a, race_b);
}

int hex_within(int limit, int hex_a, int hex_b, int* d) {
  // The answer for hexes off the map or clearly apart, so a caller reading d sees a value just out
  // of range.
  int dist = limit + 1;
  int result = 0;
  const int rows = space_map.rows;
  if (rows > 0 && hex_on_map(&space_map, hex_a) && hex_on_map(&space_map, hex_b)) {
    // Hexes are numbered down the columns: with 10 rows, hex 37 is column 3, row 7.
    const int ca = hex_a / rows, ra = hex_a % rows;
    const int cb = hex_b / rows, rb = hex_b % rows;
    // A cheap test that spares the real distance calculation for most far pairs.
    if (std::abs(ca - cb) <= limit && std::abs(ra - rb) <= limit) {
      dist = the_rules.hex_distance(ca, ra, cb, rb);
      result = dist <= limit;
    }
  }
  if (d) *d = dist;
  return result;
}

namespace {

// Ray plus missile attack of a space unit (0 for anything else).
int64_t firepower(const unit* u) {
  if (!u->type || is_ground_type(u->type)) return 0;
  return int64_t{u->type->ray_attack} + u->type->missile_attack;
}

}  // namespace

// Measures how threatened slot a feels by slot b's warships, so swapping the slots gives another
// result although both write the same cell. A ship of b with firepower 10 at distance 2 gives
// threat 50, attitude 30 and relation 10; a defender with firepower 10 at distance 1 takes off 30
// and 4. The planet then counts 26 + 20 / 2 = 36 and 10 + 20 / 4 = 15.
void recompute_relation(int slot_a, int slot_b) {
  KV_CHECK(valid_slot(slot_a) && valid_slot(slot_b), 3695);
  const player& pa = players[slot_a];
  const player& pb = players[slot_b];
  const int ra = pa.race, rb = pb.race;
  // Hostile races keep their values, so this calculation cannot end a war.
  if (the_rules.are_hostile(ra, rb)) return;

  diplomacy_cell& c = relation_cell(ra, rb);
  const int64_t a0 = c.attitude, r0 = c.relation;

  int64_t best_att = 0, best_rel = 0;
  int planet_steps = 0;
  for (const map_record* p = pa.planets; p; p = p->next_planet_of_owner) {
    // Stops a list that loops back on itself instead of hanging.
    KV_CHECK(++planet_steps < kListWalkGuard, 3692);
    int64_t threat = 0, att = 0, rel = 0;
    int steps = 0;
    for (const unit* u = pb.units; u; u = u->next_of_owner) {
      KV_CHECK(++steps < kListWalkGuard, 3693);
      if (!u->type || is_ground_type(u->type)) continue;
      int d = 0;
      if (!hex_within(5, u->hex, p->planet_hex, &d)) continue;
      // Nearer ships weigh more: 7 times the firepower at distance 0, twice at distance 5.
      threat += (7 - d) * firepower(u);
      if (d <= 4) att += 20;
      if (d <= 2) {
        att += 10;
        rel += 10;
      }
    }
    steps = 0;
    for (const unit* v = pa.units; v; v = v->next_of_owner) {
      KV_CHECK(++steps < kListWalkGuard, 3694);
      if (!v->type || is_ground_type(v->type)) continue;
      int d = 0;
      if (!hex_within(3, v->hex, p->planet_hex, &d)) continue;
      threat -= (4 - d) * firepower(v);
      if (d <= 2) att -= 4;
    }
    att += threat / 2;
    rel += threat / 4;
    // The two maxima are taken separately and may come from different planets. Both start at 0, so
    // a well defended planet does not push them below it.
    best_att = std::max(best_att, att);
    best_rel = std::max(best_rel, rel);
  }

  // The attitude memory adds to the threat, while a good relation memory offsets it: the relation
  // is the memory less the threat value.
  int64_t a = std::clamp<int64_t>(best_att + c.attitude_memory, 0, 100);
  best_rel = std::min<int64_t>(best_rel - c.relation_memory, 200);
  int64_t r = -best_rel;
  r = std::clamp(r, -a, a);
  // A very high attitude worsens the relation further: 86 takes off 2, 100 takes off 16.
  if (a >= 85) {
    r -= a - 84;
    r = std::clamp(r, -a, a);
  }
  // Neither value falls by more than 10 in one call, while a rise takes effect at once.
  a = std::max(a, a0 - 10);
  r = std::max(r, r0 - 10);
  a = std::clamp<int64_t>(a, 0, 100);
  r = std::clamp(r, -a, a);
  c.attitude = static_cast<int32_t>(a);
  c.relation = static_cast<int32_t>(r);
  derive_relation_state(ra, rb);
}

void meet_all_players(int slot) {
  KV_CHECK(valid_slot(slot) && !players[slot].out, 3162);
  if (!custom_war()) return;
  for (int i = 0; i < num_players && i < MAX_PLAYERS; ++i) {
    if (i == slot || players[i].out) continue;
    // Both directions are needed because each looks at one side's planets. The second call starts
    // from the cell the first one left.
    recompute_relation(slot, i);
    recompute_relation(i, slot);
  }
}

void drift_relations() {
  for (int b = 1; b < NUM_RACES; ++b) {
    for (int a = 0; a < b; ++a) {
      diplomacy_cell& c = diplomacy_matrix[a][b];
      // Attitude memories can only rise here and relation memories only fall;
      // decay_relation_memories is what pulls them back towards 0.
      c.attitude_memory = clamp_int(int64_t{c.attitude_memory} + random_range(0, 10), INT32_MIN, INT32_MAX);
      c.relation_memory = clamp_int(int64_t{c.relation_memory} - random_range(0, 20), INT32_MIN, INT32_MAX);
    }
  }
}

void decay_relation_memories(int race) {
  if (!custom_war()) return;
  for (int i = 0; i < NUM_RACES; ++i) {
    diplomacy_cell& c = relation_cell(race, i);
    // Division cuts towards zero, so 7 becomes 5, -7 becomes -5 and 1 becomes 0.
    c.attitude_memory = static_cast<int32_t>(int64_t{c.attitude_memory} * 80 / 100);
    c.relation_memory = static_cast<int32_t>(int64_t{c.relation_memory} * 80 / 100);
  }
}

void transfer_rp(int giving_race, int receiving_race, int amount, int* paid) {
  // Set before the tests so that a refused transfer reports 0.
  if (paid) *paid = 0;
  if (giving_race < 0 || giving_race >= NUM_RACES || receiving_race < 0 || receiving_race >= NUM_RACES) return;
  if (!race_has_player[giving_race] || !race_has_player[receiving_race] || amount <= 0) return;
  const int gs = race_slot[giving_race], rs = race_slot[receiving_race];
  if (!valid_slot(gs) || !valid_slot(rs) || gs == rs) return;
  player& giver = players[gs];
  player& receiver = players[rs];
  if (giver.rp < amount) amount = giver.rp;
  // Tested again because the giver may have had nothing.
  if (amount <= 0) return;
  if (paid) *paid = amount;
  giver.rp -= amount;
  giver.space_rp_spent += amount;
  add_rp(receiver.rp, amount);
  // A full 10 RP improves the relation by 1, so 57 gives 5 and less than 10 gives nothing. Without
  // random wars change_relation ignores it.
  change_relation(receiving_race, giving_race, 0, static_cast<int>(std::trunc(amount / 10.0)));
}

void add_player_message(const char* text, int refresh) {
  const int slot = map_current_player(current_map);
  if (!valid_slot(slot)) return;
  player& p = players[slot];
  p.message_count = std::clamp(p.message_count, 0, MAX_MESSAGES);
  // A full log drops its oldest line by moving the others down one place, which keeps the lines in
  // order of arrival.
  if (p.message_count == MAX_MESSAGES) {
    for (int i = 1; i < MAX_MESSAGES; ++i) p.messages[i - 1] = std::move(p.messages[i]);
    p.messages[MAX_MESSAGES - 1].clear();
    --p.message_count;
  }
  p.messages[p.message_count++] = text ? text : "";
  // The player record keeps the first line shown in its word after the count.
  p.first_message_shown = std::max(0, p.message_count - MESSAGE_LINES_SHOWN);
}
