/*
 * Holds the one definition of each screen pointer shared program-wide.
 */
#include "world/map_screens.h"

screen* map_screen = nullptr;
screen* transport_screen = nullptr;
screen* purchase_screen = nullptr;
screen* unit_info_screen = nullptr;
