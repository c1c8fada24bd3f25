// Saved games "save\game%d.sav": the whole world written into one file and
// read back with every link restored. A save is built in memory and written
// to a temporary file that replaces the slot only when every write worked;
// a load checks the whole file before the running game is cleared.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t SAVE_MAGIC = 0x0A870936u;
constexpr int SAVE_SLOTS = 10;
constexpr int SAVE_DESCRIPTION_SIZE = 16;

// Game text entries of the saved games.
constexpr int kSaveRefusedText = 531;  // "The save file is not compatible with this version."
constexpr int kSavingGameText = 479;   // "Saving Game..."
constexpr int kLoadingGameText = 586;  // "Loading Game..."
constexpr int kSaveTimeFormatText = 265;

// Writes the world to "save\" + name under the description (cut to 15
// characters); nothing while the world is empty. 0 when the file was
// written; -1 when it could not be (a message says so, the old file stays,
// play goes on).
int save_game(const char* name, const char* description);
// 0 when the game was loaded; -1 when the file is missing or damaged (the
// running game is unchanged).
int load_game(const char* name);
// Slots 7 and 8 by turns, described "auto%d" with a counter of this run.
void auto_save();
// The map screen's quick save: "game9.sav", described "FAST SAVE". The
// message line is cleared after a save that worked; after a failure it keeps
// the failure's message. The result of save_game.
int quick_save();
// Automatic saves of this run, and starting the count again (tests: a new run).
int auto_save_count();
void reset_auto_save_counter();

// The whole file of the running world (what save_game writes).
std::vector<uint8_t> save_game_bytes(const char* description);
// Checks a whole file and, when it is sound, replaces the running world
// with it; -1 (nothing changed) otherwise.
int load_game_bytes(const std::vector<uint8_t>& bytes);

// The header of a slot for the save and load screen.
struct save_slot_header {
  bool valid = false;
  std::string description;
  int32_t save_time = 0;
  int32_t race = -1;
};
save_slot_header read_save_slot_header(int slot);
// "game%d.sav".
std::string save_slot_name(int slot);
