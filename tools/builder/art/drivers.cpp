// The display driver files of "drv\": the detection module, which names the
// window driver, and the window driver itself.
#include "media/drivers.h"

#include "tools/builder/mkdata.h"

namespace {

bool write_drivers(const mkdata::Output& out) {
  return out.write("drv\\VFXSCAN.DLL", detection_module("vesa480.dll")) &&
         out.write("drv\\vesa480.dll",
                   display_driver_module("kvdos window driver, 640 x 480, 256 colours"));
}

mkdata::Register reg{"drivers", 5, &write_drivers};

}  // namespace
