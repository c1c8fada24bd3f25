// Program start-up and the one orderly way out.
#pragma once
#include <cstdint>
#include <functional>

#include "app/streams.h"
#include "media/input.h"  // cd_drive_letter

struct font;

// ---- Globals created once at start-up and kept until exit ----------------
extern font* text_font;       // both point to the one copy of kvfnt1
extern font* panel_font;
extern font* label_font;      // kvfnt3
extern uint8_t text_colour_table[256];   // identity; kvfnt1's background -> 255
extern uint8_t plain_colour_table[256];  // identity
struct shape_table;
extern shape_table* experience_pip_shapes;  // checked whole file
extern shape_table* race_emblem_shapes;     // checked whole file
extern shape_table* misc_shapes;         // "shapes\misc.shp"

// File names of the two shape files kept whole in memory.
inline constexpr const char* kExperiencePipFile = "shapes\\exppips.shp";
inline constexpr const char* kRaceEmblemFile = "shapes\\emblems.shp";

// ---- Start-up --------------------------------------------------------------
// Part one: logs, defaults, configuration, texts, unit definitions and the
// tables built from them, scenario table, briefing texts. Returns 0.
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

// Orderly end: network close, preferences, video, sound, music, display; then
// exits with status 0. Never returns.
[[noreturn]] void shutdown_game();
// The same after a fatal error: exits with status 1.
[[noreturn]] void shutdown_game_after_fatal();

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
// Registers the frame's services with the utilities below it: the orderly
// shutdown of a fatal error, the debug-line text drawer and the idle pump's
// work. init_game_data does it first.
void install_service_hooks();
// Resets the start-up globals (tests).
void reset_startup_state();
}  // namespace kv
