// The compiled-in table of predefined battles and the battle orders
// (briefing texts) read from "shapes\ebattle.txt" / "shapes\gbattle.txt".
#pragma once
#include <cstdint>

constexpr int kMaxScenarios = 64;
constexpr int kNumScenarios = 24;
constexpr int kBonusTurns = 50;
constexpr int kMaxBriefings = 100;
constexpr int kBriefingFields = 9;

struct scenario_info {
  const char* title;       // game_text entry 268 + scenario number
  const char* map_folder;  // folder under "maps\"
  int32_t first_race;      // played by a human by default
  int32_t second_race;     // played by the computer by default
  int32_t turn_limit;      // last space turn
  int32_t tech_level;      // starting tech level of both sides
  int32_t experience;      // starting experience level
  int32_t human[7];        // by race
  int32_t starting_rp[7];  // by race
  int16_t rp_bonus[7][kBonusTurns];  // by race and space turn
};

extern scenario_info scenario_table[kMaxScenarios];
extern int scenario_count;

// Clears the table and fills the 24 battles (titles from the chosen text
// variant, so call it after select_game_text).
void build_scenario_table();
// Adds each remaining player's RP bonus for the current space turn
// (predefined battles only).
void scenario_turn_bonus();

// ---- Briefing texts ------------------------------------------------------
extern const char* briefing_text[kBriefingFields][kMaxBriefings];
extern int briefing_count;

// Reads a briefing file (fatal 3814 when missing). Records beyond 100 are
// ignored.
void read_battle_texts(const char* file_name);
// Frees the briefing texts (tests, shutdown).
void reset_battle_texts();
// The texts of one scenario for a side (1 the first side, any other value
// the second); all null and fourth 0 when the scenario has no record.
void briefing_fields(int scenario, int side, const char** heading, const char** first,
                     const char** second, const char** third, intptr_t* fourth);
// Composes the current scenario's orders for a side, wrapped to width
// columns, and copies max_lines lines from first_line into out (out_size
// bytes, always terminated). Returns the first line actually shown.
int briefing_page(int side, int first_line, char* out, int out_size, int width, int max_lines);
