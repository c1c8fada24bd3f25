// The screen objects of the map screen and of the screens that sit on the
// map. The world and the rules compare the current screen against them; the
// screens set them when they are created (null until then).
#pragma once

class screen;

extern screen* map_screen;
extern screen* transport_screen;
extern screen* purchase_screen;
extern screen* unit_info_screen;
