// The view block of a saved game: a map view's 136-byte object, then ten
// bytes per cell followed by the shape ids of the cell's layers in use. The
// shape ids index the saved game's table of shape file names.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/byte_io.h"
#include "world/tactical_map.h"

constexpr int VIEW_OBJECT_SIZE = 136;
constexpr int VIEW_CELL_SIZE = 10;

// The shape file names the views of a saved game use; a name's id is its
// position + 1 (0: none).
struct shape_name_table {
  std::vector<std::string> names;
  uint32_t id_of(const std::string& name);  // adds a new name
  const std::string* name_of(uint32_t id) const;  // null for an unknown id
  // The names as the views hold them, by id - 1 (what load_tactical_map takes).
  std::vector<shape_name> shape_names() const;

 private:
  std::unordered_map<std::string, uint32_t> index_;
  uint32_t last_ = 0;  // the id found last (neighbouring cells share names)
};

// Adds every shape file name the view uses, in cell order.
void collect_view_shape_names(const tactical_map* view, shape_name_table& names);
void save_tactical_map(const tactical_map* view, kv::byte_writer& out, shape_name_table& names);
// Reads the block into a new view (as tactical_map_create(0, 0) makes it);
// false when the block is malformed (the reader is then failed and the view
// is to be freed): a cell count that does not match the columns and rows or
// exceeds 15625 cells, or a shape id outside the table. The shape ids are
// those of the table the names come from (shape_names).
bool load_tactical_map(kv::byte_reader& in, const std::vector<shape_name>& names, tactical_map* view);
