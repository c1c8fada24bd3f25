// mkdata DIR: writes the game's original data set into DIR.
#include <cstdio>
#include <string>

#include "tools/builder/mkdata.h"

#if defined(__SANITIZE_ADDRESS__)
// The builder allocates and frees many large pictures: under the address
// sanitizer, reuse freed memory soon and do not fill new blocks, so that
// writing the data set stays quick in the test build.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=8:max_malloc_fill_size=0"; }
#endif

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkdata DIR\n");
    return 2;
  }
  mkdata::Output out(argv[1]);
  for (const mkdata::Writer& w : mkdata::writers()) {
    if (!w.fn(out)) {
      std::fprintf(stderr, "mkdata: writing %s failed\n", w.name);
      return 1;
    }
  }
  return 0;
}
