/*
 * Turns a compiled-in list of battles into scenario_table, pays out RP bonuses by turn, and loads
 * and lays out the briefing texts. The number of a scenario ties it together: it selects the table
 * row, the title and the briefing record. The table must be built before bonuses are paid, since
 * scenario_count starts at 0 and bounds the lookup. Briefings travel from the text file into
 * briefing_text, are picked by side in briefing_fields, and are wrapped and cut to a page in
 * briefing_page.
 */
#include "world/rp_amount.h"
#include "world/scenarios.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_block.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/game_text.h"
#include "base/memory.h"
#include "base/text.h"
#include "platform/paths.h"
#include "world/map.h"

scenario_info scenario_table[kMaxScenarios];
int scenario_count = 0;

const char* briefing_text[kBriefingFields][kMaxBriefings];
int briefing_count = 0;

namespace {

// first and second are race numbers used directly as indexes into arrays of seven, so they must
// stay within 0 to 6.
struct battle {
  const char* folder;
  int first, second, turns, tech, exp, rp_first, rp_second;
};

// The position of a row is its scenario number and picks its title: "riches" is row 4 and takes
// text entry 272. Inserting a row shifts every title after it.
const battle kBattles[kNumScenarios] = {
    {"tutmap", 2, 3, 15, 3, 1, 750, 10},      {"anycost", 6, 3, 24, 2, 1, 800, 800},
    {"roads", 4, 5, 20, 1, 1, 250, 250},      {"jumppay", 2, 4, 24, 1, 2, 800, 800},
    {"riches", 4, 0, 20, 1, 2, 400, 400},     {"salient", 5, 4, 24, 1, 1, 800, 800},
    {"attack", 2, 6, 25, 3, 1, 100, 1000},    {"fltact", 0, 6, 30, 1, 1, 200, 1200},
    {"home", 2, 4, 30, 2, 2, 1600, 800},      {"migrate", 1, 6, 30, 1, 1, 800, 200},
    {"crisis", 3, 4, 25, 3, 1, 1800, 1200},   {"armaged", 5, 3, 36, 2, 1, 1000, 1000},
    {"family", 2, 5, 25, 1, 2, 2500, 2000},   {"ariadne", 0, 2, 20, 2, 1, 200, 200},
    {"brandt", 0, 5, 30, 1, 1, 1200, 500},    {"castell", 2, 6, 24, 2, 1, 500, 1000},
    {"dorval", 6, 0, 25, 1, 2, 1000, 1000},   {"ellery", 2, 5, 30, 6, 5, 0, 0},
    {"fenwick", 4, 6, 20, 4, 2, 150, 1000},   {"garrow", 4, 1, 24, 2, 2, 250, 750},
    {"hollis", 1, 3, 25, 3, 2, 1500, 1500},   {"iverson", 1, 5, 24, 4, 2, 1000, 1800},
    {"jarrett", 6, 3, 18, 1, 1, 250, 500},    {"kessler", 3, 5, 30, 3, 2, 1000, 1000},
};

constexpr int kFirstTitleEntry = 268;

// Reads one line the way fgets does with a buffer of size bytes; false at
// the end of the file. Carriage returns are dropped, as a DOS text-mode read
// does.
bool read_line(FILE* f, size_t size, std::string& line) {
  // fgets stores at most size - 1 characters, so a longer line comes back in pieces over several
  // calls. The line break stays in the text.
  std::vector<char> buffer(size);
  if (!std::fgets(buffer.data(), static_cast<int>(size), f)) return false;
  line.assign(buffer.data());
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  return true;
}

}  // namespace

void build_scenario_table() {
  // Races that take no part in a battle rely on this clearing: only the two sides get values
  // below, and rp_bonus is left at 0.
  std::memset(scenario_table, 0, sizeof scenario_table);
  for (int i = 0; i < kNumScenarios; ++i) {
    const battle& b = kBattles[i];
    scenario_info& s = scenario_table[i];
    s.title = game_text[kFirstTitleEntry + i];
    s.map_folder = b.folder;
    s.first_race = b.first;
    s.second_race = b.second;
    s.turn_limit = b.turns;
    s.tech_level = b.tech;
    s.experience = b.exp;
    // Only the first race is marked human. Row 0 gives human[2] = 1, starting_rp[2] = 750 and
    // starting_rp[3] = 10.
    s.human[b.first] = 1;
    s.starting_rp[b.first] = b.rp_first;
    s.starting_rp[b.second] = b.rp_second;
  }
  scenario_count = kNumScenarios;
  // The strict comparison leaves at least one cleared entry behind the last battle.
  KV_CHECK(scenario_count < kMaxScenarios, 3253);
}

void scenario_turn_bonus() {
  if (game_state.custom_war) return;
  int index = game_state.scenario_index;
  int turn = space_map.round_counter;
  // The bonus table covers turns 0 to 49; from turn 50 on nothing is added.
  if (index < 0 || index >= scenario_count || turn < 0 || turn >= kBonusTurns) return;
  for (int slot = 0; slot < num_players && slot < MAX_PLAYERS; ++slot) {
    player& p = players[slot];
    // The race indexes the bonus table, so a slot without a valid race is passed over.
    if (p.out || p.race < 0 || p.race >= 7) continue;
    add_rp(p.rp, scenario_table[index].rp_bonus[p.race][turn]);
  }
}

// ---- Briefing texts ---------------------------------------------------------

void reset_battle_texts() {
  for (auto& field : briefing_text)
    for (const char*& text : field) {
      // The size handed back includes the closing zero.
      if (text) mem_free_sized(const_cast<char*>(text), std::strlen(text) + 1, 0);
      text = nullptr;
    }
  briefing_count = 0;
}

// A line starting with '#' closes the current field, and nine fields make a record. The old texts
// are freed before the file is opened, so a missing file leaves no briefings at all.
void read_battle_texts(const char* file_name) {
  reset_battle_texts();
  int record = 0;
  int field = 0;
  std::string block;
  FILE* f = platform::open_file(file_name, "r");
  if (!f) {
    std::string hint = std::string("Failed to open\n") + file_name;
    exception_hint(3814, hint.c_str());
    return;
  }
  std::string line;
  read_line(f, 256, line);  // the first line is a comment
  while (read_line(f, 1024, line)) {
    if (!line.empty() && line[0] == '#') {
      text_block_squeeze(block);
      // Only the first hundred records have a place; later ones are dropped.
      if (record < kMaxBriefings) briefing_text[field][record] = dup_text(block.c_str());
      block.clear();
      if (++field == kBriefingFields) {
        field = 0;
        ++record;
      }
    } else if (field == 1 || field == 3) {
      // Fields 1 and 3, the first text of each side, are appended line by line; the others are
      // added as words.
      text_block_append(block, line.c_str());
    } else {
      text_block_add_words(block, line);
    }
  }
  std::fclose(f);
  briefing_count = std::min(record + 1, kMaxBriefings);
}

// The pointers handed out still belong to briefing_text and are valid only until the next reset or
// read.
void briefing_fields(int scenario, int side, const char** heading, const char** first,
                     const char** second, const char** third, intptr_t* fourth) {
  if (scenario < 0 || scenario >= briefing_count) {
    *heading = *first = *second = *third = nullptr;
    *fourth = 0;
    return;
  }
  *heading = briefing_text[0][scenario];
  // Field 0 is the heading for both sides. Side 1 reads fields 1, 2, 5 and 6, any other value 3,
  // 4, 7 and 8.
  int a = side == 1 ? 1 : 3, b = side == 1 ? 2 : 4, c = side == 1 ? 5 : 7, d = side == 1 ? 6 : 8;
  *first = briefing_text[a][scenario];
  *second = briefing_text[b][scenario];
  *third = briefing_text[c][scenario];
  *fourth = reinterpret_cast<intptr_t>(briefing_text[d][scenario]);
}

int briefing_page(int side, int first_line, char* out, int out_size, int width, int max_lines) {
  if (!out || out_size <= 0) return 0;
  // With at least one line per page, the clamp below cannot push first_line past the last entry of
  // starts.
  if (max_lines < 1) max_lines = 1;
  const char *heading, *first, *second, *third;
  intptr_t fourth;
  briefing_fields(game_state.scenario_index, side, &heading, &first, &second, &third, &fourth);
  if (!heading) {
    std::snprintf(out, static_cast<size_t>(out_size), " ");
    return 0;
  }
  auto wrapped = [width](const char* text) {
    // A missing text counts as empty, because a std::string must not be built from null.
    std::string block = text ? text : "";
    text_block_wrap_chars(block, width);
    return block;
  };
  const std::string page = wrapped(heading) + "\n\n" + wrapped(first) + "\n" + wrapped(second) + "\n\n" +
                           wrapped(third);

  // Item i starts after the i-th line break.
  std::vector<size_t> starts{0};
  // The page "a\nb\nc" gives the starts 0, 2 and 4, so last becomes 2.
  for (size_t i = 0; i < page.size(); ++i)
    if (page[i] == '\n') starts.push_back(i + 1);
  int last = static_cast<int>(starts.size()) - 1;

  // Scrolling too far is pulled back to a full last page: with 20 lines and 8 per page, the start
  // is at most 12. A page shorter than max_lines starts at 0.
  if (first_line > last + 1 - max_lines) first_line = std::max(0, last + 1 - max_lines);
  if (first_line < 0) first_line = 0;
  size_t from = starts[static_cast<size_t>(first_line)];
  size_t to = page.size();
  // The - 1 leaves off the line break that ends the last line shown.
  if (first_line + max_lines < last) to = starts[static_cast<size_t>(first_line + max_lines)] - 1;
  std::string shown = page.substr(from, to - from);
  std::snprintf(out, static_cast<size_t>(out_size), "%s", shown.c_str());
  return first_line;
}
