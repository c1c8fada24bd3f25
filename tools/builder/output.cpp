/*
 * Writes the builder's files below a root directory and keeps the list of functions that produce
 * them. Each Register object adds one entry from its constructor, and writers() returns the list
 * sorted by order.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tools/builder/mkdata.h"

namespace mkdata {

Output::Output(std::string root) : root_(std::move(root)) {}

bool Output::write(const std::string& game_path, const std::vector<uint8_t>& bytes) const {
  std::string rel = game_path;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  std::filesystem::path p = std::filesystem::path(root_) / rel;
  std::error_code ec;
  std::filesystem::create_directories(p.parent_path(), ec);
  if (ec) return false;
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

bool Output::write_text(const std::string& game_path, const std::string& text) const {
  return write(game_path, std::vector<uint8_t>(text.begin(), text.end()));
}

namespace {
// A function-local static is created on first use, so Register objects at namespace scope can add
// to it whichever source file is initialised first.
std::vector<Writer>& registry() {
  static std::vector<Writer> r;
  return r;
}
}  // namespace

Register::Register(const char* name, int order, bool (*fn)(const Output&)) {
  auto& r = registry();
  r.push_back({name, order, fn});
  // Stable, so entries with equal order stay as registered.
  std::stable_sort(r.begin(), r.end(), [](const Writer& a, const Writer& b) { return a.order < b.order; });
}

const std::vector<Writer>& writers() { return registry(); }

}  // namespace mkdata
