// Hex information: what the map screen's status panel says about the hex
// under the mouse (the unit drawn on top, else a planet's city or a space
// hex's planet), and the hover of the map-like screens.
#pragma once

// Fills the status panel for a hex of the current map: -1 clears it unless
// it is cleared already, -2 always clears it (and the next hex asked for is
// shown again); the hex shown last is not shown again. Nothing while the
// message line is in use.
void show_hex_info(int hex, int refresh);
// The mouse rests on a hex: the map screen's hover and status line, or the
// transport screen's unit summary.
void hex_hover(int hex, int terrain_class, int column, int row);
// Forgets the hex shown last and marks the panel cleared (a new game).
void reset_hex_info();
