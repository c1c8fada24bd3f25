// A CD drive for tests: track n starts at 100 n (in 1/75 s) and lasts 50;
// a test ends the playing track, makes the status fail or takes the disc out.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "media/cd_disc.h"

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

}  // namespace kvtest
