// Game paths use "\" separators and DOS's case-insensitive names; here they
// map onto the working folder, matching each component case-insensitively.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Folder that game paths are relative to (default: the working folder).
void set_base_dir(const std::string& dir);
const std::string& base_dir();

// The CD-ROM drive is the folder "cd" of the base folder, as drive D:.
inline constexpr char kCdDriveLetter = 'D';
inline constexpr const char* kCdFolder = "cd";

// Host path for a game path: "\" and "/" both separate components; each
// component that exists in any letter case is taken as it is on disk, the
// rest are kept as written (so new files can be created). "D:\..." lies in
// the CD folder; a path on any other drive is refused (empty result, which
// no file operation opens).
std::string resolve_path(std::string_view game_path);

// True when a game path stays inside the base folder: relative, no ".."
// component, no drive letter.
bool is_contained_path(std::string_view game_path);

// True when a name is one plain file name of a folder: not empty, not "."
// or "..", and without separators, drive colons or control characters.
bool is_plain_file_name(std::string_view name);

FILE* open_file(const char* game_path, const char* mode);
bool file_exists(const char* game_path);
bool dir_exists(const char* game_path);
// Creates the folder (one level) when it is missing; true when it exists after.
bool make_dir(const char* game_path);
// Writes the bytes to a temporary file beside the game path, checking every
// write, and renames it over the file. False (the old file untouched, the
// temporary file removed) when any step fails.
bool replace_file(const char* game_path, const void* data, size_t size);

}  // namespace platform
