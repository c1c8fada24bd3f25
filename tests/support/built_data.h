// Working on the data set that the builder writes.
#pragma once
#include <string>

namespace kvtest {

// Points the game at the shared builder folder and reads the definitions
// start-up reads there: text variant 0, the scenario table and the unit
// types with their tables. Returns the number of a failed check, or 0.
int load_built_definitions();
// Undoes load_built_definitions (unit types freed, scenario table cleared,
// game folder reset).
void unload_built_definitions();

// Every screen object, built from the builder's shape files: while it lives
// the game folder is the shared builder folder; at its end the screens are
// freed and the folder it found is back. The computer players' skill and
// starting RP stay as they were (the battle selection's build sets them).
class BuiltScreens {
 public:
  BuiltScreens();
  ~BuiltScreens();
  BuiltScreens(const BuiltScreens&) = delete;
  BuiltScreens& operator=(const BuiltScreens&) = delete;

 private:
  std::string old_base_;
};

}  // namespace kvtest
