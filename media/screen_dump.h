// The screen dump of Shift+F8.
#pragma once

// Writes the back buffer with the palette of "PALETTE.BMP" as a PCX file.
void dump_screen_pcx(const char* file_name);
