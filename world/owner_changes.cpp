// The counts of changes of the players' unit lists and of their units'
// steps, the last told changes kept with them, and the count of weak marks.
#include <cstdint>

#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {
uint64_t g_owner_list_changes[MAX_PLAYERS] = {};
uint64_t g_owner_steps_changes[MAX_PLAYERS] = {};
uint64_t g_weak_marks = 0;

// The last told changes of each player's list and of its units' steps: the
// change counted n is at n % kKeptChanges while its number is n.
constexpr int kKeptChanges = 64;
struct kept_change {
  uint64_t n = 0;
  owner_change change;
};
using kept_changes = kept_change[kKeptChanges];
kept_changes g_kept_steps[MAX_PLAYERS];
kept_changes g_kept_lists[MAX_PLAYERS];

// Counts one more change, kept as told (an untold one has no type).
void count_change(uint64_t& count, kept_changes& kept, const owner_change& change) {
  kept_change& k = kept[++count % kKeptChanges];
  k.n = count;
  k.change = change;
}

const owner_change* kept_change_of(const kept_changes& kept, uint64_t n) {
  const kept_change& k = kept[n % kKeptChanges];
  return n != 0 && k.n == n && k.change.type != nullptr ? &k.change : nullptr;
}

// Counts a change of the slot's units' steps (an invalid slot: of every
// list's) that is not told.
void note_steps_change_of(int slot) {
  if (valid_slot(slot)) {
    count_change(g_owner_steps_changes[slot], g_kept_steps[slot], owner_change{});
    return;
  }
  for (int s = 0; s < MAX_PLAYERS; ++s) count_change(g_owner_steps_changes[s], g_kept_steps[s], owner_change{});
}

void note_told_list_change(int slot, const unit* u, int units) {
  const unit_steps steps = steps_of(u);
  count_change(g_owner_list_changes[slot], g_kept_lists[slot],
               owner_change{u->type, units < 0 ? steps : unit_steps{}, units > 0 ? steps : unit_steps{}, units});
}
}  // namespace

uint64_t owner_list_changes(int slot) { return valid_slot(slot) ? g_owner_list_changes[slot] : 0; }

uint64_t owner_lists_changes() {
  uint64_t n = 0;
  for (const uint64_t c : g_owner_list_changes) n += c;
  return n;
}

void note_owner_list_change(int slot) {
  if (valid_slot(slot)) {
    count_change(g_owner_list_changes[slot], g_kept_lists[slot], owner_change{});
    return;
  }
  for (int s = 0; s < MAX_PLAYERS; ++s) count_change(g_owner_list_changes[s], g_kept_lists[s], owner_change{});
  ++g_weak_marks;  // the lists linked anew may hold any marks
}

void note_unit_joined_list(const unit* u, int slot) {
  if (valid_slot(slot) && u->type != nullptr)
    note_told_list_change(slot, u, +1);
  else
    note_owner_list_change(slot);
  if (u->has(UNIT_WEAK)) ++g_weak_marks;
}

const owner_change* owner_list_change(int slot, uint64_t n) {
  return valid_slot(slot) ? kept_change_of(g_kept_lists[slot], n) : nullptr;
}

bool owner_list_told_changes_pass(int slot, uint64_t from, uint64_t to, bool (*passes)(const unit_type*)) {
  for (; from != to; ++from) {
    const owner_change* c = owner_list_change(slot, from + 1);
    if (c == nullptr || c->units == 0 || !passes(c->type)) return false;
  }
  return true;
}

void forget_told_changes() {
  for (kept_changes* logs : {g_kept_lists, g_kept_steps})
    for (int s = 0; s < MAX_PLAYERS; ++s)
      for (kept_change& k : logs[s]) k = kept_change{};
}

uint64_t unit_weak_marks() { return g_weak_marks; }

void mark_unit_weak(unit* u) {
  u->set(UNIT_WEAK, true);
  ++g_weak_marks;
}

uint64_t owner_steps_changes(int slot) { return valid_slot(slot) ? g_owner_steps_changes[slot] : 0; }

void note_unit_steps_change(const unit* u) {
  note_steps_change_of(u->owner);
  const int race = u->type != nullptr ? u->type->race : -1;
  const int slot = valid_race(race) ? race_slot[race] : -1;
  if (valid_slot(slot) && slot != u->owner) note_steps_change_of(slot);
}

unit_steps steps_of(const unit* u) { return unit_steps{u->strength, u->lost_steps, u->damaged_steps}; }

void note_unit_steps_change(const unit* u, const unit_steps& before) {
  const int race = u->type != nullptr ? u->type->race : -1;
  const int slot = valid_race(race) ? race_slot[race] : -1;
  if (!u->live() || !valid_slot(slot) || slot != u->owner) {
    note_unit_steps_change(u);
    return;
  }
  count_change(g_owner_steps_changes[slot], g_kept_steps[slot], owner_change{u->type, before, steps_of(u), 0});
}

const owner_change* owner_steps_change(int slot, uint64_t n) {
  return valid_slot(slot) ? kept_change_of(g_kept_steps[slot], n) : nullptr;
}

void note_unit_left_list(const unit* u, int slot, bool found) {
  if (found && valid_slot(slot) && u->type != nullptr)
    note_told_list_change(slot, u, -1);
  else
    note_owner_list_change(slot);
}
