// What the saved-game writer and reader share: block constants, the packed
// hex word and the checks of names.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

constexpr size_t MAP_RECORD_BYTES = 692;
constexpr size_t PLAYER_RECORD_BYTES = 536;

namespace savefmt {

// Ids the writer gives the records other records point to.
constexpr uint32_t kFirstRecordId = 0x02000000u;

// Offsets inside records of words that hold owned memory.
constexpr size_t kViewSlotsOffset = 448;
constexpr size_t kMessagesOffset = 88;

// The packed word of a hex: which ids follow, flag bits 0-16, the owner.
constexpr uint32_t kHexGroundId = 1u << 0;
constexpr uint32_t kHexAirId = 1u << 1;
constexpr uint32_t kHexObjectId = 1u << 2;
constexpr int kHexFlagShift = 3;
constexpr uint32_t kSavedHexFlags = (1u << 17) - 1;
constexpr int kHexOwnerShift = 20;

// Limits of the blocks.
constexpr int32_t kMaxCities = 99998;
constexpr uint32_t kMaxTextLength = 4096;
constexpr int32_t kMaxPathLength = 15625;
constexpr int kNumEventTemplates = 20;

// The longest saved game. The largest world of the data set is the 125 x 125
// space map with 52 planets of at most 28 x 24 hexes: 15,625 + 34,944 hexes.
// A hex costs at most 17 bytes in its map's hex block, 8 as a landing zone
// and 26 in its view: 2.6 MB. Filled to the last hex (a ship in every space
// hex, two units in every planet hex: 85,513 units) the units take 4 + 16 +
// 187 + 4 bytes each: 18.1 MB. With the fixed blocks (under 0.4 MB) and room
// for names and go-to paths, no saved game reaches 32 MB (the largest wars
// save into a few megabytes); a longer file is refused before it is read
// whole.
constexpr size_t kMaxSaveBytes = size_t{32} << 20;

// Shown when a save could not be written.
constexpr const char* kSaveFailedMessage = "The game could not be saved.";

// A file name inside "save\": 1 to 63 characters, no separators, no "..".
inline bool plain_save_name(const char* name) {
  const size_t n = std::strlen(name);
  if (n == 0 || n > 63 || std::strcmp(name, ".") == 0 || std::strstr(name, "..")) return false;
  return std::strpbrk(name, "\\/:") == nullptr;
}

// Tests replace the file write (host path, bytes) -> success.
using save_write_hook = bool (*)(const std::string& host_path, const std::vector<uint8_t>& bytes);
extern save_write_hook g_write_hook;

}  // namespace savefmt
