/*
 * Supplies simple versions of functions that other screens call: several do nothing, some record
 * their last argument or count calls, and the census ones report zeros. The saved-game part does
 * real file work, but only on a 36-byte header: save_game writes it, and read_header checks it for
 * both read_save_slot_header and load_game. Its byte offsets are shared by writer and readers and
 * must change together.
 */
#include "screens/standins.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/paths.h"
#include "world/map.h"

#include "app/game_state.h"
#include "ui/event_pump.h"

void purchase_init() {}

// Does not switch screens itself; it only requests the play state through next_state and
// state_changed.
void status_report_screen_class::screen_done() {
  set_command_panel(1);
  next_state = MS_PLAY;
  state_changed = 1;
}

int last_buy_hex = -1;
void buy_unit(screen*, int hex) { last_buy_hex = hex; }

int last_info_hex = -1;
void unit_info_show_selected(screen*, int hex, int) { last_info_hex = hex; }

// Borrowed pointer: it is kept after the call without owning the unit.
unit* last_info_unit = nullptr;
void unit_info_show_unit(screen*, unit* u, int) { last_info_unit = u; }

void map_area_press(widget*) {}
void map_area_move(widget*) {}
void map_area_enter(widget*) {}
void map_area_leave(widget*) {}

int strategic_map_opened = 0;
void enter_strategic_map(int) { ++strategic_map_opened; }

namespace {
// Lowest byte first whatever the machine's byte order: SAVE_MAGIC is stored as 36 09 87 0A.
void put32(uint8_t* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get32(const uint8_t* b) {
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not run
  // into the sign bit of int.
  return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
}
// The header of a slot file; false when the file is missing, short or foreign.
bool read_header(const std::string& game_path, uint8_t (&b)[36]) {
  FILE* f = platform::open_file(game_path.c_str(), "rb");
  if (!f) return false;
  const bool whole = std::fread(b, 1, sizeof b, f) == sizeof b;
  std::fclose(f);
  // The short-read test comes first, so the fields are looked at only when all 36 bytes were read.
  return whole && get32(b + 4) == SAVE_MAGIC && get32(b + 8) > 111900;
}
int32_t census_zeros[3][CENSUS_DESIGNS] = {};
}  // namespace

std::string save_slot_name(int slot) { return "game" + std::to_string(slot) + ".sav"; }

save_slot_header read_save_slot_header(int slot) {
  save_slot_header h;
  uint8_t b[36];
  if (!read_header("save\\" + save_slot_name(slot), b)) return h;
  h.valid = true;
  // strnlen stops at 16, so a description that fills its field without a terminator does not run
  // on into the time.
  h.description.assign(reinterpret_cast<const char*>(b + 12), strnlen(reinterpret_cast<const char*>(b + 12), 16));
  h.save_time = static_cast<int32_t>(get32(b + 28));
  h.race = static_cast<int32_t>(get32(b + 32));
  return h;
}

int save_game(const char* name, const char* description) {
  if (game_state.option_bits & OPT_WORLD_EMPTY) return -1;
  uint8_t b[36] = {};
  put32(b, 1);
  put32(b + 4, SAVE_MAGIC);
  put32(b + 8, SAVE_VERSION);
  // Copies at most 15 characters into the zeroed buffer, so byte 27 stays zero and ends the text.
  std::strncpy(reinterpret_cast<char*>(b + 12), description ? description : "", 15);
  put32(b + 28, static_cast<uint32_t>(std::time(nullptr)));
  const int slot = map_current_player(current_map);
  put32(b + 32, static_cast<uint32_t>(slot >= 0 ? players[slot].race : 0));
  platform::make_dir("save");
  return platform::replace_file((std::string("save\\") + name).c_str(), b, sizeof b) ? 0 : -1;
}

// Accepts only a file that is exactly the 36-byte header; a longer one gives -1 even if its header
// is good.
int load_game(const char* name) {
  uint8_t b[36];
  FILE* f = platform::open_file((std::string("save\\") + name).c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return read_header(std::string("save\\") + name, b) && size == 36 ? 0 : -1;
}

int census_type_indices(int, int, int, int*) { return 0; }
int census_type_ids(int, int, int, int*) { return 0; }
// Hands out pointers into one shared static table, so the caller must not free them, and anything
// written there shows up in later calls. A null argument is skipped.
void census_tallies(int, int, int32_t** lost, int32_t** rp_lost, int32_t** experience) {
  if (lost) *lost = census_zeros[0];
  if (rp_lost) *rp_lost = census_zeros[1];
  if (experience) *experience = census_zeros[2];
}
void race_unit_summary(int, int, const int*, int count, int32_t* counts, int32_t* experience, int32_t* tech) {
  // A count of 40 clears 25 entries and a negative one clears none; the rest of the caller's
  // arrays is left untouched.
  count = std::clamp(count, 0, CENSUS_DESIGNS);
  std::fill(counts, counts + count, 0);
  std::fill(experience, experience + count, 0);
  std::fill(tech, tech + count, 0);
}
void race_installation_summary(int, const int*, int count, int32_t* counts, int32_t* income, int32_t* lost) {
  race_unit_summary(0, 0, nullptr, count, counts, income, lost);
}
