// The mouse cursor. The program draws its own cursor: for each copy of a
// rectangle to the screen the pixels under the cursor are saved, the cursor
// is drawn into the back buffer, the copy runs and the pixels go back, so
// the back buffer never keeps cursor pixels.
#pragma once
#include <cstdint>

#include "media/display.h"

struct shape_table;

constexpr const char* kCursorFile = "shapes\\cursors.shp";
constexpr int kCursorCount = 5;  // 0 arrow, 1 space attack, 2 ground attack, 3 and 4 spare
constexpr int kCursorShapeCheck = 2001;
constexpr int kCursorSaveUnderCheck = 2002;

struct cursor {
  shape_table* shapes = nullptr;
  int32_t shape_number = 0;
  int32_t hot_x = 0, hot_y = 0;   // the shape's origin
  int32_t width = 0, height = 0;  // the rectangle the shape was cut from
  int32_t serial = 0;             // unique to this object
};

extern cursor* current_cursor;  // null: no cursor shown
extern cursor* cursors[kCursorCount];

// Reads "shapes\cursors.shp", makes the five cursors and the save-under.
void load_cursors();
// Makes the cursor current (null hides it) and marks it for redrawing.
void set_cursor(cursor* c);
// Cursor n (0..4) of the loaded set.
void select_cursor(int n);
// Hides the mouse cursor (scenario building; the battle start selects the
// arrow again).
void hide_mouse_cursor();
// The mouse moved: the cursor is redrawn at the next copy.
void cursor_moved();
// 1 when the cursor moved or changed since the wanted rectangle was computed.
int cursor_dirty();
void rect_make_empty(cursor_rect* r);
// redraw_cursor and cursor_restore_under are called by the display layer
// around each copy (media/display.h).

// Frees the cursors and the save-under (tests).
void reset_cursors();
