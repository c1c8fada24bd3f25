// The data builder: each data family registers one writer; main runs them
// in order of registration priority.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

class Output {
 public:
  explicit Output(std::string root);
  const std::string& root() const { return root_; }
  // Writes bytes to a game path ("shapes\\kv_units.dat") below the root,
  // creating folders; false on any failure.
  bool write(const std::string& game_path, const std::vector<uint8_t>& bytes) const;
  bool write_text(const std::string& game_path, const std::string& text) const;

 private:
  std::string root_;
};

struct Writer {
  const char* name;
  int order;  // lower runs first
  bool (*fn)(const Output&);
};

const std::vector<Writer>& writers();

// Registers a writer at static-initialisation time:
//   static mkdata::Register reg{"units", 10, &write_units};
struct Register {
  Register(const char* name, int order, bool (*fn)(const Output&));
};

// Little-endian byte buffer helpers for writing records.
struct Bytes {
  std::vector<uint8_t> data;
  void u8(uint32_t v) { data.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) { u8(v); u8(v >> 8); }
  void u32(uint32_t v) { u16(v); u16(v >> 16); }
  void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
  void raw(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    data.insert(data.end(), b, b + n);
  }
  void fixed_string(const std::string& s, size_t n) {  // NUL padded
    for (size_t i = 0; i < n; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
  }
};

}  // namespace mkdata
