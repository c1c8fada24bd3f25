// The preferences file "log\prefdos.dat": 156 bytes of player settings kept
// between runs.
#pragma once
#include <cstdint>

#include "base/game_state.h"
#include "base/record_layout.h"

inline constexpr size_t PREFS_SIZE = 156;
inline constexpr const char* kPrefsFile = "log\\prefdos.dat";

struct prefs_record {
  int32_t language = 0;
  int32_t ground_rounds = 0;
  int32_t ai_skill = 0;
  int32_t sound_volume = 0;
  int32_t music_volume = 0;
  // Hidden computer moves, supply, badges, fast mode, sound, music, the
  // stored flag, start with RP only: 0 or 1 each.
  int32_t switches[8] = {};
  war_setup_record war_setup;
};
const kv::Layout<prefs_record>& prefs_layout();

// The preference fields of game_state as a record, and back. Applying keeps
// every value in its range.
prefs_record prefs_from_game_state();
void prefs_to_game_state(const prefs_record& p, size_t bytes_present);

// Reads the file when it exists; fields beyond the end of a short file keep
// their values.
void read_prefs();
// Writes the file (created or emptied); nothing when it cannot be opened.
void write_prefs();
// True once read_prefs has run in this start-up (the file is then written at
// shutdown; an earlier fatal error leaves it alone).
bool prefs_were_read();
void reset_prefs_state();
