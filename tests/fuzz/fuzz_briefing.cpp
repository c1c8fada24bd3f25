// The briefing texts, and every page of them at several widths and scroll
// positions.
#include <cstddef>
#include <cstdint>

#include "base/game_state.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "world/scenarios.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kvfuzz::game_dir();
  kvfuzz::write_game_file("shapes/ebattle.txt", data, size);
  kvfuzz::guarded([] {
    read_battle_texts("shapes\\ebattle.txt");
    char page[1024];
    // Goes one index past the last briefing, with 26 as the limit: a count of 3 gives the indexes
    // 0 to 3.
    const int records = briefing_count < 26 ? briefing_count + 1 : 26;
    for (int s = 0; s < records; ++s) {
      game_state.scenario_index = s;
      for (int side = 1; side <= 2; ++side)
        for (int width : {0, 7, 20, 41, 80})
          for (int first : {-3, 4, 1000}) briefing_page(side, first, page, sizeof page, width, 20);
    }
    briefing_page(1, 0, page, 1, 40, 0);
  });
  // The scenario index and the texts outlive this call, so they are put back before the next
  // input.
  game_state.scenario_index = 0;
  reset_battle_texts();
  return 0;
}
