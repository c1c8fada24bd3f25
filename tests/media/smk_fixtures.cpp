/*
 * Writes video files into a temporary game folder, opens and plays them there, and generates what
 * goes into them: random pictures, packed trees and picture streams. Tests of whole files use
 * VideoFolder, Layout and play; tests of the picture decoder alone go from make_trees through
 * Stream to Target::decode, without a file. VideoFolder and FakeClock change settings of the whole
 * process and reset them to fixed values when destroyed, so two of a kind alive at once disturb
 * each other.
 */
#include "tests/media/smk_fixtures.h"

#include <dirent.h>

#include "base/record_layout.h"
#include "media/input.h"
#include "media/smk_decode.h"
#include "media/smk_file.h"
#include "media/smk_sequence.h"
#include "media/smk_targets.h"
#include "media/smk_trees.h"
#include "media/smk_hooks.h"
#include "platform/paths.h"

namespace smktest {

VideoFolder::VideoFolder() { platform::set_base_dir(dir_.path()); }
VideoFolder::~VideoFolder() { platform::set_base_dir("."); }

void VideoFolder::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  dir_.write(name, std::string(bytes.begin(), bytes.end()));
}

video* VideoFolder::open(const std::vector<uint8_t>& bytes, uint32_t flags, int32_t read_ahead) const {
  write("v.smk", bytes);
  return smk_open(read_ahead, flags, "v.smk");
}

uint32_t FakeClock::ms = 0;
namespace {
uint32_t fake_clock_read() { return FakeClock::ms; }
}  // namespace
FakeClock::FakeClock() {
  ms = 0;
  smk_hooks.clock_read = fake_clock_read;
}
FakeClock::~FakeClock() { smk_hooks.clock_read = nullptr; }

int live_blocks() { return smk_blocks_in_use(); }

// The count includes the two dot entries and the handle opendir itself holds, so only the
// difference between two calls means anything. It is 0 when the directory can't be opened.
int open_handles() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}

std::vector<std::vector<uint8_t>> play(video* v, size_t frames) {
  std::vector<std::vector<uint8_t>> out;
  if (!v) return out;
  const int32_t w = static_cast<int32_t>(v->header.width), h = static_cast<int32_t>(v->header.height);
  // One buffer serves all frames, since a block that a frame leaves unchanged must still show the
  // earlier picture.
  std::vector<uint8_t> screen(static_cast<size_t>(w) * h, 0);
  if (!smk_set_target(0, screen.data(), h, w, 0, 0, v)) return out;
  for (size_t k = 0; k < frames; ++k) {
    smk_decode_frame(v);
    out.push_back(screen);
    smk_advance(v);
  }
  return out;
}

mkdata::SmkPalette ramp_palette(uint32_t seed) {
  mkdata::SmkPalette p{};
  // Red and green together hold k modulo 256, which keeps the entries distinct. With seed 0, entry
  // 70 gets red 6, green 1 and blue 63 - 6 = 57.
  for (uint32_t i = 0; i < 256; ++i) {
    const uint32_t k = i + seed;
    p[i] = mkdata::SmkColour{static_cast<uint8_t>(k & 63), static_cast<uint8_t>((k >> 6) & 3),
                             static_cast<uint8_t>(63 - (i & 63))};
  }
  return p;
}

std::vector<mkdata::SmkFrame> random_frames(uint32_t width, uint32_t height, size_t count, const BlockMix& mix,
                                            uint32_t seed) {
  std::mt19937 rng(seed);
  auto colour = [&] { return static_cast<uint8_t>(rng() % static_cast<uint32_t>(mix.colours)); };
  const int total = mix.keep + mix.fill + mix.two + mix.full;
  std::vector<mkdata::SmkFrame> frames(count);
  std::vector<uint8_t> last(size_t{width} * height, 0);
  for (size_t f = 0; f < count; ++f) {
    mkdata::SmkFrame& fr = frames[f];
    fr.palette = ramp_palette(static_cast<uint32_t>(f / 3));
    fr.pixels = last;
    for (uint32_t by = 0; by < height / 4; ++by)
      for (uint32_t bx = 0; bx < width / 4; ++bx) {
        // The four weights divide 0..total-1 into ranges. With all of them 1, a 0 keeps the block,
        // 1 fills it, 2 mixes two colours and 3 draws each pixel; a 0 in the first frame is raised
        // to 1.
        int pick = static_cast<int>(rng() % static_cast<uint32_t>(total));
        if (f == 0 && pick < mix.keep) pick = mix.keep;  // the first picture has no last one
        const uint8_t a = colour(), b = colour();
        const uint16_t mask = static_cast<uint16_t>(rng());
        for (uint32_t r = 0; r < 4; ++r)
          for (uint32_t c = 0; c < 4; ++c) {
            uint8_t& px = fr.pixels[size_t{by * 4 + r} * width + bx * 4 + c];
            if (pick < mix.keep) continue;
            if (pick < mix.keep + mix.fill)
              px = a;
            else if (pick < mix.keep + mix.fill + mix.two)
              px = (mask >> (r * 4 + c) & 1) ? b : a;
            else
              px = colour();
          }
      }
    last = fr.pixels;
  }
  return frames;
}

const std::string& built_folder() { return kvtest::shared_data_dir(); }

Layout Layout::of(const std::vector<uint8_t>& file) {
  Layout l;
  l.header.assign(file.begin(), file.begin() + 104);
  const uint32_t count = l.field(12) + (l.field(20) & 1);
  // The parts follow each other without gaps: with 4 frames the sizes take bytes 104 to 119, the
  // types 120 to 123, and the trees begin at 124. The offsets come from the file itself, so it has
  // to be a complete one.
  size_t at = 104;
  for (uint32_t k = 0; k < count; ++k, at += 4) l.sizes.push_back(static_cast<uint32_t>(kv::get_le(&file[at], 4)));
  l.types.assign(file.begin() + static_cast<ptrdiff_t>(at), file.begin() + static_cast<ptrdiff_t>(at + count));
  at += count;
  l.trees.assign(file.begin() + static_cast<ptrdiff_t>(at), file.begin() + static_cast<ptrdiff_t>(at + l.field(52)));
  at += l.field(52);
  for (uint32_t size : l.sizes) {
    l.frames.emplace_back(file.begin() + static_cast<ptrdiff_t>(at), file.begin() + static_cast<ptrdiff_t>(at + size));
    at += size;
  }
  return l;
}

uint32_t Layout::field(size_t offset) const { return static_cast<uint32_t>(kv::get_le(&header[offset], 4)); }
void Layout::set_field(size_t offset, uint32_t value) { kv::put_le(&header[offset], value, 4); }

// Sizes are taken from the parts and not from the sizes member, so a frame may be resized freely.
// The frame count in the header is copied as it is, so frames and types must keep their number.
std::vector<uint8_t> Layout::bytes() const {
  std::vector<uint8_t> out = header;
  kv::put_le(&out[52], trees.size(), 4);
  for (size_t k = 0; k < frames.size(); ++k) {
    out.resize(out.size() + 4);
    kv::put_le(&out[out.size() - 4], frames[k].size(), 4);
  }
  out.insert(out.end(), types.begin(), types.end());
  out.insert(out.end(), trees.begin(), trees.end());
  for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
  return out;
}

std::vector<uint8_t> sample_video(uint32_t width, uint32_t height, size_t frames, bool ring, int32_t frame_rate,
                                  uint32_t seed) {
  mkdata::SmkOptions o;
  o.width = width;
  o.height = height;
  o.ring_frame = ring;
  o.frame_rate = frame_rate;
  return mkdata::encode_smk(o, random_frames(width, height, frames, BlockMix{}, seed));
}

Trees make_trees(const TreeLeaves (&tree_leaves)[4], const uint32_t* sizes) {
  Trees t;
  mkdata::SmkBitWriter w;
  for (int k = 0; k < 4; ++k) {
    t.leaves_of[k] = tree_leaves[k];
    const TreeLeaves& s = tree_leaves[k];
    if (s.leaves.empty()) {
      w.put_bit(0);
      continue;
    }
    t.code[k] = mkdata::SmkHuffman(s.leaves);
    std::vector<uint64_t> lows(256), highs(256);
    // Counts how many leaves have each byte; their weights play no part here. A value 0x0102 adds
    // one to low byte 2 and one to high byte 1.
    for (const auto& [v, n] : s.leaves) {
      ++lows[v & 0xFF];
      ++highs[v >> 8];
    }
    std::vector<std::pair<uint32_t, uint64_t>> lo, hi;
    for (uint32_t b = 0; b < 256; ++b) {
      if (lows[b]) lo.push_back({b, lows[b]});
      if (highs[b]) hi.push_back({b, highs[b]});
    }
    const mkdata::SmkHuffman low(lo), high(hi);
    w.put_bit(1);
    w.put_bit(1);
    mkdata::smk_put_byte_tree(w, low);
    w.put_bit(1);
    mkdata::smk_put_byte_tree(w, high);
    for (uint16_t e : s.escape) w.put(e, 16);
    t.code[k].put_shape(w, [&](uint32_t v) {
      low.put(w, v & 0xFF);
      high.put(w, v >> 8);
    });
    bool found[3];
    // A leaf becomes the slot of the first escape value it matches.
    for (int i = 0; i < 3; ++i)
      found[i] = t.code[k].has(s.escape[i]) && (i == 0 || s.escape[i] != s.escape[0]) &&
                 (i < 2 || s.escape[2] != s.escape[1]);
    // Space for escape slots without a leaf of their own, 12 bytes when all three lack one. A
    // missing slot 0 alone costs 4, but a missing slot 1 or slot 2 alone costs 8.
    uint32_t extra = 0;
    if (!found[0]) extra = 4;
    if (!found[1]) extra = 8;
    if (!found[2]) extra = std::max(extra, found[1] ? 8u : 12u);
    // A binary tree of n leaves has 2n - 1 nodes, at 4 bytes each: 3 leaves with no escape among
    // them need 4 * 5 + 12 = 32.
    t.size[k] = 4 * (2 * t.code[k].leaf_count() - 1) + extra;
  }
  t.data = w.bytes(4);
  t.work = build_work(t.data, sizes ? sizes : t.size);
  t.built = !t.work.empty();
  return t;
}

std::vector<uint32_t> build_work(const std::vector<uint8_t>& data, const uint32_t sizes[4]) {
  uint32_t total = kSmkWorkFixedSize;
  for (int k = 0; k < 4; ++k) total += sizes[k];
  std::vector<uint32_t> work((total + 3) / 4);
  std::vector<uint8_t> buffer(std::max<size_t>(kSmkTreeScratch, kSmkTreeDataOffset + data.size() + 4));
  std::copy(data.begin(), data.end(), buffer.begin() + kSmkTreeDataOffset);
  if (!smk_build_trees(buffer.data(), static_cast<uint32_t>(data.size()), work.data(), sizes)) work.clear();
  return work;
}

// The first words of the work area hold the trees' sizes in bytes, so tree 2 begins at the fixed
// part plus words 0 and 1. The empty result of a failed build has no words to read.
uint32_t storage_offset(const std::vector<uint32_t>& work, int tree) {
  uint32_t at = kSmkWorkFixedSize;
  for (int k = 0; k < tree; ++k) at += work[static_cast<size_t>(k)];
  return at;
}

Stream& Stream::put(int tree, uint32_t value) {
  trees_.code[tree].put(w_, value);
  return *this;
}

Target::Target(uint32_t width, uint32_t coded_height, uint32_t flags, int margin_, bool bottom_up_)
    : margin(margin_), bottom_up(bottom_up_) {
  v.header.width = width;
  // Line modes give each coded line two target lines. A coded 8 by 8 video with SMK_DOUBLED and
  // margin 2 gets height 16, pitch 12 and 20 lines.
  v.header.height = flags & (SMK_INTERLACED | SMK_DOUBLED) ? 2 * coded_height : coded_height;
  v.flags = flags;
  pitch = static_cast<int>(width) + 2 * margin;
  lines = static_cast<int>(v.header.height) + 2 * margin;
  pixels.assign(static_cast<size_t>(pitch * lines), 0xEE);
  smk_set_target(bottom_up ? 1 : 0, pixels.data(), lines, pitch, margin, margin, &v);
}
// Drops the target while its pixels still exist; members are destroyed after this body.
Target::~Target() { smk_drop_target(&v); }

// Bottom-up rows count from the buffer's end: with 20 lines and margin 2, y = 0 is row 17.
// Coordinates from -margin up reach the margin too.
uint8_t Target::at(int x, int y) const {
  const int row = bottom_up ? lines - 1 - (y + margin) : y + margin;
  return pixels[static_cast<size_t>(row * pitch + x + margin)];
}

void Target::decode(const std::vector<uint8_t>& stream, std::vector<uint32_t>& work) const {
  smk_decode_video(stream.data(), stream.size(), work.data(), v.target);
}

}  // namespace smktest
