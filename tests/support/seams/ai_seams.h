// What the computer players' steps ask of each other, seen from the tests: a
// link-time seam (tests/CMakeLists.txt) puts these wrappers in front of the
// class purchase on a planet, the two target filters that scan for a target,
// the ground class dispatch's hand-overs and the warship blocks' attacks.
#pragma once
#include <cstdint>
#include <functional>

struct map_record;
struct unit;
struct unit_type;

// A class purchase as asked for.
struct class_purchase_call {
  int race;
  map_record* planet;
  int have, want, unit_class;
  int32_t budget;
};
// A spy that returns true takes the call over (nothing is bought); an empty
// function removes the spy.
void set_class_purchase_spy(std::function<bool(const class_purchase_call&)> spy);

// A scan of a target filter: a class search (distance, class or -1) or a
// weak-unit search (distance, strength limit).
struct ai_target_scan {
  enum kind_t { CLASS, WEAK } kind;
  int distance;
  int value;
};
void set_target_scan_observer(std::function<void(const ai_target_scan&)> observer);

// Every unit that the ground class dispatch hands on to the class tactics:
// 'F' fire support, 'A' air, 'D' destination and attack.
void set_ground_handover_observer(std::function<void(char, const unit*)> observer);

// Every attack the warship blocks made or tried, after it: the attacker's
// type and the target's (null when the target did not survive).
struct ai_warship_attack_info {
  const unit_type* attacker = nullptr;
  const unit_type* target = nullptr;
};
void set_warship_attack_observer(std::function<void(const ai_warship_attack_info&)> observer);
