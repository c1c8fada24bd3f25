// The city-name file. The integrity test would refuse nearly every mutated
// file, so the target computes the input's own integrity values and makes
// them the expected ones: the reader is reached past the test, and every
// city of a small world is then named from the lists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/random.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "world/cargo.h"
#include "world/city_names.h"
#include "world/map.h"

namespace {

// Two planets of 6 x 5 hexes with a city of every race and three more.
void make_world() {
  for (int r = 0; r < NUM_RACES; ++r) race_slot[r] = -1;
  for (int p = 0; p < 2; ++p) {
    map_record& m = planet_maps[p];
    m.magic = MAP_MAGIC;
    m.planet_index = p;
    m.columns = 6;
    m.rows = 5;
    m.last_hex = 29;
    m.hexes.assign(30, HexState{});
  }
  num_planet_maps = 2;
  for (int i = 0; i < 10; ++i) new_city(&planet_maps[i % 2], i, i % NUM_RACES);
}

// The integrity values of the input's lines, read as the reader reads them.
city_name_check check_of(const uint8_t* data, size_t size) {
  city_name_check check = city_name_check_start();
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] != '\n') {
      line.push_back(static_cast<char>(data[i]));
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) city_name_check_line(check, line[0], line.substr(1));
    line.clear();
  }
  return check;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    kvfuzz::game_dir();
    make_world();
    return true;
  }();
  static_cast<void>(ready);
  kvfuzz::write_game_file("shapes/citynam.txt", data, size);
  set_city_name_expected(check_of(data, size));
  random_seed(1);
  kvfuzz::guarded([] {
    std::vector<std::string> lists[7];
    read_city_names(lists);
    assign_city_names(static_cast<int>(lists[0].size()) * 7919);
  });
  for (int p = 0; p < 2; ++p)
    for (city* c = planet_maps[p].cities; c; c = c->next_on_map) c->name.clear();
  reset_city_name_expected();
  return 0;
}
