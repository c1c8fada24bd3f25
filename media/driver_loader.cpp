/*
 * Turns an LX module into one flat block of memory, builds such modules from a plan, and reads and
 * writes whole files. Loading goes from module_reader through read_header, whose limits keep the
 * later array indexes in range, to image_size and then place_module. The writing side lays out the
 * same header fields and seven-byte fixup records that the loading side reads, so a change to one
 * format must be made in both. The file helpers report failures through one shared error word,
 * which the loader itself does not touch.
 */
#include "media/driver_loader.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/paths.h"
#include "base/record_layout.h"

namespace {

// file_size, write_file and append_file set this on failure but do not clear it on success, so
// read it only after a call has reported failure. dll_read_file resets it first.
int g_file_error = FILE_OK;

uint32_t get_u16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is cast before its shift: as a promoted int, a value of 0x80 or more would be
// shifted into the sign bit.
uint32_t get_u32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The module's bytes, from memory or from an open file. Every read is
// bounded by the bytes present; a read past the end fails.
class module_reader {
 public:
  // A null data pointer or a null path leaves ok_ false, so callers test ok() before they read.
  module_reader(const dll_source& source, uint32_t flags) {
    if (flags & DLL_FROM_MEMORY) {
      data_ = source.data;
      size_ = source.data ? source.size : 0;
      ok_ = source.data != nullptr;
    } else if (source.path) {
      file_ = platform::open_file(source.path, "rb");
      ok_ = file_ != nullptr;
    }
  }
  ~module_reader() {
    if (file_) std::fclose(file_);
  }
  // The destructor closes file_, so a copy would close the same stream twice.
  module_reader(const module_reader&) = delete;
  module_reader& operator=(const module_reader&) = delete;

  bool ok() const { return ok_; }

  // Copies n bytes at pos; false when they are not all present.
  bool read_at(uint64_t pos, void* dest, size_t n) {
    // An empty read succeeds at whatever position, so a page with no stored bytes does not fail
    // the load.
    if (n == 0) return true;
    if (data_) {
      // The subtraction comes after the test of pos, so it cannot wrap. With 100 bytes, 8 bytes at
      // 96 fail because 8 > 4.
      if (pos > size_ || n > size_ - pos) return false;
      std::memcpy(dest, data_ + pos, n);
      return true;
    }
    // fseek takes a long, which has 32 bits on some platforms; a larger position would change
    // value in the cast.
    if (!file_ || pos > static_cast<uint64_t>(LONG_MAX)) return false;
    if (std::fseek(file_, static_cast<long>(pos), SEEK_SET) != 0) return false;
    // Seeking past the end can succeed, so the short count from fread is what reports missing
    // bytes.
    return std::fread(dest, 1, n, file_) == n;
  }
  bool u32_at(uint64_t pos, uint32_t* out) {
    uint8_t b[4];
    if (!read_at(pos, b, 4)) return false;
    *out = get_u32(b);
    return true;
  }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  FILE* file_ = nullptr;
  bool ok_ = false;
};

struct lx_object_entry {
  uint32_t virtual_size, reloc_base, flags, page_index, page_count;
};

// The parts of the LX header the loader uses.
struct lx_header {
  uint32_t h = 0;  // file offset of "LX"
  uint32_t num_pages, page_size, page_shift;
  uint32_t object_table, object_count, object_page_table;
  // data_pages counts from the start of the file, while the other table offsets count from h.
  uint32_t fixup_page_table, fixup_records, data_pages;
  lx_object_entry objects[LX_MAX_OBJECTS];
};

constexpr uint64_t MAX_IMAGE_BYTES = 16u << 20;  // no driver comes near this

// Fills hd and checks the counts that place_module later uses as array bounds without testing them
// again. On false, hd may be partly filled.
bool read_header(module_reader& r, lx_header* hd) {
  if (!r.u32_at(0x3C, &hd->h)) return false;
  uint8_t raw[LX_HEADER_BYTES];
  if (!r.read_at(hd->h, raw, sizeof raw)) return false;
  if (raw[0] != 'L' || raw[1] != 'X') return false;
  hd->num_pages = get_u32(raw + 0x14);
  hd->page_size = get_u32(raw + 0x28);
  hd->page_shift = get_u32(raw + 0x2C);
  hd->object_table = get_u32(raw + 0x40);
  hd->object_count = get_u32(raw + 0x44);
  hd->object_page_table = get_u32(raw + 0x48);
  hd->fixup_page_table = get_u32(raw + 0x68);
  hd->fixup_records = get_u32(raw + 0x6C);
  hd->data_pages = get_u32(raw + 0x80);
  // Must come before the loop, which writes one slot of the fixed objects array per object.
  if (hd->object_count == 0 || hd->object_count > LX_MAX_OBJECTS) return false;
  // With a shift of at most 16, a 32-bit page offset stays below 2^48, so the 64-bit sums in
  // place_module cannot wrap.
  if (hd->num_pages > LX_MAX_PAGES || hd->page_shift > 16) return false;
  uint64_t total_pages = 0;
  for (uint32_t i = 0; i < hd->object_count; ++i) {
    uint8_t e[24];
    if (!r.read_at(uint64_t{hd->h} + hd->object_table + 24ull * i, e, sizeof e)) return false;
    lx_object_entry& o = hd->objects[i];
    o = {get_u32(e), get_u32(e + 4), get_u32(e + 8), get_u32(e + 12), get_u32(e + 16)};
    // Page table indexes count from 1; an object's pages lie within the module's.
    if (o.page_count > 0 &&
        (o.page_index == 0 || uint64_t{o.page_index} - 1 + o.page_count > hd->num_pages))
      return false;
    // Objects may name the same pages, so the sum has its own limit. Two objects that both use
    // pages 1 to 60 of a 60-page module pass the check above, but their 120 entries would overrun
    // the page arrays of place_module.
    total_pages += o.page_count;
  }
  return total_pages <= LX_MAX_PAGES;
}

// The 15 extra bytes per object cover the largest gap that rounding up to 16 can add. Sizes 100
// and 50 give 180; with the second object rounded up to 112, the module ends at 162. The sum is
// 64-bit so that large sizes cannot wrap.
uint64_t image_size(const lx_header& hd) {
  uint64_t total = 0;
  for (uint32_t i = 0; i < hd.object_count; ++i) total += uint64_t{hd.objects[i].virtual_size} + 15;
  return total;
}

// Places the objects and their pages into dest and applies the fixups.
bool place_module(module_reader& r, const lx_header& hd, uint8_t* dest, uint64_t dest_size) {
  // The page arrays are filled in placement order across all objects. Fixups wait for a second
  // pass because a record may target a later object, and may write over the end of its page into
  // bytes that the next page's data would otherwise overwrite.
  uint64_t object_start[LX_MAX_OBJECTS] = {};
  uint64_t page_start[LX_MAX_PAGES] = {};
  uint64_t page_object_end[LX_MAX_PAGES] = {};
  uint32_t pages = 0;
  uint64_t pos = 0;
  for (uint32_t i = 0; i < hd.object_count; ++i) {
    const lx_object_entry& o = hd.objects[i];
    // An object with both low flag bits set, readable and writable, starts on a multiple of 16:
    // position 100 becomes 112, and 112 stays. Other objects follow the previous one directly.
    if (i > 0 && (o.flags & 3) == 3) pos = (pos + 15) & ~uint64_t{15};
    object_start[i] = pos;
    const uint64_t end = pos + o.virtual_size;
    if (end > dest_size) return false;
    for (uint32_t k = 0; k < o.page_count; ++k) {
      uint8_t e[8];
      // page_index counts from 1. It may be 0 for an object without pages, but then this loop does
      // not run.
      const uint64_t entry = uint64_t{hd.h} + hd.object_page_table + 8ull * (o.page_index - 1 + k);
      if (!r.read_at(entry, e, sizeof e)) return false;
      // The table holds page offsets in units of 1 << page_shift: with a shift of 4, entry 0x20
      // means 0x200 bytes past data_pages.
      const uint64_t data = uint64_t{hd.data_pages} + (uint64_t{get_u32(e)} << hd.page_shift);
      // A page that holds more than is left of the object's virtual size is cut there, so the read
      // below stays inside dest.
      const uint64_t n = std::min<uint64_t>(get_u16(e + 4), end - pos);
      page_start[pages] = pos;
      page_object_end[pages] = end;
      ++pages;
      if (!r.read_at(data, dest + pos, n)) return false;
      pos += n;
    }
    // What the pages did not fill stays zero, because load_driver_dll clears the block first.
    pos = end;
  }

  for (uint32_t p = 0; p < pages; ++p) {
    uint32_t first, last;
    // Entry p gives the start of a page's records and entry p + 1 their end, so the table has one
    // entry more than there are pages.
    const uint64_t fpt = uint64_t{hd.h} + hd.fixup_page_table + 4ull * p;
    if (!r.u32_at(fpt, &first) || !r.u32_at(fpt + 4, &last)) return false;
    if (last < first) return false;
    const uint64_t base = uint64_t{hd.h} + hd.fixup_records;
    for (uint64_t at = first; at < last;) {
      uint8_t rec[7];
      // Type and flags are read alone first, because they decide the record's form; the fixed
      // length of seven bytes holds only after the checks below.
      if (last - at < 2 || !r.read_at(base + at, rec, 2)) return false;
      const uint8_t source_type = rec[0], target_flags = rec[1];
      // Refused: byte and self-relative fixups, source lists, 16-bit additive
      // values, and every form the drivers never use (imports, 16-bit object
      // numbers, 32-bit target offsets, 32-bit additive values).
      if ((source_type & 7) == 0 || (source_type & 0x20)) return false;
      if ((target_flags & 0x04) || (target_flags & 0x03) || (target_flags & 0x50)) return false;
      if (last - at < sizeof rec || !r.read_at(base + at, rec, sizeof rec)) return false;
      at += sizeof rec;
      const uint32_t source_offset = get_u16(rec + 2);
      const uint32_t object = rec[4];
      const uint32_t target_offset = get_u16(rec + 5);
      if (object == 0 || object > hd.object_count) return false;
      // A negative offset arrives as a large 16-bit value: -2 reads as 65534, above a page size of
      // 4096. The previous page's record already wrote all four bytes.
      if (source_offset > hd.page_size) continue;  // begun on the previous page
      const uint64_t where = page_start[p] + source_offset;
      // The four bytes may run into the next page but must end within the same object.
      if (where + 4 > page_object_end[p]) return false;
      // Object numbers count from 1. For object 2 starting at 112 and a target offset of 32, the
      // word becomes 144, replacing what the page held there.
      kv::put_u32le(dest + where, static_cast<uint32_t>(object_start[object - 1] + target_offset));
    }
  }
  return true;
}

}  // namespace

// Clearing the image makes a second call harmless. The block must come from malloc, so an image
// placed in a caller's own array must not be passed here.
void dll_free(dll_image& image) {
  std::free(image.data);
  image = {};
}

// Reads the header and object table but no pages or fixups, so a nonzero size does not promise
// that loading will succeed. A valid module needs at least 15 bytes, which keeps 0 free to mean
// failure.
size_t driver_dll_size(const dll_source& source, uint32_t flags) {
  module_reader r(source, flags);
  lx_header hd;
  if (!r.ok() || !read_header(r, &hd)) return 0;
  const uint64_t size = image_size(hd);
  return size > MAX_IMAGE_BYTES ? 0 : static_cast<size_t>(size);
}

dll_image load_driver_dll(const dll_source& source, uint32_t flags, uint8_t* dest,
                          size_t dest_size) {
  module_reader r(source, flags);
  lx_header hd;
  if (!r.ok() || !read_header(r, &hd)) return {};
  const uint64_t size = image_size(hd);
  if (size > MAX_IMAGE_BYTES) return {};
  dll_image out;
  if (flags & DLL_ALLOCATE) {
    out.data = static_cast<uint8_t*>(std::malloc(size));
    if (!out.data) return {};
    out.size = static_cast<size_t>(size);
  } else {
    // dest_size must cover the whole computed size, including the rounding allowance, even if the
    // objects end earlier.
    if (!dest || dest_size < size) return {};
    out = {dest, static_cast<size_t>(size)};
  }
  // Needed for the gaps between objects and for memory beyond their stored pages, which
  // place_module does not write.
  std::memset(out.data, 0, out.size);
  if (!place_module(r, hd, out.data, out.size)) {
    // A caller's destination is not freed, but it may be left partly written.
    if (flags & DLL_ALLOCATE) dll_free(out);
    return {};
  }
  return out;
}

// ---------------------------------------------------------------------------

int file_error() { return g_file_error; }

long file_size(const char* path) {
  FILE* f = platform::open_file(path, "rb");
  if (!f) {
    g_file_error = FILE_CANNOT_OPEN;
    return -1;
  }
  long n = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) n = std::ftell(f);
  std::fclose(f);
  if (n < 0) g_file_error = FILE_READ_FAILED;
  return n;
}

dll_image dll_read_file(const char* path, uint8_t* buffer, size_t capacity) {
  g_file_error = FILE_OK;
  const long n = file_size(path);
  if (n < 0) {
    g_file_error = FILE_CANNOT_OPEN;
    return {};
  }
  const size_t size = static_cast<size_t>(n);
  // This limit applies to new blocks; a caller's buffer is limited by capacity instead.
  if (!buffer && size > MAX_IMAGE_BYTES) {  // no driver is near this; nor is a folder
    g_file_error = FILE_NO_MEMORY;
    return {};
  }
  uint8_t* block = buffer;
  if (!block) {
    // malloc(0) may return null, which would look like a lack of memory. An empty file thus gives
    // non-null data with size 0.
    block = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!block) {
      g_file_error = FILE_NO_MEMORY;
      return {};
    }
  }
  FILE* f = platform::open_file(path, "rb");
  const bool fits = !buffer || size <= capacity;
  // fits is tested before fread so that a file larger than the caller's buffer is not read at all.
  // The count check also catches a file that shrank since file_size measured it.
  const bool read_ok = f && fits && std::fread(block, 1, size, f) == size;
  if (f) std::fclose(f);
  if (!read_ok) {
    if (!buffer) std::free(block);
    g_file_error = f ? FILE_READ_FAILED : FILE_CANNOT_OPEN;
    return {};
  }
  return {block, size};
}

namespace {
// Takes over f and closes it on success and failure alike. ferror must be asked before fclose, and
// the result of fclose counts too, because buffered bytes may reach the disk only then.
int write_to(FILE* f, const void* buffer, size_t n) {
  const size_t written = std::fwrite(buffer, 1, n, f);
  const bool failed = std::ferror(f) != 0;
  const bool closed = std::fclose(f) == 0;
  if (failed || !closed) {
    g_file_error = FILE_CANNOT_CREATE;
    return 0;
  }
  if (written != n) {
    g_file_error = FILE_SHORT_WRITE;
    return 0;
  }
  return 1;
}
}  // namespace

int write_file(const char* path, const void* buffer, size_t n) {
  FILE* f = platform::open_file(path, "wb");
  if (!f) {
    g_file_error = FILE_CANNOT_CREATE;
    return 0;
  }
  return write_to(f, buffer, n);
}

int append_file(const char* path, const void* buffer, size_t n) {
  // Mode "ab" would create a missing file, so existence is checked first.
  if (!platform::file_exists(path)) {
    g_file_error = FILE_CANNOT_OPEN;
    return 0;
  }
  FILE* f = platform::open_file(path, "ab");
  if (!f) {
    g_file_error = FILE_CANNOT_OPEN;
    return 0;
  }
  return write_to(f, buffer, n);
}

// ---------------------------------------------------------------------------

std::vector<uint8_t> lx_module_bytes(const lx_module_plan& plan) {
  // Grows the buffer with zeros when needed, so fields that are not set read as 0.
  auto put32 = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
    if (v.size() < at + 4) v.resize(at + 4);
    kv::put_u32le(v.data() + at, x);
  };
  uint32_t num_pages = 0;
  for (const lx_object& o : plan.objects) num_pages += static_cast<uint32_t>(o.pages.size());

  const uint32_t h = plan.header_offset;
  // These offsets chain the tables one after another. For one object with one page they are 172,
  // 196, 204 and 212.
  const uint32_t object_table = LX_HEADER_BYTES;  // counted from h
  const uint32_t page_table = object_table + 24 * static_cast<uint32_t>(plan.objects.size());
  const uint32_t fixup_pages = page_table + 8 * num_pages;
  const uint32_t fixup_records = fixup_pages + 4 * (num_pages + 1);

  // The records are built before the output because their total length decides where the page data
  // begins.
  std::vector<uint8_t> records;
  std::vector<uint32_t> record_starts;
  for (const lx_object& o : plan.objects)
    for (const lx_page& p : o.pages) {
      record_starts.push_back(static_cast<uint32_t>(records.size()));
      for (const lx_fixup& f : p.fixups) {
        records.push_back(f.source_type);
        records.push_back(f.target_flags);
        records.push_back(static_cast<uint8_t>(f.source_offset));
        records.push_back(static_cast<uint8_t>(f.source_offset >> 8));
        records.push_back(f.target_object);
        records.push_back(static_cast<uint8_t>(f.target_offset));
        records.push_back(static_cast<uint8_t>(f.target_offset >> 8));
      }
    }
  // The closing entry gives the last page's records an end.
  record_starts.push_back(static_cast<uint32_t>(records.size()));
  const uint32_t data_pages =
      (h + fixup_records + static_cast<uint32_t>(records.size()) + 15) & ~15u;

  // header_offset must be at least 0x40; with less, the LX header would overlap the word at 0x3C
  // that points to it.
  std::vector<uint8_t> out(h, 0);
  out[0] = 'M';
  out[1] = 'Z';
  put32(out, 0x3C, h);
  out.resize(h + LX_HEADER_BYTES, 0);
  out[h] = 'L';
  out[h + 1] = 'X';
  put32(out, h + 0x08, 2);           // cpu: 386
  put32(out, h + 0x0C, 1);           // os
  put32(out, h + 0x10, 0x00038000);  // library module
  put32(out, h + 0x14, num_pages);
  put32(out, h + 0x28, plan.page_size);
  put32(out, h + 0x2C, 0);  // page shift
  put32(out, h + 0x40, object_table);
  put32(out, h + 0x44, static_cast<uint32_t>(plan.objects.size()));
  put32(out, h + 0x48, page_table);
  put32(out, h + 0x68, fixup_pages);
  put32(out, h + 0x6C, fixup_records);
  put32(out, h + 0x80, data_pages);

  uint32_t page_index = 1, data_offset = 0;
  for (size_t i = 0; i < plan.objects.size(); ++i) {
    const lx_object& o = plan.objects[i];
    const size_t e = h + object_table + 24 * i;
    put32(out, e, o.virtual_size);
    put32(out, e + 4, 0x10000);
    put32(out, e + 8, o.flags);
    // read_header accepts index 0 only for an object without pages.
    put32(out, e + 12, o.pages.empty() ? 0 : page_index);
    put32(out, e + 16, static_cast<uint32_t>(o.pages.size()));
    put32(out, e + 20, 0);
    for (const lx_page& p : o.pages) {
      const size_t pe = h + page_table + 8 * (page_index - 1);
      put32(out, pe, data_offset);
      // The size field has 16 bits, so a page must hold fewer than 65536 bytes.
      put32(out, pe + 4, static_cast<uint32_t>(p.data.size()) & 0xFFFF);  // size, flags 0
      data_offset += static_cast<uint32_t>(p.data.size());
      ++page_index;
    }
  }
  for (uint32_t p = 0; p <= num_pages; ++p) put32(out, h + fixup_pages + 4 * p, record_starts[p]);
  // The last table entry written above ends exactly at h + fixup_records, so appending puts the
  // records in their place.
  out.insert(out.end(), records.begin(), records.end());
  out.resize(data_pages, 0);
  for (const lx_object& o : plan.objects)
    for (const lx_page& p : o.pages) out.insert(out.end(), p.data.begin(), p.data.end());
  return out;
}

lx_module_plan lx_table_module(const std::vector<uint16_t>& targets,
                               const std::vector<uint8_t>& code,
                               const std::vector<lx_code_pointer>& pointers) {
  lx_module_plan plan;
  // Targets count from the start of the code, so the table's length is added to each. Targets 0
  // and 1 make an 8-byte table holding the addresses 8 and 9.
  const uint32_t table_bytes = 4 * static_cast<uint32_t>(targets.size());
  std::vector<uint8_t> bytes(table_bytes, 0);
  bytes.insert(bytes.end(), code.begin(), code.end());
  // (place in object, target in object) for every 32-bit address to fix up
  std::vector<std::pair<uint32_t, uint32_t>> fix;
  for (size_t i = 0; i < targets.size(); ++i)
    fix.push_back({static_cast<uint32_t>(4 * i), table_bytes + targets[i]});
  for (const lx_code_pointer& p : pointers)
    fix.push_back({table_bytes + p.at, table_bytes + p.target});

  lx_object object;
  object.virtual_size = static_cast<uint32_t>(bytes.size());
  const uint32_t ps = plan.page_size;
  // The test for start == 0 gives an empty module one empty page.
  for (uint32_t start = 0; start < bytes.size() || start == 0; start += ps) {
    lx_page page;
    const uint32_t end = std::min<uint32_t>(start + ps, static_cast<uint32_t>(bytes.size()));
    page.data.assign(bytes.begin() + start, bytes.begin() + end);
    for (const auto& [at, target] : fix) {
      // A fixup that crosses into this page from the previous one is listed
      // here too, with its (negative) offset from this page's start.
      if (at + 4 <= start || at >= start + ps) continue;
      lx_fixup f;
      // For an address at 4094 and a page starting at 4096 this wraps to 65534, which place_module
      // skips.
      f.source_offset = static_cast<uint16_t>(at - start);
      // Target offsets have 16 bits, so table and code together must stay within 64 KiB for the
      // targets to be kept whole.
      f.target_offset = static_cast<uint16_t>(target);
      page.fixups.push_back(f);
    }
    object.pages.push_back(std::move(page));
    if (end == bytes.size()) break;
  }
  plan.objects.push_back(std::move(object));
  return plan;
}
