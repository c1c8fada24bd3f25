// Sound effects: slots, volumes, waits, stops and the sound-file checks.
#include "media/sound_fx.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "media/sound_channels.h"
#include "media/sound_cues.h"
#include "tests/media/sound_fixtures.h"

namespace {

using kvtest::SoundTest;
using kvtest::TestUnit;

// Tests the layer that loads sound files into slots and plays them on the channels. Slots 0 to 3
// are reusable and slots 4 to 9 hold the sounds preloaded at start-up; held maps a slot to its
// sound and slot_of maps a sound to its slot, and the two must agree after every replacement.
// Other tests cover volume, waiting and stopping on the simulated clock, and the numbered fatal
// errors for bad ids, slots and files. Tests that try several set-ups call sound_fx_reset between
// them, since this state is global.
class SoundFx : public SoundTest {};

TEST_F(SoundFx, VolumeIsAPercentOfTheEffectsVolumeLimitedTo127) {
  struct Case {
    int effects_volume, volume, mixed;
  } cases[] = {{50, 50, 25}, {100, 100, 100}, {100, 150, 127}, {0, 100, 0}, {80, 31, 24}};
  write_sound(4, 8, 255);
  start_sounds();
  for (const Case& c : cases) {
    game_state.sound_volume = c.effects_volume;
    const int channel = play_sound(4, c.volume, 1);
    ASSERT_GE(channel, 0);
    // Byte 255 gives 127 * 256 * v / 127 = 256 * v.
    EXPECT_EQ(256 * c.mixed, sink_.pull(1)[0]) << c.effects_volume << " " << c.volume;
    // The 8-byte sound has played only one frame, so without this stop it would be mixed into the
    // next case's sample.
    sound_stop_channel(channel);
  }
}

TEST_F(SoundFx, StartUpPreloadsSixSoundsIntoThePermanentSlots) {
  write_sounds({1, 4, 47, 3, 83, 2});
  sound_fx_init();
  // The order matters: the sounds take slots 4 to 9 in the order they are preloaded, which leaves
  // next_permanent at 10.
  const int expected[] = {1, 4, 47, 3, 83, 2};
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(expected[s], the_sound_fx.held[4 + s]);
    EXPECT_EQ(4 + s, the_sound_fx.slot_of[expected[s]]);
  }
  EXPECT_EQ(10, the_sound_fx.next_permanent);
  EXPECT_EQ(1u, sink_.opens().size());  // stereo 22050 Hz was taken
}

TEST_F(SoundFx, ReusableSlotsFillThenReuseByKindAndRace) {
  struct Case {
    std::vector<int> fill;  // four sounds into slots 0..3
    int next;
    int slot;
  } cases[] = {
      {{5, 7, 48, 50}, 6, 3},   // kind 1 race 2: slot 3 differs in kind and race
      {{5, 7, 9, 11}, 13, 0},   // five race sounds: all kind 1, slot 0 differs in race
      {{5, 7, 9, 11}, 6, 1},    // the first slot of another race
      {{1, 2, 3, 4}, 47, 0},    // all of the same kind and race: slot 0
  };
  for (const Case& c : cases) {
    sound_fx_reset();
    for (int id = 1; id <= NUM_SOUNDS; ++id) write_sound(id, 16);
    sound_fx_init();
    // Permanent slots hold 1, 4, 47, 3, 83, 2: use the reusable ones directly.
    for (int s = 4; s < SOUND_SLOTS; ++s) the_sound_fx.slot_of[the_sound_fx.held[s]] = SOUND_NO_SLOT;
    for (size_t i = 0; i < c.fill.size(); ++i) EXPECT_EQ(static_cast<int>(i), sound_slot_for(c.fill[i]));
    EXPECT_EQ(c.slot, sound_slot_for(c.next)) << c.next;
    EXPECT_EQ(c.next, the_sound_fx.held[c.slot]);
    // The sound pushed out must lose its slot number, or a later play would find the new sound's
    // data under the old id. In the first case sound 6 takes slot 3, so sound 50 ends with no
    // slot.
    EXPECT_EQ(SOUND_NO_SLOT, the_sound_fx.slot_of[c.fill[static_cast<size_t>(c.slot)]]);
  }
}

TEST_F(SoundFx, ReplacingASlotStopsItsChannelsAndGrowsItsBuffer) {
  write_sound(5, 100);
  write_sound(7, 300);
  write_sounds({9, 11, 13});
  start_sounds();
  const int channel = play_sound(5, 100, 0);
  ASSERT_EQ(0, channel);
  // These fill slots 1 to 3 and leave sound 5 alone in slot 0 with its channel still holding the
  // buffer.
  for (int id : {9, 11, 13}) play_sound(id, 100, 1);
  EXPECT_EQ(5, sound_on_channel(0));
  sound_slot_replace(0, 7);
  // The channel has to be stopped on replacement, as it would otherwise go on reading a buffer
  // whose contents and size change from 100 to 300 bytes.
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&the_sound_pool, 0));
  EXPECT_EQ(300, the_sound_fx.buffer_size[0]);
  EXPECT_EQ(7, the_sound_fx.held[0]);
  EXPECT_EQ(0, the_sound_fx.slot_of[7]);
  EXPECT_EQ(SOUND_NO_SLOT, the_sound_fx.slot_of[5]);
}

TEST_F(SoundFx, StopSoundsWaitsForAShortSoundAndAtMostThreeSeconds) {
  struct Case {
    size_t bytes;  // at 22050 Hz
    // At one byte per sample, 2205 bytes last 100 ms and end by themselves. The 88200 bytes of the
    // second case last 4 seconds and are cut off at 3.
    uint32_t min_ms, max_ms;
  } cases[] = {{2205, 100, 300}, {22050 * 4, 3000, 3200}};
  for (const Case& c : cases) {
    sound_fx_reset();
    write_sound(1, c.bytes);
    start_sounds();
    play_sound(1, 100, 1);
    const uint32_t start = now_;
    stop_sounds(1, 0, 0);
    EXPECT_GE(now_ - start, c.min_ms) << c.bytes;
    EXPECT_LE(now_ - start, c.max_ms) << c.bytes;
    EXPECT_EQ(SOUND_DONE, sound_channel_status(&the_sound_pool, 0));
  }
}

TEST_F(SoundFx, FastModeStopsSoundsAndSkipsWaitsAtOnce) {
  // Both sounds last 4 seconds, so a return within 10 ms, a single clock step, cannot be explained
  // by a sound that ended.
  write_sound(1, 22050 * 4);
  write_sound(45, 22050 * 4);
  start_sounds();
  game_state.option_bits2 |= OPT2_FAST_MODE;
  play_sound(1, 100, 0);
  uint32_t start = now_;
  stop_sounds(1, 1, 0);
  EXPECT_LE(now_ - start, 10u);
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&the_sound_pool, 0));

  TestUnit ship(0, 0, false);
  start = now_;
  const int channel = sound_race_fire(&ship.u);
  ASSERT_GE(channel, 0);
  EXPECT_EQ(45, sound_on_channel(channel));
  // Fast mode drops the wait but not the sound: the cue still plays and returns while its channel
  // is busy.
  EXPECT_EQ(SOUND_PLAYING, sound_channel_status(&the_sound_pool, channel));
  EXPECT_LE(now_ - start, 10u);
}

TEST_F(SoundFx, RaceFireWaitsUntilItsSoundEnds) {
  // 4410 bytes at 22050 Hz last 200 ms, far below the 3-second limit, so here the end of the sound
  // finishes the wait.
  write_sound(45, 4410);  // 200 ms
  start_sounds();
  TestUnit ship(0, 0, false);
  const uint32_t start = now_;
  const int channel = sound_race_fire(&ship.u);
  EXPECT_GE(now_ - start, 200u);
  EXPECT_LE(now_ - start, 400u);
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&the_sound_pool, channel));
}

TEST_F(SoundFx, AGroundVehicleInAForestLoopsSound63UntilStopped) {
  for (int id = 60; id <= 65; ++id) write_sound(id, 100);
  start_sounds();
  TestUnit tank(0, 6, true, HEX_FOREST);
  const int channel = sound_unit_move(&tank.u);
  ASSERT_GE(channel, 0);
  EXPECT_EQ(63, sound_on_channel(channel));
  sink_.pull(5000);  // fifty times its length
  EXPECT_EQ(SOUND_PLAYING, sound_channel_status(&the_sound_pool, channel));
  sound_stop_channel(channel);
  EXPECT_EQ(SOUND_DONE, sound_channel_status(&the_sound_pool, channel));
}

TEST_F(SoundFx, NoOutputSwitchesSoundOffAtTheFirstSound) {
  // Created after the fixture's sink, this one receives the open requests and refuses all three
  // formats, so the pool starts without a driver.
  kvtest::AudioSink refusing({{22050, 8, 2}, {22050, 8, 1}, {11025, 8, 1}});
  start_sounds();
  EXPECT_EQ(0, the_sound_pool.driver);
  EXPECT_EQ(-1, sound_click());
  // The failed click clears the global option, so the explosion below is silent even though its
  // unit is on the shown map. TearDown restores the bit.
  EXPECT_EQ(0u, game_state.option_bits & OPT_SOUND);
  TestUnit ship(0, 0, false);
  EXPECT_EQ(-1, sound_explosion(&ship.u));
}

TEST_F(SoundFx, NumberedChecks) {
  write_sounds({1});
  // Each function has its own pair of error numbers, one for each end of the range, so the number
  // alone tells which function refused the value. Slots run from 0 to 9, hence -1 and 10. The
  // lambdas delay each call until EXPECT_FATAL can catch it.
  struct Case {
    int code;
    std::function<void()> call;
  } cases[] = {
      {4158, [] { play_sound(0, 100, 1); }},
      {4159, [] { play_sound(95, 100, 1); }},
      {4160, [] { sound_slot_for(0); }},
      {4161, [] { sound_slot_for(95); }},
      {4162, [] { sound_slot_replace(-1, 1); }},
      {4163, [] { sound_slot_replace(10, 1); }},
      {4155, [] { sound_slot_replace(0, 0); }},
      {4156, [] { sound_slot_replace(0, 95); }},
      {4164, [] { sound_fx_preload(0); }},
      {4165, [] { sound_fx_preload(95); }},
      {4166, [] { sound_file_size(0); }},
      {4167, [] { sound_file_size(95); }},
      {4168, [] { uint8_t b[4]; load_sound(0, b); }},
      {4169, [] { uint8_t b[4]; load_sound(95, b); }},
  };
  for (const Case& c : cases) EXPECT_FATAL(c.code, c.call());
}

TEST_F(SoundFx, AnUnreadableSoundFileIsFatalOnEveryPathNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(kvtest::TempDir&)> make;  // writes (or spoils) sound 9
  } files[] = {
      {"missing", [](kvtest::TempDir&) {}},
      {"empty", [](kvtest::TempDir& d) { d.write("dosdata/sound9.dat", ""); }},
      {"over 16 MiB", [](kvtest::TempDir& d) {
         d.write("dosdata/sound9.dat", "x");
         // Resizing gives a file one byte over the limit without writing 16 MiB of data.
         std::filesystem::resize_file(d.file("dosdata/sound9.dat"), SOUND_FILE_LIMIT + 1);
       }},
  };
  struct Path {
    const char* what;
    std::function<void()> call;
  } paths[] = {
      {"free slot", [] { play_sound(9, 100, 1); }},
      {"replace", [] { sound_slot_replace(0, 9); }},
      {"preload", [] { sound_fx_preload(9); }},
  };
  for (const Case& f : files) {
    for (const Path& p : paths) {
      sound_fx_reset();
      // The previous round ended in a fatal error. Clearing its state ensures that the hint read
      // below belongs to this round.
      kv::reset_exception_state();
      // Deleting the whole folder keeps a spoiled sound 9 from an earlier round out of this one,
      // so the other files have to be written again afterwards.
      std::filesystem::remove_all(dir_.file("dosdata"));
      write_sounds({5, 7, 11, 13});
      // The replace path needs an occupied slot, so the four reusable slots are filled first and
      // sound 9 then pushes sound 5 out of slot 0.
      if (std::string(p.what) == "replace")
        for (int id : {5, 7, 11, 13}) sound_slot_for(id);
      f.make(dir_);
      EXPECT_FATAL(4170, p.call()) << f.what << " / " << p.what;
      // An ASSERT, because building a std::string from a null pointer on the next line would be
      // undefined.
      ASSERT_NE(nullptr, kv::exception_hint_text());
      EXPECT_NE(std::string::npos, std::string(kv::exception_hint_text()).find("dosdata\\sound9.dat"));
    }
  }
}

TEST_F(SoundFx, AFileThatShrankAfterItsSizeWasReadIsFatal) {
  write_sound(9, 100);
  // This call makes the size of 100 known. The file then shrinks to 10 bytes, and the load fails
  // because it cannot read the 100 bytes it expects.
  EXPECT_EQ(100, sound_file_size(9));
  write_sound(9, 10);
  EXPECT_FATAL(4170, play_sound(9, 100, 1));
  EXPECT_NE(std::string::npos, std::string(kv::exception_hint_text()).find("dosdata\\sound9.dat"));
}

}  // namespace
