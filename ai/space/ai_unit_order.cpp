#include "ai/space/ai_unit_order.h"

#include <algorithm>
#include <cstddef>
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
  // The moves that call made: its list starts with the units it moved to the
  // front and ends with those it moved to the back, the others between.
  std::vector<unit_class_move> moves;
  size_t front = 0, back = 0;
  // How the ends hold their classes: the sizes of the front's classes in
  // list order (each class together, the last one moved standing first)
  // and the count of classes at the back.
  std::vector<size_t> front_classes;
  int back_classes = 0;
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

bool same_moves(const kept_list& kept, const unit_class_move* moves, int count) {
  if (kept.moves.size() != static_cast<size_t>(count)) return false;
  for (int k = 0; k < count; ++k) {
    const unit_class_move& a = kept.moves[static_cast<size_t>(k)];
    if (a.unit_class != moves[k].unit_class || a.ground != moves[k].ground || a.to_front != moves[k].to_front)
      return false;
  }
  return true;
}

// The new order of g_list (positions in it) under moves of that form, as
// move_units_of_classes below describes it; g_front and g_back are left
// with the units moved to the front (last first) and to the back.
void order_listed(const unit_class_move* moves, int count, std::vector<int>& order) {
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
  }
  order.assign(g_front.rbegin(), g_front.rend());
  for (int i = 0; i < static_cast<int>(g_list.size()); ++i)
    if (g_list[i].move < 0) order.push_back(i);
  order.insert(order.end(), g_back.begin(), g_back.end());
}

// Notes in the kept list how the ends order_listed left hold their classes.
void note_end_classes(kept_list& kept, const unit_class_move* moves, int count) {
  kept.front_classes.clear();
  kept.back_classes = 0;
  for (int k = count; k-- > 0;)
    if (moves[k].to_front && !g_members[k].empty()) kept.front_classes.push_back(g_members[k].size());
  for (int k = 0; k < count; ++k) kept.back_classes += !moves[k].to_front && !g_members[k].empty();
}

// The same moves made again on the list they left, as order_listed would
// make them: with two classes or more at the front, no class leads the list
// and each class's units come forward one by one, so each class stands
// where it stood, its units in reverse order; one class at the front leads
// the list and stays. At the back, one class ends the list, so its last
// unit stays ahead of the others; two classes or more go back in order.
// Within a class the units share their key.
void order_ends_in_place(kept_list& kept) {
  if (kept.front_classes.size() >= 2) {
    auto at = kept.units.begin();
    for (size_t size : kept.front_classes) {
      std::reverse(at, at + static_cast<std::ptrdiff_t>(size));
      at += static_cast<std::ptrdiff_t>(size);
    }
  }
  if (kept.back_classes == 1 && kept.back > 1)
    std::rotate(kept.units.end() - static_cast<std::ptrdiff_t>(kept.back), kept.units.end() - 1, kept.units.end());
}

#ifdef KV_VERIFY_CACHES
// The new order of the whole kept list, as positions in it.
std::vector<int> whole_order(const kept_list& kept, const unit_class_move* moves, int count, const class_moves& named) {
  g_list.clear();
  for (size_t i = 0; i < kept.units.size(); ++i) g_list.push_back({kept.units[i], named.of(kept.keys[i], moves, count)});
  std::vector<int> order;
  order_listed(moves, count, order);
  return order;
}
#endif

// The owner's list as the last call with the same moves left it, ordered
// again: its units moved to neither end stand together between the ends in
// the order they keep, so only the ends are read and ordered. Within the
// ends the order is the one the whole list gives: a leading run stands at
// the list's head, and the list's last unit among the back end's.
unit* order_ends_again(kept_list& kept, const unit_class_move* moves, int count, const class_moves& named) {
  const size_t n = kept.units.size(), front = kept.front, back = kept.back, middle = n - front - back;
#ifdef KV_VERIFY_CACHES
  const std::vector<int> whole = whole_order(kept, moves, count, named);
  const std::vector<unit*> before = kept.units;
  g_list.clear();
  for (size_t i = 0; i < front; ++i) g_list.push_back({kept.units[i], named.of(kept.keys[i], moves, count)});
  for (size_t i = n - back; i < n; ++i) g_list.push_back({kept.units[i], named.of(kept.keys[i], moves, count)});
  order_listed(moves, count, g_order);
  KV_VERIFY_CACHE(g_front.size() == front && g_back.size() == back, "the ends of a kept order of a player's units");
  for (size_t j = 0; j < n; ++j) {
    const size_t at = j < front ? static_cast<size_t>(g_order[j])
                      : j < front + middle ? j
                                           : static_cast<size_t>(g_order[j - middle]) + middle;
    KV_VERIFY_CACHE(static_cast<size_t>(whole[j]) == at, "the order of a player's units from its ends");
  }
#else
  (void)moves;
  (void)named;
#endif
  for (int k = 0; k < count; ++k) idle_tick();
  order_ends_in_place(kept);
#ifdef KV_VERIFY_CACHES
  for (size_t j = 0; j < n; ++j)
    KV_VERIFY_CACHE(kept.units[j] == before[static_cast<size_t>(whole[j])], "the ends of a player's units in place");
#endif
  // Only the links that changed are written.
  auto link = [](unit* u, unit* next) {
    if (u->next_of_owner != next) u->next_of_owner = next;
  };
  // Within the front end and on to the next unit; from the middle's last
  // unit on to the end (the middle keeps its own links).
  for (size_t i = 0; i < front && i + 1 < n; ++i) link(kept.units[i], kept.units[i + 1]);
  for (size_t i = front + middle > 0 ? front + middle - 1 : 0; i + 1 < n; ++i)
    if (i >= front) link(kept.units[i], kept.units[i + 1]);
  link(kept.units[n - 1], nullptr);
  return kept.units.front();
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
    if (same_moves(*kept, moves, count)) return order_ends_again(*kept, moves, count, named);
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
  order_listed(moves, count, g_order);
  for (int k = 0; k < count; ++k) idle_tick();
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
    kept->moves.assign(moves, moves + count);
    kept->front = g_front.size();
    kept->back = g_back.size();
    note_end_classes(*kept, moves, count);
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
      if (!in_sight) mark_unit_weak(u);
    }
    return;
  }
  for (int i = 0; i < first_count; ++i) {
    second[i] = first[i];
    if (first[i] != nullptr && first[i]->live()) first[i]->set(UNIT_WEAK, false);
  }
  *second_count = first_count;
}
