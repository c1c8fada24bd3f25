#include "ai/space/ai_unit_order.h"

#include <cstdint>
#include <vector>

#include "ai/ai_util.h"
#include "base/cache_check.h"
#include "base/exception.h"
#include "base/idle.h"
#include "base/memory.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

bool of_class(const unit* u, int unit_class, int ground) {
  return u->type->unit_class == unit_class && u->type->ground == ground;
}

int links(const unit* head) {
  int n = 0;
  for (const unit* u = head; u != nullptr && u->next_of_owner != nullptr; u = u->next_of_owner) ++n;
  return n;
}

// What a unit's move is read from.
struct class_key {
  int32_t unit_class;
  int32_t ground;
  bool operator==(const class_key&) const = default;
};

class_key key_of(const unit* u) { return {u->type->unit_class, u->type->ground}; }

// The list in an array, with the move each unit's class is named in (-1
// none); room kept from call to call.
struct listed {
  unit* u;
  int move;
};
std::vector<listed> g_list;
constexpr int kMaxMoves = 16;
std::vector<int> g_members[kMaxMoves];  // positions in g_list, in list order
std::vector<int> g_front;               // the moved-to-front units, last first
std::vector<int> g_back;                // the moved-to-back units, in order
std::vector<int> g_order;               // the new list
std::vector<class_key> g_keys;          // the listed units' classes, in g_list's order

// The list each owner's last call returned, with its units' classes. While
// it is the owner's own list and nothing entered or left it or changed type
// since (the owner's count of list changes tells), the next call reads it
// from here instead of walking the records. Otherwise the next call walks
// the list in much that order (units bought, lost or reordered since aside),
// and reading the records ahead of the walk lets their loads overlap: there
// it is only a guess, followed past a few units that entered or left.
struct kept_list {
  std::vector<unit*> units;
  std::vector<class_key> keys;
  bool owners = false;  // the owner's own list, as the call left it
  uint64_t changes = 0;  // the owner's count of list changes then
};
constexpr int kKeptLists = MAX_PLAYERS;
kept_list g_walked[kKeptLists];
constexpr size_t kReadAhead = 16;

kept_list* kept_order(const unit* head) {
  return head->owner >= 0 && head->owner < kKeptLists ? &g_walked[head->owner] : nullptr;
}

bool owners_list(const unit* head) { return valid_slot(head->owner) && players[head->owner].units == head; }

// The kept list stands for the list from head unchanged.
bool kept_holds(const kept_list* kept, const unit* head) {
  return kept != nullptr && kept->owners && !kept->units.empty() && kept->units.front() == head &&
         owners_list(head) && kept->changes == owner_list_changes(head->owner);
}

#ifdef KV_VERIFY_CACHES
bool same_as_walked(const kept_list& kept, const unit* head) {
  size_t i = 0;
  for (const unit* u = head; u != nullptr; u = u->next_of_owner, ++i)
    if (i >= kept.units.size() || kept.units[i] != u || !(kept.keys[i] == key_of(u))) return false;
  return i == kept.units.size();
}
#endif

// Where the guess stands after the walk reached u at guess[at] or nearby.
size_t follow_guess(const std::vector<unit*>& guess, size_t at, const unit* u) {
  for (size_t k = at; k < at + 3 && k < guess.size(); ++k)
    if (guess[k] == u) return k + 1;
  return at;  // a unit that entered the list
}

// The move a unit's class is named in: first named first.
struct class_moves {
  static constexpr int kClasses = 64;
  int8_t move[2][kClasses];
  class_moves(const unit_class_move* moves, int count) {
    for (auto& row : move)
      for (int8_t& m : row) m = -1;
    for (int k = count - 1; k >= 0; --k)
      if (moves[k].ground >= 0 && moves[k].ground <= 1 && moves[k].unit_class >= 0 && moves[k].unit_class < kClasses)
        move[moves[k].ground][moves[k].unit_class] = static_cast<int8_t>(k);
  }
  int of(class_key key, const unit_class_move* moves, int count) const {
    const int cls = key.unit_class, ground = key.ground;
    if (ground >= 0 && ground <= 1 && cls >= 0 && cls < kClasses) return move[ground][cls];
    for (int k = 0; k < count; ++k)
      if (moves[k].unit_class == cls && moves[k].ground == ground) return k;
    return -1;
  }
};

// The single moves in turn.
unit* one_by_one(unit* head, const unit_class_move* moves, int count) {
  if (kept_list* kept = kept_order(head)) kept->owners = false;
  for (int k = 0; k < count; ++k)
    head = moves[k].to_front ? move_units_of_class_to_front(head, moves[k].unit_class, moves[k].ground)
                             : move_units_of_class_to_back(head, moves[k].unit_class, moves[k].ground);
  return head;
}

// Every move to the front comes before every move to the back, each class
// named once: what the single moves do then follows from where each class's
// units stand in the list.
bool fronts_then_distinct_backs(const unit_class_move* moves, int count) {
  if (count > kMaxMoves) return false;
  for (int k = 0; k < count; ++k) {
    if (k > 0 && moves[k].to_front && !moves[k - 1].to_front) return false;
    for (int j = 0; j < k; ++j)
      if (moves[j].unit_class == moves[k].unit_class && moves[j].ground == moves[k].ground) return false;
  }
  return true;
}

}  // namespace

// With the moves in that form, the single moves give:
// - to the front: the class's units after a leading run of them go to the
//   head one by one (so in reverse order) ahead of the run; while an earlier
//   class to the front had units, the list starts with those and there is no
//   leading run;
// - to the back: the class's units go to the end in order, except that the
//   walk never visits the last link, so while nothing was moved to the back
//   yet, a unit of the class that ends the list stays ahead of the others;
// - units of classes not named keep their order between the two.
unit* move_units_of_classes(unit* head, const unit_class_move* moves, int count) {
  if (head == nullptr) return nullptr;
  if (!fronts_then_distinct_backs(moves, count)) return one_by_one(head, moves, count);
  g_list.clear();
  const class_moves named(moves, count);
  kept_list* kept = kept_order(head);
  if (kept_holds(kept, head)) {
    KV_VERIFY_CACHE(same_as_walked(*kept, head), "the kept order of a player's units");
    g_keys.swap(kept->keys);
    for (size_t i = 0; i < kept->units.size(); ++i)
      g_list.push_back({kept->units[i], named.of(g_keys[i], moves, count)});
  } else {
    g_keys.clear();
    size_t at = 0;
    for (unit* u = head; u != nullptr; u = u->next_of_owner) {
      if (kept != nullptr) {
        at = follow_guess(kept->units, at, u);
        if (at + kReadAhead < kept->units.size()) {
          const unit* ahead = kept->units[at + kReadAhead];
          __builtin_prefetch(&ahead->type);
          __builtin_prefetch(&ahead->next_of_owner);
        }
      }
      const class_key key = key_of(u);
      g_keys.push_back(key);
      g_list.push_back({u, named.of(key, moves, count)});
    }
  }
  for (int k = 0; k < count; ++k) g_members[k].clear();
  for (int i = 0; i < static_cast<int>(g_list.size()); ++i)
    if (g_list[i].move >= 0) g_members[g_list[i].move].push_back(i);
  g_front.clear();
  g_back.clear();
  int k = 0;
  for (; k < count && moves[k].to_front; ++k) {
    const std::vector<int>& m = g_members[k];
    size_t lead = 0;
    if (g_front.empty())
      while (lead < m.size() && m[lead] == static_cast<int>(lead)) ++lead;
    for (size_t j = lead; j-- > 0;) g_front.push_back(m[j]);
    for (size_t j = lead; j < m.size(); ++j) g_front.push_back(m[j]);
    idle_tick();
  }
  for (; k < count; ++k) {
    const std::vector<int>& m = g_members[k];
    if (!m.empty() && g_back.empty()) {
      // The list's last unit: the last one of a class neither named so far
      // nor moved to the front.
      int last = static_cast<int>(g_list.size()) - 1;
      while (last >= 0 && g_list[last].move >= 0 && g_list[last].move < k) --last;
      if (last >= 0 && g_list[last].move == k) {
        g_back.push_back(m.back());
        g_back.insert(g_back.end(), m.begin(), m.end() - 1);
      } else {
        g_back.insert(g_back.end(), m.begin(), m.end());
      }
    } else {
      g_back.insert(g_back.end(), m.begin(), m.end());
    }
    idle_tick();
  }
  g_order.assign(g_front.rbegin(), g_front.rend());
  for (int i = 0; i < static_cast<int>(g_list.size()); ++i) {
    if (g_list[i].move < 0) g_order.push_back(i);
  }
  g_order.insert(g_order.end(), g_back.begin(), g_back.end());
  // Only the links that changed are written.
  for (size_t i = 0; i + 1 < g_order.size(); ++i)
    if (g_order[i + 1] != g_order[i] + 1) g_list[g_order[i]].u->next_of_owner = g_list[g_order[i + 1]].u;
  if (g_order.back() != static_cast<int>(g_list.size()) - 1) g_list[g_order.back()].u->next_of_owner = nullptr;
  unit* new_head = g_list[g_order.front()].u;
  if (kept != nullptr) {
    // Both in the new order, read from the list's old order.
    kept->units.clear();
    kept->keys.clear();
    for (int i : g_order) {
      kept->units.push_back(g_list[static_cast<size_t>(i)].u);
      kept->keys.push_back(g_keys[static_cast<size_t>(i)]);
    }
    kept->owners = owners_list(head);
    kept->changes = owner_list_changes(head->owner);
  }
  return new_head;
}

unit* move_units_of_class_to_back(unit* head, int unit_class, int ground) {
  if (head == nullptr) return nullptr;
  const int n = links(head);
  unit* last = head;
  while (last->next_of_owner != nullptr) last = last->next_of_owner;
  unit* previous = nullptr;
  unit* u = head;
  for (int visited = 0; visited < n; ++visited) {
    unit* next = u->next_of_owner;
    if (of_class(u, unit_class, ground)) {
      if (previous == nullptr)
        head = next;
      else
        previous->next_of_owner = next;
      last->next_of_owner = u;
      u->next_of_owner = nullptr;
      last = u;
    } else {
      previous = u;
    }
    u = next;
  }
  KV_CHECK(links(head) == n, 1893);
  idle_tick();
  return head;
}

unit* move_units_of_class_to_front(unit* head, int unit_class, int ground) {
  if (head == nullptr) return nullptr;
  unit* previous = nullptr;
  unit* u = head;
  bool leading = true;
  while (u != nullptr) {
    unit* next = u->next_of_owner;
    const bool match = of_class(u, unit_class, ground);
    if (leading && match) {
      previous = u;
    } else if (match) {
      previous->next_of_owner = next;
      u->next_of_owner = head;
      head = u;
    } else {
      leading = false;
      previous = u;
    }
    u = next;
  }
  idle_tick();
  return head;
}

void mark_weak_units(unit** first, int first_count, unit** second, int* second_count) {
  if (first_count <= 0) return;
  if (*second_count > 0) {
    for (int i = 0; i < *second_count; ++i)
      if (second[i] != nullptr && second[i]->live()) second[i]->set(UNIT_WEAK, false);
    for (int i = 0; i < first_count; ++i) {
      unit* u = first[i];
      if (u == nullptr || !u->live() || effective_strength(u) >= 6) continue;
      bool in_sight = false;
      for (int j = 0; j < *second_count && !in_sight; ++j) in_sight = second[j] == u;
      if (!in_sight) u->set(UNIT_WEAK, true);
    }
    return;
  }
  for (int i = 0; i < first_count; ++i) {
    second[i] = first[i];
    if (first[i] != nullptr && first[i]->live()) first[i]->set(UNIT_WEAK, false);
  }
  *second_count = first_count;
}
