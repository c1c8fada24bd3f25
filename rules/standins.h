// Turn-engine services used by the main loop, the world model and the turns
// before the turn engine has them. Each is replaced in place when its part of
// the turn engine arrives.
#pragma once
#include <cstdint>
#include <string>

#include "ui/standins.h"

struct map_record;
struct unit;
struct unit_selection_record;

// ---- Screens of the turn engine ----------------------------------------------
// The diplomacy screen: until it exists, an empty screen that only becomes
// current.
class diplomacy_screen_class : public empty_screen {};
extern screen* diplomacy_screen;

