// A test's own walk over a saved game file: where each block and record
// lies, and which records and fields two files of the same game differ in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvtest {

// Where the blocks of a save file lie.
struct SaveOffsets {
  size_t state = 0, tables = 0, object_hexes = 0, players = 0, messages = 0, relations = 0, space_record = 0,
         planet_count = 0, hex_blocks = 0, black_holes = 0, asteroid_count = 0, events = 0, unit_count = 0,
         first_unit = 0, city_count = 0, views = 0, end = 0;
  int32_t num_units = 0;
};
SaveOffsets walk_save(const std::vector<uint8_t>& b);

// One record (or block) of a file: what it is, its number among its kind
// (-1 for a block of one), where it starts and its length.
struct SaveRegion {
  std::string kind;
  int index = -1;
  size_t start = 0, size = 0;
};
// The records of a file in file order, covering it whole.
std::vector<SaveRegion> save_regions(const std::vector<uint8_t>& b);

// Lines naming the first differences of two files (record, field offset
// and name where known, both values); empty when the files are equal.
std::string describe_save_differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                                      int max_lines = 24);

}  // namespace kvtest
