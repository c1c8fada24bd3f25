// Whole decisions of computer units, played twice from one seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/tactics/ai_attack.h"
#include "ai/tactics/ai_moves.h"
#include "base/random.h"
#include "rules/combat.h"
#include "tests/ai/ai_fixture.h"
#include "tests/support/ai_decision.h"

namespace {

// Plays a small three-sided space war through kvtest::decide_space_unit and carries out each
// decision, as an attack, a move or a stay, then compares two plays of one seed by their logs,
// draw counts and random checksums. Each play rebuilds the world and seeds the generator after
// placing the fleet, just before the first decision. Any dependence on something left over from
// the first play would show as a difference.
class Decisions : public aitest::BigSpace {
 protected:
  struct Outcome {
    std::vector<std::string> log;
    int32_t draws = 0;
    uint32_t checksum = 0;
  };

  // Three computer races at war on the 40 x 30 map, each unit deciding and
  // acting in turn for three rounds.
  Outcome play(uint32_t seed) {
    fresh();
    space(40, 30, at(1, 1), at(38, 28));
    for (int race : {0, 1, 2}) computer(race);
    game_state.option_bits2 |= OPT2_NO_HUMAN;
    std::vector<unit*> fleet;
    const int classes[] = {0, 3, 6, 10, 17, 24};
    for (int i = 0; i < 6; ++i) {
      for (int race : {0, 1, 2}) {
        unit_type t = ship(race, classes[i]);
        t.range = 1 + i % 3;
        t.movement = 3;
        t.ray_attack = 4 + i;
        t.missile_attack = 2 + race;
        t.ray_defence = t.missile_defence = 3;
        // Races 0 and 1 face each other in columns 12 and 20 on rows 8 to 18, and race 2 stands
        // between them in column 16 from row 20 down.
        const int col = race == 0 ? 12 : race == 1 ? 20 : 16;
        const int row = race == 2 ? 20 + i : 8 + 2 * i;
        fleet.push_back(put(space_map, at(col, row), t));
      }
    }
    random_seed(seed);
    Outcome o;
    std::vector<unit*> candidates;
    std::vector<int32_t> hexes;
    for (int round = 0; round < 3; ++round) {
      for (unit* u : fleet) {
        if (!u->live()) continue;
        // The turn passes to the unit's race before pick(), because a unit whose race is not to
        // move cannot be selected.
        space_map.turn_index = race_slot[u->type->race];
        u->set(UNIT_MOVED, false);
        u->movement_used = 0;
        pick(u);
        const kvtest::space_decision d = kvtest::decide_space_unit(u, candidates, hexes);
        if (d.target != nullptr) {
          combat_result r{};
          // The id is kept before the attack, which may destroy the target.
          const int id = d.target->id;
          o.log.push_back("attack " + std::to_string(u->id) + " " + std::to_string(id) + " " +
                          std::to_string(ai_attack_unit(u, d.target, 0, &r)));
        } else if (d.hex >= 0) {
          ai_move_unit_checked(u, d.hex, "ai", 1);
          // Logs the hex the unit really reached, which may differ from the one decided on.
          o.log.push_back("move " + std::to_string(u->id) + " " + std::to_string(u->hex));
        } else {
          o.log.push_back("stay " + std::to_string(u->id));
        }
      }
    }
    o.draws = random_draws;
    o.checksum = random_checksum;
    return o;
  }
};

TEST_F(Decisions, OneSeedGivesTheSameDecisionsTwice) {
  const Outcome a = play(2024);
  const Outcome b = play(2024);
  EXPECT_EQ(a.log, b.log);
  EXPECT_EQ(a.draws, b.draws);
  EXPECT_EQ(a.checksum, b.checksum);
  // Two empty plays would also be equal, so this and the counts below make sure that chances were
  // drawn and that units both fought and moved.
  EXPECT_GT(a.draws, 0);
  int attacks = 0, moves = 0;
  for (const std::string& line : a.log) {
    attacks += line.rfind("attack", 0) == 0;
    moves += line.rfind("move", 0) == 0;
  }
  EXPECT_GT(attacks, 0);
  EXPECT_GT(moves, 0);
}

}  // namespace
