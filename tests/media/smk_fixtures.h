// Shared helpers of the video tests: video files in a temporary folder, an
// injected player clock, decoding frames into a plain buffer, and generated
// pictures for round trips through the builder's encoder.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "media/smk_video.h"
#include "tests/support/fatal.h"
#include "tools/builder/video/smk_encoder.h"
#include "tools/builder/video/smk_writer.h"

namespace smktest {

// Bytes written as a file in a fresh folder that becomes the game folder.
class VideoFolder {
 public:
  VideoFolder();
  ~VideoFolder();
  VideoFolder(const VideoFolder&) = delete;
  VideoFolder& operator=(const VideoFolder&) = delete;
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // Writes the bytes as "v.smk" and opens them.
  video* open(const std::vector<uint8_t>& bytes, uint32_t flags = 0, int32_t read_ahead = 0) const;
  const std::string& path() const { return dir_.path(); }

 private:
  kvtest::TempDir dir_;
};

// The player's clock, set by the test, for as long as the object lives.
class FakeClock {
 public:
  FakeClock();
  ~FakeClock();
  static uint32_t ms;
};

// Live blocks of the player's allocator and open file handles of the process.
int live_blocks();
int open_handles();

// Decodes frames into a buffer of the video's own size (top-down, pitch =
// width) with decode and advance, and returns each frame's picture.
std::vector<std::vector<uint8_t>> play(video* v, size_t frames);

// A palette of 6-bit colours, with colour i distinct from every other.
mkdata::SmkPalette ramp_palette(uint32_t seed = 0);

// Pictures whose blocks are drawn from a mix: unchanged from the last
// picture, one colour, two colours, or any colours.
struct BlockMix {
  int keep = 1, fill = 1, two = 1, full = 1;
  int colours = 256;  // colours drawn from 0..colours-1
};
std::vector<mkdata::SmkFrame> random_frames(uint32_t width, uint32_t height, size_t count, const BlockMix& mix,
                                            uint32_t seed);

// The data builder's output folder (written once per test program).
const std::string& built_folder();

// A video file taken apart, to be changed and put together again.
struct Layout {
  std::vector<uint8_t> header;  // 104 bytes
  std::vector<uint32_t> sizes;
  std::vector<uint8_t> types;
  std::vector<uint8_t> trees;
  std::vector<std::vector<uint8_t>> frames;
  static Layout of(const std::vector<uint8_t>& file);
  std::vector<uint8_t> bytes() const;  // sizes and tree_bytes as the parts are
  uint32_t field(size_t offset) const;
  void set_field(size_t offset, uint32_t value);
  // Where frame 0 begins.
  size_t frames_offset() const { return 104 + 5 * sizes.size() + trees.size(); }
};
// An encoded video of `frames` random pictures of the given size.
std::vector<uint8_t> sample_video(uint32_t width, uint32_t height, size_t frames, bool ring = false,
                                  int32_t frame_rate = 100, uint32_t seed = 7);

// ---- Hand-built trees and picture streams ----------------------------------------
// One picture tree: its leaves (value, weight; a Huffman code is built from
// the weights) and its escape values. No leaves: the tree is absent.
struct TreeLeaves {
  std::vector<std::pair<uint32_t, uint64_t>> leaves;
  uint16_t escape[3] = {0xFFF0, 0xFFF1, 0xFFF2};
};
struct Trees {
  TreeLeaves leaves_of[4];  // mask, colour pair, pixel pair, type
  mkdata::SmkHuffman code[4];
  std::vector<uint8_t> data;  // packed tree data
  uint32_t size[4] = {};      // the storage each tree needs
  std::vector<uint32_t> work; // built work area (empty when the build failed)
  bool built = false;
};
// Packs the trees, works out their sizes and builds the work area (with the
// sizes given, or the exact ones).
Trees make_trees(const TreeLeaves (&tree_leaves)[4], const uint32_t* sizes = nullptr);
// Builds a work area from packed data; empty when the player refuses it.
std::vector<uint32_t> build_work(const std::vector<uint8_t>& data, const uint32_t sizes[4]);
// The byte offset of a tree's storage in the work area.
uint32_t storage_offset(const std::vector<uint32_t>& work, int tree);

// A picture stream written with the trees' codes.
class Stream {
 public:
  explicit Stream(const Trees& t) : trees_(t) {}
  Stream& put(int tree, uint32_t value);  // the leaf of this value
  Stream& type(int kind, int run_code, int colour = 0) { return put(3, kind | run_code << 2 | colour << 8); }
  std::vector<uint8_t> bytes() const { return w_.bytes(4); }

 private:
  const Trees& trees_;
  mkdata::SmkBitWriter w_;
};

// A memory target of its own for a video of the given size and line mode
// flags (SMK_INTERLACED, SMK_DOUBLED): the buffer has a margin of `margin`
// pixels (filled with 0xEE) around the video.
struct Target {
  Target(uint32_t width, uint32_t coded_height, uint32_t flags = 0, int margin = 0, bool bottom_up = false);
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  // Pixel (x, y) of the video's area (y in target lines).
  uint8_t at(int x, int y) const;
  smk_memory_target* target() { return static_cast<smk_memory_target*>(v.target); }
  void decode(const std::vector<uint8_t>& stream, std::vector<uint32_t>& work) const;
  video v;
  int margin;
  int pitch, lines;
  bool bottom_up;
  std::vector<uint8_t> pixels;
};

}  // namespace smktest
