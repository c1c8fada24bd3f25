/*
 * Checks the reader of shapes/citynam.txt and the code that hands its names to cities. The reader
 * tests split the shipped text into lines, damage one thing, write the result into a temporary
 * directory and compare the code of the fatal error with the expected one. The naming tests link
 * cities held in local containers, hang them on the global planet_maps and call assign_city_names.
 * The base directory and planet_maps outlive a test, so they are set before the call and put back
 * in the fixture's TearDown.
 */
#include "world/city_names.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/random.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"
#include "world/cargo.h"
#include "world/map.h"

namespace {

std::string shipped_file() {
  // Binary mode keeps the bytes as stored, since the tests below depend on single bytes. A file
  // that cannot be opened gives an empty string.
  std::ifstream f(kvtest::shared_data_dir() + "/shapes/citynam.txt", std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// getline drops the newline and also returns a last line that has none, so the result does not
// show whether the text ended in one.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Ends the last line with a newline too, so a split text that ended in one comes back byte for
// byte.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class CityNames : public ::testing::Test {
 protected:
  // The cities are locals of the test bodies and are gone when this runs; pointers left here would
  // dangle into the next test.
  void TearDown() override {
    platform::set_base_dir(".");
    planet_maps[0].cities = nullptr;
    planet_maps[1].cities = nullptr;
    num_planet_maps = 0;
  }
  // DamagedFilesAreFatal calls this once per case and relies on each call replacing the text of
  // the one before.
  void use(const std::string& text) {
    dir_.write("shapes/citynam.txt", text);
    platform::set_base_dir(dir_.path());
  }
  // The lists are made anew on each call, so names from an earlier read cannot fill them.
  int read_code() {
    return kvtest::fatal_code_of([] {
      std::vector<std::string> lists[7];
      read_city_names(lists);
    });
  }
  kvtest::TempDir dir_;
};

}  // namespace

TEST_F(CityNames, ShippedFilePassesItsIntegrityTest) {
  platform::set_base_dir(kvtest::shared_data_dir());
  std::vector<std::string> lists[7];
  EXPECT_NO_FATAL(read_city_names(lists));
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(static_cast<size_t>(kCityNameCounts[r]), lists[r].size());
    // The set drops duplicates, so equal sizes mean that no name occurs twice in one list. A name
    // shared by two lists would pass.
    std::set<std::string> unique(lists[r].begin(), lists[r].end());
    EXPECT_EQ(lists[r].size(), unique.size()) << r;
  }
}

TEST_F(CityNames, DamagedFilesAreFatal) {
  const std::vector<std::string> lines = split_lines(shipped_file());
  ASSERT_EQ(757u, lines.size());
  struct Case {
    const char* what;
    std::string text;
    int code;
  };
  std::vector<std::string> swapped = lines;
  // Two lines of the same letter swapped: the sum holds, the XOR word not.
  size_t other = 1;
  while (swapped[other][0] != swapped[0][0]) ++other;
  std::swap(swapped[0], swapped[other]);
  std::vector<std::string> changed = lines;
  // Flips one bit of the second byte, which changes its value by 32. The leading letter stays, so
  // the line still belongs to its list and the damage shows only in the sum.
  changed[3][1] ^= 0x20;
  std::vector<std::string> bad_letter = lines;
  bad_letter[10][0] = 'Q';
  std::vector<std::string> long_line = lines;
  // Keeps the leading letter, so the 251 characters are the only thing wrong with the line.
  long_line[5] = long_line[5][0] + std::string(250, 'a');
  std::string no_newline = join_lines(lines);
  no_newline.pop_back();
  // An added line would upset the sum as well, yet the code expected is that of its list: the list
  // limits come before the final sum. The shipped lists are already full, so one extra name is
  // enough.
  const Case cases[] = {
      {"swapped lines", join_lines(swapped), 731},
      {"changed byte", join_lines(changed), 730},
      {"unknown letter", join_lines(bad_letter), 715},
      {"line too long", join_lines(long_line), 723},
      {"last line without newline", no_newline, 723},
      {"one C name too many", join_lines(lines) + "CExtra\n", 716},
      {"one D name too many", join_lines(lines) + "DExtra\n", 721},
      {"one F name too many", join_lines(lines) + "FExtra\n", 717},
      {"one H name too many", join_lines(lines) + "HExtra\n", 719},
      {"one K name too many", join_lines(lines) + "KExtra\n", 720},
      {"one S name too many", join_lines(lines) + "SExtra\n", 722},
      {"one X name too many", join_lines(lines) + "XExtra\n", 718},
      {"empty file", "", 730},
  };
  for (const Case& c : cases) {
    use(c.text);
    EXPECT_EQ(c.code, read_code()) << c.what;
  }
}

TEST_F(CityNames, MissingFileIsFatal) {
  platform::set_base_dir(dir_.path());
  EXPECT_EQ(728, read_code());
}

// While another fatal error is being handled, exception() returns: the reader
// must stop there, not read on from a closed or missing file.
TEST_F(CityNames, EveryRefusalStopsTheReading) {
  const std::vector<std::string> lines = split_lines(shipped_file());
  std::vector<std::string> bad_letter = lines;
  bad_letter[10][0] = 'Q';
  struct Case {
    const char* what;
    const char* text;  // null: no file
    std::string content;
    int code;
  };
  const Case cases[] = {
      {"missing file", nullptr, "", 728},
      {"unknown letter", "x", join_lines(bad_letter), 715},
      {"one name too many", "x", join_lines(lines) + "CExtra\nCMore\n", 716},
      {"altered file", "x", "CAlpha\n", 730},
  };
  for (const Case& c : cases) {
    kvtest::TempDir dir;
    if (c.text) dir.write("shapes/citynam.txt", c.content);
    platform::set_base_dir(dir.path());
    std::vector<std::string> lists[7];
    // The vector must hold exactly one code. A reader that went on after refusing CExtra would
    // meet CMore and report a second time.
    const std::vector<int> checks = kvtest::checks_while_handling_another([&] { read_city_names(lists); });
    EXPECT_EQ(std::vector<int>{c.code}, checks) << c.what;
  }
}

TEST_F(CityNames, TheIntegrityTestCoversTheOrderOfLines) {
  std::vector<std::string> lines = split_lines(shipped_file());
  // Moving the first line to the end keeps every list's order but changes
  // the running sums that the XOR word sees.
  std::vector<std::string> moved = lines;
  std::string first = moved.front();
  moved.erase(moved.begin());
  moved.push_back(first);
  use(join_lines(moved));
  EXPECT_NE(0, read_code());
}

TEST_F(CityNames, NamesDoNotRepeatWhileAnyAreLeft) {
  platform::set_base_dir(kvtest::shared_data_dir());
  std::deque<city> cities(103);
  for (size_t i = 0; i < cities.size(); ++i) {
    cities[i].owner = i < 101 ? 0 : (i == 101 ? 7 : 2);
    // The null link at city 50 cuts the chain in two. Race 0 then has 51 cities on the first map
    // and 50 on the second, so its names must stay different across maps.
    cities[i].next_on_map = i + 1 < cities.size() && i != 50 ? &cities[i + 1] : nullptr;
  }
  num_planet_maps = 2;
  planet_maps[0].cities = &cities[0];   // cities 0-50
  planet_maps[1].cities = &cities[51];  // cities 51-102
  random_seed(99);
  EXPECT_NO_FATAL(assign_city_names(0));
  std::set<std::string> race0;
  for (size_t i = 0; i < 100; ++i) race0.insert(cities[i].name);
  EXPECT_EQ(100u, race0.size());       // the first hundred are all different
  EXPECT_EQ(1u, race0.count(cities[100].name));  // the 101st repeats one
  EXPECT_EQ("", cities[101].name);     // a race outside 0-6 gets no name
  EXPECT_NE("", cities[102].name);

  // The same seed and start position give the same names.
  std::vector<std::string> before;
  for (const city& c : cities) before.push_back(c.name);
  // The first run used up random numbers, so the stream has to be restarted for the names to
  // match.
  random_seed(99);
  assign_city_names(0);
  for (size_t i = 0; i < cities.size(); ++i) EXPECT_EQ(before[i], cities[i].name);
  random_seed(99);
  assign_city_names(-12345);  // any start position stays inside the lists
}

TEST_F(CityNames, TenThousandStepsEndTheProgram) {
  platform::set_base_dir(kvtest::shared_data_dir());
  // Every city counts a step, named or not.
  std::deque<city> cities(10000);
  for (size_t i = 0; i < cities.size(); ++i) {
    cities[i].owner = 7;
    cities[i].next_on_map = i + 1 < cities.size() ? &cities[i + 1] : nullptr;
  }
  num_planet_maps = 1;
  planet_maps[0].cities = &cities[0];
  EXPECT_FATAL(3684, assign_city_names(0));
  // 9999 cities are the most that pass. The new last city still points at the removed one, so its
  // link must be cleared before the walk.
  cities.pop_back();
  cities.back().next_on_map = nullptr;
  EXPECT_NO_FATAL(assign_city_names(0));
}
