/*
 * Moves the units of one class to the back or front of an owner's list by relinking next_of_owner,
 * and refreshes the weak marks of units held in arrays. Both moves return the new head, which the
 * caller must store, since the old one may now stand further down the list.
 */
#include "ai/ai_unit_order.h"

#include "ai/ai_util.h"
#include "app/exception.h"
#include "app/idle.h"
#include "app/memory.h"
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

}  // namespace

unit* move_units_of_class_to_back(unit* head, int unit_class, int ground) {
  if (head == nullptr) return nullptr;
  const int n = links(head);
  unit* last = head;
  while (last->next_of_owner != nullptr) last = last->next_of_owner;
  unit* previous = nullptr;
  unit* u = head;
  // n is one less than the number of units, so the original last unit is not tested and the walk
  // stops before the appended ones: A1 B A2 becomes B A2 A1.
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
      // previous stays where it is, since it now links to next. Moved units end up in reverse
      // order: B A1 A2 becomes A2 A1 B.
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

// An empty second list is filled with a copy of the first, so second needs room for first_count
// entries.
void mark_weak_units(unit** first, int first_count, unit** second, int* second_count) {
  if (first_count <= 0) return;
  if (*second_count > 0) {
    for (int i = 0; i < *second_count; ++i)
      if (second[i] != nullptr && second[i]->live()) second[i]->set(UNIT_WEAK, false);
    for (int i = 0; i < first_count; ++i) {
      unit* u = first[i];
      // A unit of 10 steps with 3 lost and 2 damaged has 5 left and counts as weak.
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
