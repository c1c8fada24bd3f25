#include "tests/support/built_data.h"

#include "app/game_text.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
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
  platform::set_base_dir(".");
}

}  // namespace kvtest
