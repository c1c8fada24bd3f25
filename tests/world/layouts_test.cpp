/*
 * Pins the byte layouts of the world's records: each test fills a record, writes it, checks the
 * total size and single words at fixed offsets, then reads the bytes back. Pointers travel as
 * 32-bit ids, so every test that writes or reads bytes opens an id scope first and keeps it until
 * its last read. Objects in the planet and type tables have ids computed from their place, while
 * other objects are compared through their object id. Changing a field's size or order breaks the
 * numbers here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/record_layout.h"
#include "tests/world/world_fixture.h"
#include "world/record_ids.h"

namespace {

using namespace worldtest;

// Reads four bytes, lowest first, so the caller must keep off + 4 within the buffer; the tests
// check the size before they use it.
uint32_t word_at(const std::vector<uint8_t>& b, size_t off) { return static_cast<uint32_t>(kv::get_le(&b[off], 4)); }

class Layouts : public World {};

// Writes a record, reads the bytes into a fresh record whose owned memory
// (texts, arrays, sets, views) the loader has already set up, and writes
// that again: the two byte images must agree.
template <class T, class Prepare>
void expect_round_trip(const kv::Layout<T>& layout, const T& original, Prepare prepare) {
  EXPECT_TRUE(layout.consistent());
  const std::vector<uint8_t> bytes = layout.write(original);
  ASSERT_EQ(layout.size(), bytes.size());
  // The copy starts empty, so a field the layout writes but fails to read back shows up as a
  // difference between the two images.
  T copy{};
  prepare(copy);
  layout.read(copy, bytes.data());
  EXPECT_EQ(bytes, layout.write(copy));
}

TEST_F(Layouts, MapRecord) {
  // Opened before the first write and alive to the end, because the ids in the bytes are turned
  // back into pointers further down.
  kv::IdScope scope;
  map_record& m = planet_maps[3];
  make_map(m, 3, 5, 4);
  m.name = "Vega";
  m.picture = 7;
  m.terrain_set = 2;
  m.planet_hex = 61;
  m.in_sight = new uint32_t[HEX_SET_WORDS]();
  m.next_planet_of_owner = &planet_maps[1];
  m.space_docks = 2;
  m.first_owner = 4;
  m.owner = 5;
  // Each tally gets its own number, so a swapped row or column cannot pass: race 1, tally 6 holds
  // 106.
  for (int r = 0; r < NUM_RACES; ++r)
    for (int k = 0; k < NUM_TALLIES; ++k) m.tallies[r][k] = r * 100 + k;
  for (int k = 0; k < NUM_TALLIES; ++k) m.totals[k] = 1000 + k;
  m.battle_turns = 3;
  m.round_counter = 9;
  for (int k = 0; k < MAX_PLAYERS; ++k) m.turn_order[k] = 7 - k;
  m.turn_index = 1;
  m.view_slots[2].records[0] = new tactical_scroll();
  m.invader = -1;
  m.rounds_held = 4;
  m.flags = MAP_INVASION_IN_PROGRESS;
  m.ai_transports_at_planet = 11;
  m.ai_invasion_counter = 12;
  // A local object: the map only borrows its address, which is why the pointer is cleared at the
  // end of the test.
  landing_zone lz{30, nullptr};
  m.landing_zones = &lz;
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  new_unit(&planet(), 44, T_INFANTRY);
  m.units = planet().units;

  const std::vector<uint8_t> b = map_record_layout().write(m);
  ASSERT_EQ(692u, b.size());
  EXPECT_EQ(MAP_MAGIC, word_at(b, 0));
  EXPECT_EQ(3u, word_at(b, 4));
  EXPECT_EQ(5u, word_at(b, 40));
  // The last hex index, from 5 x 4 = 20 hexes counted from 0.
  EXPECT_EQ(19u, word_at(b, 48));
  // Table ids grow by the record size, so entry 1 lies 692 above entry 0.
  EXPECT_EQ(kv::PLANET_TABLE_ID + 692u, word_at(b, 64));  // a planet: its place in the table
  EXPECT_EQ(106u, word_at(b, 80 + 4 * (10 + 6)));          // tallies[1][6]
  // The last total: the totals begin at 360, and the tenth word is at 360 + 9 x 4 = 396.
  EXPECT_EQ(1009u, word_at(b, 396));
  EXPECT_EQ(7u, word_at(b, 408));
  EXPECT_NE(0u, word_at(b, 448 + 2 * 28 + 4));             // the remembered scroll record
  EXPECT_EQ(0xFFFFFFFFu, word_at(b, 672));
  EXPECT_EQ(12u, word_at(b, 688));

  // The copy borrows the original's arrays and texts, since the bytes hold ids for them and not
  // their contents.
  expect_round_trip(map_record_layout(), m, [&](map_record& c) {
    c.name = m.name;
    c.hexes = m.hexes;
    c.in_sight = m.in_sight;
    c.view = m.view;
    c.view_slots[2].records[0] = m.view_slots[2].records[0];
  });
  map_record back;
  map_record_layout().read(back, b.data());
  EXPECT_EQ(m.units, back.units);
  EXPECT_EQ(&planet_maps[1], back.next_planet_of_owner);
  EXPECT_EQ(&lz, back.landing_zones);
  // Allocated by this test with new[], so it is freed here and the pointer cleared, leaving the
  // map with no stale address.
  delete[] m.in_sight;
  m.in_sight = nullptr;
  m.landing_zones = nullptr;
}

TEST_F(Layouts, Player) {
  kv::IdScope scope;
  player p;
  p.race = 3;
  p.human = 1;
  p.rp = 1500;
  p.space_rp_spent = 68;
  p.planets = &planet_maps[0];
  p.display_flags = PLAYER_MARKERS;
  p.messages[0] = "Peace offered";
  p.messages[1] = "War declared";
  p.message_count = 2;
  p.message_serial = 17;
  std::strcpy(p.name, "Admiral");
  p.home_planet = -1;
  p.network_b = 532;
  const std::vector<uint8_t> b = player_layout().write(p);
  ASSERT_EQ(536u, b.size());
  EXPECT_EQ(1500u, word_at(b, 8));
  EXPECT_EQ(68u, word_at(b, 68));
  EXPECT_EQ(kv::PLANET_TABLE_ID, word_at(b, 80));
  EXPECT_EQ(2u, word_at(b, 84));
  EXPECT_NE(0u, word_at(b, 92));
  // An entry without a text is stored as zero, unlike the set one before it.
  EXPECT_EQ(0u, word_at(b, 96));
  EXPECT_EQ(2u, word_at(b, 488));
  // Eight bytes take in the seven letters and the terminating zero.
  EXPECT_EQ(0, std::memcmp(&b[500], "Admiral", 8));
  EXPECT_EQ(0xFFFFFFFFu, word_at(b, 524));
  EXPECT_EQ(532u, word_at(b, 532));
  expect_round_trip(player_layout(), p, [&](player& c) {
    c.messages[0] = p.messages[0];
    c.messages[1] = p.messages[1];
  });
}

TEST_F(Layouts, Unit) {
  kv::IdScope scope;
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* t = new_unit(&space_map, 45, T_TRANSPORT);
  unit* u = new_unit(&planet(), 44, T_INFANTRY);
  unit* v = new_unit(&planet(), 46, T_INFANTRY);
  u->name = "Rangers";
  // Set on this side only; nothing tells the transport that it carries the unit, so the link is
  // dropped again at the end.
  u->carrier = t;
  u->previous_hex = 43;
  u->earlier_hex = 42;
  u->lost_steps = 1;
  u->damaged_steps = 2;
  u->experience_level = 3;
  u->experience_points = 45;
  u->battles = 6;
  u->kills = 7;
  u->entrenchment = 8;
  u->path = {44, 45, 46};
  u->path_length = 3;
  u->range_stamp = 0x12345678;
  u->flags |= UNIT_HAS_PATH | UNIT_INVASION_LOAD;
  const std::vector<uint8_t> b = unit_layout().write(*u);
  ASSERT_EQ(187u, b.size());
  EXPECT_EQ(UNIT_MAGIC, word_at(b, 0));
  // Unit types use the same scheme as planets: the table's id plus 136 bytes for each type before
  // this one.
  EXPECT_EQ(kv::TYPE_TABLE_ID + 136u * T_INFANTRY, word_at(b, 8));
  EXPECT_EQ(kv::PLANET_TABLE_ID, word_at(b, 12));
  EXPECT_EQ(44u, word_at(b, 20));
  EXPECT_EQ(0u, word_at(b, 32));
  EXPECT_EQ(10u, word_at(b, 44));
  EXPECT_EQ(45u, word_at(b, 60));
  EXPECT_EQ(1u, word_at(b, 88));
  EXPECT_EQ(0u, word_at(b, 100));  // u is the last unit of its map
  // New units go to the head of their map's list, so the later v points to u. The transport is on
  // the space map and does not appear in this chain.
  EXPECT_EQ(kv::object_id(u), word_at(unit_layout().write(*v), 100));
  EXPECT_EQ(kv::object_id(t), word_at(b, 108));
  EXPECT_EQ(0xFFFFFFFFu, word_at(b, 116));
  EXPECT_EQ(3u, word_at(b, 168));
  EXPECT_EQ('X', b[172]);
  // The record is packed without padding, so this word starts at an odd offset.
  EXPECT_EQ(0x12345678u, word_at(b, 179));
  EXPECT_EQ(u->flags, word_at(b, 183));
  // The flags word starts at 183 with its lowest byte, so this tests bit 15 of the flags.
  EXPECT_EQ(0x80u, b[184] & 0x80u);
  expect_round_trip(unit_layout(), *u, [&](unit& c) {
    c.name = u->name;
    c.path = u->path;
  });
  unit back;
  unit_layout().read(back, b.data());
  EXPECT_EQ(&unit_types[T_INFANTRY], back.type);
  EXPECT_EQ(&planet(), back.map);
  EXPECT_EQ(t, back.carrier);
  u->carrier = nullptr;
}

TEST_F(Layouts, CityHexAndLandingZone) {
  kv::IdScope scope;
  city* c = new_city(&planet(), 33, 1);
  c->name = "Harbor";
  const std::vector<uint8_t> b = city_layout().write(*c);
  ASSERT_EQ(28u, b.size());
  EXPECT_EQ(kv::PLANET_TABLE_ID, word_at(b, 0));
  EXPECT_EQ(33u, word_at(b, 4));
  EXPECT_EQ(1u, word_at(b, 12));
  EXPECT_NE(0u, word_at(b, 16));
  expect_round_trip(city_layout(), *c, [&](city& x) { x.name = c->name; });

  HexState h;
  h.view = planet().view;
  h.object = c;
  h.explored = 0x45;
  h.flags = HEX_CITY | HEX_FOREST | (3u << HEX_OWNER_SHIFT);
  const std::vector<uint8_t> hb = hex_state_layout().write(h);
  ASSERT_EQ(21u, hb.size());
  EXPECT_EQ(kv::object_id(c), word_at(hb, 12));
  // Explored takes a single byte, so the flags follow at 17 and end the record at 21 bytes.
  EXPECT_EQ(0x45, hb[16]);
  EXPECT_EQ(h.flags, word_at(hb, 17));
  expect_round_trip(hex_state_layout(), h, [](HexState&) {});
  HexState back;
  hex_state_layout().read(back, hb.data());
  EXPECT_EQ(c, back.object);
  EXPECT_EQ(3, back.owner());

  // The second zone is declared first because the first one takes its address.
  landing_zone second{71, nullptr}, first{70, &second};
  const std::vector<uint8_t> lb = landing_zone_layout().write(first);
  ASSERT_EQ(8u, lb.size());
  EXPECT_EQ(70u, word_at(lb, 0));
  EXPECT_EQ(kv::object_id(&second), word_at(lb, 4));
  expect_round_trip(landing_zone_layout(), first, [](landing_zone&) {});
}

// An id that matches no known object must not be lost or turned into null: the reader leaves a
// placeholder pointer from which the same id can be recovered. A zero id, as in the map field
// here, becomes null.
TEST_F(Layouts, UnknownIdsBecomePlaceholders) {
  kv::IdScope scope;
  std::vector<uint8_t> b(28, 0);
  kv::put_le(&b[20], 0x0BADF00D, 4);
  city c;
  city_layout().read(c, b.data());
  EXPECT_EQ(0x0BADF00Du, kv::placeholder_id(c.next_of_owner));
  EXPECT_EQ(nullptr, c.map);
}

// One call to set_owner must fill both owner fields of the flags, as code may read either.
TEST_F(Layouts, OwnerRaceIsStoredTwice) {
  HexState h;
  h.set_owner(5);
  EXPECT_EQ(5, h.owner());
  EXPECT_EQ(5u, (h.flags & HEX_OWNER2_MASK) >> HEX_OWNER2_SHIFT);
}

}  // namespace
