/*
 * Drives start-up, shutdown and the fatal exit through hooks, so that the order of steps and their
 * effects can be checked without ending the test process. The step hook records each step name and
 * decides whether the step runs; the exit hook throws Exited, which carries the status back to the
 * test. With an empty `run` the steps are only recorded, and a test that needs real effects names
 * the steps it wants. Game state, configuration, preferences and exception state are shared
 * globals, so they are reset on both sides of each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/prefs.h"
#include "app/startup.h"
#include "platform/paths.h"
#include "tests/support/seams/exit_seam.h"
#include "tests/support/fatal.h"
#include "ui/screen_objects.h"

namespace {

// Thrown in place of ending the process; it unwinds out of the exiting call to the nearest catch
// in the test.
struct Exited {
  int status;
};

// Records every step; runs only the steps named in `run`.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::set_base_dir(dir.path());
    kvtest::set_exit_hook([](int status) { throw Exited{status}; });
    // The hook captures the fixture, so TearDown has to remove it before the fixture is destroyed.
    kv::set_step_hook([this](const char* step) {
      steps.push_back(step);
      // True tells the caller to skip the step, so a name missing from `run` is recorded but not
      // carried out.
      return run.count(step) == 0;
    });
    set_game_defaults();
    reset_config();
    reset_prefs_state();
    kv::reset_startup_state();
    kv::reset_exception_state();
  }
  void TearDown() override {
    kv::set_step_hook(nullptr);
    kvtest::set_exit_hook(nullptr);
    // The temporary folder disappears with the fixture, so the base folder must not keep pointing
    // at it.
    platform::set_base_dir(".");
    free_screens();
    reset_prefs_state();
    reset_config();
    kv::reset_exception_state();
    // The log is closed while its folder still exists, since `dir` is destroyed after TearDown.
    // The pointer is then cleared so the next test starts without a log.
    if (log_stream) log_stream->close();
    log_stream = nullptr;
  }
  // Returns the status passed to the exit hook, or -1 when fn comes back normally, so a missing
  // exit can't be mistaken for status 0.
  int exit_status_of(void (*fn)()) {
    try {
      fn();
    } catch (const Exited& e) {
      return e.status;
    }
    return -1;
  }
  kvtest::TempDir dir;
  std::vector<std::string> steps;
  std::set<std::string> run;
};

// Nothing is in `run`, so this is the bare sequence. Whole vectors are compared: an added, missing
// or moved step fails the test.
TEST_F(Startup, PartOneRunsInOrder) {
  EXPECT_EQ(0, init_game_data());
  const std::vector<std::string> expected = {
      "open_logs",          "debug_lines_reset",      "set_game_defaults", "war_setup_defaults",
      "ai_reset",           "register_computer_players", "check_target_tables", "random_seed",
      "clear_landing_mode", "read_config",
      "select_game_text",   "load_unit_definitions",  "load_hexcol_shapes", "build_scenario_table",
      "load_misc_shapes",   "clear_unit_serials",     "timer_table_clear",  "build_unit_type_tables",
      "build_tech_ranges",  "purchase_init",          "load_explosions",    "load_ion_storm_shape",
      "build_type_census",  "load_cursors",           "init_relations",     "read_battle_texts"};
  EXPECT_EQ(expected, steps);
}

// Runs the real check on the real tables; the null hint afterwards shows that no failure text was
// left behind.
TEST_F(Startup, TheComputerPlayersTargetTablesPassTheirCheck) {
  run = {"check_target_tables"};
  EXPECT_NO_FATAL(init_game_data());
  EXPECT_EQ(nullptr, kv::exception_hint_text());
}

TEST_F(Startup, PartTwoRunsInOrder) {
  init_game();
  const std::vector<std::string> expected = {
      "load_fonts",     "read_experience_pips", "read_race_emblems", "graphics_start",
      "load_palette_bmp", "init_mouse",         "load_lk_tables",    "clear_screen",
      "select_cursor",  "create_screens",       "register_map_click_actions",
      "net_startup",    "read_prefs",
      "sound_fx_init",  "music_init",           "movie_sound_start", "music_volume",
      "raise_starting_rp"};
  EXPECT_EQ(expected, steps);
}

TEST_F(Startup, ShutdownRunsInOrderAndExitsWithZero) {
  run = {"read_prefs"};
  // This direct call adds no entry to `steps`, which is why the expected list begins with
  // write_prefs.
  read_prefs();
  EXPECT_EQ(0, exit_status_of(shutdown_game));
  const std::vector<std::string> expected = {"write_prefs", "movie_pane_close", "sound_fx_shutdown",
                                             "music_shutdown", "display_shutdown"};
  EXPECT_EQ(expected, steps);
}

TEST_F(Startup, ShutdownClosesTheNetworkOnlyInANetworkGame) {
  game_state.option_bits |= OPT_NETWORK;
  EXPECT_EQ(0, exit_status_of(shutdown_game));
  // Calling front() on an empty vector is undefined, so the test stops here if no step was
  // recorded.
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ("net_close", steps.front());
}

TEST_F(Startup, DefaultsConfigurationAndPreferencesTakeEffect) {
  run = {"set_game_defaults", "war_setup_defaults", "clear_landing_mode", "read_config"};
  dir.write("log/kvdos.cfg", "AUTOSAVE=no\nLANGUAGE=GERMAN\n");
  // Set beforehand so that the zero found later proves start-up cleared it.
  game_state.option_bits |= OPT_LANDING_MODE;
  std::string language_at_briefing;
  // Replaces the fixture's hook and samples the language just as the battle texts are about to be
  // read, which shows that read_config came first. It refers to a local string, so no step may run
  // between the end of this test and its removal in TearDown.
  kv::set_step_hook([&](const char* step) {
    if (std::string(step) == "read_battle_texts") language_at_briefing = std::to_string(game_state.language);
    return run.count(step) == 0;
  });
  init_game_data();
  EXPECT_EQ("1", language_at_briefing);  // the configuration file chooses the texts
  EXPECT_EQ(0u, game_state.option_bits & (OPT_AUTOSAVE | OPT_LANDING_MODE));
  EXPECT_EQ(1, game_state.war_setup.RP[4]);

  // The preferences file holds language 0 and a starting-RP choice of 0.
  prefs_record p = prefs_from_game_state();
  p.language = 0;
  std::vector<uint8_t> b = prefs_layout().write(p);
  // Clears the low byte of RP[5]: the war setup starts at byte 52, RP lies 42 bytes into it and
  // each entry takes two bytes, giving 52 + 42 + 10 = 104. The entry held 1, so the whole value
  // becomes 0.
  b[52 + 42 + 2 * 5] = 0;
  dir.write("log/prefdos.dat", std::string(b.begin(), b.end()));
  run = {"read_prefs", "raise_starting_rp", "create_screens"};
  // The screens read their shapes from the game folder.
  std::filesystem::copy(kvtest::shared_data_dir() + "/shapes", dir.file("shapes"),
                        std::filesystem::copy_options::recursive);
  init_game();
  EXPECT_EQ(0, game_state.language);  // stored, the texts stay as chosen
  // RP[5] came from the file as 0 and is back at 1, so raise_starting_rp ran after read_prefs.
  for (int r = 0; r < 7; ++r) EXPECT_EQ(1, game_state.war_setup.RP[r]);
}

TEST_F(Startup, NoCdromDriveLeavesTheLetterAtDash) {
  // A value other than the dash shows that the call itself writes the result.
  cd_drive_letter = 'X';
  find_cdrom_drive();
  EXPECT_EQ('-', cd_drive_letter);
}

TEST_F(Startup, FatalErrorLogsAndExitsWithOneWithoutTouchingPreferences) {
  dir.write("log/prefdos.dat", "old preferences");
  init_game_data();  // every step skipped: the preferences were not read
  log_stream = stream_open("log\\kvdos.out", "w");  // as open_logs, without redirecting the test's output
  ASSERT_NE(nullptr, log_stream);
  int status = -1;
  try {
    exception_hint(3796, "Failed to open\nshapes\\kv_units.dat");
  } catch (const Exited& e) {
    status = e.status;
  }
  EXPECT_EQ(1, status);
  std::string log = dir.read("log/kvdos.out");
  // Position 0 means the log starts with this text. The comparison stops at the time, which
  // changes from run to run.
  EXPECT_EQ(0u, log.find("EXCEPTION hint: Failed to open\nshapes\\kv_units.dat\nEXCEPTION 3796\ntime = "));
  EXPECT_EQ("old preferences", dir.read("log/prefdos.dat"));
  // A second failure during the shutdown returns to its caller.
  EXPECT_NO_THROW(exception(77, 1));
}

// The base folder is the new temporary one, which holds no fonts.
TEST_F(Startup, MissingFontFileIsFatal) {
  // load_fonts without font files is fatal 3449 through the whole-file reader.
  EXPECT_FATAL(3449, load_fonts());
}

}  // namespace
