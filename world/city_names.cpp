/*
 * Reads the name file into one list per race, proves it unaltered by a running sum and xor, and
 * gives each owned city a name from its owner's list. assign_city_names drives it all: it reads
 * the lists afresh, then walks the cities planet by planet, moving one position forward at random
 * and stepping past names already used. The exact list lengths checked while reading are what keep
 * its indexing in range.
 */
#include "world/city_names.h"

#include <cstdio>
#include <cstring>

#include "base/exception.h"
#include "base/random.h"
#include "world/cargo.h"
#include "world/map.h"
#include "platform/paths.h"

namespace {

constexpr const char* kCityNameFile = "shapes\\citynam.txt";
// Must be at least the largest entry of kCityNameCounts, 147 now, since a list position indexes
// the row.
constexpr int kUsedRow = 200;
constexpr int kStepLimit = 10000;

struct letter_info {
  char letter;
  int race;
  uint32_t amount;
  int overflow_check;  // too many names for the race
};

const letter_info kLetters[7] = {
    {'C', 0, 0x1F3u, 716}, {'D', 1, 0x2C9u, 721}, {'F', 2, 0x3B1u, 717}, {'H', 3, 0x167u, 719},
    {'K', 4, 0x2A5u, 720}, {'S', 5, 0x1D3u, 722}, {'X', 6, 0x349u, 718},
};

const letter_info* find_letter(char c) {
  for (const letter_info& l : kLetters)
    if (l.letter == c) return &l;
  return nullptr;
}

}  // namespace

const uint32_t kCityNameExpectedSum = 0x00100867u;
const uint32_t kCityNameExpectedXor = 0x4B4DA9C7u;

namespace {
city_name_check g_expected{kCityNameExpectedSum, kCityNameExpectedXor};
}  // namespace

void set_city_name_expected(const city_name_check& expected) { g_expected = expected; }
void reset_city_name_expected() { g_expected = {kCityNameExpectedSum, kCityNameExpectedXor}; }

uint32_t city_letter_amount(char letter) {
  const letter_info* l = find_letter(letter);
  return l ? l->amount : 0;
}

city_name_check city_name_check_start() { return {0, kCityNameXorSeed}; }

// The order matters: name bytes reach the xor only through the next line's sum. From the start
// values, a line "CA" makes the sum 0x1F3 and the xor word 0x4B56C089, then 'A' raises the sum to
// 0x234.
void city_name_check_line(city_name_check& check, char letter, const std::string& name) {
  check.sum += city_letter_amount(letter);
  check.xor_word ^= check.sum;
  for (unsigned char c : name) check.sum += c;
}

void read_city_names(std::vector<std::string> lists[7]) {
  for (int r = 0; r < 7; ++r) lists[r].clear();
  FILE* f = platform::open_file(kCityNameFile, "r");
  if (!f) {
    exception_hint(728, "Failed to open\nshapes\\citynam.txt");
    return;
  }
  city_name_check check = city_name_check_start();
  char line[kCityNameLineMax + 2];
  while (std::fgets(line, sizeof line, f)) {
    size_t len = std::strlen(line);
    // The buffer holds 198 characters, the newline and the terminator, so a longer line arrives
    // without its newline and is refused. So is a last line that does not end in one.
    if (len == 0 || line[len - 1] != '\n') {
      std::fclose(f);
      exception_hint(723, "Bad line\nshapes\\citynam.txt");
      return;
    }
    line[--len] = '\0';
    // A DOS text-mode read drops the carriage return of CRLF lines.
    if (len > 0 && line[len - 1] == '\r') line[--len] = '\0';
    // An empty line has the terminator here, matches no letter and is refused as well.
    const letter_info* l = find_letter(line[0]);
    if (!l) {
      std::fclose(f);
      exception_hint(715, "Bad race letter\nshapes\\citynam.txt");
      return;
    }
    std::vector<std::string>& list = lists[l->race];
    if (static_cast<int>(list.size()) >= kCityNameCounts[l->race]) {
      std::fclose(f);
      exception_hint(l->overflow_check, "Too many names\nshapes\\citynam.txt");
      return;
    }
    list.emplace_back(line + 1);
    city_name_check_line(check, l->letter, list.back());
  }
  std::fclose(f);
  if (check.sum != g_expected.sum) return exception_hint(730, "Altered file\nshapes\\citynam.txt");
  if (check.xor_word != g_expected.xor_word) return exception_hint(731, "Altered file\nshapes\\citynam.txt");
  // Extra names were refused while reading, so a difference here means too few.
  for (int r = 0; r < 7; ++r)
    if (static_cast<int>(lists[r].size()) != kCityNameCounts[r])
      return exception_hint(726, "Missing names\nshapes\\citynam.txt");
}

void assign_city_names(int start_position) {
  std::vector<std::string> lists[7];
  read_city_names(lists);
  bool used[7][kUsedRow] = {};
  int p = start_position;
  int steps = 0;
  for (int m = 0; m < num_planet_maps && m < MAX_PLANETS; ++m) {
    for (city* c = planet_maps[m].cities; c; c = c->next_on_map) {
      // One counter covers cities and probes together, so a city chain that loops ends in a failed
      // check.
      KV_CHECK(++steps < kStepLimit, 3684);
      int r = c->owner;
      if (r < 0 || r >= 7) continue;
      int n = kCityNameCounts[r];
      // The start position may be any value; keep the position inside the list.
      p = static_cast<int>(((static_cast<int64_t>(p) + random_range(1, 1000)) % n + n) % n);
      int s = p;
      // After a full circle the row is cleared, which frees the name at s and ends the loop. A
      // race's names therefore repeat only once all of them are used.
      while (used[r][p]) {
        KV_CHECK(++steps < kStepLimit, 3685);
        if (++p == n) p = 0;
        if (p == s) std::memset(used[r], 0, sizeof used[r]);
      }
      used[r][p] = true;
      c->name = lists[r][static_cast<size_t>(p)];
    }
  }
}
