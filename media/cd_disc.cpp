/*
 * Plays WAV files from a folder as if they were the tracks of one audio CD. Opening scans the
 * files and lays them end to end on a single line of 1/75 s positions; playing turns a position
 * range back into a track and its frames, then hands the sound kit a source that owns the open
 * file. The table built by open serves the later calls until close clears it.
 */
#include "media/cd_disc.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "base/streams.h"
#include "platform/paths.h"
#include "platform/sound_kit.h"

namespace kit = platform::kit;

namespace {

struct file_closer {
  void operator()(FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<FILE, file_closer>;

folder_cd_drive g_folder_drive;
cd_drive* g_drive = nullptr;

// A track played as it goes: its file and the reader that converts it.
class track_source final : public kit::stream_source {
 public:
  track_source(file_ptr f, const cd_track_info& info, uint32_t first, uint32_t count, int rate)
      : file_(std::move(f)), reader_(file_.get(), info, first, count, rate) {}
  size_t read(int16_t* out, size_t frames) override { return reader_.read(out, frames); }

 private:
  // Declared before reader_, which borrows this pointer: members are built in this order and
  // destroyed in reverse, so the file outlives its reader.
  file_ptr file_;
  cd_track_reader reader_;
};

void log_track(int track, const char* problem) {
  if (log_stream)
    stream_printf(log_stream, "CD track %s not played: %s\n", cd_track_path(track).c_str(), problem);
}

}  // namespace

cd_drive& the_cd_drive() { return g_drive ? *g_drive : g_folder_drive; }
void set_cd_drive(cd_drive* drive) { g_drive = drive; }

std::string cd_track_path(int track) {
  char path[32];
  std::snprintf(path, sizeof path, "cd\\track%02d.wav", track);
  return path;
}

bool cd_disc_present() { return platform::dir_exists("cd"); }

bool folder_cd_drive::open() {
  // Clears the old table first, since a skipped track sets no start or end and must read as 0, 0.
  close();
  if (!cd_disc_present() || !kit::has_driver()) return false;
  uint32_t position = CD_DATA_TRACK_POSITIONS;
  for (int n = CD_FIRST_TRACK; n <= CD_LAST_TRACK; ++n) {
    track& t = tracks_[n];
    file_ptr f(platform::open_file(cd_track_path(n).c_str(), "rb"));
    const char* problem = f ? cd_track_scan(f.get(), &t.info) : "missing";
    if (problem) {
      log_track(n, problem);
      continue;
    }
    t.present = true;
    t.start = position;
    // With a 10 s track 2, start is 150 and end 900; track 3 then starts at 900, or track 4 does
    // if 3 is missing.
    position += cd_track_positions(t.info);
    t.end = position;
    last_track_ = n;
  }
  open_ = true;
  return true;
}

uint32_t folder_cd_drive::id() {
  // The layout of the disc identifies it, as a CD's table of contents does.
  uint32_t id = 2166136261u;
  for (int n = CD_FIRST_TRACK; n <= CD_LAST_TRACK; ++n) id = (id ^ tracks_[n].end) * 16777619u;
  return id;
}

int folder_cd_drive::tracks() { return last_track_; }

void folder_cd_drive::track_info(int n, uint32_t* start, uint32_t* end) {
  *start = *end = 0;
  if (!open_ || n < CD_FIRST_TRACK || n > CD_LAST_TRACK) return;
  *start = tracks_[n].start;
  *end = tracks_[n].end;
}

void folder_cd_drive::play(uint32_t start, uint32_t end) {
  if (!open_) return;
  kit::stream_stop();
  for (int n = CD_FIRST_TRACK; n <= CD_LAST_TRACK; ++n) {
    const track& t = tracks_[n];
    // Ends are exclusive, so a position equal to t.end belongs to the next track. Position 0 lies
    // in no track, so an absent track's 0, 0 only stops the stream.
    if (!t.present || start < t.start || start >= t.end) continue;
    if (end > t.end) end = t.end;
    if (end <= start) return;
    const uint32_t first = cd_track_frame_at(t.info, start - t.start);
    // Both ends go through the same rounding, so adjoining ranges share no frame and skip none.
    const uint32_t count = cd_track_frame_at(t.info, end - t.start) - first;
    file_ptr f(platform::open_file(cd_track_path(n).c_str(), "rb"));
    if (!f) {
      log_track(n, "cannot be read");
      return;
    }
    // Converted as it plays: a track of any length starts at once.
    kit::stream_play(std::make_unique<track_source>(std::move(f), t.info, first, count, kit::driver_rate()));
    return;
  }
}

int folder_cd_drive::status() {
  return open_ && kit::stream_status() == kit::STREAM_PLAYING ? REDBOOK_PLAYING : REDBOOK_STOPPED;
}

void folder_cd_drive::stop() {
  if (open_) kit::stream_stop();
}

void folder_cd_drive::close() {
  if (open_) kit::stream_stop();
  open_ = false;
  for (track& t : tracks_) t = track{};
  last_track_ = 1;
}
