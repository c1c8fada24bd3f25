// The strategic map: the whole current map drawn shrunk (or enlarged) into
// the map pane, tile by tile through the normal full draw and a scaled copy;
// clicks centre the view or plan a go-to, hovering shows the hex's details.
#pragma once
#include <cstdint>

struct tactical_map;
struct viewport;

// Steps a row of pixels from one length to another.
struct row_scaler {
  int32_t source_length = 0;
  int32_t destination_length = 0;
  int32_t whole_step = 0;
  int32_t remainder = 0;
  int32_t mode = 0;  // 0 copy, 1 enlarge, 2 shrink
};
void row_scaler_init(row_scaler* r, int source_length, int destination_length);
void row_scale(const row_scaler* r, const uint8_t* source, uint8_t* destination);
// Copies the source rectangle into the destination rectangle (both inclusive),
// scaled independently in x and y.
void stretch_blit(const viewport* source, const viewport* destination);

void draw_overview_map(tactical_map* view);
void overview_click(tactical_map* view, int x, int y);
void overview_hover(tactical_map* view, int x, int y);
// Plans a go-to path for the selected unit to the hex: 0, or -1 after three
// failed searches.
int overview_go_to(int hex);
// The rectangle the map was last drawn into (all 0 before the first draw).
void overview_rect(int* x0, int* y0, int* x1, int* y1);
// The overview hover hex (-1 none).
int overview_hover_hex();
// Forgets the last drawing (a new game).
void overview_reset();

// The map screen's part in a click and a hover (registered by the map screen).
struct overview_hooks {
  void (*leave_strategic_map)() = nullptr;
  void (*show_hex_info)(int hex, int redraw) = nullptr;
};
void set_overview_hooks(const overview_hooks& hooks);
