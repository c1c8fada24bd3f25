// Program start-up and the one orderly way out.
#pragma once
#include <cstdint>
#include <functional>

#include "base/orderly_exit.h"
#include "base/shared_assets.h"
#include "base/streams.h"
#include "media/input.h"  // cd_drive_letter

// ---- Start-up --------------------------------------------------------------
// Part one: logs, defaults, the computer players and their target tables
// (checked), configuration, texts, unit definitions and the tables built from
// them, scenario table, briefing texts. Returns 0.
int init_game_data();
// Redirects stderr and stdout to "log\stderr.out" and "log\stdout.out" and
// opens "log\kvdos.out" as log_stream (the "log" folder is made when missing).
void open_logs();
// The first CD-ROM drive from C to Z, or '-'.
void find_cdrom_drive();
// Reads both fonts and builds the two colour tables.
void load_fonts();
// Part two: fonts, display, palette, mouse, screens, preferences, sound and music.
void init_game();

// The orderly end (shutdown_game, base/orderly_exit.h) after a fatal error:
// exits with status 1.
[[noreturn]] void shutdown_game_after_fatal();
// The orderly end itself: exits with status 0 (shutdown_game asks for it).
[[noreturn]] void shutdown_game_in_order();

// Runs the whole program: both start-up parts, then the main loop.
[[noreturn]] void run_program();

namespace kv {
// Test seam: called with the name of each start-up, shutdown and main-loop
// step before it runs; when it returns true the step is skipped. Empty: all
// steps run.
using step_hook = std::function<bool(const char* step)>;
void set_step_hook(step_hook hook);
// True when the named step is to run (asks the hook).
bool run_step(const char* step);
// Registers the higher folders' services with the lower ones that call up:
// the orderly shutdown, the map view's drawing and scrolling, the screens the
// world shows messages on and the rules the world asks. Tests and benchmarks
// that run the world or the rules register them the same way.
void install_layer_hooks();
// Registers the frame's services with the utilities below it: the orderly
// shutdown of a fatal error, the debug-line text drawer and the idle pump's
// work (and install_layer_hooks). init_game_data does it first.
void install_service_hooks();
// Resets the start-up globals (tests).
void reset_startup_state();
}  // namespace kv
