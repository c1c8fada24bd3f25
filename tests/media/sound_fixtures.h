// Shared set-up of the sound tests: a game folder with sound files, the
// sound kit on a sink, and a clock whose every 10 ms step mixes 10 ms of
// audio, so waits for sounds run on simulated time.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/exception.h"
#include "base/game_state.h"
#include "media/sound_channels.h"
#include "media/sound_fx.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "tests/support/audio_sink.h"
#include "tests/support/fatal.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace kvtest {

inline std::string sound_file(int id) { return "dosdata/sound" + std::to_string(id) + ".dat"; }

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::reset_exception_state();
    platform::set_base_dir(dir_.path());
    sound_fx_reset();
    saved_bits_ = game_state.option_bits;
    saved_bits2_ = game_state.option_bits2;
    saved_volume_ = game_state.sound_volume;
    game_state.option_bits |= OPT_SOUND;
    game_state.option_bits2 &= ~OPT2_FAST_MODE;
    game_state.sound_volume = 100;
    platform::set_clock_source([this] {
      now_ += 10;
      if (sink_.is_open()) sink_.pull(platform::kit::driver_rate() / 100);
      return now_;
    });
  }
  void TearDown() override {
    platform::set_clock_source({});
    sound_fx_reset();
    platform::set_base_dir(".");
    game_state.option_bits = saved_bits_;
    game_state.option_bits2 = saved_bits2_;
    game_state.sound_volume = saved_volume_;
    kv::reset_exception_state();
  }
  // A sound file of n bytes of one value.
  void write_sound(int id, size_t n, uint8_t byte = 200) { dir_.write(sound_file(id), std::string(n, static_cast<char>(byte))); }
  void write_sounds(std::initializer_list<int> ids, size_t n = 64) {
    for (int id : ids) write_sound(id, n);
  }
  // Starts the channels; the preloaded sounds get short files unless the
  // test wrote them.
  void start_sounds() {
    for (int id : {1, 4, 47, 3, 83, 2})
      if (!platform::file_exists(("dosdata\\sound" + std::to_string(id) + ".dat").c_str())) write_sound(id, 16);
    sound_fx_init();
  }
  // The sound id that a channel plays (0 none).
  int sound_on_channel(int channel) const {
    for (int s = 0; s < SOUND_SLOTS; ++s)
      if (the_sound_fx.buffer[s] && the_sound_pool.data[channel] == the_sound_fx.buffer[s]) return the_sound_fx.held[s];
    return 0;
  }

  TempDir dir_;
  AudioSink sink_;
  uint32_t now_ = 1000;
  uint32_t saved_bits_ = 0, saved_bits2_ = 0;
  int32_t saved_volume_ = 0;
};

// A unit of a type made up for a test, on a small map shown or not.
struct TestUnit {
  unit_type type{};
  map_record map;
  unit u;
  TestUnit(int race, int cls, bool ground, uint32_t hex_flags = 0, bool shown = true) {
    type.race = race;
    type.unit_class = cls;
    type.ground = ground ? 1 : 0;
    map.hexes.resize(4);
    map.last_hex = 3;
    map.hexes[1].flags = hex_flags;
    u.type = &type;
    u.map = &map;
    u.hex = 1;
    // Any other view than the shown one stands for a map not shown.
    u.view = shown ? current_view : reinterpret_cast<tactical_map*>(&map);
  }
};

}  // namespace kvtest
