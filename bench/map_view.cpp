// The map view: a full draw of the 510 x 400 pane with every layer (terrain,
// overlays, both unit layers mirrored, tints, markers, icons, badges, grid)
// and of the unit screens' reduced panes, a one-step scroll, presenting a
// frame, and the strategic map of the largest war map. Goals: full draw at most 1 ms, presenting at most 2 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/game_state.h"
#include "base/idle.h"
#include "ui/screen.h"
#include "media/display.h"
#include "media/media_files.h"
#include "platform/paths.h"
#include "ui/overview_map.h"
#include "ui/tactical_map_scroll.h"
#include "world/map_view_hooks.h"
#include "world/tactical_map.h"
#include "world/map.h"

namespace {

bool start() {
  const std::string dir = (std::filesystem::temp_directory_path() / "kvbench_map_view").string();
  std::filesystem::remove_all(dir);
  if (std::system((std::string("'") + KV_MKDATA_BIN + "' '" + dir + "' >/dev/null 2>&1").c_str()) != 0) return false;
  platform::set_base_dir(dir);
  set_game_defaults();
  if (graphics_start() != 0) return false;
  load_palette_bmp();
  return true;
}

// The data and the display, started once for every benchmark.
bool ready() {
  static const bool started = start();
  return started;
}

// A view full of pictures, shown.
tactical_map* busy_view(int columns, int rows) {
  tactical_map* v = tactical_map_create(columns, rows);
  tactical_map_set_geometry(v, 59, 50, 29, 25, 30, 15);
  tactical_map_set_pane(v, 24, 28, 510, 400);
  tactical_map_set_grid_shapes(v, "shapes\\hexlines.shp");
  tactical_map_set_grid_frames(v, 2, 5, 1);
  tactical_map_show_markers(v, 1);
  for (int hex = 0; hex < columns * rows; ++hex) {
    tactical_hex_set_terrain(v, hex, 1, hex % 4, "shapes\\earthhex.shp");
    tactical_hex_set_overlay(v, hex, hex % 3, "shapes\\efor1.shp");
    tactical_hex_set_cycling(v, hex, 1);
    tactical_hex_set_units_visible(v, hex, 1);
    tactical_hex_set_unit(v, hex, hex % 5, "shapes\\gndunt1.shp");
    tactical_hex_set_unit2(v, hex, (hex + 2) % 5, "shapes\\gndunt1.shp");
    tactical_hex_set_unit_mirror(v, hex, hex % 2);
    tactical_hex_set_unit2_mirror(v, hex, (hex + 1) % 2);
    tactical_hex_set_marker(v, hex, hex % 10, "shapes\\strn.shp", "shapes\\strn1.shp");
    tactical_hex_set_icons(v, hex, 1, 1);
    tactical_hex_set_level(v, hex, 3);
    v->cells[static_cast<size_t>(hex)].tint = hex % 3 == 0;
  }
  v->scroll = {0, 0, 3, 3};
  current_view = v;
  return v;
}

void BM_FullDrawOfThePane(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("no data or display");
    return;
  }
  tactical_map* v = busy_view(40, 40);
  select_lk_table_for(3, LK_FOG);
  for (auto _ : state) draw_tactical_map(v, 0, 0, 0, 0);
  current_view = nullptr;
  tactical_map_free(v);
}
BENCHMARK(BM_FullDrawOfThePane)->Unit(benchmark::kMicrosecond);

// The reduced panes of the unit screens beside their panels: the purchase
// screen's 301 x 427 and the unit information screen's 361 x 426.
void BM_FullDrawOfAReducedPane(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("no data or display");
    return;
  }
  tactical_map* v = busy_view(40, 40);
  tactical_map_set_pane(v, 16, 28, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  select_lk_table_for(3, LK_FOG);
  for (auto _ : state) draw_tactical_map(v, 0, 0, 0, 0);
  current_view = nullptr;
  tactical_map_free(v);
}
BENCHMARK(BM_FullDrawOfAReducedPane)->Args({301, 427})->Args({361, 426})->Unit(benchmark::kMicrosecond);

void BM_ScrollStep(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("no data or display");
    return;
  }
  tactical_map* v = busy_view(40, 40);
  draw_tactical_map(v, 0, 0, 0, 0);
  int i = 0;
  for (auto _ : state) {
    // Back and forth, never reaching an edge: each step draws the uncovered strip.
    scroll_tactical_map(v, (i++ % 2) ? 12 : -12, 0);
  }
  current_view = nullptr;
  tactical_map_free(v);
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

void BM_PresentAFrame(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("no data or display");
    return;
  }
  for (auto _ : state) refresh_rect(0, 0, 639, 479);
}
BENCHMARK(BM_PresentAFrame)->Unit(benchmark::kMicrosecond);

void BM_OverviewOfTheLargestMap(benchmark::State& state) {
  if (!ready()) {
    state.SkipWithError("no data or display");
    return;
  }
  tactical_map* v = busy_view(125, 125);
  for (auto _ : state) draw_overview_map(v);
  current_view = nullptr;
  tactical_map_free(v);
}
BENCHMARK(BM_OverviewOfTheLargestMap)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
