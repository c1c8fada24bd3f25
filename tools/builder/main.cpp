// mkdata DIR: writes the game's original data set into DIR.
#include <cstdio>
#include <string>

#include "tools/builder/mkdata.h"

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
