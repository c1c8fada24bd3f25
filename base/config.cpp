/*
 * Turns lines of KEY=value text into settings. read_config sets two defaults and calls
 * read_option_file, which trims each line and passes it to parse_option. That finds the key in the
 * table, converts the value, and either calls the entry's handler or stores through its pointer. A
 * text starting with '@' leads back into read_option_file, so files can include others, and a
 * non-zero result ends the including files too.
 */
#include "base/config.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/game_state.h"
#include "base/streams.h"
#include "platform/paths.h"

std::optional<std::string> graphics_driver_name;
int32_t cfg_wvblank = 0;
int32_t cfg_savevmode = 1;
int32_t cfg_fullblt = 0;
int32_t cfg_vesa = 0;

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative otherwise. The
// terminating zero also counts as blank, so callers test for the end first.
bool is_blank(char c) {
  auto u = static_cast<unsigned char>(c);
  return u <= 32 || u >= 127;
}

// Clears the bit before setting it, so a false value switches the option off. An empty value
// arrives as 0 and does the same.
int option_autosave(const option_entry&, const char*, int32_t value) {
  game_state.option_bits &= ~OPT_AUTOSAVE;
  if (value) game_state.option_bits |= OPT_AUTOSAVE;
  return 0;
}

int option_sound(const option_entry&, const char*, int32_t value) {
  game_state.option_bits &= ~OPT_SOUND;
  if (value) game_state.option_bits |= OPT_SOUND;
  return 0;
}

// The match is exact, so "german" in lower case selects 0.
int option_language(const option_entry&, const char* text, int32_t) {
  game_state.language = std::strcmp(text, "GERMAN") == 0 ? 1 : 0;
  return 0;
}

// An empty value still sets the name, to an empty string, which differs from having no name.
int option_graphics(const option_entry&, const char* text, int32_t) {
  graphics_driver_name = std::string(text);
  return 0;
}

const option_entry kOptions[] = {
    {"AUTOSAVE", OPTION_BOOL, nullptr, option_autosave},
    {"DEBUGLEVEL", OPTION_INT, &game_state.debug_level, nullptr},
    {"SOUND", OPTION_BOOL, nullptr, option_sound},
    {"LANGUAGE", OPTION_TEXT, nullptr, option_language},
    {"GRAPHICS", OPTION_TEXT, nullptr, option_graphics},
    {"WVBLANK", OPTION_BOOL, &cfg_wvblank, nullptr},
    {"SAVEVMODE", OPTION_BOOL, &cfg_savevmode, nullptr},
    {"FULLBLT", OPTION_BOOL, &cfg_fullblt, nullptr},
    {"VESA", OPTION_BOOL, &cfg_vesa, nullptr},
};
const option_table kOptionTable{kOptions, static_cast<int>(sizeof kOptions / sizeof kOptions[0])};

// Files currently open through nested includes; it bounds the recursion.
int g_include_depth = 0;

// Converts a boolean value; -1 when it is none of the six words.
int parse_bool(const char* value) {
  std::string v(value);
  for (char& c : v)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (v == "no" || v == "0" || v == "false") return 0;
  if (v == "yes" || v == "1" || v == "true") return 1;
  return -1;
}

}  // namespace

const option_table& game_options() { return kOptionTable; }

const option_entry* find_option(const option_table& table, const char* key) {
  for (int i = 0; i < table.count; ++i)
    if (std::strcmp(table.entries[i].key, key) == 0) return &table.entries[i];
  return nullptr;
}

int parse_option(const option_table& table, const char* text) {
  if (text[0] == '@') return read_option_file(table, text + 1);

  const char* p = text;
  while (*p && *p != '=' && !is_blank(*p)) ++p;
  std::string key(text, p);
  while (*p && is_blank(*p)) ++p;
  if (*p == '=') ++p;
  while (*p && is_blank(*p)) ++p;
  const char* value = p;

  if (key.empty()) return OPTION_NO_KEY;
  const option_entry* entry = find_option(table, key.c_str());
  if (!entry) return OPTION_UNKNOWN;

  // An empty value skips conversion. Handlers then receive 0, while entries without one return
  // OPTION_EMPTY.
  int32_t converted = 0;
  if (*value) {
    if (entry->type == OPTION_BOOL) {
      int b = parse_bool(value);
      if (b < 0) return OPTION_BAD_BOOL;
      converted = b;
    } else if (entry->type == OPTION_INT) {
      char* end = nullptr;
      errno = 0;
      long long n = std::strtoll(value, &end, 10);
      // Only digits with an optional sign; a number beyond 32 bits is malformed too.
      bool digits = end != value && (value[0] != '+' && value[0] != '-' ? true : end != value + 1);
      // "12x" fails because end stops at the x, and a lone "-" because no digit follows.
      if (!digits || *end != '\0' || errno == ERANGE || n < INT32_MIN || n > INT32_MAX ||
          is_blank(value[0]))
        return OPTION_BAD_INT;
      converted = static_cast<int32_t>(n);
    }
  }

  if (entry->handler) return entry->handler(*entry, value, converted);
  if (!*value) return OPTION_EMPTY;
  if (entry->type == OPTION_TEXT) {
    if (entry->value) *static_cast<std::string*>(entry->value) = value;
  } else if (entry->value) {
    *static_cast<int32_t*>(entry->value) = converted;
  }
  return OPTION_OK;
}

int read_option_file(const option_table& table, const char* file_name) {
  // The outermost file is opened at depth 0, so eight can be open at once and a ninth is refused.
  if (g_include_depth >= kMaxOptionIncludeDepth || !platform::is_contained_path(file_name))
    return OPTION_NO_KEY;
  file_stream* s = stream_open(file_name, "r");
  if (!s) return OPTION_NO_KEY;
  ++g_include_depth;
  int result = 0;
  char piece[79];
  while (s->get_line(piece, sizeof piece)) {
    char* start = piece;
    while (*start && is_blank(*start) && *start != '\n' && *start != '\r') ++start;
    char* end = start;
    // A carriage return before the line break counts as the line break.
    while (*end && *end != ';' && *end != '#' && *end != '\n' && *end != '\r') ++end;
    if (end == start) continue;
    *end = '\0';
    result = parse_option(table, start);
    if (result != 0) break;
  }
  // Also reached after a failed line, so the depth stays balanced.
  --g_include_depth;
  s->close();
  return result;
}

int read_config() {
  // Set before reading, so AUTOSAVE=no in the file wins.
  game_state.option_bits |= OPT_AUTOSAVE;
  game_state.debug_level = 0;
  return read_option_file(kOptionTable, "log\\kvdos.cfg");
}

void reset_config() {
  graphics_driver_name.reset();
  cfg_wvblank = 0;
  cfg_savevmode = 1;
  cfg_fullblt = 0;
  cfg_vesa = 0;
  g_include_depth = 0;
}
