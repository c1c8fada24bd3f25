// One pass of the event pump that moves the mouse cursor and presents the
// whole screen (the caret blink of an open text entry asks for it), on the
// builder's data with the headless display. Goal: at most 2 ms a pass, with
// one copy of the union of the changed areas.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/game_state.h"
#include "base/game_text.h"
#include "app/startup.h"
#include "media/display.h"
#include "media/drivers.h"
#include "media/input.h"
#include "media/media_files.h"
#include "platform/paths.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "ui/timers.h"
#include "world/scenarios.h"
#include "world/unit_types.h"

namespace {

int g_copies = 0;
decltype(display_driver_table.drv_refresh_viewport) g_real_refresh = nullptr;
void counting_refresh(const viewport* vp, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  ++g_copies;
  g_real_refresh(vp, x0, y0, x1, y1);
}

// The game's data, the display, the cursors and the screens, once.
bool start() {
  const std::string dir = (std::filesystem::temp_directory_path() / "kvbench_event_pump").string();
  std::filesystem::remove_all(dir);
  if (std::system((std::string("'") + KV_MKDATA_BIN + "' '" + dir + "' >/dev/null 2>&1").c_str()) != 0) return false;
  platform::set_base_dir(dir);
  set_game_defaults();
  select_game_text(0);
  build_scenario_table();
  load_unit_definitions();
  build_unit_type_tables();
  read_battle_texts("shapes\\ebattle.txt");
  load_fonts();
  experience_pip_shapes = read_shape_file(kExperiencePipFile);
  race_emblem_shapes = read_shape_file(kRaceEmblemFile);
  if (graphics_start() != 0) return false;
  load_palette_bmp();
  if (init_mouse() != 0) return false;
  load_cursors();
  select_cursor(0);
  timer_table_clear();
  create_screens();
  timers_enabled = 1;
  return true;
}

void push_move(int x, int y) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

void BM_PumpPassMovingTheCursorAndPresentingTheScreen(benchmark::State& state) {
  static const bool ready = start();
  if (!ready) {
    state.SkipWithError("no data or display");
    return;
  }
  battle_select_screen->screen_show();
  static const viewport box{&back_buffer, 23, 432, 534, 456};
  text_entry_open("Name:", "Nova", 15, &box, label_font, 0, 0);
  g_real_refresh = display_driver_table.drv_refresh_viewport;
  display_driver_table.drv_refresh_viewport = counting_refresh;
  g_copies = 0;
  int i = 0;
  for (auto _ : state) {
    ++i;
    push_move(200 + (i % 200), 100 + (i % 200));  // over the orders, which have no help to show
    idle_events |= IDLE_CARET;
    pump_events();
  }
  display_driver_table.drv_refresh_viewport = g_real_refresh;
  text_entry_close();
  state.counters["copies_per_pass"] =
      benchmark::Counter(static_cast<double>(g_copies) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PumpPassMovingTheCursorAndPresentingTheScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
