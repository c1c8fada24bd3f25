// The checked move, the destination stack, the patrol history, and the
// order of a computer player's unit list with its weak marks.
#include "ai/tactics/ai_moves.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ai/space/ai_unit_order.h"
#include "tests/ai/ai_fixture.h"

namespace {

using aitest::AiWorld;

class Moves : public aitest::BigSpace {};

TEST_F(Moves, RefusalsAreSilent) {
  struct Case {
    const char* what;
    std::string reason;
  } cases[] = {
      {"null", "tried to move a unit with NULL pointer"},
      {"not selected", "not currently selected unit"},
      {"bad magic", "tried to move a unit with bad magic number"},
      {"dead", "tried to move a DEAD unit"},
      {"moved and attacked", "tried to move a unit after it already moved & attacked"},
  };
  for (const Case& c : cases) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    unit* u = ship_at(0, 3, at(10, 10));
    unit* other = ship_at(0, 3, at(20, 20));
    pick(u);
    // Marker values: a refused move must not shift the history of visited hexes.
    u->previous_hex = 77;
    u->earlier_hex = 66;
    // Cleared for each case, so a reason left by the previous one cannot pass for this one's.
    ai_last_refusal = nullptr;
    // Held as a std::string because comparing two char pointers with == would compare addresses,
    // not text.
    const std::string what = c.what;
    unit* mover = u;
    if (what == "null") mover = nullptr;
    if (what == "not selected") mover = other;
    if (what == "bad magic") u->magic = 0;
    if (what == "dead") u->set(UNIT_DEAD, true);
    // Both the flag and used movement are needed for this refusal; the next test shows that the
    // flag alone does not stop a move.
    if (what == "moved and attacked") {
      u->set(UNIT_MOVED, true);
      u->movement_used = 1;
    }
    ai_move_unit_checked(mover, at(10, 12), "ai", 1);
    u->magic = UNIT_MAGIC;
    u->set(UNIT_DEAD, false);
    // Must come before the text comparison, which would read through a null pointer if nothing had
    // been refused.
    ASSERT_NE(nullptr, ai_last_refusal) << c.what;
    EXPECT_EQ(c.reason, ai_last_refusal) << c.what;
    EXPECT_EQ(at(10, 10), u->hex) << c.what;
    EXPECT_EQ(77, u->previous_hex) << c.what;
    EXPECT_EQ(66, u->earlier_hex) << c.what;
    EXPECT_EQ(at(20, 20), other->hex) << c.what;
  }
}

TEST_F(Moves, AMarkedUnitWithNoMovementUsedMoves) {
  unit* u = ship_at(0, 3, at(10, 10));
  pick(u);
  u->set(UNIT_MOVED, true);
  // Zero movement used is what lets the marked unit through.
  u->movement_used = 0;
  ai_last_refusal = nullptr;
  ai_move_unit_checked(u, at(10, 12), "ai_util", 2);
  EXPECT_EQ(nullptr, ai_last_refusal);
  EXPECT_EQ(at(10, 12), u->hex);
}

TEST_F(Moves, PreviousHexes) {
  unit* u = ship_at(0, 3, at(10, 10));
  pick(u);
  u->previous_hex = 5;
  u->earlier_hex = 4;
  ai_move_unit_checked(u, u->hex, "ai", 3);  // its own hex: nothing at all
  EXPECT_EQ(5, u->previous_hex);
  EXPECT_EQ(4, u->earlier_hex);
  ai_move_unit_checked(u, at(10, 11), "ai", 4);
  // The second move starts from a new hex, so the unit is selected again with its range from
  // there.
  pick(u);
  ai_move_unit_checked(u, at(10, 12), "ai", 5);
  EXPECT_EQ(at(10, 12), u->hex);
  // Each real move pushes previous_hex down into earlier_hex. The pair goes from 5 and 4 to (10,
  // 10) and 5 after the first move, then to (10, 11) and (10, 10) after the second.
  EXPECT_EQ(at(10, 11), u->previous_hex);
  EXPECT_EQ(at(10, 10), u->earlier_hex);
}

TEST_F(Moves, DestinationStack) {
  // The stack has four slots with the top at index 0 and -1 for an empty slot. A fifth push drops
  // the oldest entry: 1 to 5 leave 5, 4, 3, 2. Popping an empty stack returns -1.
  struct Case {
    const char* what;
    std::vector<int> pushes;
    std::vector<int> stack;
    std::vector<int> pops;
  } cases[] = {
      {"push 5, push 7", {5, 7}, {7, 5, -1, -1}, {7, 5, -1, -1}},
      {"five pushes", {1, 2, 3, 4, 5}, {5, 4, 3, 2}, {5, 4, 3, 2, -1}},
      {"push -1: the unit's hex", {-1}, {at(10, 10), -1, -1, -1}, {at(10, 10), -1}},
  };
  for (const Case& c : cases) {
    unit* u = ship_at(0, 3, at(10, 10));
    // Pushing -1 stands for the unit's current hex, and the push returns the value actually
    // stored.
    for (int h : c.pushes) EXPECT_EQ(h == -1 ? u->hex : h, push_unit_destination(u, h)) << c.what;
    EXPECT_EQ(c.stack, std::vector<int>(u->destination_stack, u->destination_stack + 4)) << c.what;
    std::vector<int> pops;
    for (size_t i = 0; i < c.pops.size(); ++i) pops.push_back(pop_unit_destination(u));
    EXPECT_EQ(c.pops, pops) << c.what;
    EXPECT_EQ(-1, u->destination_stack[0]) << c.what;
  }
  unit* u = ship_at(0, 3, at(11, 10));
  EXPECT_EQ(1919, kvtest::fatal_code_of([] { push_unit_destination(nullptr, 1); }));
  // One past last_hex is the first hex number that is refused; a null unit has its own code for
  // push and for pop.
  EXPECT_EQ(1917, kvtest::fatal_code_of([&] { push_unit_destination(u, space_map.last_hex + 1); }));
  EXPECT_EQ(1916, kvtest::fatal_code_of([] { pop_unit_destination(nullptr); }));
}

TEST_F(Moves, HistoryRotates) {
  unit* u = ship_at(0, 3, at(10, 10));
  for (int i = 0; i < 8; ++i) u->ai_history[i] = 100 + i;
  // The history turns left by one slot: 100 leaves slot 0 and reappears in slot 7, so no entry is
  // lost.
  EXPECT_EQ(1, shift_unit_history(u));
  EXPECT_EQ((std::vector<int>{101, 102, 103, 104, 105, 106, 107, 100}),
            std::vector<int>(u->ai_history, u->ai_history + 8));
  // A unit that is on no hex may not have its history shifted; this is fatal.
  u->hex = -1;
  EXPECT_EQ(1074, kvtest::fatal_code_of([&] { shift_unit_history(u); }));
}

// ---- Unit list order --------------------------------------------------------------------

class UnitOrder : public AiWorld {
 protected:
  // Records of ships of the classes linked in this order, named A, B, ...
  // (only the list and the types matter here).
  unit* list_of(const std::vector<int>& classes, int ground = 0) {
    // Sized once before linking, because next_of_owner points into the vector and growth would
    // move the records. A second call replaces the records of the first list, so only the latest
    // list is valid.
    records_.assign(classes.size(), unit{});
    for (size_t i = 0; i < classes.size(); ++i) {
      unit_type t = ship(2, classes[i]);
      t.ground = ground;
      records_[i].magic = UNIT_MAGIC;
      records_[i].type = &unit_types[add_type(t)];
      records_[i].next_of_owner = i + 1 < classes.size() ? &records_[i + 1] : nullptr;
    }
    return records_.empty() ? nullptr : &records_[0];
  }
  std::string names(const unit* head) const {
    std::string s;
    // The letter comes from the record's index in records_, not its place in the list, so it still
    // names the same unit after a reorder.
    for (const unit* u = head; u != nullptr; u = u->next_of_owner) s += static_cast<char>('A' + (u - records_.data()));
    return s;
  }
  std::vector<unit> records_;
};

TEST_F(UnitOrder, ToTheBackAndToTheFront) {
  // Moves to the back append behind the original last unit in order: A and C of 10, 5, 10, 7 give
  // BDAC. If the last unit matches, it stays and the earlier ones line up behind it, hence BCA.
  // Moves to the front put each match at the head in turn, which reverses them: C and then D go
  // ahead of A, giving DCABE.
  struct Case {
    std::vector<int> classes;
    bool front;
    int cls;
    std::string want;
  } cases[] = {
      {{10, 5, 10, 7}, false, 10, "BDAC"}, {{10, 5, 10}, false, 10, "BCA"},
      {{13, 5, 13, 13, 7}, true, 13, "DCABE"}, {{5, 13}, true, 13, "BA"},
      {{5, 7, 3}, false, 10, "ABC"},        {{5, 7, 3}, true, 10, "ABC"},
      {{10}, false, 10, "A"},               {{10}, true, 10, "A"},
  };
  for (const Case& c : cases) {
    unit* head = list_of(c.classes);
    head = c.front ? move_units_of_class_to_front(head, c.cls, 0) : move_units_of_class_to_back(head, c.cls, 0);
    EXPECT_EQ(c.want, names(head));
  }
  EXPECT_EQ(nullptr, move_units_of_class_to_back(nullptr, 10, 0));
  EXPECT_EQ(nullptr, move_units_of_class_to_front(nullptr, 10, 0));
}

TEST_F(UnitOrder, TheGroundFlagIsPartOfTheClass) {
  unit* head = list_of({10, 5});
  // The units have ground 0 and the move asks for ground 1, so nothing matches and the order
  // stays.
  EXPECT_EQ("AB", names(move_units_of_class_to_back(head, 10, 1)));
  head = list_of({5, 10}, 1);
  EXPECT_EQ("BA", names(move_units_of_class_to_front(head, 10, 1)));
}

// Several moves at once give the list the single moves give one after
// another, whatever the classes' places (leading runs, a matching last unit,
// classes without units) and whatever the moves (the turns' own orders, and
// moves in any order or named twice).
TEST(UnitOrderMoves, SeveralMovesGiveWhatTheSingleMovesGive) {
  constexpr int kClasses[] = {3, 4, 9, 11, 23, 24, 25, 26, 27, 28};
  std::vector<unit_type> types;
  for (int ground = 0; ground < 2; ++ground)
    for (int cls : kClasses) {
      unit_type t{};
      t.unit_class = cls;
      t.ground = ground;
      types.push_back(t);
    }
  // Order matters: each move to the front goes ahead of the earlier ones, and each move to the
  // back goes behind them. The ground units end up as 23, 28, 24, 26, 25, 27, then the rest, then
  // 4, 11, 9, 3.
  const std::vector<unit_class_move> ground_turn = {{27, 1, true}, {25, 1, true}, {26, 1, true}, {24, 1, true},
                                                    {28, 1, true}, {23, 1, true}, {4, 1, false},  {11, 1, false},
                                                    {9, 1, false}, {3, 1, false}};
  // With a fixed seed the generator yields the same numbers on each run, so the round number in a
  // failure message is enough to find the case again.
  std::mt19937 draw(7);
  auto pick = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 13, so the empty list is covered too.
    const int length = pick(14);
    std::vector<unit> a(static_cast<size_t>(length)), b(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) {
      // Few kinds per list, so that runs and matching ends are common.
      const unit_type* t = &types[static_cast<size_t>(pick(3) == 0 ? pick(20) : 10 + round % 5 + pick(3))];
      // Unit i has the same type in both lists, so the two results can be compared by index.
      a[i].type = b[i].type = t;
      a[i].next_of_owner = i + 1 < length ? &a[i + 1] : nullptr;
      b[i].next_of_owner = i + 1 < length ? &b[i + 1] : nullptr;
    }
    std::vector<unit_class_move> moves = ground_turn;
    // Even rounds use the ground turn's moves; odd rounds draw one to six moves, which may repeat
    // or contradict each other.
    if (round % 2 == 1) {
      moves.clear();
      for (int k = pick(6); k >= 0; --k) moves.push_back({kClasses[pick(10)], pick(2), pick(2) == 0});
    }
    unit* head_a = length > 0 ? &a[0] : nullptr;
    unit* head_b = length > 0 ? &b[0] : nullptr;
    head_a = move_units_of_classes(head_a, moves.data(), static_cast<int>(moves.size()));
    // The reference result: the same moves one at a time, in the same order.
    for (const unit_class_move& m : moves)
      head_b = m.to_front ? move_units_of_class_to_front(head_b, m.unit_class, m.ground)
                          : move_units_of_class_to_back(head_b, m.unit_class, m.ground);
    std::vector<long> order_a, order_b;
    // The size limit ends the walk one entry past the number of units, so a list linked into a
    // ring fails the comparison instead of looping forever.
    for (const unit* u = head_a; u != nullptr && order_a.size() <= a.size(); u = u->next_of_owner)
      order_a.push_back(u - a.data());
    for (const unit* u = head_b; u != nullptr && order_b.size() <= b.size(); u = u->next_of_owner)
      order_b.push_back(u - b.data());
    ASSERT_EQ(order_b, order_a) << "round " << round;
  }
}

// A list ordered again and again, as a computer player's list is before each
// of its ground turns, between units entering and leaving it and changing
// their design: every order is the single moves' one.
TEST(UnitOrderMoves, AListOrderedAgainAfterChangesGetsWhatTheSingleMovesGive) {
  std::vector<unit_type> types;
  // Classes 1 and 2 appear in none of the moves, so their units gather between the front and back
  // groups.
  for (int cls : {3, 4, 9, 11, 23, 24, 25, 26, 27, 28, 1, 2}) {
    unit_type t{};
    t.unit_class = cls;
    t.ground = 1;
    types.push_back(t);
  }
  const std::vector<unit_class_move> moves = {{27, 1, true}, {25, 1, true}, {26, 1, true}, {24, 1, true},
                                              {28, 1, true}, {23, 1, true}, {4, 1, false},  {11, 1, false},
                                              {9, 1, false}, {3, 1, false}};
  constexpr int kUnits = 60;
  std::vector<unit> a(kUnits), b(kUnits);
  std::mt19937 draw(11);
  auto pick = [&](int n) { return static_cast<int>(draw() % static_cast<unsigned>(n)); };
  for (int i = 0; i < kUnits; ++i) {
    a[i].type = b[i].type = &types[static_cast<size_t>(pick(static_cast<int>(types.size())))];
    a[i].next_of_owner = i + 1 < kUnits ? &a[i + 1] : nullptr;
    b[i].next_of_owner = i + 1 < kUnits ? &b[i + 1] : nullptr;
  }
  unit* head_a = &a[0];
  unit* head_b = &b[0];
  auto order = [](const unit* head, const std::vector<unit>& v) {
    std::vector<long> o;
    // Stops at one entry too many, so that a ring in the links shows up as a wrong length.
    for (const unit* u = head; u != nullptr && o.size() <= v.size(); u = u->next_of_owner) o.push_back(u - v.data());
    return o;
  };
  for (int round = 0; round < 200; ++round) {
    head_a = move_units_of_classes(head_a, moves.data(), static_cast<int>(moves.size()));
    for (const unit_class_move& m : moves)
      head_b = m.to_front ? move_units_of_class_to_front(head_b, m.unit_class, m.ground)
                          : move_units_of_class_to_back(head_b, m.unit_class, m.ground);
    const std::vector<long> ordered = order(head_a, a);
    ASSERT_EQ(order(head_b, b), ordered) << "round " << round;
    // Two lists that both lost the same unit would still compare equal, so the length is checked
    // as well.
    ASSERT_EQ(static_cast<size_t>(kUnits), ordered.size());
    if (round % 4 == 0) continue;  // ordered again unchanged
    // The same change in both lists: a unit changes design, or the unit at a
    // drawn place moves to the head.
    const size_t at = static_cast<size_t>(pick(kUnits));
    // The record index holds for both lists, since their orders have just been found equal.
    const long picked = ordered[at];
    // Of every four rounds, one changes nothing, one changes a design and two move a unit to the
    // head.
    if (round % 4 == 1) {
      a[static_cast<size_t>(picked)].type = b[static_cast<size_t>(picked)].type =
          &types[static_cast<size_t>(pick(static_cast<int>(types.size())))];
    } else if (at > 0) {
      // Place 0 is left out because that unit is already the head and has no unit before it. The
      // pairs hold pointers to the heads, so the change reaches head_a and head_b themselves.
      for (auto [head, v] : {std::pair<unit**, std::vector<unit>*>{&head_a, &a}, {&head_b, &b}}) {
        unit* u = &(*v)[static_cast<size_t>(picked)];
        unit* before = &(*v)[static_cast<size_t>(ordered[at - 1])];
        // The gap is closed first, while u still knows its successor; the next line overwrites
        // that link.
        before->next_of_owner = u->next_of_owner;
        u->next_of_owner = *head;
        *head = u;
      }
    }
  }
}

TEST_F(UnitOrder, WeakMarks) {
  unit* u1 = ship_at(1, 3, 30);
  unit* u2 = ship_at(1, 3, 31);
  unit* u3 = ship_at(1, 3, 32);
  unit* dead = ship_at(1, 3, 33);
  // The limit lies between these two: an effective strength of 5 is marked weak and 6 is not.
  u1->lost_steps = 5;  // effective strength 5
  u2->lost_steps = 4;  // 6
  dead->lost_steps = 8;
  u3->set(UNIT_WEAK, true);
  unit* gone = dead;
  // The unit leaves the map and its player's list before its record is released, so neither keeps
  // a link to it. The pointer in gone stays in the first list, where mark_weak_units must pass
  // over it despite the heavy losses.
  unlink_unit_from_map(dead);
  unlink_unit_from_player(dead);
  release_unit_record(dead);
  unit* a[3] = {u1, u2, gone};
  // Room for more than the one entry, because the function writes into this array when its count
  // is 0.
  unit* b[4] = {u3};
  int b_count = 1;
  mark_weak_units(a, 3, b, &b_count);
  EXPECT_TRUE(u1->has(UNIT_WEAK));
  EXPECT_FALSE(u2->has(UNIT_WEAK));
  // u3 was marked beforehand and stands in the second list, whose units lose their mark.
  EXPECT_FALSE(u3->has(UNIT_WEAK));
  EXPECT_FALSE(gone->has(UNIT_WEAK));
  EXPECT_EQ(1, b_count);
  // An empty second list becomes a copy of the first, every mark cleared.
  b_count = 0;
  unit* a2[2] = {u1, u2};
  mark_weak_units(a2, 2, b, &b_count);
  EXPECT_EQ(2, b_count);
  EXPECT_EQ(u1, b[0]);
  EXPECT_EQ(u2, b[1]);
  // u1 still has strength 5, yet filling the second list clears its mark instead of judging it
  // again.
  EXPECT_FALSE(u1->has(UNIT_WEAK));
  // An empty first list changes nothing.
  u2->set(UNIT_WEAK, true);
  mark_weak_units(a2, 0, b, &b_count);
  // u2 is also in the second list, but with no first list even the clearing there is left out.
  EXPECT_TRUE(u2->has(UNIT_WEAK));
}

}  // namespace
