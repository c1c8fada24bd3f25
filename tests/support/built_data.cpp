#include "tests/support/built_data.h"

#include <cstring>

#include "base/game_state.h"
#include "base/game_text.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "ui/screen_objects.h"
#include "world/scenarios.h"
#include "world/unit_types.h"

namespace kvtest {

int load_built_definitions() {
  platform::set_base_dir(shared_data_dir());
  select_game_text(0);
  build_scenario_table();
  return fatal_code_of([] {
    load_unit_definitions();
    build_unit_type_tables();
  });
}

void unload_built_definitions() {
  reset_unit_types();
  // The scenario table goes with the texts its titles come from.
  std::memset(scenario_table, 0, sizeof scenario_table);
  scenario_count = 0;
  platform::set_base_dir(".");
}

BuiltScreens::BuiltScreens() : old_base_(platform::base_dir()) {
  platform::set_base_dir(shared_data_dir());
  // Building the battle selection sets the computer players' skill and
  // starting RP from its buttons; the test keeps the values it had.
  const int32_t skill = game_state.ai_skill;
  const int32_t rp_percent = game_state.ai_rp_percent;
  create_screens();
  game_state.ai_skill = skill;
  game_state.ai_rp_percent = rp_percent;
}

BuiltScreens::~BuiltScreens() {
  free_screens();
  platform::set_base_dir(old_base_);
}

}  // namespace kvtest
