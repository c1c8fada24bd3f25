// The seven-race random war of computer players on a huge map that the
// headless test and the game-turn benchmark both play. Header only, so that
// the benchmarks use it without the test libraries.
#pragma once

#include "base/game_state.h"
#include "world/bldscen.h"
#include "world/city_names.h"
#include "world/map.h"
#include "world/random_war.h"

namespace kvtest {

// Builds the war on the map folder from the current random seed and leaves
// it as the war setup leaves a war without human players.
inline void start_computer_war(const char* folder) {
  war_setup_record& w = game_state.war_setup;
  for (int r = 0; r < NUM_RACES; ++r) {
    w.race_present[r] = 1;
    w.race_present2[r] = 0;
    w.human[r] = 0;
    w.RP[r] = 2;
  }
  w.density = 5;
  w.expansion = 0;
  w.genocide = 0;
  w.random_ai_players = 0;
  start_custom_war(folder);
  make_random_war();
  assign_city_names(0);
  game_state.option_bits2 |= OPT2_NO_HUMAN;
  game_state.option_bits &= ~OPT_HIDE_AI_MOVES;
}

}  // namespace kvtest
