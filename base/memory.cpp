#include "base/memory.h"

#include <cstdlib>
#include <cstring>

#include "base/exception.h"

int32_t bytes_in_use = 0;
uintptr_t heap_low = UINTPTR_MAX;
uintptr_t heap_high = 0;

void* mem_alloc_named(size_t size, const char* /*tag*/) {
  bytes_in_use += static_cast<int32_t>(size);
  // calloc of 0 bytes may give null; a block of one byte keeps callers simple.
  void* block = std::calloc(size ? size : 1, 1);
  KV_CHECK(block != nullptr, 3856);
  uintptr_t a = reinterpret_cast<uintptr_t>(block);
  // Both bounds follow every block, so that the range covers all of them
  // whichever way the heap grows.
  if (a < heap_low) heap_low = a;
  if (a + size > heap_high) heap_high = a + size;
  return block;
}

void mem_free_sized(void* block, size_t size, int /*code*/) {
  bytes_in_use -= static_cast<int32_t>(size);
  std::free(block);
}

int is_heap_pointer(uintptr_t address) { return heap_low <= address && address <= heap_high ? 1 : 0; }

char* dup_text(const char* text) {
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(mem_alloc_named(n, "dup_text"));
  std::memcpy(copy, text, n);
  return copy;
}
