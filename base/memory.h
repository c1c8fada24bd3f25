// Tracked allocation: a zero-filling allocator that keeps the bytes in use
// and the range of block addresses, its matching free, and a text copy.
#pragma once
#include <cstddef>
#include <cstdint>

// Sum of sizes allocated minus sizes freed.
extern int32_t bytes_in_use;
// Lowest block address seen, and one past the end of the highest block.
extern uintptr_t heap_low;
extern uintptr_t heap_high;

// size zero-filled bytes; the tag is only a label. Running out of memory is
// fatal (3856).
void* mem_alloc_named(size_t size, const char* tag);
// Frees a block taken with mem_alloc_named; size must be the allocated size.
void mem_free_sized(void* block, size_t size, int code);
// 1 when heap_low <= address <= heap_high, else 0.
int is_heap_pointer(uintptr_t address);
// A copy of text in a block of strlen(text) + 1 bytes (free with that size).
char* dup_text(const char* text);
