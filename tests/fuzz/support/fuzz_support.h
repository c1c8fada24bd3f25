// Shared pieces of the fuzz targets: a private game folder, the data
// builder's output, and the fatal-check seam that turns a numbered refusal
// into a normal end of one input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kvfuzz {

// A fresh game folder of this process (removed at exit); it is the game's
// base folder from the first call on.
const std::string& game_dir();
// The data builder's output: the folder named by KV_FUZZ_DATA, or else one
// written once into a temporary folder by the builder.
const std::string& data_dir();

// Writes bytes to a path relative to the game folder (folders are made).
void write_game_file(const std::string& rel, const uint8_t* data, size_t size);
void write_game_file(const std::string& rel, const std::string& bytes);
// Copies a path relative to the data folder into the same place of the game
// folder (a folder is copied whole).
void copy_data(const std::string& rel);

// The input as a whole-file read leaves it: a block from the game's
// allocator holding the bytes and a zero after them (size + 1 bytes), which
// the readers that take such blocks (shapes, fonts) own from then on.
uint8_t* whole_file_block(const uint8_t* data, size_t size);

struct refused {
  int code;
};
// Runs fn with the fatal-check seam installed: a failed numbered check ends
// fn by throwing `refused`, which is caught here. Returns the check number,
// or 0 when fn ran to its end. The hint and the in-exception guard are
// cleared afterwards.
int run_guarded(void (*fn)(void*), void* context);
template <typename Fn>
int guarded(Fn&& fn) {
  return run_guarded([](void* c) { (*static_cast<Fn*>(c))(); }, &fn);
}

// Reads the builder's unit definitions and the tables start-up builds from
// them (text variant 0, the scenario table); once per process.
void load_built_definitions();

}  // namespace kvfuzz
