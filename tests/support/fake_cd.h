// A CD drive for tests: track n starts at 100 n (in 1/75 s) and lasts 50;
// a test ends the playing track, makes the status fail or takes the disc out.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "base/game_state.h"
#include "media/cd_disc.h"
#include "media/input.h"
#include "world/map.h"

namespace kvtest {

class FakeCd final : public cd_drive {
 public:
  bool open() override { return disc; }
  uint32_t id() override { return 7; }
  int tracks() override { return 24; }
  void track_info(int track, uint32_t* start, uint32_t* end) override {
    *start = 100u * static_cast<uint32_t>(track);
    *end = *start + 50;
  }
  void play(uint32_t start, uint32_t) override {
    played.push_back(static_cast<int>(start / 100));
    playing = true;
  }
  int status() override {
    ++status_calls;
    if (fail) throw std::runtime_error("drive error");
    return playing ? REDBOOK_PLAYING : REDBOOK_STOPPED;
  }
  void stop() override {
    playing = false;
    ++stops;
  }
  void close() override {}

  bool disc = true;
  bool playing = false;
  bool fail = false;
  int status_calls = 0;
  int stops = 0;
  std::vector<int> played;
};

// CD music on at full volume with a drive in D:; the settings, the drive
// and the current map and view come back at the end.
class MusicOn {
 public:
  explicit MusicOn(cd_drive& drive)
      : bits_(game_state.option_bits), volume_(game_state.music_volume), map_(current_map), view_(current_view) {
    game_state.option_bits |= OPT_MUSIC;
    game_state.music_volume = 100;
    cd_drive_letter = 'D';
    set_cd_drive(&drive);
  }
  ~MusicOn() {
    set_cd_drive(nullptr);
    cd_drive_letter = '-';
    current_map = map_;
    current_view = view_;
    game_state.option_bits = bits_;
    game_state.music_volume = volume_;
  }
  MusicOn(const MusicOn&) = delete;
  MusicOn& operator=(const MusicOn&) = delete;

 private:
  uint32_t bits_;
  int32_t volume_;
  map_record* map_;
  tactical_map* view_;
};

}  // namespace kvtest
