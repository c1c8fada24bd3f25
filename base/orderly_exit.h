// The one orderly way out that screens and input ask for: network close,
// preferences, video, sound, music and display, then exit with status 0.
// The work lies with the program's frame, which registers it when the
// program starts; until then the way out only ends the process.
#pragma once

[[noreturn]] void shutdown_game();

namespace kv {
// The frame's orderly end (it must not return).
using orderly_shutdown = void (*)();
void set_orderly_shutdown(orderly_shutdown shutdown);
}  // namespace kv
