/*
 * Ends the process through std::exit, so atexit handlers and static destructors still run.
 */
#include "platform/process.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void process_exit(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace platform
