/*
 * Holds the matrix and describes a cell's place in saved games: seven 32-bit fields, end to end,
 * filling all 28 bytes.
 */
#include "world/diplomacy_matrix.h"

diplomacy_cell diplomacy_matrix[8][8];

const kv::Layout<diplomacy_cell>& diplomacy_cell_layout() {
  // Built on the first call and then shared; changing an offset changes the saved-game format.
  static const auto l = kv::Layout<diplomacy_cell>(DIPLOMACY_CELL_SIZE)
                            .i32(0, &diplomacy_cell::attitude_memory)
                            .i32(4, &diplomacy_cell::relation_memory)
                            .i32(8, &diplomacy_cell::attitude)
                            .i32(12, &diplomacy_cell::relation)
                            .i32(16, &diplomacy_cell::at_war)
                            .i32(20, &diplomacy_cell::allied)
                            .i32(24, &diplomacy_cell::low_attitude);
  return l;
}
