// The driver module loader: reads a chipset driver (an LX linear executable)
// into memory, places its objects, applies its internal fixups, and offers
// the small whole-file helpers with their last-error word.
//
// Loaded images are addressed from a base of 0: a fixup writes the offset of
// its target within the loaded image (object start + target offset), not a
// machine address, so every routine address of a module is an offset into
// its image.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Flags of driver_dll_size and load_driver_dll.
enum : uint32_t {
  DLL_FROM_MEMORY = 1u << 0,  // the source is a memory image (else a file path)
  DLL_ALLOCATE = 1u << 2,     // allocate the destination (else the caller passes one)
};

// A block of bytes allocated with malloc: a whole file read into memory, or
// a loaded module. Free with dll_free.
struct dll_image {
  uint8_t* data = nullptr;
  size_t size = 0;
};
void dll_free(dll_image& image);

// Where a module comes from: a memory image (flag DLL_FROM_MEMORY) or a game path.
struct dll_source {
  const uint8_t* data = nullptr;
  size_t size = 0;
  const char* path = nullptr;
};

// Limits of a loaded module.
constexpr uint32_t LX_MAX_OBJECTS = 9;
constexpr uint32_t LX_MAX_PAGES = 100;
constexpr uint32_t LX_HEADER_BYTES = 172;

// Bytes of memory the loaded module needs: the sum of its objects' virtual
// sizes plus 15 per object; 0 when the source cannot be opened, is not "LX"
// or lies beyond the loader's limits.
size_t driver_dll_size(const dll_source& source, uint32_t flags);

// Loads the module into a new block (DLL_ALLOCATE) or into the caller's
// destination of dest_size bytes. Returns the image (data null on failure:
// unreadable, not "LX", beyond the limits, a fixup form that is not
// supported, or any read or write that would leave the file or an object).
dll_image load_driver_dll(const dll_source& source, uint32_t flags, uint8_t* dest = nullptr,
                          size_t dest_size = 0);

// Last-error word of the file helpers.
enum : int {
  FILE_OK = 0,
  FILE_NO_MEMORY = 2,
  FILE_CANNOT_OPEN = 3,
  FILE_CANNOT_CREATE = 4,
  FILE_READ_FAILED = 5,
  FILE_SHORT_WRITE = 6,
};
int file_error();

// Size of a file in bytes, or -1 (error 3 when it cannot be opened, 5 when
// its length cannot be read).
long file_size(const char* path);
// Reads the whole file into the caller's buffer (of capacity bytes) or, when
// buffer is null, into a new block. Null data on failure (error 3 when the
// file cannot be opened, 2 when no memory, 5 when reading failed or the file
// does not fit the caller's buffer); a caller's buffer is never freed.
dll_image dll_read_file(const char* path, uint8_t* buffer = nullptr, size_t capacity = 0);
// Creates or truncates the file and writes n bytes: 1, or 0 (error 4 or 6).
int write_file(const char* path, const void* buffer, size_t n);
// Appends n bytes to an existing file: 1, or 0 (error 3, 4 or 6).
int append_file(const char* path, const void* buffer, size_t n);

// ---------------------------------------------------------------------------
// Writing small LX modules (the data builder's driver files and the tests').

struct lx_fixup {
  uint8_t source_type = 7;     // 7: 32-bit offset
  uint8_t target_flags = 0;    // 0: internal reference, byte object number, 16-bit offset
  uint16_t source_offset = 0;  // within the page
  uint8_t target_object = 1;   // 1-based
  uint16_t target_offset = 0;
};

struct lx_page {
  std::vector<uint8_t> data;
  std::vector<lx_fixup> fixups;
};

struct lx_object {
  uint32_t virtual_size = 0;
  uint32_t flags = 0x0005;  // readable, executable
  std::vector<lx_page> pages;
};

struct lx_module_plan {
  uint32_t page_size = 4096;
  uint32_t header_offset = 0x80;  // where "LX" starts
  std::vector<lx_object> objects;
};

// The bytes of an LX file holding the objects, their pages and fixups.
std::vector<uint8_t> lx_module_bytes(const lx_module_plan& plan);

// A 32-bit address inside the code of a table module: the word at `at`
// (offset into the code) is fixed up to point at `target` (offset into the code).
struct lx_code_pointer {
  uint32_t at = 0;
  uint32_t target = 0;
};

// A one-object module holding a table of 32-bit routine addresses at its
// start, each fixed up to point at the given offset within `code`, which is
// placed right after the table; `pointers` are further addresses in the code.
// Used for the display drivers and the detection module.
lx_module_plan lx_table_module(const std::vector<uint16_t>& targets,
                               const std::vector<uint8_t>& code,
                               const std::vector<lx_code_pointer>& pointers = {});
