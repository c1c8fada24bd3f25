// The video player's file primitives over the host's file handles.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "media/smk_file.h"
#include "platform/paths.h"

namespace {

// Maps the player's file calls onto POSIX descriptors, which serve directly as handles. Names go
// through platform::resolve_path before they reach the system. Reads and writes share in_pieces,
// which splits the count and reports what was moved, and the three seeks share one helper. File
// times are converted between local time and the packed DOS form.
constexpr uint32_t kWholePiece = 65535;
constexpr uint32_t kPiece = 61440;

// Calls move(done, want) until count is reached: 130000 bytes go as 61440, 61440 and 7120, while
// 65000 go at once. Interrupted calls are repeated; an error, the end of the file or a short piece
// ends the loop, and what was moved until then still counts.
template <typename Move>
uint32_t in_pieces(uint32_t count, uint32_t* moved, Move move) {
  uint32_t done = 0;
  while (done < count) {
    const uint32_t left = count - done;
    const uint32_t want = left <= kWholePiece ? left : kPiece;
    ssize_t n;
    do n = move(done, want);
    while (n < 0 && errno == EINTR);
    if (n <= 0) break;
    done += static_cast<uint32_t>(n);
    if (static_cast<uint32_t>(n) < want) break;
  }
  if (moved) *moved = done;
  return done;
}

int64_t seek(int32_t handle, int64_t offset, int whence) {
  if (handle < 0) return -1;
  const off_t at = ::lseek(handle, static_cast<off_t>(offset), whence);
  return at < 0 ? -1 : static_cast<int64_t>(at);
}

}  // namespace

// The access argument is ignored: files are opened for reading only.
int32_t smk_file_open(const char* game_path, int) {
  if (!game_path) return -1;
  const std::string host = platform::resolve_path(game_path);
  int fd;
  do fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat st;
  // Opening a directory for reading succeeds on Linux, so anything but a regular file is turned
  // away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

uint32_t smk_file_read(int32_t handle, void* buffer, uint32_t count, uint32_t* moved) {
  auto* out = static_cast<uint8_t*>(buffer);
  return in_pieces(count, moved, [&](uint32_t done, uint32_t want) {
    return handle < 0 ? ssize_t{-1} : ::read(handle, out + done, want);
  });
}

uint32_t smk_file_write(int32_t handle, const void* buffer, uint32_t count, uint32_t* moved) {
  const auto* in = static_cast<const uint8_t*>(buffer);
  return in_pieces(count, moved, [&](uint32_t done, uint32_t want) {
    return handle < 0 ? ssize_t{-1} : ::write(handle, in + done, want);
  });
}

int64_t smk_file_seek_start(int32_t handle, uint64_t offset) {
  return seek(handle, static_cast<int64_t>(offset), SEEK_SET);
}
int64_t smk_file_seek_current(int32_t handle, int64_t offset) { return seek(handle, offset, SEEK_CUR); }
int64_t smk_file_seek_end(int32_t handle, int64_t offset) { return seek(handle, offset, SEEK_END); }

// Negative handles are ignored, so closing after a failed open does nothing.
void smk_file_close(int32_t handle) {
  if (handle >= 0) ::close(handle);
}

int32_t smk_file_create(const char* game_path) {
  if (!game_path) return -1;
  const std::string host = platform::resolve_path(game_path);
  // An existing file is emptied, and the handle can both read and write.
  const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return fd < 0 ? -1 : fd;
}

int smk_file_delete(const char* game_path) {
  if (!game_path) return -1;
  return ::unlink(platform::resolve_path(game_path).c_str()) == 0 ? 0 : -1;
}

// A file system that cannot be queried counts as local.
int smk_file_is_remote(int32_t handle) {
  struct statfs fs;
  if (handle < 0 || ::fstatfs(handle, &fs) != 0) return 0;
  // Cut to 32 bits because f_type may be signed and wider, and two of these values have the top
  // bit set.
  switch (static_cast<uint32_t>(fs.f_type)) {
    case 0x6969u:      // NFS
    case 0x517Bu:      // SMB
    case 0xFF534D42u:  // CIFS
    case 0xFE534D42u:  // SMB2
      return 1;
    default:
      return 0;
  }
}

// 15:09:26 on 14 March 2021 gives time 31021 and date 21102. Seconds are kept in steps of two; 0
// stands for failure and for years before 1980.
uint32_t smk_file_get_time(int32_t handle) {
  struct stat st;
  if (handle < 0 || ::fstat(handle, &st) != 0) return 0;
  struct tm t;
  const time_t when = st.st_mtime;
  if (!::localtime_r(&when, &t) || t.tm_year < 80) return 0;
  const uint32_t time = static_cast<uint32_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
  const uint32_t date = static_cast<uint32_t>((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  return time << 16 | date;
}

void smk_file_set_time(int32_t handle, uint32_t time_and_date) {
  if (handle < 0) return;
  struct tm t {};
  const uint32_t time = time_and_date >> 16, date = time_and_date & 0xFFFF;
  t.tm_hour = static_cast<int>(time >> 11);
  t.tm_min = static_cast<int>(time >> 5 & 63);
  t.tm_sec = static_cast<int>((time & 31) * 2);
  t.tm_year = static_cast<int>((date >> 9) + 80);
  t.tm_mon = static_cast<int>((date >> 5 & 15) - 1);
  t.tm_mday = static_cast<int>(date & 31);
  // Lets mktime work out daylight saving for that date; a fixed 0 could shift summer times by an
  // hour.
  t.tm_isdst = -1;
  const time_t when = ::mktime(&t);
  if (when == static_cast<time_t>(-1)) return;
  // Both the access and the modification time are set.
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ::futimens(handle, times);
}
