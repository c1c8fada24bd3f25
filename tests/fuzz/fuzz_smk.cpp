// Fuzz target of the video player: the input is a video file. It is opened
// from a file handle in read-ahead mode and in whole-file mode, with the
// sound of every track over a back end that takes everything, and played
// frame by frame (due test, decode with its audio chunks, changed
// rectangles, jumps, pause and resume, advance) into a buffer whose margin
// must stay untouched; each frame's audio is also decoded into a buffer
// whose guard must stay untouched. Seeds: the data builder's videos
// ("shapes/x.smk" and "sinfo/*.smk").
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/smk_audio.h"
#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "media/smk_hooks.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

constexpr int kMargin = 8;
uint32_t g_clock = 0;

uint32_t fuzz_clock() { return g_clock += 10; }

// A back end that opens every track and has always played all it got.
int fuzz_track_open(uint32_t, smk_track*) { return 1; }
uint64_t fuzz_track_position(smk_track* t) { return t->delivered; }

// Every track's chunk of the current frame, into a buffer with a guard.
void get_audio(video* v) {
  constexpr uint32_t kRoom = 4096, kGuard = 16;
  std::vector<uint8_t> out(kRoom + kGuard, 0xA5);
  for (int t = 0; t < kSmkTracks; ++t) {
    smk_get_audio(SMK_TRACK0 << t, out.data(), kRoom, v);
    for (uint32_t k = kRoom; k < kRoom + kGuard; ++k)
      if (out[k] != 0xA5) abort();  // written past the destination
  }
}

void play(video* v, const uint8_t* data, size_t size) {
  const int w = static_cast<int>(v->header.width), h = static_cast<int>(v->header.height);
  const int pitch = w + 2 * kMargin, lines = h + 2 * kMargin;
  std::vector<uint8_t> buffer(static_cast<size_t>(pitch) * static_cast<size_t>(lines), 0xEE);
  if (!smk_set_target(0, buffer.data(), lines, pitch, kMargin, kMargin, v)) abort();
  // Large pictures play one frame, the others up to two loops.
  const uint32_t frames = w * h > 1024 * 1024 ? 1 : std::min<uint32_t>(2 * v->header.frame_count + 2, 40);
  for (uint32_t k = 0; k < frames; ++k) {
    for (int polls = 0; smk_frame_due(v) && polls < 20; ++polls) {
    }
    get_audio(v);
    smk_decode_frame(v);
    while (smk_next_rect(static_cast<int>(k % 3), v)) {
    }
    const uint8_t pick = size ? data[k % size] : 0;
    if (pick % 16 == 0) smk_seek(pick / 16, v);
    if (pick % 16 == 1) smk_sound_pause(0, v);
    if (pick % 16 == 2) smk_sound_pause(1, v);
    smk_advance(v);
  }
  for (int y = 0; y < lines; ++y)
    for (int x = 0; x < pitch; ++x) {
      const bool inside = x >= kMargin && x < kMargin + w && y >= kMargin && y < kMargin + h;
      if (!inside && buffer[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] != 0xEE)
        abort();  // written outside the video's area
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Nothing of the last input carries over.
  smk_set_frame_rate(0);
  smk_set_read_rate(0);
  g_clock = 0;
  smk_reset_hooks();
  smk_hooks.clock_read = fuzz_clock;
  smk_hooks.track_open = fuzz_track_open;
  smk_hooks.track_position = fuzz_track_position;

  const int fd = memfd_create("video", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  for (uint32_t mode : {0u, uint32_t{SMK_WHOLE_FILE}}) {
    if (lseek(fd, 0, SEEK_SET) != 0) break;
    // The player refuses a bad video without a numbered check; one that
    // fails is a fault.
    const int code = kvfuzz::guarded([&] {
      video* v = smk_open(0, SMK_HANDLE | SMK_TRACK_BITS | mode, smk_handle_argument(fd));
      if (!v) return;
      play(v, data, size);
      smk_close(v);
    });
    if (code != 0) __builtin_trap();
  }
  close(fd);
  return 0;
}
