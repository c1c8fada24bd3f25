// Checks of the kept searches against the whole computations they stand
// for. A build with KV_VERIFY_CACHES (the Debug build) runs both at every
// kept search and stops at once, naming the search, where they differ;
// other builds run only the kept search.
#pragma once

namespace kv {
[[noreturn]] void cache_mismatch(const char* what, const char* file, int line);
}  // namespace kv

#ifdef KV_VERIFY_CACHES
#define KV_VERIFY_CACHE(cond, what)                                     \
  do {                                                                  \
    if (!(cond)) ::kv::cache_mismatch((what), __FILE__, __LINE__);      \
  } while (0)
#else
#define KV_VERIFY_CACHE(cond, what) \
  do {                              \
  } while (0)
#endif
