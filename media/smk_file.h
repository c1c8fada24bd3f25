// Opening, reading and closing videos: the header and tables, the trees,
// and the frames, either all read at open (whole-file mode) or read frame by
// frame through a read-ahead ring topped up while the player waits. Every
// read of read-ahead mode starts on a multiple of 4096 bytes and moves whole
// 4096-byte pieces, as suits a CD-ROM drive.
//
// A video is refused (null, everything released, file closed, clock
// stopped) when the file is missing, the magic is not "SMK2", a side is 0,
// not a multiple of 4 or above 4096, there are no frames, the frame period
// is out of range, the tables, trees or frames do not fit the bytes present,
// or the trees are malformed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "media/smk_video.h"

// read_ahead: -1 automatic, else the ring size wanted (0: the smallest).
// file: a game path, or with SMK_HANDLE a handle (smk_handle_argument), or
// with SMK_CALLER_MEMORY memory for the record that starts with the game
// path (or, with SMK_HANDLE too, whose first word is the handle).
video* smk_open(int32_t read_ahead, uint32_t flags, const void* file);
inline const void* smk_handle_argument(int32_t handle) {
  return reinterpret_cast<const void*>(static_cast<intptr_t>(handle));
}
void smk_close(video* v);

// Reads count bytes of the file through the ring (or straight from the file
// before there is one); the bytes delivered (fewer at the end of the file,
// none without a video).
uint32_t smk_read(video* v, uint8_t* destination, uint32_t count);
// One 4096-byte piece into the ring while it has room; the bytes read.
uint32_t smk_read_ahead(video* v);
// Makes the current frame's data available after a jump.
void smk_position_data(video* v);
// Read-ahead mode: reads the current frame into the frame buffer.
void smk_read_frame(video* v);
// Memory counted to the video.
void* smk_alloc_counted(video* v, size_t size);
void smk_free_counted(video* v, void* block, size_t size);
// Bytes per second of a simulated drive for videos opened with SMK_SIMULATE_RATE.
void smk_set_read_rate(uint32_t bytes_per_second);
// The player's clock (the clock-read hook), in milliseconds.
uint32_t smk_clock();

// File primitives over the host's files; handles are -1 on failure.
int32_t smk_file_open(const char* game_path, int access);
// Moves count bytes in pieces of at most 61440 (or the whole remainder up
// to 65535); stops at an error or a short piece. The bytes moved, also
// stored through moved when it is not null.
uint32_t smk_file_read(int32_t handle, void* buffer, uint32_t count, uint32_t* moved);
uint32_t smk_file_write(int32_t handle, const void* buffer, uint32_t count, uint32_t* moved);
// New position, or -1.
int64_t smk_file_seek_start(int32_t handle, uint64_t offset);
int64_t smk_file_seek_current(int32_t handle, int64_t offset);
int64_t smk_file_seek_end(int32_t handle, int64_t offset);
void smk_file_close(int32_t handle);
int32_t smk_file_create(const char* game_path);
int smk_file_delete(const char* game_path);
// 1 when the file lies on another machine.
int smk_file_is_remote(int32_t handle);
// The modification time as DOS packs it: time x 65536 + date.
uint32_t smk_file_get_time(int32_t handle);
void smk_file_set_time(int32_t handle, uint32_t time_and_date);
