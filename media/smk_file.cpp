// Opening and closing videos, and delivering their frames: whole-file mode
// or the read-ahead ring.
#include "media/smk_file.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "media/input.h"
#include "media/smk_audio.h"
#include "media/smk_hooks.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "media/smk_trees.h"
#include "platform/clock.h"

namespace {

// Turns a file name or handle into a ready video: header, tables and trees are read in file order,
// then either all frames or a ring and the first frame. Later smk_read_ahead adds pieces at
// ring_write, while smk_read, called through smk_read_frame, takes bytes at ring_read, and
// smk_position_data re-aims the ring after a jump. These share one rule: ring_file_offset is the
// file offset of the byte at ring_read, and the file itself stands ring_held bytes further on.
// Whole-file mode has no ring and only moves frame_ptr within the frame buffer.
constexpr uint32_t kPiece = 4096;
constexpr uint32_t kDirectMax = 16384;
constexpr uint32_t kMinRing = 8192;
constexpr uint32_t kAutoRingFloor = 12288;
constexpr int64_t kMaxPeriod = 0x7FFFFFFF;
constexpr size_t kMaxVideoPath = 259;

// Zero means no delay. smk_open copies the value into the video, so a change reaches only videos
// opened later.
uint32_t g_read_rate = 0;

bool caller_handle(const video* v) { return v->flags & SMK_HANDLE; }


// Waits, as a drive of the simulated rate would, until `bytes` took their time.
void simulate_rate(const video* v, uint32_t started, uint64_t bytes) {
  if (!(v->flags & SMK_SIMULATE_RATE) || v->read_rate == 0) return;
  // Counted from the start of the read, so time the read itself took is not waited again: 4096
  // bytes at 150000 a second are due after 27 ms, and a read that took 10 ms sleeps 17.
  const uint64_t due = started + bytes * 1000 / v->read_rate;
  const uint32_t now = smk_clock();
  if (due > now) platform::sleep_ms(static_cast<uint32_t>(std::min<uint64_t>(due - now, 60000)));
}

// Ring read pointer forward by n bytes (n <= bytes held), with the wrap.
void ring_consume(video* v, uint32_t n) {
  // n must not cross ring_end; callers take the stretch up to it and call again for the rest.
  v->ring_read += n;
  v->ring_file_offset += n;
  v->ring_held -= n;
  // smk_read_ahead may have moved ring_end up to one piece past the nominal size. Once the reader
  // has used up that tail, the nominal end applies again.
  if (v->ring_read >= v->ring_end) {
    v->ring_read = v->ring_start;
    v->ring_end = v->ring_start + v->ring_size;
  }
  // The write pointer can rest exactly on ring_end, where smk_read_ahead does not wrap it. If the
  // reader then wraps with nothing held, the two would part without this.
  if (v->ring_held == 0) v->ring_write = v->ring_read;
}

void ring_empty(video* v) {
  v->ring_read = v->ring_write = v->ring_start;
  v->ring_end = v->ring_start + v->ring_size;
  v->ring_held = 0;
}

// Reads the bytes up to the next multiple of 4096 of the file straight into
// the empty ring, so that later reads are aligned.
void align_ring(video* v, uint64_t offset) {
  // The ring must be empty and the file must stand at offset. Offset 5000 lies 904 bytes into its
  // piece, so 3192 bytes are read and the file then stands at 8192.
  if (offset % kPiece == 0) return;
  const uint32_t n = kPiece - static_cast<uint32_t>(offset % kPiece);
  const uint32_t got = smk_file_read(v->file, v->ring_start, n, nullptr);
  v->bytes_read += got;
  v->ring_held = got;
  v->ring_write = v->ring_start + got;
}

// Frees every block the video holds (not the record).
void release_blocks(video* v) {
  smk_drop_target(v);
  // Each size repeats the formula used at allocation, or the byte count would drift. Blocks not
  // yet allocated are null and are skipped, so this also serves a half-finished open.
  smk_free_counted(v, v->work, v->work_size);
  v->work = nullptr;
  smk_free_counted(v, v->frame_sizes, 5 * size_t{v->table_frames} + 4);
  v->frame_sizes = nullptr;
  // The types lie in the same block as the sizes, so there is nothing of their own to free.
  v->frame_types = nullptr;
  smk_free_counted(v, v->frame_buffer, size_t{v->frame_buffer_size} + 8);
  v->frame_buffer = nullptr;
  if (v->ring_start) smk_free_counted(v, v->ring_start, size_t{v->ring_size} + kPiece);
  v->ring_start = v->ring_end = v->ring_read = v->ring_write = nullptr;
}

// The end of every refused open: nothing stays open or allocated.
video* refuse(video* v, int32_t handle, bool own_handle, bool own_record) {
  // v is null when the refusal comes before the record exists. A handle or record memory that
  // belongs to the caller is left to the caller.
  if (v) release_blocks(v);
  if (own_handle) smk_file_close(handle);
  if (v && own_record) smk_free(v);
  if (smk_hooks.clock_stop) smk_hooks.clock_stop();
  return nullptr;
}

// Largest data of one second's frames: the sum of `fps` consecutive sizes
// over the windows starting at frames 1 to n - fps (n = frames - 1).
void peak_second(video* v, uint32_t fps) {
  const uint64_t n = v->table_frames - 1;
  // Fewer frames than one second needs: the whole video, frame 0 included, counts as the peak.
  if (n < fps) {
    v->peak_second_bytes = static_cast<uint32_t>(std::min<uint64_t>(v->frames_total, 0xFFFFFFFFu));
    v->peak_second_frame = 0;
    return;
  }
  uint64_t sum = 0, best = 0;
  uint32_t best_frame = 0;
  for (uint32_t k = 1; k < 1 + fps; ++k) sum += v->frame_sizes[k];
  for (uint64_t s = 1; s <= n - fps; ++s) {
    // The window slides by one frame: with fps 2, going from s = 1 to s = 2 adds size 3 and drops
    // size 1, leaving frames 2 and 3. On equal sums the earliest window stays.
    if (s > 1) {
      sum += v->frame_sizes[s + fps - 1];
      sum -= v->frame_sizes[s - 1];
    }
    if (sum > best) {
      best = sum;
      best_frame = static_cast<uint32_t>(s);
    }
  }
  v->peak_second_bytes = static_cast<uint32_t>(std::min<uint64_t>(best, 0xFFFFFFFFu));
  v->peak_second_frame = best_frame;
}

}  // namespace

const kv::Layout<smk_header>& smk_header_layout() {
  // Built on the first call and shared afterwards. The offsets are those of the file, and
  // audio_size and audio_rate each span 28 bytes, tree_size 16.
  static const kv::Layout<smk_header> layout = kv::Layout<smk_header>(kSmkHeaderSize)
                                                   .bytes(0, &smk_header::magic)
                                                   .i32(4, &smk_header::width)
                                                   .i32(8, &smk_header::height)
                                                   .i32(12, &smk_header::frame_count)
                                                   .i32(16, &smk_header::frame_rate)
                                                   .i32(20, &smk_header::flags)
                                                   .array(24, &smk_header::audio_size, 4)
                                                   .i32(52, &smk_header::tree_bytes)
                                                   .array(56, &smk_header::tree_size, 4)
                                                   .array(72, &smk_header::audio_rate, 4)
                                                   .i32(100, &smk_header::reserved);
  return layout;
}

uint32_t smk_clock() { return smk_hooks.clock_read ? smk_hooks.clock_read() : 0; }

void smk_set_read_rate(uint32_t bytes_per_second) { g_read_rate = bytes_per_second; }

void* smk_alloc_counted(video* v, size_t size) {
  if (v) {
    // Summed in 64 bits and held at the 32-bit maximum, so a huge request cannot wrap the count to
    // a small number.
    const uint64_t now = uint64_t{v->bytes_allocated} + size;
    v->bytes_allocated = static_cast<uint32_t>(std::min<uint64_t>(now, 0xFFFFFFFFu));
    v->peak_allocated = std::max(v->peak_allocated, v->bytes_allocated);
  }
  return smk_alloc(size);
}

void smk_free_counted(video* v, void* block, size_t size) {
  if (!block) return;
  smk_free(block);
  // Limited to what is counted, so the total stops at 0 instead of wrapping.
  if (v) v->bytes_allocated -= static_cast<uint32_t>(std::min<size_t>(size, v->bytes_allocated));
}

namespace {

// Reads and checks the header and sets the frame period: false when the
// file is no video that can be shown.
bool read_header(video* v, uint32_t flags) {
  uint8_t raw[kSmkHeaderSize];
  if (smk_read(v, raw, kSmkHeaderSize) != kSmkHeaderSize) return false;
  smk_header& h = v->header;
  smk_header_layout().read(h, raw);
  if (std::memcmp(h.magic, kSmkMagic, 4) != 0) return false;
  if (h.width == 0 || h.height == 0 || h.width % 4 || h.height % 4 || h.width > kSmkMaxSide ||
      h.height > kSmkMaxSide || h.frame_count == 0)
    return false;
  if (flags & SMK_RATE_OVERRIDE) h.frame_rate = smk_frame_rate_override();
  // The period is in units of 10 microseconds: a positive rate is milliseconds per frame (40 gives
  // 4000), a negative one is already in those units (-3333 gives 3333). Widening first keeps the
  // product and the negation from overflowing.
  const int64_t period = h.frame_rate > 0 ? int64_t{h.frame_rate} * 100 : -int64_t{h.frame_rate};
  if (period > kMaxPeriod) return false;
  v->period = static_cast<uint32_t>(period);
  return true;
}

// Reads the frame size and type tables; they, the trees and the frames must
// lie inside the bytes present. head receives the bytes before the frames.
bool read_frame_tables(video* v, uint64_t present, uint64_t* head) {
  const smk_header& h = v->header;
  const uint64_t m = uint64_t{h.frame_count} + (h.flags & SMK_HAS_RING_FRAME);
  *head = kSmkHeaderSize + 5 * m + h.tree_bytes;
  // Checked before allocating, so a false frame count cannot ask for more than the file could
  // fill. It also keeps the subtraction from present below from going negative.
  if (*head > present || 5 * m + 4 > 0xFFFFFFFFu) return false;
  v->table_frames = static_cast<uint32_t>(m);
  // One block holds m sizes of four bytes, then m types of one byte.
  auto* tables = static_cast<uint8_t*>(smk_alloc_counted(v, 5 * m + 4));
  if (!tables) return false;
  v->frame_sizes = reinterpret_cast<uint32_t*>(tables);
  v->frame_types = tables + 4 * m;
  if (smk_read(v, tables, static_cast<uint32_t>(4 * m)) != 4 * m ||
      smk_read(v, v->frame_types, static_cast<uint32_t>(m)) != m)
    return false;
  uint64_t total = 0;
  // Converts the little-endian sizes in place; each entry is read before it is overwritten.
  for (uint64_t k = 0; k < m; ++k) {
    const uint32_t size = static_cast<uint32_t>(kv::get_le(tables + 4 * k, 4));
    v->frame_sizes[k] = size;
    total += size;
    v->largest_frame = std::max(v->largest_frame, size);
  }
  if (total > present - *head || total > 0xFFFFFFF0u) return false;
  v->frames_total = total;
  return true;
}

// Reads and builds the trees. A tree never needs more than its bits allow
// (one bit an entry, three spares), and lookups address at most 16 MB.
bool read_trees(video* v) {
  const smk_header& h = v->header;
  uint64_t work_size = kSmkWorkFixedSize;
  uint32_t sizes[4];
  for (int t = 0; t < 4; ++t) {
    // With 1000 tree bytes, for instance, a tree gets at most 4 x 8003 = 32012 bytes, whatever the
    // header claims.
    sizes[t] = static_cast<uint32_t>(std::min<uint64_t>(h.tree_size[t], 4 * (8 * uint64_t{h.tree_bytes} + 3)));
    work_size += sizes[t];
  }
  if (work_size > kSmkMaxWorkSize) return false;
  v->work_size = static_cast<uint32_t>(work_size);
  v->work = static_cast<uint32_t*>(smk_alloc_counted(v, work_size));
  if (!v->work) return false;
  // The tree bytes plus 4096, rounded up to a multiple of 4 (10 gives 4108), but at least the
  // scratch size. The buffer is freed whether or not the trees could be built; the work area is
  // left to refuse.
  const uint32_t buffer_size = std::max<uint32_t>(kSmkTreeScratch, static_cast<uint32_t>((uint64_t{h.tree_bytes} + 4099) & ~uint64_t{3}));
  auto* buffer = static_cast<uint8_t*>(smk_alloc_counted(v, buffer_size));
  if (!buffer) return false;
  const bool trees_ok = smk_read(v, buffer + kSmkTreeDataOffset, h.tree_bytes) == h.tree_bytes &&
                        smk_build_trees(buffer, h.tree_bytes, v->work, sizes);
  smk_free_counted(v, buffer, buffer_size);
  return trees_ok;
}

// Buffers the frames, the whole file or a ring of about a second's data, and
// reads the first frame (the whole file, closing a handle it opened itself).
bool buffer_frames(video* v, int32_t read_ahead, uint32_t flags, bool own_handle) {
  const uint64_t total = v->frames_total;
  uint32_t buffer_bytes = static_cast<uint32_t>(total);
  bool whole = flags & SMK_WHOLE_FILE;
  if (!whole) {
    // Negative values other than -1 become very large here, are cut to the total below and so lead
    // to whole-file mode.
    uint64_t ring = static_cast<uint32_t>(read_ahead);
    if (read_ahead == -1) {
      // About one second of data, but no more than a quarter of the frames unless that falls below
      // the floor.
      ring = v->period ? v->peak_second_bytes : kAutoRingFloor;
      ring = std::max<uint64_t>(std::min<uint64_t>(ring, total / 4), kAutoRingFloor);
    }
    // A ring never needs to be larger than all the frames.
    ring = std::max<uint64_t>(smk_round_up(std::min<uint64_t>(ring, total), kPiece), kMinRing);
    // A ring of at least four fifths of the data saves too little: 15000 bytes of frames get an
    // automatic ring of 12288, and 12000 <= 12288 selects whole-file mode.
    if (total * 4 / 5 <= ring) {
      whole = true;
      v->flags |= SMK_WHOLE_FILE;
    } else {
      v->ring_size = static_cast<uint32_t>(ring);
      // The spare piece takes the overrun when smk_read_ahead writes a full piece close to the
      // nominal end.
      v->ring_start = static_cast<uint8_t*>(smk_alloc_counted(v, v->ring_size + size_t{kPiece}));
      if (!v->ring_start) return false;
      ring_empty(v);
      // In ring mode the buffer holds one frame at a time, so it must fit the largest.
      buffer_bytes = v->largest_frame;
    }
  }
  v->frame_buffer_size = buffer_bytes;
  v->frame_buffer = static_cast<uint8_t*>(smk_alloc_counted(v, size_t{buffer_bytes} + 8));
  if (!v->frame_buffer) return false;
  std::memset(v->frame_buffer + buffer_bytes, 0, 8);
  v->ring_file_offset = v->file_offset;
  if (whole) {
    if (smk_read(v, v->frame_buffer, buffer_bytes) != buffer_bytes) return false;
    if (own_handle) smk_file_close(v->file);
    // Set for a caller's handle too: the file is not needed any more, and -1 keeps smk_close from
    // closing it again.
    v->file = -1;
    v->frame_ptr = v->frame_buffer;
  } else {
    // The tree data ended at file_offset, so the file already stands at the first frame, as
    // align_ring needs.
    align_ring(v, v->file_offset);
    v->frame_ptr = v->frame_buffer;
    smk_read(v, v->frame_buffer, v->frame_sizes[0]);
  }
  return true;
}

// Opens the sound tracks asked for that the video has.
void open_tracks(video* v, uint32_t flags) {
  for (int t = 0; t < kSmkTracks; ++t) {
    if (!(flags & (SMK_TRACK0 << t))) continue;
    void* record = smk_alloc_counted(v, sizeof(smk_track));
    if (!record) continue;
    // A track that cannot be opened is dropped without failing the video. Its flag bit is set only
    // on success, so the bits in v->flags tell which tracks are open.
    v->tracks[t] = new (record) smk_track();
    if (smk_open_track(v, t)) {
      v->flags |= SMK_TRACK0 << t;
    } else {
      v->tracks[t]->~smk_track();
      smk_free_counted(v, record, sizeof(smk_track));
      v->tracks[t] = nullptr;
    }
  }
}

// The line mode of the header unless the flags force one; interlaced and
// doubled videos show twice their height.
void apply_line_mode(video* v, uint32_t flags) {
  smk_header& h = v->header;
  uint32_t line_mode = h.flags & SMK_LINE_MODE_MASK;
  // SMK_FORCE_NORMAL is both a value and the mask for the other two. The caller's flags are needed
  // here, as smk_open has already cleared these bits in v->flags.
  switch (flags & SMK_FORCE_NORMAL) {
    case SMK_FORCE_INTERLACED: line_mode = SMK_LINES_INTERLACED; break;
    case SMK_FORCE_DOUBLED: line_mode = SMK_LINES_DOUBLED; break;
    case SMK_FORCE_NORMAL: line_mode = 0; break;
    default: break;
  }
  h.flags = (h.flags & ~SMK_LINE_MODE_MASK) | line_mode;
  if (line_mode == SMK_LINES_INTERLACED) v->flags |= SMK_INTERLACED;
  if (line_mode == SMK_LINES_DOUBLED) v->flags |= SMK_DOUBLED;
  // The height read from the file is the coded one, so this has to come after everything in the
  // open that works with coded lines.
  if (v->flags & (SMK_INTERLACED | SMK_DOUBLED)) h.height *= 2;
}

}  // namespace

video* smk_open(int32_t read_ahead, uint32_t flags, const void* file) {
  if (!file) return nullptr;
  if (smk_hooks.clock_start) smk_hooks.clock_start();
  // Read after clock_start, since the default start hook is what installs clock_read.
  const uint32_t open_start = smk_clock();
  const bool own_record = !(flags & SMK_CALLER_MEMORY);
  int32_t handle;
  uint64_t start = 0;
  if (flags & SMK_HANDLE) {
    // With the player's own record the pointer value is the handle itself; with caller memory the
    // handle is its first word. The video starts at the handle's current position, which need not
    // be 0.
    handle = own_record ? static_cast<int32_t>(reinterpret_cast<intptr_t>(file)) : *static_cast<const int32_t*>(file);
    const int64_t at = smk_file_seek_current(handle, 0);
    if (at < 0) return refuse(nullptr, handle, false, false);
    start = static_cast<uint64_t>(at);
  } else {
    // Caller memory for the record starts with the file's name.
    char name[kMaxVideoPath + 1];
    const char* text = static_cast<const char*>(file);
    // Names of up to 258 characters are accepted; a longer one is refused rather than cut.
    size_t n = 0;
    while (n < kMaxVideoPath && text[n]) ++n;
    std::memcpy(name, text, n);
    name[n] = 0;
    handle = n < kMaxVideoPath ? smk_file_open(name, 0) : -1;
  }
  const bool own_handle = !(flags & SMK_HANDLE);
  if (handle == -1) return refuse(nullptr, handle, false, false);
  // The bytes the file holds from the start offset on.
  const int64_t end = smk_file_seek_end(handle, 0);
  if (end < 0 || static_cast<uint64_t>(end) < start || smk_file_seek_start(handle, start) < 0)
    return refuse(nullptr, handle, own_handle, false);
  const uint64_t present = static_cast<uint64_t>(end) - start;

  void* memory = own_record ? smk_alloc(sizeof(video)) : const_cast<void*>(file);
  if (!memory) return refuse(nullptr, handle, own_handle, false);
  // Caller memory still holds the name or handle, both used by now. Null pointers in the record
  // let refuse run at any later step.
  std::memset(memory, 0, sizeof(video));
  video* v = new (memory) video();
  v->bytes_allocated = v->peak_allocated = sizeof(video);
  v->file = handle;
  v->start_offset = start;
  v->flags = flags;
  if (flags & SMK_SIMULATE_RATE) v->read_rate = g_read_rate;
  auto fail = [&] { return refuse(v, handle, own_handle, own_record); };

  uint64_t head = 0;
  // The order matters: each step reads on from where the last one stopped, and the tables and
  // trees need values from the header.
  if (!read_header(v, flags) || !read_frame_tables(v, present, &head) || !read_trees(v)) return fail();
  v->file_offset = start + head;
  v->average_frame_size = static_cast<uint32_t>(v->frames_total / v->table_frames);
  // A second is 100000 units, so period 4000 gives 25 frames. Periods above a second count as one
  // frame, and period 0 avoids the division.
  peak_second(v, std::max<uint32_t>(1, v->period ? 100000 / v->period : 100000));
  if (!buffer_frames(v, read_ahead, flags, own_handle)) return fail();

  v->last_palette_frame = -1;
  smk_parse_frame(v);
  v->master = -1;
  // Drops the tracks asked for, so that open_tracks can set the bits of those that really opened.
  v->flags &= ~(SMK_TRACK_BITS | SMK_FORCE_NORMAL);
  open_tracks(v, flags);
  v->next_due = 0xFFFFFFFF;
  if (flags & SMK_FILL_RING)
    while (smk_read_ahead(v) > 0) {
    }
  apply_line_mode(v, flags);

  v->ms_opening = smk_clock() - open_start;
  // Filling the ring during the open counts as ordinary reading; the read-ahead counters start
  // from 0 for playback.
  v->bytes_read += v->bytes_read_ahead;
  v->ms_reading += v->ms_reading_ahead;
  v->bytes_read_ahead = 0;
  v->ms_reading_ahead = 0;
  return v;
}

void smk_close(video* v) {
  if (!v) return;
  smk_close_tracks(v);
  if (v->file != -1 && !caller_handle(v)) smk_file_close(v->file);
  v->file = -1;
  release_blocks(v);
  // Taken now because the record, flags included, is wiped before it is freed.
  const bool own_record = !(v->flags & SMK_CALLER_MEMORY);
  v->~video();
  std::memset(static_cast<void*>(v), 0, sizeof(video));
  if (own_record) smk_free(v);
  if (smk_hooks.clock_stop) smk_hooks.clock_stop();
}

uint32_t smk_read(video* v, uint8_t* destination, uint32_t count) {
  if (v == nullptr) return 0;
  const uint32_t started = smk_clock();
  uint64_t from_file = 0;
  uint32_t delivered = 0;
  if (!smk_read_ahead_mode(v)) {
    delivered = smk_file_read(v->file, destination, count, nullptr);
    from_file = delivered;
  } else {
    while (count > 0) {
      while (v->ring_held > 0 && count > 0) {
        // The longest stretch in one piece: up to the ring's end, the request or the bytes held.
        const uint32_t n = std::min({static_cast<uint32_t>(v->ring_end - v->ring_read), count, v->ring_held});
        std::memcpy(destination, v->ring_read, n);
        ring_consume(v, n);
        destination += n;
        count -= n;
        delivered += n;
      }
      if (count == 0) break;
      smk_service_sound();
      // The ring is empty here. With 3192 bytes held, a request for 10000 takes those, reads 4096
      // straight to the destination, then puts a piece into the ring and takes 2712 of it.
      if (count > kPiece) {
        const uint32_t want = std::min(count / kPiece * kPiece, kDirectMax);
        const uint32_t got = smk_file_read(v->file, destination, want, nullptr);
        from_file += got;
        v->ring_file_offset += got;
        destination += got;
        count -= got;
        delivered += got;
        if (got < want) break;
      } else {
        ring_empty(v);
        const uint32_t got = smk_file_read(v->file, v->ring_start, kPiece, nullptr);
        from_file += got;
        v->ring_held = got;
        v->ring_write = v->ring_start + got;
        if (got == 0) break;
      }
    }
  }
  // Bytes taken from the ring are not counted here; smk_read_ahead counted them when it read them.
  v->bytes_read += from_file;
  simulate_rate(v, started, from_file);
  v->ms_reading += smk_clock() - started;
  return delivered;
}

uint32_t smk_read_ahead(video* v) {
  if (!v || !smk_read_ahead_mode(v) || v->file == -1) return 0;
  // Requiring room for a full piece keeps ring_held within ring_size, so this subtraction cannot
  // wrap.
  if (v->frame >= v->header.frame_count || v->ring_size - v->ring_held < kPiece) return 0;
  const uint32_t started = smk_clock();
  const uint32_t got = smk_file_read(v->file, v->ring_write, kPiece, nullptr);
  v->ring_held += got;
  v->ring_write += got;
  // In a ring of 8192, a piece written at 7288 ends at 11384: that becomes the end for this round,
  // and writing goes on at the start.
  if (v->ring_write > v->ring_end) {
    v->ring_end = v->ring_write;
    v->ring_write = v->ring_start;
  }
  v->peak_ring_held = std::max(v->peak_ring_held, v->ring_held);
  v->bytes_read_ahead += got;
  simulate_rate(v, started, got);
  v->ms_reading_ahead += smk_clock() - started;
  return got;
}

void smk_position_data(video* v) {
  if (!v) return;
  if (v->frame == 0) {
    std::memset(v->palette, 0, sizeof v->palette);
    smk_rewind_tracks(v);
  }
  uint64_t offset = 0;
  for (uint32_t k = 0; k < v->frame; ++k) offset += v->frame_sizes[k];
  if (!smk_read_ahead_mode(v)) {
    v->frame_ptr = v->frame_buffer + offset;
    return;
  }
  const uint64_t target = v->file_offset + offset;
  // A target inside the held bytes, or just behind them, is reached by dropping bytes without a
  // seek. Anything earlier or further needs the seek below.
  if (v->ring_file_offset <= target && target <= v->ring_file_offset + v->ring_held) {
    uint32_t drop = static_cast<uint32_t>(target - v->ring_file_offset);
    while (drop > 0) {
      const uint32_t n = std::min(static_cast<uint32_t>(v->ring_end - v->ring_read), drop);
      ring_consume(v, n);
      drop -= n;
    }
  } else {
    ring_empty(v);
    smk_file_seek_start(v->file, target);
    // Set before aligning, because align_ring fills the ring but leaves its file offset alone.
    v->ring_file_offset = target;
    align_ring(v, target);
  }
  smk_read_frame(v);
}

void smk_read_frame(video* v) {
  if (!v || !smk_read_ahead_mode(v)) return;
  v->frame_ptr = v->frame_buffer;
  // The ring must already stand at the start of this frame: true after the previous frame was read
  // in full, otherwise smk_position_data has to come first.
  smk_read(v, v->frame_buffer, v->frame_sizes[v->frame]);
}
