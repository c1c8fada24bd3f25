#include "base/game_text.h"
#include "tools/builder/maps/maps.h"
#include "world/scenarios.h"

namespace mkdata {

// The game's own scenario table names the folders and the two races.
std::vector<BattleSides> battle_sides() {
  select_game_text(0);
  build_scenario_table();
  std::vector<BattleSides> out;
  for (int i = 0; i < scenario_count; ++i) {
    const scenario_info& s = scenario_table[i];
    out.push_back({s.map_folder, s.first_race, s.second_race});
  }
  return out;
}

}  // namespace mkdata
