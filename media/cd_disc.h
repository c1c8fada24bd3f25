// The CD drive's audio side, as the music needs it: open a disc, its tracks'
// positions, play, status, stop and close. Positions count 1/75 s from the
// disc's start.
//
// The drive here is the folder "cd\" (drive D:): track n (2..24) is
// "cd\trackNN.wav"; track 1 (data) takes 2 s. A track that is missing or
// refused has start = end = 0 and plays nothing. A track plays through the
// sound kit's CD stream, read and converted block by block as the mixer
// plays it.
#pragma once
#include <cstdint>
#include <string>

#include "media/cd_track_file.h"

constexpr int CD_FIRST_TRACK = 2;
constexpr int CD_LAST_TRACK = 24;
constexpr uint32_t CD_DATA_TRACK_POSITIONS = 150;  // track 1: 2 s
// status() while a track plays / otherwise.
constexpr int REDBOOK_PLAYING = 1;
constexpr int REDBOOK_STOPPED = 3;

class cd_drive {
 public:
  virtual ~cd_drive() = default;
  // False when there is no audio disc to play.
  virtual bool open() = 0;
  virtual uint32_t id() = 0;
  // The number of the last track on the disc.
  virtual int tracks() = 0;
  virtual void track_info(int track, uint32_t* start, uint32_t* end) = 0;
  // Plays from start up to end within the track that holds start.
  virtual void play(uint32_t start, uint32_t end) = 0;
  virtual int status() = 0;
  virtual void stop() = 0;
  virtual void close() = 0;
};

// The drive the CD layer uses: the disc folder, or what a test set (null
// restores the folder).
cd_drive& the_cd_drive();
void set_cd_drive(cd_drive* drive);

// The track file's game path.
std::string cd_track_path(int track);
// True when the disc folder exists.
bool cd_disc_present();

// The disc folder as a drive. open() answers false without the folder or
// without a sound output to play on; it checks every track and writes one
// log line for each absent one.
class folder_cd_drive final : public cd_drive {
 public:
  bool open() override;
  uint32_t id() override;
  int tracks() override;
  void track_info(int track, uint32_t* start, uint32_t* end) override;
  void play(uint32_t start, uint32_t end) override;
  int status() override;
  void stop() override;
  void close() override;

 private:
  struct track {
    bool present = false;
    cd_track_info info;
    uint32_t start = 0, end = 0;
  };
  bool open_ = false;
  track tracks_[CD_LAST_TRACK + 1];
  int last_track_ = 1;
};
