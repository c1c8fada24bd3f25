// The selected unit on the map screen: dropping the selection, and the
// panels that describe the selected unit (name line, owner line and the
// status panel of fuel, ammunition and experience).
#pragma once

struct unit;

// Clears the selection: the unit's trade, blink and range go, the panels
// are emptied, and with redraw the view is drawn again.
void deselect_unit(int redraw);
// Keeps the selected unit while it may still act, else deselects it.
void deselect_if_spent();
// The selected unit on the panels (hex 0 or more), or the panels cleared (-1).
void show_hex_selection(int hex, int redraw);
// show_hex_selection at the selected unit's hex (fatal 175 when it has none).
void show_selected_unit_panel(int redraw);
// Name line, owner line and status panel for a unit; null clears them.
void show_unit_on_panels(unit* u, int redraw);
// The panel text of a unit: "name\nlabel (steps)", steps being its strength
// less lost and damaged steps; at most size - 1 characters.
void unit_panel_text(const unit* u, char* buffer, int size);
