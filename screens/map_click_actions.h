// The game screens' parts of a click on the map: the purchase screen buys
// at the hex, the unit information screen shows the unit there.
#pragma once

// Hands them to the map-click rules (start-up).
void register_map_click_actions();
