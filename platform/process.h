// Ending the process.
#pragma once

namespace platform {

// Flushes the C streams and exits with the status.
[[noreturn]] void process_exit(int status);

}  // namespace platform
