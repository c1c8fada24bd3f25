// The order in which a computer player moves its units (its unit list) and
// the weak marks on hostile units it lost from sight.
#pragma once

struct unit;

// Relink the owner's list so that the units of the class (ground flag 0
// space, 1 ground) come last or first; return the new head.
unit* move_units_of_class_to_back(unit* head, int unit_class, int ground);
unit* move_units_of_class_to_front(unit* head, int unit_class, int ground);
// Several of those moves in turn, giving the very list the single moves give,
// with one walk of the list (a computer turn reorders its whole list this way
// before each of its ground turns).
struct unit_class_move {
  int unit_class;
  int ground;
  bool to_front;
};
unit* move_units_of_classes(unit* head, const unit_class_move* moves, int count);
// Units of the first list that are not in the second, weak (effective
// strength below 6) and alive get the weak mark, the second list's units
// lose it; with an empty second list the first is copied into it unmarked.
// The second list's storage must hold the first's count.
void mark_weak_units(unit** first, int first_count, unit** second, int* second_count);
