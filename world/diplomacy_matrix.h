// The diplomacy matrix: one cell per pair of races, kept in saved games. The
// rules of relations (rules/relations.h) read and change it.
#pragma once
#include <cstdint>

#include "base/record_layout.h"

// One pair of races. The pair (a, b) lives in the cell [min][max].
struct diplomacy_cell {
  int32_t attitude_memory = 0;  // long-term concern
  int32_t relation_memory = 0;  // long-term friendliness
  int32_t attitude = 0;         // 0..100
  int32_t relation = 0;         // -attitude..+attitude
  int32_t at_war = 0;
  int32_t allied = 0;
  int32_t low_attitude = 0;
};

constexpr int DIPLOMACY_CELL_SIZE = 28;
constexpr int DIPLOMACY_MATRIX_SIZE = 8 * 8 * DIPLOMACY_CELL_SIZE;  // 1792 bytes in saved games

extern diplomacy_cell diplomacy_matrix[8][8];

// Saved-game layout of one cell (28 bytes).
const kv::Layout<diplomacy_cell>& diplomacy_cell_layout();
