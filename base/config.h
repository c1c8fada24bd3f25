// The configuration file "log\kvdos.cfg": KEY=value lines read once early in
// start-up through a table of options.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct option_entry;
using option_handler = int (*)(const option_entry& entry, const char* text, int32_t value);

enum option_type : int32_t { OPTION_TEXT = 0, OPTION_BOOL = 1, OPTION_INT = 2 };

struct option_entry {
  const char* key;         // upper case, matched exactly
  int32_t type;            // option_type
  void* value;             // int32_t for bool/int, std::string for text
  option_handler handler;  // called instead of storing, or null
};

struct option_table {
  const option_entry* entries;
  int count;
};

// Parse results.
enum : int {
  OPTION_OK = 0,
  OPTION_NO_KEY = -1,  // empty key; also a file that cannot be opened
  OPTION_UNKNOWN = -2,
  OPTION_BAD_BOOL = -3,
  OPTION_BAD_INT = -4,
  OPTION_EMPTY = -5,
};

// Includes nested deeper than this are refused like a file that cannot be
// opened (an include cycle ends there).
inline constexpr int kMaxOptionIncludeDepth = 8;

// The display settings and the driver name (none: the default driver).
extern std::optional<std::string> graphics_driver_name;
extern int32_t cfg_wvblank;
extern int32_t cfg_savevmode;
extern int32_t cfg_fullblt;
extern int32_t cfg_vesa;

// The program's option table (nine rows).
const option_table& game_options();

// Sets AUTOSAVE on and the debug level to 0, then reads "log\kvdos.cfg".
int read_config();
// Reads a file of options; the first non-zero parse result ends it.
int read_option_file(const option_table& table, const char* file_name);
// Parses one KEY=value text.
int parse_option(const option_table& table, const char* text);
// The first entry whose key equals key exactly, or null.
const option_entry* find_option(const option_table& table, const char* key);

// Restores the configuration values to their start values (tests).
void reset_config();
