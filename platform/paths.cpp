/*
 * Maps DOS-style game paths onto host paths and runs file operations on the result. resolve_path
 * walks the path one component at a time from the base folder, and the file functions go through
 * it. The two name checks look only at the text and do not touch the disk, so callers apply them
 * separately.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <cstdio>
#include <strings.h>
#include <sys/stat.h>

#include <cctype>
#include <vector>

namespace platform {
namespace {
std::string g_base = ".";

// Empty components vanish, so "a\\b" with a doubled separator gives a and b, and leading
// separators have no effect.
std::vector<std::string> split_components(std::string_view p) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : p) {
    if (c == '\\' || c == '/') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The on-disk name in dir that matches name ignoring case, or name itself.
std::string match_component(const std::string& dir, const std::string& name) {
  struct stat st;
  std::string exact = dir + "/" + name;
  // An exact match wins without reading the folder, even if another name differs only in case.
  if (stat(exact.c_str(), &st) == 0) return name;
  DIR* d = opendir(dir.c_str());
  if (!d) return name;
  std::string found = name;
  while (dirent* e = readdir(d)) {
    if (strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      break;
    }
  }
  closedir(d);
  return found;
}
}  // namespace

void set_base_dir(const std::string& dir) { g_base = dir.empty() ? "." : dir; }
const std::string& base_dir() { return g_base; }

std::string resolve_path(std::string_view game_path) {
  std::string path = g_base;
  if (game_path.size() >= 2 && game_path[1] == ':') {
    // The cast matters because toupper is undefined for negative char values.
    if (std::toupper(static_cast<unsigned char>(game_path[0])) != kCdDriveLetter) return std::string();
    path += '/';
    path += match_component(g_base, kCdFolder);
    game_path.remove_prefix(2);
  }
  for (const std::string& comp : split_components(game_path)) {
    if (comp == ".") continue;
    // Each lookup happens inside the path matched so far, so a folder's case must be settled
    // before its contents are searched. A ".." component is kept; is_contained_path is the check
    // that rejects it.
    const std::string name = match_component(path, comp);
    path += '/';
    path += name;
  }
  return path;
}

bool is_contained_path(std::string_view p) {
  if (p.empty()) return false;
  if (p[0] == '\\' || p[0] == '/') return false;
  if (p.size() >= 2 && p[1] == ':') return false;
  for (const std::string& comp : split_components(p))
    if (comp == "..") return false;
  return true;
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char ch : name) {
    // As a signed char, a byte above 0x7F would be negative and be refused as a control character.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '/' || c == ':' || c < 0x20) return false;
  }
  return true;
}

FILE* open_file(const char* game_path, const char* mode) {
  if (!game_path) return nullptr;
  return std::fopen(resolve_path(game_path).c_str(), mode);
}

bool file_exists(const char* game_path) {
  struct stat st;
  return game_path && stat(resolve_path(game_path).c_str(), &st) == 0;
}

bool dir_exists(const char* game_path) {
  struct stat st;
  return game_path && stat(resolve_path(game_path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_dir(const char* game_path) {
  std::string p = resolve_path(game_path);
  struct stat st;
  // An existing entry that is not a folder gives false.
  if (stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  return mkdir(p.c_str(), 0777) == 0;
}

bool replace_file(const char* game_path, const void* data, size_t size) {
  if (!game_path) return false;
  const std::string target = resolve_path(game_path);
  if (target.empty()) return false;  // a refused path (another drive)
  // Lying in the same folder, the temporary file can be renamed over the target in one step, so
  // readers see the old or the new contents.
  const std::string temp = target + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fflush(f) == 0 && ok;
  // fclose comes first in the expression so that the file is closed even after a failed write.
  ok = std::fclose(f) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) std::remove(temp.c_str());
  return ok;
}

}  // namespace platform
