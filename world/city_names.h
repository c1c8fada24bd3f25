// City names: the seven races' name lists in "shapes\citynam.txt", with an
// integrity test over the whole file, handed out at random to the cities of
// a new battle.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kCityNameLineMax = 198;  // characters before the newline

// Race letters and the exact number of names of each race's list.
constexpr char kCityRaceLetters[7] = {'C', 'D', 'F', 'H', 'K', 'S', 'X'};
constexpr int kCityNameCounts[7] = {100, 105, 147, 101, 102, 102, 100};

// The integrity test: per line, sum += letter amount; xor ^= sum; then every
// name byte is added to the sum.
struct city_name_check {
  uint32_t sum;
  uint32_t xor_word;
};
constexpr uint32_t kCityNameXorSeed = 0x4B56C17Au;
uint32_t city_letter_amount(char letter);
// Feeds one line (letter and name without newline) into the accumulators.
void city_name_check_line(city_name_check& check, char letter, const std::string& name);
city_name_check city_name_check_start();
// The expected values of the shipped file.
extern const uint32_t kCityNameExpectedSum;
extern const uint32_t kCityNameExpectedXor;

// Tests and fuzzing: the values the integrity test expects (by default the
// shipped file's), so that a reader of altered files can be reached past it.
void set_city_name_expected(const city_name_check& expected);
void reset_city_name_expected();

// Reads and checks the file; lists[race] gets the names in file order.
void read_city_names(std::vector<std::string> lists[7]);
// Names every city of every planet (fatal on any failure).
void assign_city_names(int start_position);
