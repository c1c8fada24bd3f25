/*
 * Stands between the computer players' steps and their callers and tells a test what passes. With
 * the linker's wrap option a call to a wrapped function lands in its __wrap_ symbol, while __real_
 * reaches the function itself; the asm labels tie readable names to both. The wrappers report to a
 * global observer, if one is set, and hand the call on with the same arguments. Only the purchase
 * spy can hold a call back, and only the warship wrappers report after the real step, because they
 * tell its outcome.
 */
#include "tests/support/seams/ai_seams.h"

#include "ai/space/ai_space_units.h"
#include "world/unit.h"

// The wrapped game functions (the linker's names for them).
void real_class_purchase(int race, map_record* planet, int have, int want, int unit_class, int32_t* budget) __asm__(
    "__real__Z27ai_purchase_class_on_planetiP10map_recordiiiPi");
// The mangled names spell out the parameter types: iP10map_recordiiiPi is int, map_record*, three
// ints and int*. When a wrapped function's signature changes, both of its labels must change too.
void wrap_class_purchase(int race, map_record* planet, int have, int want, int unit_class, int32_t* budget) __asm__(
    "__wrap__Z27ai_purchase_class_on_planetiP10map_recordiiiPi");
int real_find_target_of_class(unit* u, int r, int target_class, unit* const* candidates, int count, int* out)
    __asm__("__real__Z23ai_find_target_of_classP4unitiiPKS0_iPi");
int wrap_find_target_of_class(unit* u, int r, int target_class, unit* const* candidates, int count, int* out)
    __asm__("__wrap__Z23ai_find_target_of_classP4unitiiPKS0_iPi");
int real_any_target_in_range(unit* u, int r, int s, unit* const* candidates, int count, int* out) __asm__(
    "__real__Z22ai_any_target_in_rangeP4unitiiPKS0_iPi");
int wrap_any_target_in_range(unit* u, int r, int s, unit* const* candidates, int count, int* out) __asm__(
    "__wrap__Z22ai_any_target_in_rangeP4unitiiPKS0_iPi");
void real_fire_support_steps(int race, unit* u) __asm__("__real__Z28ai_ground_fire_support_stepsiP4unit");
void wrap_fire_support_steps(int race, unit* u) __asm__("__wrap__Z28ai_ground_fire_support_stepsiP4unit");
void real_air_steps(int race, unit* u) __asm__("__real__Z19ai_ground_air_stepsiP4unit");
void wrap_air_steps(int race, unit* u) __asm__("__wrap__Z19ai_ground_air_stepsiP4unit");
void real_destination_steps(int race, unit* u) __asm__("__real__Z27ai_ground_destination_stepsiP4unit");
void wrap_destination_steps(int race, unit* u) __asm__("__wrap__Z27ai_ground_destination_stepsiP4unit");
// These names lie in the scope ai_warship, yet the declarations pass no object: that fits only
// functions called without one.
int real_attack_from_here(unit* u, int j) __asm__("__real__ZN10ai_warship16attack_from_hereEP4uniti");
int wrap_attack_from_here(unit* u, int j) __asm__("__wrap__ZN10ai_warship16attack_from_hereEP4uniti");
int real_move_and_attack(unit* u, int hex, int j) __asm__("__real__ZN10ai_warship15move_and_attackEP4unitii");
int wrap_move_and_attack(unit* u, int hex, int j) __asm__("__wrap__ZN10ai_warship15move_and_attackEP4unitii");
int real_attack_target(unit* u, unit* target) __asm__("__real__ZN10ai_warship13attack_targetEP4unitS1_");
int wrap_attack_target(unit* u, unit* target) __asm__("__wrap__ZN10ai_warship13attack_targetEP4unitS1_");

namespace {

// All four start empty, which makes the wrappers plain pass-throughs. They outlive a test, so one
// that captures locals must be unset before those locals go.
std::function<bool(const class_purchase_call&)> g_class_purchase_spy;
std::function<void(const ai_target_scan&)> g_scan_observer;
std::function<void(char, const unit*)> g_handover_observer;
std::function<void(const ai_warship_attack_info&)> g_attack_observer;

void tell_scan(ai_target_scan::kind_t kind, int distance, int value) {
  if (g_scan_observer) g_scan_observer({kind, distance, value});
}

void tell_handover(char what, const unit* u) {
  if (g_handover_observer) g_handover_observer(what, u);
}

// The attacker's type while the unit is alive.
const unit_type* type_of(unit* u) { return ai_unit_handle::of(u).alive() ? u->type : nullptr; }

// Tells of an attack the step made; the target's type while it is alive.
int tell_attack(int made, const unit_type* attacker, const ai_unit_handle& target) {
  // A step that returns 0 made no attack and is not told. The handle is asked before the target is
  // touched, because the attack may have destroyed it. made is returned unchanged, so the caller
  // sees just what the real step answered.
  if (made && g_attack_observer) g_attack_observer({attacker, target.alive() ? target.u->type : nullptr});
  return made;
}

}  // namespace

void wrap_class_purchase(int race, map_record* planet, int have, int want, int unit_class, int32_t* budget) {
  // The spy receives the budget's value, not the pointer, so it cannot spend from it; when it
  // returns true the caller's budget stays as it was.
  if (g_class_purchase_spy && g_class_purchase_spy({race, planet, have, want, unit_class, *budget})) return;
  real_class_purchase(race, planet, have, want, unit_class, budget);
}

int wrap_find_target_of_class(unit* u, int r, int target_class, unit* const* candidates, int count, int* out) {
  // Told before the search, so a scan that finds nothing is reported as well.
  tell_scan(ai_target_scan::CLASS, r, target_class);
  return real_find_target_of_class(u, r, target_class, candidates, count, out);
}

int wrap_any_target_in_range(unit* u, int r, int s, unit* const* candidates, int count, int* out) {
  tell_scan(ai_target_scan::WEAK, r, s);
  return real_any_target_in_range(u, r, s, candidates, count, out);
}

void wrap_fire_support_steps(int race, unit* u) {
  // Told before the steps run, while the unit is still as the dispatch handed it over; the steps
  // may move or lose it.
  tell_handover('F', u);
  real_fire_support_steps(race, u);
}

void wrap_air_steps(int race, unit* u) {
  tell_handover('A', u);
  real_air_steps(race, u);
}

void wrap_destination_steps(int race, unit* u) {
  tell_handover('D', u);
  real_destination_steps(race, u);
}

// The attack steps tell of the target the space turn's work holds after
// them (the step's choice).
int wrap_attack_from_here(unit* u, int j) {
  // Taken before the step, since the attacker may be lost in its own attack and u could then no
  // longer be read.
  const unit_type* attacker = type_of(u);
  const int made = real_attack_from_here(u, j);
  // The target is read only now because the step itself chooses it; before the call the state
  // could still hold an earlier one.
  return tell_attack(made, attacker, ai_space_state().target);
}

int wrap_move_and_attack(unit* u, int hex, int j) {
  const unit_type* attacker = type_of(u);
  const int made = real_move_and_attack(u, hex, j);
  return tell_attack(made, attacker, ai_space_state().target);
}

int wrap_attack_target(unit* u, unit* target) {
  const unit_type* attacker = type_of(u);
  // Here the caller names the target, so its handle is made before the attack. Afterwards the bare
  // pointer could not tell whether the unit survived.
  const ai_unit_handle t = ai_unit_handle::of(target);
  return tell_attack(real_attack_target(u, target), attacker, t);
}

// The new function replaces the old one, here and in the setters below; there is no chain of
// observers.
void set_class_purchase_spy(std::function<bool(const class_purchase_call&)> spy) {
  g_class_purchase_spy = std::move(spy);
}

void set_target_scan_observer(std::function<void(const ai_target_scan&)> observer) {
  g_scan_observer = std::move(observer);
}

void set_ground_handover_observer(std::function<void(char, const unit*)> observer) {
  g_handover_observer = std::move(observer);
}

void set_warship_attack_observer(std::function<void(const ai_warship_attack_info&)> observer) {
  g_attack_observer = std::move(observer);
}
