/*
 * Keeps a cd_audio record in front of the drive that the_cd_drive returns, and lets music play by
 * track number. cd_open fills the record and reads only the first audio track; cd_play fetches the
 * other positions when they are first needed and passes them to the drive. Calls on a closed
 * record never reach the drive.
 */
#include "media/cd_audio.h"

#include "media/cd_disc.h"
#include "media/input.h"

namespace {
bool is_open(const cd_audio* cd) { return cd->cd_is_open && cd->cd_handle; }

void read_track(cd_audio* cd, int track) {
  uint32_t start = 0, end = 0;
  cd->cd_handle->track_info(track, &start, &end);
  cd->track_start[track] = static_cast<int32_t>(start);
  cd->track_end[track] = static_cast<int32_t>(end);
}
}  // namespace

void cd_open(cd_audio* cd) {
  *cd = cd_audio{};
  if (cd_drive_letter == '-') return;
  cd_drive& drive = the_cd_drive();
  if (!drive.open()) return;
  cd->cd_handle = &drive;
  cd->cd_is_open = 1;
  cd->disc_id = static_cast<int32_t>(drive.id());
  cd->track_count = drive.tracks();
  read_track(cd, CD_FIRST_TRACK);
  // In the folder drive a good track 2 starts at 150, so 0 means it is absent and the disc is
  // given up.
  if (cd->track_start[CD_FIRST_TRACK] == 0) {
    drive.close();
    cd->cd_is_open = 0;
    cd->cd_handle = nullptr;
  }
}

int cd_play(cd_audio* cd, int track) {
  if (!is_open(cd)) return -1;
  if (track < CD_FIRST_TRACK || track > CD_LAST_TRACK) return 0;
  // An absent track keeps end 0, so it is read again on each call.
  if (cd->track_end[track] == 0) read_track(cd, track);
  cd->cd_handle->play(static_cast<uint32_t>(cd->track_start[track]), static_cast<uint32_t>(cd->track_end[track]));
  return 0;
}

void cd_stop(cd_audio* cd) {
  if (is_open(cd)) cd->cd_handle->stop();
}

void cd_close(cd_audio* cd) {
  if (!is_open(cd)) return;
  cd_stop(cd);
  cd->cd_handle->close();
  cd->cd_is_open = 0;
  cd->cd_handle = nullptr;
}

int cd_busy(cd_audio* cd) { return !is_open(cd) || cd->cd_handle->status() == REDBOOK_PLAYING ? 1 : 0; }
int cd_unusable(cd_audio* cd) { return is_open(cd) ? 0 : 1; }
void cd_set_volume(cd_audio*, int) {}
int cd_track_count(cd_audio* cd) { return cd->track_count; }
