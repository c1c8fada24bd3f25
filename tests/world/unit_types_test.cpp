/*
 * Writes small unit definition files into a temporary directory, loads them and checks the
 * records, lookup tables and shape maps that result. A test builds unit_type records, file_bytes
 * puts a count and the laid-out records into one string, and load_all reads it back in three steps
 * that must keep their order. Shapes count from 1 in the file and from 0 in memory once the tables
 * are built. Bad records and counts are refused by the load, conflicts in otherwise valid records
 * by the table build. The loaded tables are global, so the fixture resets them after each test.
 */
#include "world/unit_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "platform/paths.h"
#include "tests/support/fatal.h"

namespace {

// A space record that passes the load and needs no adjusting: fuel 20 is above movement 4, and
// range 1 is within spotting 3. A test therefore sees a change only in the fields it sets itself.
// Fields not named here are zero.
unit_type space(int race, int cls, int level, int shape) {
  unit_type t{};
  t.race = race;
  t.unit_class = cls;
  t.tech_level = level;
  t.shape = shape;
  t.ground = 0;
  t.movement = 4;
  t.spotting = 3;
  t.max_fuel = 20;
  t.range = 1;
  return t;
}

// The name index follows the class, so a test that changes the class afterwards leaves the name
// where it was.
unit_type ground(int race, int cls, int level, int shape) {
  unit_type t = space(race, cls, level, shape);
  t.ground = 1;
  t.name_index = cls;
  return t;
}

// The count is given apart from the records so that the header can disagree with what follows it,
// as in a count of 2 with one record. A negative count goes through the cast as its bit pattern,
// so -4 is stored as FC FF FF FF, low byte first.
std::string file_bytes(const std::vector<unit_type>& types, int count) {
  std::string out(4, '\0');
  kv::put_le(reinterpret_cast<uint8_t*>(out.data()), static_cast<uint32_t>(count), 4);
  for (const unit_type& t : types) {
    std::vector<uint8_t> rec = unit_type_layout().write(t);
    out.append(rec.begin(), rec.end());
  }
  return out;
}

class UnitTypes : public ::testing::Test {
 protected:
  void SetUp() override { platform::set_base_dir(dir_.path()); }
  // The base directory is also global, and the temporary one goes away with the fixture, so the
  // path must not be left pointing there.
  void TearDown() override {
    reset_unit_types();
    platform::set_base_dir(".");
  }
  void write(const std::vector<unit_type>& types) { write(types, static_cast<int>(types.size())); }
  void write(const std::vector<unit_type>& types, int count) {
    dir_.write("shapes/kv_units.dat", file_bytes(types, count));
  }
  // Start-up steps 10 and 16.
  void load_all() {
    // The tables are built from the loaded records; build_unit_type_tables without them ends in
    // check 3792.
    load_unit_definitions();
    build_unit_type_tables();
    build_tech_ranges();
  }
  // Each test gets its own fixture and so its own empty directory, which lets FileErrors start
  // with the file missing.
  kvtest::TempDir dir_;
};

}  // namespace

TEST_F(UnitTypes, LayoutIs136Bytes) {
  EXPECT_EQ(136u, unit_type_layout().size());
  EXPECT_TRUE(unit_type_layout().consistent());
  unit_type t{};
  t.info_video = 0x01020304;
  t.race = 5;
  std::vector<uint8_t> rec = unit_type_layout().write(t);
  EXPECT_EQ(5, rec[0]);
  // info_video is the last of 34 four-byte words, at bytes 132 to 135, and the low byte comes
  // first.
  EXPECT_EQ(0x04, rec[132]);
  EXPECT_EQ(0x01, rec[135]);
}

// A record written word by word in the file's order, not through the code's
// own layout: each word lands in its own field.
TEST_F(UnitTypes, RecordWordsInTheirFileOrder) {
  // Pointers to members let one loop match word i to its field. A write and read through the same
  // layout would hide two swapped fields, since both ways would swap them; here each would hold
  // the other's number.
  int32_t unit_type::*const in_file_order[34] = {
      &unit_type::race,           &unit_type::unit_class,     &unit_type::tech_level,
      &unit_type::shape,          &unit_type::ground,         &unit_type::name_index,
      &unit_type::cost,           &unit_type::salvage,        &unit_type::movement,
      &unit_type::spotting,       &unit_type::max_fuel,       &unit_type::max_ammo,
      &unit_type::initiative,     &unit_type::range,          &unit_type::ray_attack,
      &unit_type::missile_attack, &unit_type::capacity,       &unit_type::ray_defence,
      &unit_type::missile_defence, &unit_type::ground_defence, &unit_type::air_defence,
      &unit_type::close_defence,  &unit_type::target_type,    &unit_type::soft_attack,
      &unit_type::hard_attack,    &unit_type::air_attack,     &unit_type::reserved26,
      &unit_type::installation,   &unit_type::ai_purchase_chance, &unit_type::reserved29,
      &unit_type::defensive_air_attack, &unit_type::spotter_bonus, &unit_type::air_support_bonus,
      &unit_type::info_video};
  // Race 2, space class 3, level 2, shape 1, space, name 1; then 1006, 1007, ...
  int32_t words[34] = {2, 3, 2, 1, 0, 1};
  // From word 6 on, each field gets a number of its own, while the first six need values the load
  // accepts.
  for (int i = 6; i < 34; ++i) words[i] = 1000 + i;
  std::string file(4 + 136, '\0');
  auto* b = reinterpret_cast<uint8_t*>(file.data());
  kv::put_le(b, 1, 4);
  for (int i = 0; i < 34; ++i) kv::put_le(b + 4 + 4 * i, static_cast<uint32_t>(words[i]), 4);
  dir_.write("shapes/kv_units.dat", file);
  // Only the load runs here, so the words are compared as read. The later steps would change some:
  // max_fuel 1010 would be cut to 99 and shape 1 would become 0.
  ASSERT_EQ(0, kvtest::fatal_code_of([] { load_unit_definitions(); }));
  for (int i = 0; i < 34; ++i) EXPECT_EQ(words[i], unit_types[0].*in_file_order[i]) << "word " << i;
}

TEST_F(UnitTypes, OneRecordGetsSevenBombsAndTheEndRecord) {
  write({ground(2, 0, 1, 2)});
  load_all();
  // One record from the file plus seven bombs makes 8. The bombs follow the file's records, so
  // index 7 is the last of them, with race 6. The end record at index 8 is not counted.
  EXPECT_EQ(8, num_unit_types);
  const unit_type& bomb = unit_types[7];
  EXPECT_EQ(6, bomb.race);
  EXPECT_EQ(31, bomb.unit_class);
  EXPECT_EQ(1, bomb.tech_level);
  EXPECT_EQ(0, bomb.shape);  // 1 in memory before start-up makes it 0-based
  EXPECT_EQ(1, bomb.ground);
  EXPECT_EQ(31, bomb.name_index);
  EXPECT_EQ(500, bomb.cost);
  EXPECT_EQ(1, bomb.range);
  EXPECT_EQ(-1, unit_types[8].race);
  EXPECT_EQ(-1, unit_types[8].info_video);
  EXPECT_EQ(7, ground_type_table[6][31][1]);
  // A bomb never enters the shape map; the file's unit does, 0-based.
  EXPECT_EQ(0, G_ShapeToUnit[1]);
  EXPECT_EQ(-1, G_ShapeToUnit[0]);
  for (int s = 0; s < num_unit_types; ++s) EXPECT_EQ(-1, space_shape_to_unit[s]);
}

TEST_F(UnitTypes, MerchantShapeIsFixedAndWrittenBackAsRead) {
  unit_type merchant = space(1, 27, 1, 5);
  write({merchant, space(1, 0, 1, 3)});
  load_all();
  // The merchant's shape becomes 18 whatever the file says, yet the file's 5 must survive for the
  // writing. Taking 18 and adding one would put 19 in the file.
  EXPECT_EQ(18, unit_types[0].shape);
  EXPECT_EQ(-1, space_shape_to_unit[4]);  // merchants are never entered
  EXPECT_EQ(1, space_shape_to_unit[2]);
  ASSERT_TRUE(write_unit_definitions());
  std::string back = dir_.read("shapes/kv_units.dat");
  // Two records are written, not nine: the bombs added at load stay out of the file.
  ASSERT_EQ(4u + 2 * 136, back.size());
  unit_type r{};
  unit_type_layout().read(r, reinterpret_cast<const uint8_t*>(back.data()) + 4);
  EXPECT_EQ(5, r.shape);
  unit_type_layout().read(r, reinterpret_cast<const uint8_t*>(back.data()) + 4 + 136);
  EXPECT_EQ(3, r.shape);
}

TEST_F(UnitTypes, FieldsAreNormalised) {
  unit_type a = space(0, 3, 1, 1);
  a.movement = 12, a.max_fuel = 8, a.spotting = 3, a.range = 5;
  unit_type b = space(0, 4, 1, 2);
  b.max_fuel = 150, b.max_ammo = 100;
  unit_type torpedo = space(0, 12, 1, 3);
  torpedo.range = 4;
  unit_type infantry = ground(0, 5, 1, 4);
  infantry.range = 0;
  unit_type fighter = ground(0, 25, 1, 5);
  fighter.range = 0;
  write({a, b, torpedo, infantry, fighter});
  load_all();
  // Fuel is raised to the movement, 8 to 12, and range is cut to the spotting, 5 to 3. Fuel and
  // ammo stop at 99.
  EXPECT_EQ(12, unit_types[0].max_fuel);
  EXPECT_EQ(3, unit_types[0].range);
  EXPECT_EQ(99, unit_types[1].max_fuel);
  EXPECT_EQ(99, unit_types[1].max_ammo);
  // Class 12 goes down to range 1 although its spotting of 3 would have allowed more.
  EXPECT_EQ(1, unit_types[2].range);
  EXPECT_EQ(1, unit_types[3].range);  // not an air unit: at least 1
  EXPECT_EQ(0, unit_types[4].range);  // an air unit may have none
}

TEST_F(UnitTypes, TablesAndShapeMaps) {
  write({space(3, 5, 2, 1), space(3, 5, 2, 1), ground(4, 7, 1, 7), ground(4, 7, 2, 7),
         ground(4, 7, 3, 7), ground(4, 8, 1, 2)});
  load_all();
  // The two lookups settle duplicates in opposite ways: types 0 and 1 share race, class, level and
  // shape, and the type table keeps 1 while the shape map keeps 0.
  EXPECT_EQ(1, space_type_table[3][5][2]);  // the later of two equal keys
  EXPECT_EQ(-1, space_type_table[3][5][1]);
  EXPECT_EQ(2, G_ShapeToUnit[6]);           // first of a run of shape 7
  EXPECT_EQ(5, G_ShapeToUnit[1]);
  EXPECT_EQ(0, space_shape_to_unit[0]);
  EXPECT_EQ(-1, G_ShapeToUnit[0]);          // type 0 is real: none is -1
  const int* r = ground_tech_range[4][7];
  // The first two entries are the lowest and the highest level present: 1 and 3 for the three
  // ground types, 2 and 2 for a class with a single level.
  EXPECT_EQ(1, r[0]);
  EXPECT_EQ(3, r[1]);
  EXPECT_EQ(1, r[2]);
  r = space_tech_range[3][5];
  EXPECT_EQ(2, r[0]);
  EXPECT_EQ(2, r[1]);
  r = space_tech_range[0][0];
  // A class without types has zeros throughout.
  EXPECT_EQ(0, r[0] + r[1] + r[2]);
}

TEST_F(UnitTypes, SpaceDragonIsFoundButNeverForSale) {
  write({space(0, 0, 1, 1), space(2, 28, 1, 2)});
  load_all();
  ASSERT_NE(nullptr, space_dragon_type);
  EXPECT_EQ(1, unit_type_index(space_dragon_type));
  // The dragon is left out of the type table at every level, but it is reached through
  // space_dragon_type and keeps its entry in the shape map.
  for (int level = 0; level < kTechSlots; ++level) EXPECT_EQ(-1, space_type_table[2][28][level]);
  EXPECT_EQ(1, space_shape_to_unit[1]);
}

TEST_F(UnitTypes, SecondSpaceDragonIsRefused) {
  write({space(2, 28, 1, 1), space(3, 28, 1, 2)});
  // The load accepts both records, since each is valid by itself; the clash shows only when the
  // tables are built.
  load_unit_definitions();
  EXPECT_FATAL(810, build_unit_type_tables());
}

TEST_F(UnitTypes, InstallationShapesByClass) {
  std::vector<unit_type> types;
  const int classes[] = {14, 15, 16, 17, 18, 19, 20, 21, 22};
  for (int c : classes) {
    // All the ground records carry shape 1 in the file, so the different shapes expected below can
    // come only from the class.
    types.push_back(ground(1, c, 1, 1));
    types.back().installation = 1;
  }
  types.push_back(space(1, 26, 1, 2));
  types.back().installation = 1;
  write(types);
  load_all();
  // In the order of the classes above, with the space class 26 last. These are the final shapes in
  // memory, with no one taken off.
  const int expected[] = {4, 4, 4, 4, 20, 28, 24, 44, 45, 16};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(expected[i], unit_types[i].shape) << i;
}

TEST_F(UnitTypes, InstallationFlagOnAnOrdinaryClassIsFatal) {
  unit_type tank = ground(1, 0, 1, 1);
  tank.installation = 1;
  write({tank});
  // Class 0 is not among the installation classes of the test above. The load lets the flag
  // through, and the table build refuses it.
  load_unit_definitions();
  EXPECT_FATAL(238, build_unit_type_tables());
}

TEST_F(UnitTypes, FileErrors) {
  EXPECT_FATAL(3796, load_unit_definitions());
  EXPECT_STREQ("Failed to open\nshapes\\kv_units.dat", kv::exception_hint_text());
  // No records follow the count, so the refusal of 3000 must come before the records are read;
  // otherwise this would be the short file of 3799.
  write({}, 3000);
  EXPECT_FATAL(3797, load_unit_definitions());
  write({}, 0);
  EXPECT_FATAL(3798, load_unit_definitions());
  write({}, -4);
  EXPECT_FATAL(3798, load_unit_definitions());
  write({space(0, 0, 1, 1)}, 2);
  EXPECT_FATAL(3799, load_unit_definitions());
  // Two bytes are too few for the count, and the code is the same as for a count of zero. The
  // length is passed because the text holds a zero byte, where a plain literal would end.
  dir_.write("shapes/kv_units.dat", std::string("\x01\x00", 2));
  EXPECT_FATAL(3798, load_unit_definitions());
}

// While another fatal error is being handled, exception() returns: the reader
// must stop at its first refusal and leave no table behind.
TEST_F(UnitTypes, EveryRefusalStopsTheReading) {
  struct Case {
    const char* what;
    bool file;
    std::vector<unit_type> types;
    int count;
    int code;
  };
  unit_type bad = space(0, 0, 1, 1);
  bad.race = 9;
  const Case cases[] = {
      {"missing file", false, {}, 0, 3796},
      {"too many", true, {}, 3000, 3797},
      {"none", true, {}, 0, 3798},
      {"short", true, {space(0, 0, 1, 1)}, 2, 3799},
      {"bad record", true, {bad}, 1, 3795},
  };
  for (const Case& c : cases) {
    reset_unit_types();
    // Each case has its own directory, so the file of one case cannot stand in for the missing
    // file of another.
    kvtest::TempDir dir;
    if (c.file) dir.write("shapes/kv_units.dat", file_bytes(c.types, c.count));
    platform::set_base_dir(dir.path());
    const std::vector<int> checks = kvtest::checks_while_handling_another([] { load_unit_definitions(); });
    // The list must hold exactly one code: a reader that went on after its refusal would add a
    // second.
    EXPECT_EQ(std::vector<int>{c.code}, checks) << c.what;
    EXPECT_EQ(nullptr, unit_types) << c.what;
    EXPECT_EQ(std::vector<int>{3792}, kvtest::checks_while_handling_another([] { build_unit_type_tables(); }))
        << c.what;
  }
  // The directories of the cases are gone by now, so the base goes back to the fixture's own.
  platform::set_base_dir(dir_.path());
}

TEST_F(UnitTypes, RecordsOutsideTheTablesAreRefused) {
  struct Case {
    const char* what;
    unit_type t;
  };
  // The record is taken by value, so s and g stay valid and each case has just one wrong field.
  auto with = [](unit_type t, int32_t unit_type::*field, int32_t v) {
    t.*field = v;
    return t;
  };
  unit_type s = space(0, 0, 1, 1);
  unit_type g = ground(0, 0, 1, 1);
  // Race 7, space class 29 and ground class 32 are one past the highest used in these tests: 6 for
  // the last bomb's race, 28 for the dragon and 31 for the bombs. Levels have separate limits for
  // space and ground.
  const Case cases[] = {
      {"race 7", with(s, &unit_type::race, 7)},
      {"race -1", with(s, &unit_type::race, -1)},
      {"space class 29", with(s, &unit_type::unit_class, 29)},
      {"ground class 32", with(g, &unit_type::unit_class, 32)},
      {"class -1", with(g, &unit_type::unit_class, -1)},
      {"space level 0", with(s, &unit_type::tech_level, 0)},
      {"space level 7", with(s, &unit_type::tech_level, 7)},
      {"ground level 5", with(g, &unit_type::tech_level, 5)},
      {"shape 0", with(s, &unit_type::shape, 0)},
      {"shape beyond the types", with(s, &unit_type::shape, 9)},
      {"ground flag 2", with(s, &unit_type::ground, 2)},
      {"ground name index", with(g, &unit_type::name_index, 51)},
      {"space name index", with(s, &unit_type::name_index, 100000)},
  };
  for (const Case& c : cases) {
    write({c.t});
    EXPECT_FATAL(3795, load_unit_definitions()) << c.what;
    EXPECT_STREQ("Bad unit record\nshapes\\kv_units.dat", kv::exception_hint_text()) << c.what;
  }
  // The limit is the number of types with the bombs counted in: 1 + 7 = 8. Shape 8 becomes index
  // 7, the last entry of a map of eight, and shape 9 is refused above.
  write({with(s, &unit_type::shape, 8)});  // the highest shape one record allows
  EXPECT_NO_FATAL(load_all());
}
