/*
 * Starts a battle for each row of the scenario table, then a random war for each of forty
 * combinations of map name and expansion setting, and expects no fatal error from any. The
 * scenario and unit tables are built first because the battles depend on them. Each round frees
 * the loaded maps and resets the game state, so nothing carries over from the round before.
 */
#include <gtest/gtest.h>
#include "app/game_state.h"
#include "app/game_text.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "world/bldscen.h"
#include "world/map.h"
#include "world/scenarios.h"
#include "world/space_map_file.h"
#include "world/unit_types.h"
#include "app/pending_standins.h"
#include "world/random_war.h"
#include <string>
TEST(Scratch, StartEveryBattle) {
  kvtest::FatalTrap trap;
  platform::set_base_dir(kvtest::shared_data_dir());
  select_game_text(0);
  build_scenario_table();
  load_unit_definitions();
  build_unit_type_tables();
  for (int k = 0; k < scenario_count; ++k) {
    free_loaded_maps();
    game_state = game_state_record{};
    game_state.scenario_index = k;
    game_state.ai_rp_percent = 100;
    int code = kvtest::fatal_code_of([] { start_battle(); });
    EXPECT_EQ(0, code) << scenario_table[k].map_folder << " hint " << (kv::exception_hint_text() ? kv::exception_hint_text() : "");
  }
  for (const char* stem : {"warsmal", "warmed", "warbig", "warlg", "warhuge"})
   for (int n = 1; n <= 4; ++n)
    for (int exp = 0; exp < 2; ++exp) {
    std::string f = stem + std::to_string(n);
    free_loaded_maps();
    game_state = game_state_record{};
    // Slots 0 to 5 are marked present and slot 6 is not, while RP is 2 in all seven.
    for (int r = 0; r < 7; ++r) { game_state.war_setup.race_present[r] = r < 6; game_state.war_setup.RP[r] = 2; }
    game_state.war_setup.human[0] = 1;
    game_state.war_setup.density = 1;
    game_state.war_setup.expansion = exp;
    game_state.war_setup.random_ai_players = 0;
    int code = kvtest::fatal_code_of([&] { start_custom_war(f.c_str()); make_random_war(); });
    EXPECT_EQ(0, code) << f << " exp " << exp << " " << (kv::exception_hint_text() ? kv::exception_hint_text() : "");
  }
  // Maps and unit types are global, so they are put back for whatever test runs next.
  free_loaded_maps();
  reset_unit_types();
}
