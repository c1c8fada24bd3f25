// Every shape the map view is asked to draw at a cell, listed whether or not
// the cell is in view: the tests wrap the registered cell drawer to record
// them.
#pragma once
#include <vector>

struct shape_table;
struct tactical_map;

struct drawn_cell_shape {
  tactical_map* view;
  int hex;
  const shape_table* shapes;
  int frame;
  int dx, dy;
};
extern std::vector<drawn_cell_shape> drawn_cell_shapes;

namespace kvtest {
// Empties the list and makes sure the registered cell drawer records into it
// (start-up may have registered the drawer again since).
void record_drawn_cells();
}  // namespace kvtest
