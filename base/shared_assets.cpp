/*
 * Defines the shared pointers, null until assigned, and two 256-byte colour tables that begin
 * zeroed.
 */
#include "base/shared_assets.h"

font* text_font = nullptr;
font* panel_font = nullptr;
font* label_font = nullptr;
uint8_t text_colour_table[256];
uint8_t plain_colour_table[256];
shape_table* experience_pip_shapes = nullptr;
shape_table* race_emblem_shapes = nullptr;
shape_table* misc_shapes = nullptr;
