// Banked output: the segment switch and bank-crossing copies the decoder
// runs, and smk_set_screen_target, which lays a video out over 64 KB windows.
#include "media/smk_banked.h"

#include <cstring>
#include <new>
#include <vector>

#include "media/smk_file.h"
#include "media/smk_targets.h"

namespace {

// Lays a video out over a windowed screen as a packed list of records, and walks that list while a
// frame is decoded. smk_set_screen_target first makes a plan of segments and copies, so that the
// list and the staging rows can be sized, then writes both behind the target record in one block.
// During decoding smk_segment_switch takes the records in order, selects banks and runs the copies
// that carry a staged block row over a window's end. Records have no field names, so the order of
// the put calls must match that of the get calls.
uint16_t get16(const uint8_t*& p) {
  const uint16_t v = static_cast<uint16_t>(p[0] | p[1] << 8);
  p += 2;
  return v;
}
// Copied bytewise because records are packed: a segment's pointer lies 12 bytes in, which need not
// be aligned for a pointer. Native byte order is kept, as put_address writes it, while 16-bit
// fields are low byte first.
uintptr_t get_address(const uint8_t*& p) {
  uintptr_t v;
  std::memcpy(&v, p, sizeof v);
  p += sizeof v;
  return v;
}
uint8_t* put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  return p + 2;
}
uint8_t* put_address(uint8_t* p, const void* a) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(a);
  std::memcpy(p, &v, sizeof v);
  return p + sizeof v;
}

// Source rows lie end to end; on the screen stride bytes are passed over after each. dst is left
// at the start of the row after the last, so the caller can go on from there, and 0 rows move
// nothing.
void copy_rows(uintptr_t& dst, const uint8_t*& src, uint32_t rows, uint32_t row_bytes, uint32_t stride) {
  for (uint32_t k = 0; k < rows; ++k) {
    std::memcpy(reinterpret_cast<uint8_t*>(dst), src, row_bytes);
    src += row_bytes;
    dst += row_bytes + stride;
  }
}

}  // namespace

// With rows of 320 bytes, a line step of 640 and the destination at window offset 64000: 2 whole
// rows lead to 65280, 256 bytes fill the window, the bank changes, 64 bytes at offset 0 finish the
// line, and the last row starts at 384. The result is 1024, the start of the next block row.
uintptr_t smk_copy_across_bank(const smk_banked_target* target, const uint8_t* rec, uint32_t row_bytes) {
  const uint8_t* src = reinterpret_cast<const uint8_t*>(get_address(rec));
  uintptr_t dst = get_address(rec);
  const uint16_t rows_before = get16(rec), bytes_before = get16(rec), bank = get16(rec);
  const uint16_t bytes_after = get16(rec), rows_after = get16(rec);
  const uint32_t stride = target->copy_stride;
  copy_rows(dst, src, rows_before, row_bytes, stride);
  std::memcpy(reinterpret_cast<uint8_t*>(dst), src, bytes_before);
  src += bytes_before;
  dst += bytes_before;
  // The switch has to come between the two halves. The new bank appears at the same addresses, so
  // the pointer then goes back by one window, also when bytes_before is 0 and the split line
  // starts beyond the end.
  if (target->window) target->window(bank);
  dst -= kSmkWindowSize;
  std::memcpy(reinterpret_cast<uint8_t*>(dst), src, bytes_after);
  src += bytes_after;
  dst += bytes_after + stride;
  copy_rows(dst, src, rows_after, row_bytes, stride);
  return dst;
}

bool smk_segment_switch(const smk_banked_target* target, smk_segment_state* s) {
  const uint8_t* p = s->next;
  for (;;) {
    const uint8_t* rec = p;
    const uint16_t code = get16(p);
    if (code == SMK_LIST_END) {
      // next stays on the end record, so another call gives false again.
      s->next = rec;
      return false;
    }
    if (code == SMK_LIST_COPY) {
      // The row width is taken from the segment loaded before, so a copy has to follow its staging
      // segment in the list. It runs when the decoder asks for the next segment, that is, once the
      // staged block row is complete.
      const uintptr_t end = smk_copy_across_bank(target, p, 4u * static_cast<uint32_t>(s->blocks_per_row));
      p += 2 * sizeof(uintptr_t) + 5 * 2;
      s->cursor = reinterpret_cast<uint8_t*>(end);
    } else if (code != SMK_LIST_SAME_BANK && target->window) {
      target->window(code);
    }
    // From here both kinds of record hold the same fields, except that a copy has no first-block
    // pointer: its segment goes on where the copy ended.
    s->row_step = get16(p);
    s->blocks_per_row = get16(p);
    s->back_step = get16(p);
    s->rewind = get16(p);
    s->next_row_step = get16(p);
    if (code != SMK_LIST_COPY) s->cursor = reinterpret_cast<uint8_t*>(get_address(p));
    s->block_rows = get16(p);
    s->next = p;
    // A record with 0 block rows has done its work by selecting a bank or copying, and the loop
    // goes straight to the next one.
    if (s->block_rows > 0) return true;
  }
}

uint8_t* smk_put_segment(uint8_t* out, uint16_t code, uint16_t row_step, uint16_t blocks_per_row,
                         uint16_t back_step, uint16_t rewind, uint16_t next_row_step, uint8_t* first_block,
                         uint16_t block_rows) {
  out = put16(out, code);
  out = put16(out, row_step);
  out = put16(out, blocks_per_row);
  out = put16(out, back_step);
  out = put16(out, rewind);
  out = put16(out, next_row_step);
  out = put_address(out, first_block);
  return put16(out, block_rows);
}

uint8_t* smk_put_copy(uint8_t* out, const smk_copy_record& c) {
  out = put16(out, SMK_LIST_COPY);
  out = put_address(out, c.source);
  out = put_address(out, c.destination);
  for (uint16_t v : {c.rows_before, c.bytes_before, c.bank, c.bytes_after, c.rows_after, c.row_step,
                     c.blocks_per_row, c.back_step, c.rewind, c.next_row_step, c.block_rows})
    out = put16(out, v);
  return out;
}

uint8_t* smk_put_end(uint8_t* out) { return put16(out, SMK_LIST_END); }

namespace {

// One record of the list being laid out.
struct planned {
  bool copy = false;
  uint16_t code = SMK_LIST_SAME_BANK;
  uint32_t row_step = 0;
  uint32_t first = 0;  // window offset, or staging row number for a staging segment
  bool staging = false;
  uint32_t block_rows = 0;
  // copy records
  uint32_t staging_row = 0;
  uint32_t destination = 0;  // window offset of the straddling block row
  uint32_t rows_before = 0, bytes_before = 0, bytes_after = 0, rows_after = 0;
};

bool fits16(int64_t v) { return v >= 0 && v <= 0xFFFF; }

// How the video's block rows lie on the screen.
struct screen_layout {
  uint32_t width = 0, block_rows = 0, blocks_per_row = 0;
  int64_t lines = 4;     // screen lines a block row covers
  int64_t row_step = 0;  // bytes from one screen line of a block row to the next
  int64_t advance = 0;   // bytes from one block row to the next
  int64_t extent = 0;    // bytes a block row spans
};

// The list for one flat block of screen memory from its top byte: false when
// the video would reach past 4 GB.
bool plan_flat(std::vector<planned>& plan, const screen_layout& l, uint64_t top) {
  // One segment holds the whole video, and its code stays SMK_LIST_SAME_BANK, so no bank is ever
  // selected.
  planned seg;
  seg.row_step = static_cast<uint32_t>(l.row_step);
  seg.first = static_cast<uint32_t>(top);
  seg.block_rows = l.block_rows;
  if (top + uint64_t(l.block_rows) * l.advance > 0xFFFFFFFFu) return false;
  plan.push_back(seg);
  return true;
}

// The list for screen memory reached through bank windows: a segment per
// window, and a block row that straddles a window's end decoded into a
// staging row and copied across. False when a bank does not fit a record.
bool plan_windows(std::vector<planned>& plan, uint32_t& staging_rows, const screen_layout& l, uint64_t top,
                  const uint16_t* window_table) {
  bool banks_fit = true;
  auto bank_of = [&](uint64_t w) -> uint16_t {
    const uint64_t bank = window_table ? window_table[w] : w;
    // A segment's bank shares its field with the record codes, so numbers from SMK_LIST_COPY up
    // are refused. Planning still runs to its end; the caller drops the plan when false comes
    // back.
    if (bank >= SMK_LIST_COPY) banks_fit = false;
    return static_cast<uint16_t>(bank);
  };
  uint64_t win = top / kSmkWindowSize;
  uint64_t off = top % kSmkWindowSize;
  planned seg;
  seg.code = bank_of(win);
  seg.row_step = static_cast<uint32_t>(l.row_step);
  seg.first = static_cast<uint32_t>(off);
  // Pushed even when the first block row straddles the window's end: with 0 block rows it still
  // selects the bank that the first half of the copy is written to.
  plan.push_back(seg);
  for (uint32_t r = 0; r < l.block_rows; ++r, off += l.advance) {
    // Here the step to this block row has left the window, so a new segment has to select the
    // bank.
    if (off >= kSmkWindowSize) {
      win += off / kSmkWindowSize;
      off %= kSmkWindowSize;
      planned next;
      next.code = bank_of(win);
      next.row_step = static_cast<uint32_t>(l.row_step);
      next.first = static_cast<uint32_t>(off);
      plan.push_back(next);
    }
    // The extent is tested, not the advance, since the gap after the last line may cross the end
    // harmlessly. The last record may be a copy, whose continuing segment then gains the row.
    if (off + l.extent <= kSmkWindowSize) {
      ++plan.back().block_rows;
      continue;
    }
    // Staged lines lie end to end, hence a step of one width. The code stays SMK_LIST_SAME_BANK
    // because the old window must remain selected for the first half of the copy.
    planned stage;
    stage.staging = true;
    stage.row_step = l.width;
    stage.first = staging_rows;
    stage.block_rows = 1;
    plan.push_back(stage);
    planned copy;
    copy.copy = true;
    copy.staging_row = staging_rows++;
    copy.destination = static_cast<uint32_t>(off);
    // Counts the lines that end inside the window: from offset 64000 with width 320 and step 640
    // they end at 64320, 64960 and 65600, so k is 2. As the block row does not fit, k is at most
    // lines - 1 and rows_after cannot go below 0.
    uint32_t k = 0;
    while (off + k * l.row_step + l.width <= kSmkWindowSize) ++k;
    const uint64_t split = off + k * l.row_step;
    copy.rows_before = k;
    // The split line ends this window where the window ends, whatever the
    // pitch: no byte goes before the next window's start.
    copy.bytes_before = split >= kSmkWindowSize ? 0 : static_cast<uint32_t>(kSmkWindowSize - split);
    copy.bytes_after = l.width - copy.bytes_before;
    copy.rows_after = static_cast<uint32_t>(l.lines) - k - 1;
    ++win;
    copy.code = bank_of(win);
    copy.row_step = static_cast<uint32_t>(l.row_step);
    plan.push_back(copy);
    // off is unsigned and wraps here; the loop's advance brings it back into the new window: 64000
    // - 65536 + 2560 gives 1024.
    off -= kSmkWindowSize;
  }
  return banks_fit;
}

// Writes the planned records, and the list's end, from out on.
void write_list(uint8_t* out, const std::vector<planned>& plan, const screen_layout& l, uint8_t* staging,
                size_t row_bytes, uint8_t* window_base) {
  const uint32_t width = l.width, blocks_per_row = l.blocks_per_row;
  const int64_t lines = l.lines;
  for (const planned& p : plan) {
    const uint32_t step = p.row_step;
    const uint16_t back = static_cast<uint16_t>(step * (lines - 1) - 4), rewind = static_cast<uint16_t>(step * (lines - 1));
    // Leads from the end of a block row's first line to the start of the next block row: with step
    // 640, 4 lines and width 320 it is 2560 - 320 = 2240.
    const uint16_t next = static_cast<uint16_t>(step * lines - width);
    if (p.copy) {
      smk_copy_record c{staging + row_bytes * p.staging_row, window_base + p.destination,
                        static_cast<uint16_t>(p.rows_before), static_cast<uint16_t>(p.bytes_before), p.code,
                        static_cast<uint16_t>(p.bytes_after), static_cast<uint16_t>(p.rows_after),
                        static_cast<uint16_t>(step), static_cast<uint16_t>(blocks_per_row), back, rewind, next,
                        static_cast<uint16_t>(p.block_rows)};
      out = smk_put_copy(out, c);
    } else {
      uint8_t* first = p.staging ? staging + row_bytes * p.first : window_base + p.first;
      out = smk_put_segment(out, p.code, static_cast<uint16_t>(step), static_cast<uint16_t>(blocks_per_row), back,
                            rewind, next, first, static_cast<uint16_t>(p.block_rows));
    }
  }
  smk_put_end(out);
}

// Staging rows start with what the memory target showed there.
void preload_staging(const std::vector<planned>& plan, const screen_layout& l, uint8_t* staging, size_t row_bytes,
                     const uint8_t* preload, int32_t preload_step) {
  // Skipped blocks leave their pixels in the staging row as they are, and the copy then writes the
  // whole row to the screen, so the old picture has to be there before the first frame.
  uint32_t block_row = 0, staged = 0;
  for (const planned& p : plan) {
    if (p.staging) {
      for (int64_t line = 0; line < l.lines; ++line)
        std::memcpy(staging + row_bytes * staged + line * l.width,
                    preload + (int64_t{block_row} * l.lines + line) * preload_step, l.width);
      ++staged;
    }
    // Counts the picture's block rows up to the next record: a staging segment after 25 of them
    // takes its lines from block row 25 of the old picture.
    block_row += p.block_rows;
  }
}

}  // namespace

int smk_set_screen_target(void (*window)(uint16_t bank), const uint16_t* window_table,
                          uint8_t* window_base, int32_t pitch, int32_t y, int32_t x, video* v) {
  if (!v) return 0;
  if (pitch == 320) window = nullptr;  // the whole 320 x 200 screen lies in the one window
  const uint8_t* preload = nullptr;
  int32_t preload_step = 0;
  if (v->target && v->target->kind == SMK_TARGET_MEMORY) {
    const auto* old = static_cast<const smk_memory_target*>(v->target);
    preload = old->first_block;
    preload_step = old->row_step;
  }
  smk_drop_target(v);
  if (!window_base || pitch <= 0 || x < 0 || y < 0) return 0;
  x &= ~3;
  const bool interlaced = v->flags & SMK_INTERLACED, doubled = v->flags & SMK_DOUBLED;
  screen_layout l;
  l.width = v->header.width;
  // Either flag halves the coded height while the screen height stays: 200 lines doubled are 100
  // coded lines, or 25 block rows of 8 screen lines; interlaced, 25 block rows of 4 lines that lie
  // two pitches apart.
  const uint32_t coded_height = interlaced || doubled ? v->header.height / 2 : v->header.height;
  l.lines = doubled ? 8 : 4;
  l.row_step = interlaced ? 2 * int64_t{pitch} : pitch;
  l.advance = l.lines * l.row_step;
  l.extent = (l.lines - 1) * l.row_step + l.width;
  l.block_rows = coded_height / 4;
  l.blocks_per_row = l.width / 4;
  // The extent limit means a block row crosses at most one window end, which is all that a copy
  // record can describe. The pitch test keeps a line from running into the next one and row_step -
  // width, the copy stride, from going below 0. The other tests keep steps and counts within 16
  // bits, for staging segments too.
  if (!fits16(l.row_step) || !fits16(l.advance - l.width) || !fits16(l.width * l.lines) ||
      l.extent > kSmkWindowSize || !fits16(l.block_rows) || int64_t{pitch} < int64_t{x} + l.width)
    return 0;

  std::vector<planned> plan;
  uint32_t staging_rows = 0;
  const uint64_t top = uint64_t(y) * uint64_t(pitch) + uint64_t(x);
  if (!(window ? plan_windows(plan, staging_rows, l, top, window_table) : plan_flat(plan, l, top))) return 0;

  size_t list_bytes = 2;
  for (const planned& p : plan) list_bytes += p.copy ? kSmkCopyRecordSize : kSmkSegmentRecordSize;
  // Target record, list and staging rows share one block, with the staging rounded up to a
  // multiple of 8: 61 becomes 64. The list size starts at 2 for the end code.
  const size_t staging_at = (sizeof(smk_banked_target) + list_bytes + 7) & ~size_t{7};
  const size_t row_bytes = size_t{l.width} * static_cast<size_t>(l.lines);
  const size_t size = staging_at + row_bytes * staging_rows;
  auto* block = static_cast<uint8_t*>(smk_alloc_counted(v, size));
  if (!block) return 0;
  std::memset(block, 0, size);
  auto* t = new (block) smk_banked_target();
  t->kind = SMK_TARGET_BANKED;
  t->layout = doubled ? SMK_LAYOUT_DOUBLED : SMK_LAYOUT_NORMAL;
  t->window = window;
  t->copy_stride = static_cast<uint16_t>(l.row_step - l.width);
  t->frame_block_rows = static_cast<int32_t>(l.block_rows);
  t->list = block + sizeof(smk_banked_target);
  uint8_t* staging = block + staging_at;
  write_list(t->list, plan, l, staging, row_bytes, window_base);
  if (preload) preload_staging(plan, l, staging, row_bytes, preload, preload_step);
  v->target = t;
  v->target_size = static_cast<uint32_t>(size);
  v->target_x = x;
  v->target_y = y;
  return 1;
}
