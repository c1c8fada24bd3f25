/*
 * Writes the back buffer to a PCX file, turning its inclusive maxima into sizes.
 */
#include "media/screen_dump.h"

#include "media/bitmap.h"
#include "media/media_files.h"

void dump_screen_pcx(const char* file_name) {
  pcx_write(file_name, back_buffer.data, palette_bmp_buffer(), back_buffer.x_max + 1,
            back_buffer.y_max + 1);
}
