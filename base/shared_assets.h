// Fonts, colour tables and shape files that start-up loads once and every
// screen draws with until the program ends.
#pragma once
#include <cstdint>

struct font;
struct shape_table;

extern font* text_font;       // both point to the one copy of kvfnt1
extern font* panel_font;
extern font* label_font;      // kvfnt3
extern uint8_t text_colour_table[256];   // identity; kvfnt1's background -> 255
extern uint8_t plain_colour_table[256];  // identity
extern shape_table* experience_pip_shapes;  // checked whole file
extern shape_table* race_emblem_shapes;     // checked whole file
extern shape_table* misc_shapes;         // "shapes\misc.shp"

// File names of the two shape files kept whole in memory.
inline constexpr const char* kExperiencePipFile = "shapes\\exppips.shp";
inline constexpr const char* kRaceEmblemFile = "shapes\\emblems.shp";
