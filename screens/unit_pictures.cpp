/*
 * Chooses the shape file for a unit type and points a widget at the right shape in it.
 */
#include "screens/unit_pictures.h"

#include "media/media_files.h"
#include "media/shapes.h"
#include "ui/screen.h"
#include "world/unit_types.h"

const char* unit_picture_file(const unit_type* t) {
  if (t == nullptr) return "shapes\\spcunit1.shp";
  // The order matters: the bomb is also a ground type, and a ground installation must be caught
  // before the general ground test.
  if (t->ground && t->unit_class == kGroundClassNeutroniumBomb) return "shapes\\nuke.shp";
  if (t->installation) return "shapes\\econ.shp";
  if (t->ground) return "shapes\\gndunt1.shp";
  if (t->unit_class == kSpaceClassMerchant) return "shapes\\misc.shp";
  return "shapes\\spcunit1.shp";
}

void set_unit_picture(widget& w, const unit_type* t) {
  // The widget is emptied first, so each early return leaves it without a shape.
  w.no_shape = 1;
  w.shapes = nullptr;
  if (t == nullptr) return;
  w.shape_path = unit_picture_file(t);
  shape_table* shapes = load_shape_table(w.shape_path);
  if (shapes == nullptr || t->shape < 0 || t->shape >= shape_count(shapes)) return;
  w.shapes = shapes;
  w.shape_num[0] = static_cast<int16_t>(t->shape);
  w.state = 0;
  w.no_shape = 0;
}
