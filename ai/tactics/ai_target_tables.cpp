// The target programs and plans of the computer players and their checks.
#include "ai/tactics/ai_target_tables.h"

#include <initializer_list>

#include "base/exception.h"
#include "world/unit_types.h"

// Builds the two tables of target-choosing steps, one for space classes and one for ground
// classes, and checks their contents. A class number maps to a group, and the race (0 to 6) and
// group together index one ordered list of steps. Small builder functions and shared step
// constants make up those lists. Each table is built once, at the first call of its accessor, and
// handed out as a const reference. The check walks every race and group and reports a bad step
// through exception_hint, with the entry's name and the step's number.
int space_program_group(int cls) {
  if (cls >= 0 && cls <= 2) return 0;
  if ((cls >= 3 && cls <= 5) || cls == 17) return 1;
  if (cls == 6 || cls == 7) return 2;
  if (cls == 10 || cls == 11) return 3;
  if (cls == 13 || cls == 14) return 4;
  if (cls == 15) return 5;
  return -1;
}

// The result is the second index into the ground plans, so the numbers must match the column order
// there and in kGroundGroupNames. Classes 3, 4 and 11 share column 3, for example. A class without
// a plan, such as 9, gives -1, which must be ruled out before indexing.
int ground_plan_group(int cls) {
  switch (cls) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: case 4: case 11: return 3;
    case 5: case 8: return 4;
    case 6: return 5;
    case 25: case 26: return 6;
    case 27: return 7;
    case 30: return 8;
    default: return -1;
  }
}

namespace {

// ---- Space programs: the steps in the order they run.
space_step L(std::initializer_list<int> classes) { return {space_op::classes, classes}; }
// The five constants carry no classes, because check_program accepts a class list only on a
// classes step.
const space_step P{space_op::priority_scan, {}};
const space_step G{space_op::gated_finish_off, {}};
const space_step F{space_op::finish_off, {}};
const space_step A{space_op::ammunition_gate, {}};
const space_step N{space_op::no_target, {}};

space_program_tables make_space_programs() {
  // An empty program has no steps and passes the check; it fills the cells of groups for which a
  // race has no list of its own.
  const space_program none{};
  const space_program cruiser{L({25, 8, 9, 10, 11, 22})};
  const space_program destroyer_a{L({8, 9, 25, 0, 1, 2, 12, 15})};
  const space_program destroyer_b{L({25, 8, 9, 0, 1, 2, 12, 15})};
  const space_program recon{N};
  // Each row of programs is a race and each column a group from space_program_group. Race 0 is the
  // only one with a list in the last column, and races 0 and 4 have none for groups 0 and 3.
  space_program_tables t{
      .transport_pass = {L({8, 9})},
      .programs =
          {
              {none, cruiser, destroyer_a, none, recon, {L({13, 14, 8, 9, 25}), L({25, 8, 9, 10, 11, 22})}},
              {{L({12}), P, L({11, 10, 22})}, cruiser, destroyer_a, {A, L({12, 11, 10, 22, 8, 9, 25}), G}, recon,
               none},
              {{L({12, 11, 10, 22, 25}), P}, cruiser, destroyer_b, {A, L({12, 10, 11, 22, 25}), G}, recon, none},
              {{L({12, 10, 11, 22}), P}, {L({8, 9, 25, 10, 11, 22})}, destroyer_b, {A, L({12, 22, 10, 11}), F}, recon,
               none},
              {none, cruiser, destroyer_a, none, recon, none},
              {{L({12}), P, L({10, 11, 22})}, cruiser, destroyer_a, {A, L({12, 11, 10, 22}), G}, recon, none},
              {{L({12, 10, 11, 22}), P}, cruiser, destroyer_a, {A, L({12, 10, 11, 22}), G}, recon, none},
          },
      .common = {},
  };
  // The three common lists differ only in where 25 stands relative to 8 and 9 in the first step:
  // before both, between them, or after both.
  const space_program common_a{L({12, 26, 25, 8, 9, 15}), G, L({10, 11, 22, 16})};
  const space_program common_b{L({12, 26, 8, 25, 9, 15}), G, L({10, 11, 22, 16})};
  const space_program common_c{L({12, 26, 8, 9, 25, 15}), G, L({10, 11, 22, 16})};
  // Indexed by race: races 0 and 4 get no common list, 1 and 2 share the first, 3 has the second,
  // and 5 and 6 share the third.
  const space_program common[7] = {none, common_a, common_a, common_b, none, common_c, common_c};
  for (int r = 0; r < 7; ++r) t.common[r] = common[r];
  return t;
}

// ---- Ground plans.
constexpr int I = kAnyInstallation;
// Short names that keep the table rows readable. Steps built without a bound get
// plan_bound::range.
constexpr plan_bound H = plan_bound::half_range, T = plan_bound::full_range;
plan_step weak() { return {plan_op::weak, 0.0, plan_bound::range, {}}; }
plan_step single(int cls, plan_bound b = plan_bound::range) { return {plan_op::single, 0.0, b, {cls}}; }
// Plain class numbers in the list become entries with chance 0.0; a pair such as {0.25, 22} gives
// that one entry its own chance, separate from the chance of the step.
plan_step sweep(std::initializer_list<plan_entry> e) { return {plan_op::sweep, 0.0, plan_bound::range, e}; }
plan_step sweep(plan_bound b, std::initializer_list<plan_entry> e) { return {plan_op::sweep, 0.0, b, e}; }
// Takes the step by value, so the chance is set on a copy: drawn(0.5, single(19)) is the single
// step for 19 with chance 0.5 in place of 0.0.
plan_step drawn(double chance, plan_step s) {
  s.chance = chance;
  return s;
}

// Rows are races and columns are the groups of ground_plan_group. The order of steps, and of
// entries within a sweep, is data: moving one changes the plan even though the check still passes.
ground_plan_tables make_ground_plans() {
  // Shared by column 1 of all races but 4 and 6, and also by the last column of race 3. An edit
  // here changes all of those cells.
  const ground_plan hunter{sweep({0, 1, 2, 3, 11, 9, 5, 6, 8})};
  const ground_plan skimmer{sweep(T, {I})};
  return {
      .plans =
          {
              {{sweep({0, 2, 1, 3, 9})},
               hunter,
               {sweep({5, 6, 8, 9, 2, I, 1, 0})},
               {sweep({3, 11, 4, 2, 6, 5, 22, I, 0, 1})},
               {sweep({3, 11, 4, 9, 5, 6, 2, 1, 0, 22, I})},
               {sweep({3, 11, 4, 5, 6, 8, 9, 2, 1, 0, 22, I})},
               {sweep({21, 22, 25, 26, 19, 28, 27, 24, 23}), sweep({5, 6, 8}), single(I)},
               {single(3), weak(), sweep({21, 22, 0, 19, 2, 1, 9, I})},
               {sweep(T, {22, I})}},
              {{sweep({0, 2, 1, 3, 9})},
               hunter,
               {sweep({5, 6, 8, 9, 2, 22, I, 1, 0})},
               {single(3), sweep({11, 4, 2, 6, 5, 22, I, 0, 1})},
               {sweep({3, 11, 4, 9, 5, 6, 2, 1, 0, 22, I})},
               {sweep({3, 11, 4, 5, 6, 8, 9, 2, 1, 0, I})},
               {single(18), single(21, H), sweep({26, 25, 27, 21, 28, 22, 24, 23}), sweep({5, 6, 8, I})},
               {single(21, H), single(3, H), weak(), sweep({2, 21, 22, 0, 18, 1, 9, I})},
               skimmer},
              {{sweep({0, 2, 1, 3, 9})},
               hunter,
               {sweep({5, 6, 8, 9, 2, 22, I, 1, 0})},
               {single(3), sweep({11, 4, 2, 6, 5, 22, I, 0, 1})},
               {sweep({3, 11, 4, 9, 5, 6, 2, 1, 0, 22, I})},
               {single(3), sweep({11, 4, 5, 6, 8, 9, 2, 1, 0, 22, I})},
               {drawn(0.5, single(19)), sweep({21, 26, 25, 22, 28, 27, 19, 24, 23}), sweep({5, 6, 8, I})},
               {single(3), weak(), sweep({21, 0, 22, 2, 1, 19, 9, I})},
               skimmer},
              {{sweep({0, 2, 1, 3, 9, 22})},
               hunter,
               {sweep({5, 6, 8, 9, 2, 22, I, 1, 0})},
               {sweep({3, 11, 4, 2, 6, 5, 22, I, 0, 1})},
               {sweep({3, 11, 4, 9, 5, 6, 2, 1, 0, I})},
               {sweep({3, 11, 4, 5, 6, 8, 9, 2, 1, 0, I})},
               {sweep({25, 26, 28, 22, 21, 18, 3, 27, 24, 23}), sweep({5, 6, 8})},
               {single(3), weak(), sweep({22, 21, 9, 0, 18, 2, 1, I})},
               hunter},
              {{sweep({3, 0, 2, 1, 9, 22})},
               {sweep({3, 0, 1, 2, 11, 9, 5, 6, 8})},
               {sweep({5, 6, 8, 9, 2, 22, I, 1, 0})},
               {single(3), single(11), single(4), sweep({2, 6, 5, 22, I, 0, 1})},
               {single(3), single(11), single(4), single(9), sweep({5, 6, 2, 1, 0, 22, I})},
               {single(3), single(11), single(4), sweep({5, 6, 8, 9, 2, 1, 0, 22, I})},
               {sweep({25, 26, 22, 21, 28, 27, I, 24, 23}), sweep({5, 6, 8})},
               {single(3), drawn(0.45, weak()), sweep({0, 21, 22, I, 2, 1, 9})},
               skimmer},
              {{sweep({0, 2, 1, 3, 9, 22})},
               hunter,
               {sweep({5, 6, 8, 9, 2, 22, I, 1, 0})},
               {single(3), sweep({11, 4, 2, 6, 5, 22, I, 0, 1})},
               {sweep({3, 11, 4, 9, 5, 6, 2, 1, 0, I})},
               {sweep({3, 11, 4, 5, 6, 8, 9, 2, 1, 0, 22, I})},
               {single(14), single(15), single(16), single(17), sweep({21, 25, 26, 22, 28, 27, 24, 23}),
                sweep({5, 6, 8, I})},
               {single(3), single(21, H), weak(), sweep({21, 14, 15, 16, 17, 0, 2, 1, 9, 22, I})},
               skimmer},
              {{sweep({{0.1, 21}, {0.25, 22}, 0, 2, 1, 3, 9})},
               {sweep({{0.15, I}, 0, 1, 2, 3, 11, 9, 5, 6, 8})},
               {sweep({{0.1, 21}, {0.25, 22}, 5, 6, 8, 9, 2, I, 1, 0})},
               {single(3), single(11), single(4), sweep({{0.25, 22}, {0.15, I}, 2, 6, I, 5, 0, 1})},
               {single(3), single(11), single(4), sweep({{0.05, I}, 9, 5, 6, 2, 1, 0, 22, I})},
               {sweep({{0.07, 21}, 3, 11, 4, 5, 6, 22, I, 8, 9, 2, 1, 0})},
               {single(21), sweep({14, 15, 16, 17, 26, 25, 28, 27, 22, I, 24, 23}), sweep({5, 6, 8})},
               {single(3), single(21), weak(), sweep({14, 15, 16, 17, 5, 6, 22, 8, 0, 2, 1, 9, I})},
               skimmer},
          },
      .race3_closing = {single(3), single(4)},
  };
}

// ---- Checks.
constexpr int kBadProgram = 4401, kBadPlan = 4402;
// Names are indexed by group number, so they must keep the order of space_program_group. A new
// group needs a name here too, or building its entry text would read a null pointer.
const char* const kSpaceGroupNames[kSpaceProgramGroups] = {"Battleship", "Cruiser", "Destroyer",
                                                           "Missile Boat", "Recon",  "Subether Ship"};
const char* const kGroundGroupNames[kGroundPlanGroups] = {"AFV",     "Hunter",  "Assault",
                                                          "artillery", "infantry", "Heavies",
                                                          "Fighter", "Tactical Bomber", "Blood Skimmer"};

// The code also selects the heading, and any code but kBadProgram reads as a plan. Steps are
// counted from 1 in the text: index 0 of race 2's second program gives "race 2 Cruiser step 1".
void bad_entry(int code, const std::string& entry, size_t step) {
  const std::string hint = (code == kBadProgram ? "Bad target program\n" : "Bad target plan\n") + entry + " step " +
         std::to_string(step + 1);
  exception_hint(code, hint.c_str());
}

bool space_class(int cls) { return cls >= 0 && cls < kSpaceClasses; }
// Ground plans may name the any-installation marker besides real classes; space programs may not.
bool ground_target(int cls) { return cls == kAnyInstallation || (cls >= 0 && cls < kGroundClasses); }
// The upper end is excluded, so 0.0 passes and 1.0 is rejected.
bool chance(double p) { return p >= 0.0 && p < 1.0; }

void check_program(const space_program& program, const std::string& entry) {
  for (size_t i = 0; i < program.size(); ++i) {
    const space_step& s = program[i];
    // Relies on no_target being the last enumerator; an operation added after it would be reported
    // as bad until this bound moves. The tests on plan_op and plan_bound depend on their last
    // values in the same way.
    bool ok = s.op <= space_op::no_target;
    if (s.op == space_op::classes) {
      ok = ok && !s.classes.empty();
      for (int cls : s.classes) ok = ok && space_class(cls);
    } else {
      ok = ok && s.classes.empty();
    }
    // Reports only the first bad step of a program; the caller then goes on to the next entry.
    if (!ok) return bad_entry(kBadProgram, entry, i);
  }
}

void check_plan(const ground_plan& plan, const std::string& entry) {
  for (size_t i = 0; i < plan.size(); ++i) {
    const plan_step& s = plan[i];
    bool ok = s.op <= plan_op::sweep && s.bound <= plan_bound::full_range && chance(s.chance);
    if (s.op == plan_op::weak) ok = ok && s.entries.empty();
    // The size is tested before front() is read, which an empty list would not allow. A single
    // step carries its chance on the step, so its entry must have 0.0.
    if (s.op == plan_op::single) ok = ok && s.entries.size() == 1 && s.entries.front().chance == 0.0;
    if (s.op == plan_op::sweep) ok = ok && !s.entries.empty();
    for (const plan_entry& e : s.entries) ok = ok && ground_target(e.cls) && chance(e.chance);
    if (!ok) return bad_entry(kBadPlan, entry, i);
  }
}

}  // namespace

// The first call copies the step constants above, so it must not come from another file's static
// initialization, which may run before they are set up.
const space_program_tables& ai_space_programs() {
  static const space_program_tables t = make_space_programs();
  return t;
}

const ground_plan_tables& ai_ground_plans() {
  static const ground_plan_tables t = make_ground_plans();
  return t;
}

// Takes the tables as arguments, so a set other than the built-in one can be checked too. The
// outer arrays are read for exactly 7 races.
void ai_check_target_tables(const space_program_tables& programs, const ground_plan_tables& plans) {
  check_program(programs.transport_pass, "transport pass");
  for (int r = 0; r < 7; ++r) {
    const std::string race = "race " + std::to_string(r) + " ";
    for (int g = 0; g < kSpaceProgramGroups; ++g) check_program(programs.programs[r][g], race + kSpaceGroupNames[g]);
    check_program(programs.common[r], race + "common list");
    for (int g = 0; g < kGroundPlanGroups; ++g) check_plan(plans.plans[r][g], race + kGroundGroupNames[g]);
  }
  // Stands outside the race and group arrays, so the loops do not reach it.
  check_plan(plans.race3_closing, "race 3 closing");
}

void ai_check_target_tables() { ai_check_target_tables(ai_space_programs(), ai_ground_plans()); }
