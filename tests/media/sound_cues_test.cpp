// The sound cues: which sound each unit cue chooses, and when cues are silent.
#include "media/sound_cues.h"

#include <gtest/gtest.h>

#include "media/sound_channels.h"
#include "tests/media/sound_fixtures.h"

namespace {

using kvtest::TestUnit;

// Checks the cues at two levels. The table tests call the functions that turn a unit's race,
// class, terrain and ground flag into a sound id, with nothing played. The fixture tests play
// whole cues on a simulated clock and look at the returned channel: which sound it holds, whether
// it is -1 for silence, and how long the cue kept the caller waiting. Those tests write the files
// they need and call start_sounds before the first cue.
constexpr bool kSpace = false, kGround = true;

TEST(SoundCueTables, Movement) {
  struct Case {
    bool ground;
    int cls;
    uint32_t terrain;
    int ids[7];  // by race 0..6
  } cases[] = {
      {kSpace, 0, 0, {17, 11, 5, 7, 9, 15, 13}},   {kSpace, 9, 0, {17, 11, 5, 7, 9, 15, 13}},
      {kSpace, 16, 0, {17, 11, 5, 7, 9, 15, 13}},  {kSpace, 22, 0, {17, 11, 5, 7, 9, 15, 13}},
      {kSpace, 25, 0, {17, 11, 5, 7, 9, 15, 13}},  {kSpace, 27, 0, {17, 11, 5, 7, 9, 15, 13}},
      {kSpace, 10, 0, {18, 12, 6, 8, 10, 16, 14}}, {kSpace, 14, 0, {18, 12, 6, 8, 10, 16, 14}},
      {kSpace, 17, 0, {18, 12, 6, 8, 10, 16, 14}}, {kSpace, 21, 0, {18, 12, 6, 8, 10, 16, 14}},
      {kSpace, 15, 0, {0, 0, 0, 0, 0, 0, 0}},      {kSpace, 26, 0, {0, 0, 0, 0, 0, 0, 0}},
      {kGround, 23, 0, {61, 55, 49, 51, 53, 59, 57}}, {kGround, 30, HEX_FOREST, {61, 55, 49, 51, 53, 59, 57}},
      {kGround, 0, 0, {60, 54, 48, 50, 52, 58, 56}},  {kGround, 13, HEX_RIVER, {60, 54, 48, 50, 52, 58, 56}},
      {kGround, 5, HEX_FOREST | HEX_RIVER, {63, 63, 63, 63, 63, 63, 63}},
      {kGround, 6, HEX_RIVER | HEX_MOUNTAIN, {65, 65, 65, 65, 65, 65, 65}},
      {kGround, 8, HEX_MOUNTAIN, {64, 64, 64, 64, 64, 64, 64}},
      {kGround, 10, HEX_CRATER, {64, 64, 64, 64, 64, 64, 64}},
      {kGround, 29, HEX_ROAD, {62, 62, 62, 62, 62, 62, 62}},
      {kGround, 14, 0, {0, 0, 0, 0, 0, 0, 0}},     {kGround, 31, 0, {0, 0, 0, 0, 0, 0, 0}},
  };
  // The ground rows also fix which terrain wins. Forest with river gives 63, the forest sound, and
  // river with mountain gives 65, not the mountain's 64. Classes 30 and 13 keep their race sounds
  // even on forest and river hexes.
  for (const Case& c : cases)
    for (int race = 0; race < 7; ++race) {
      TestUnit t(race, c.cls, c.ground, c.terrain);
      EXPECT_EQ(c.ids[race], movement_sound_id(&t.u)) << c.ground << " class " << c.cls << " race " << race;
    }
  // Race 7 is one past the table and gives 0, no sound, instead of an entry read beyond its end.
  TestUnit alien(7, 0, kSpace);
  EXPECT_EQ(0, movement_sound_id(&alien.u));
}

TEST(SoundCueTables, Explosion) {
  struct Case {
    bool ground;
    int cls;
    bool installation;
    int ids[7];
  } cases[] = {
      {kSpace, 10, false, {32, 26, 20, 22, 24, 30, 28}}, {kSpace, 15, false, {32, 26, 20, 22, 24, 30, 28}},
      {kSpace, 21, false, {32, 26, 20, 22, 24, 30, 28}}, {kSpace, 16, false, {31, 25, 19, 21, 23, 29, 27}},
      {kSpace, 0, false, {31, 25, 19, 21, 23, 29, 27}},  {kSpace, 28, true, {31, 25, 19, 21, 23, 29, 27}},
      {kGround, 24, false, {75, 75, 75, 75, 75, 75, 75}}, {kGround, 17, true, {76, 76, 76, 76, 76, 76, 76}},
      {kGround, 12, false, {74, 74, 74, 74, 74, 74, 74}}, {kGround, 29, false, {74, 74, 74, 74, 74, 74, 74}},
      {kGround, 7, false, {73, 73, 73, 73, 73, 73, 73}},  {kGround, 0, false, {73, 73, 73, 73, 73, 73, 73}},
  };
  for (const Case& c : cases)
    for (int race = 0; race < 7; ++race) {
      TestUnit t(race, c.cls, c.ground);
      // TestUnit has no parameter for this flag, so it is set after construction. It matters on
      // the ground, where class 17 gives 76; the space installation of class 28 still takes its
      // sound from the race table.
      t.type.installation = c.installation ? 1 : 0;
      EXPECT_EQ(c.ids[race], explosion_sound_id(&t.u)) << c.ground << " class " << c.cls << " race " << race;
    }
}

TEST(SoundCueTables, ExplosionDuringAnAsteroidEventIs93) {
  // This is a plain test without the fixture that restores the options, so it saves and restores
  // the global bits itself. Left set, the event would turn later explosions into sound 93.
  const uint32_t saved = game_state.option_bits;
  game_state.option_bits |= OPT_ASTEROID_EVENT;
  TestUnit t(3, 10, kSpace);
  EXPECT_EQ(93, explosion_sound_id(&t.u));
  game_state.option_bits = saved;
  // With the event over, the same unit falls back to the race table: class 10 and race 3 give 22.
  EXPECT_EQ(22, explosion_sound_id(&t.u));
}

TEST(SoundCueTables, RaceFire) {
  // Each entry of the second table is one above the first, for example 35 and 36 for race 3.
  const int a[7] = {45, 39, 33, 35, 37, 43, 41}, b[7] = {46, 40, 34, 36, 38, 44, 42};
  for (int race = 0; race < 7; ++race) {
    TestUnit t(race, 3, kSpace);
    EXPECT_EQ(a[race], race_fire_sound_id(&t.u, 0));
    EXPECT_EQ(b[race], race_fire_sound_id(&t.u, 1));
  }
  TestUnit none(-1, 3, kSpace);
  EXPECT_EQ(0, race_fire_sound_id(&none.u, 0));
}

TEST(SoundCueTables, WeaponByFiringClassAndAirTarget) {
  struct Case {
    int cls;
    int against_ground, against_air;
  } cases[] = {
      {0, 66, 66},  {4, 66, 66},  {7, 66, 66},  {11, 66, 66}, {13, 66, 66}, {9, 67, 67},
      {5, 68, 68},  {6, 68, 68},  {8, 68, 68},  {10, 68, 68}, {12, 68, 68}, {29, 68, 68},
      {23, 69, 71}, {26, 69, 71}, {27, 70, 71}, {30, 70, 71}, {28, 72, 72}, {14, 0, 0},
      {31, 0, 0},   {22, 0, 0},
  };
  // The plane and the ship share race 1 and class 25 and differ only in the ground flag, so a
  // different result for the two can come only from that flag.
  TestUnit tank(0, 0, kGround), plane(1, 25, kGround), ship(1, 25, kSpace);
  for (const Case& c : cases) {
    TestUnit firing(0, c.cls, kGround);
    EXPECT_EQ(c.against_ground, weapon_sound_id(&firing.u, &tank.u)) << c.cls;
    EXPECT_EQ(c.against_air, weapon_sound_id(&firing.u, &plane.u)) << c.cls;
    // A space unit of an air class number is no air unit.
    EXPECT_EQ(c.against_ground, weapon_sound_id(&firing.u, &ship.u)) << c.cls;
  }
}

class SoundCues : public kvtest::SoundTest {};

TEST_F(SoundCues, UnitCuesAreSilentWithSoundOffOrOffTheShownMap) {
  // Every sound gets a file, so a -1 below comes from the cue's own checks and not from a sound
  // that could not be loaded.
  for (int id = 1; id <= NUM_SOUNDS; ++id) write_sound(id, 32);
  start_sounds();
  TestUnit shown(0, 12, kSpace), hidden(0, 12, kSpace, 0, false);
  EXPECT_EQ(-1, sound_unit_move(&hidden.u));
  EXPECT_EQ(-1, sound_explosion(&hidden.u));
  EXPECT_EQ(-1, sound_race_fire(&hidden.u));
  EXPECT_EQ(-1, sound_race_fire2(&hidden.u));
  // The target is on the shown map here and the cue is still silent: the firing unit's view
  // decides.
  EXPECT_EQ(-1, sound_weapon(&hidden.u, &shown.u));
  EXPECT_GE(sound_explosion(&shown.u), 0);
  // The shown unit was audible just above, so from here on silence is due to this option alone.
  // TearDown puts the bit back.
  game_state.option_bits &= ~OPT_SOUND;
  EXPECT_EQ(-1, sound_unit_move(&shown.u));
  EXPECT_EQ(-1, sound_explosion(&shown.u));
  EXPECT_EQ(-1, sound_weapon(&shown.u, &shown.u));
}

TEST_F(SoundCues, PurchaseOnlyForAHumanToMove) {
  start_sounds();
  map_record map;
  // The first entry of the turn order names the player to move, so the human flag of player 2
  // decides whether the purchase is heard.
  map.turn_order[0] = 2;
  map_record* const saved_map = current_map;
  current_map = &map;
  players[2].human = 0;
  EXPECT_EQ(-1, sound_purchase());
  players[2].human = 1;
  EXPECT_GE(sound_purchase(), 0);
  players[2].human = 0;
  // The global must stop pointing at the local map before the test returns. The checks above are
  // EXPECTs, which do not leave the test, so this line is reached even when one fails.
  current_map = saved_map;
}

TEST_F(SoundCues, CuesPlayTheirSounds) {
  start_sounds();
  struct Case {
    int (*cue)();
    int id;
  } cases[] = {{sound_click, 1}, {sound_select, 4}, {sound_close_panel, 83}, {sound_nuke, 89}};
  // Sound 89 is not among the preloaded ones. Its file may be written after start_sounds because
  // it is read only when the cue first needs it.
  write_sound(89, 32);
  for (const Case& c : cases) {
    const int channel = c.cue();
    ASSERT_GE(channel, 0);
    EXPECT_EQ(c.id, sound_on_channel(channel));
  }
}

TEST_F(SoundCues, NumberedChecks) {
  // With a file for sound 64 present, the fatal errors below cannot come from loading it.
  write_sound(64, 32);
  start_sounds();
  EXPECT_FATAL(3970, sound_explosion(nullptr));
  EXPECT_FATAL(3971, sound_race_fire(nullptr));
  EXPECT_FATAL(3972, sound_race_fire2(nullptr));
  EXPECT_FATAL(3973, sound_weapon(nullptr, nullptr));
  TestUnit tank(0, 8, kGround, HEX_MOUNTAIN);
  EXPECT_EQ(64, movement_sound_id(&tank.u));
  // The test map has hexes 0 to 3, so these are the nearest invalid numbers on either side. The
  // check above shows that the same unit works on hex 1.
  for (int hex : {-1, 4}) {
    tank.u.hex = hex;
    EXPECT_FATAL(3379, sound_unit_move(&tank.u)) << hex;
  }
}

// The combat cues pick their sound from the firing unit against its target
// (only the firing unit must be on the shown map) and from the second race
// table; each is played at full volume and waited for.
TEST_F(SoundCues, CombatCuesChooseTheirSound) {
  for (int id = 1; id <= NUM_SOUNDS; ++id) write_sound(id, 32);
  start_sounds();
  TestUnit fighter(0, 23, kGround), plane(1, 25, kGround, 0, false), tank(1, 0, kGround, 0, false);
  TestUnit ship(3, 3, kSpace);
  // The lambdas capture nothing, so they convert to plain function pointers and cues with one or
  // two units fit the same table. Firing class 23 against ground class 25 gives 71 and against
  // class 0 gives 69; race 3 is entry 36 of the second race table.
  struct Case {
    const char* name;
    int (*cue)(const TestUnit&, const TestUnit&);
    const TestUnit *a, *b;
    int id;
  } cases[] = {
      {"aircraft at an aircraft off the shown map",
       [](const TestUnit& f, const TestUnit& t) { return sound_weapon(&f.u, &t.u); }, &fighter, &plane, 71},
      {"aircraft at a tank", [](const TestUnit& f, const TestUnit& t) { return sound_weapon(&f.u, &t.u); },
       &fighter, &tank, 69},
      {"second race table, race 3", [](const TestUnit& f, const TestUnit&) { return sound_race_fire2(&f.u); },
       &ship, &ship, 36},
  };
  for (const Case& c : cases) {
    const int channel = c.cue(*c.a, *c.b);
    ASSERT_GE(channel, 0) << c.name;
    EXPECT_EQ(c.id, sound_on_channel(channel)) << c.name;
  }
}

// Selecting a unit plays sound 4 at half volume: byte 255 mixes to
// 127 * 256 * 50 / 127.
TEST_F(SoundCues, SelectPlaysAtHalfVolume) {
  // Sound 4 is preloaded, so its file has to be written before start_sounds, which would otherwise
  // supply one with a different byte value.
  write_sound(4, 64, 255);
  start_sounds();
  const int channel = sound_select();
  ASSERT_GE(channel, 0);
  EXPECT_EQ(4, sound_on_channel(channel));
  // Byte 255 lies 127 above the silent level of 128, and the fixture's effects volume of 100
  // percent leaves the cue's 50 unchanged.
  EXPECT_EQ(256 * 50, sink_.pull(1)[0]);
}

// A cue waits for its sound at most 3 seconds, then stops it; the move sound
// goes on playing while its unit moves, 100 ms after it started.
TEST_F(SoundCues, WaitsForCueSounds) {
  // Both files last 5 seconds, longer than either wait, so a cue that returns earlier does so
  // because of its limit and not because the sound ended.
  write_sound(66, 22050 * 5);  // 5 s
  write_sound(17, 22050 * 5);
  start_sounds();
  TestUnit tank(0, 0, kGround), ship(0, 0, kSpace);
  uint32_t start = now_;
  int channel = sound_weapon(&tank.u, &tank.u);
  ASSERT_GE(channel, 0);
  EXPECT_GE(now_ - start, 3000u);
  // Each reading of the clock advances it by 10 ms, so the limit can be overshot by a step or two;
  // the 20 ms of slack allow for that.
  EXPECT_LE(now_ - start, 3020u);
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&the_sound_pool, channel));
  start = now_;
  channel = sound_unit_move(&ship.u);
  ASSERT_GE(channel, 0);
  EXPECT_EQ(17, sound_on_channel(channel));
  EXPECT_GE(now_ - start, 100u);
  EXPECT_LE(now_ - start, 120u);
  // Unlike the weapon sound, this one is left running when the cue returns, so its channel is
  // still busy.
  EXPECT_EQ(SOUND_PLAYING, sound_channel_status(&the_sound_pool, channel));
}

}  // namespace
