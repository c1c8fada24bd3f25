// Working on the data set that the builder writes.
#pragma once

namespace kvtest {

// Points the game at the shared builder folder and reads the definitions
// start-up reads there: text variant 0, the scenario table and the unit
// types with their tables. Returns the number of a failed check, or 0.
int load_built_definitions();
// Undoes load_built_definitions (unit types freed, game folder reset).
void unload_built_definitions();

}  // namespace kvtest
