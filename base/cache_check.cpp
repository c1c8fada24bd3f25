/*
 * Reports the failed comparison and aborts, flushing first because abort need not do so.
 */
#include "base/cache_check.h"

#include <cstdio>
#include <cstdlib>

namespace kv {

void cache_mismatch(const char* what, const char* file, int line) {
  std::fprintf(stderr, "kept search differs from the whole computation: %s (%s:%d)\n", what, file, line);
  std::fflush(stderr);
  std::abort();
}

}  // namespace kv
