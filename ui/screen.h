// Screens, forms and widgets. Every screen is an object of a class derived
// from screen, built once by create_screens and kept until exit. A screen's
// form is an array of widgets: pictures from shape files, optional text and
// up to six mouse callbacks. Showing a form lays its widgets out, draws them
// into the back buffer and registers their mouse regions (ui/hot_regions.h);
// the event pump (ui/event_pump.h) then calls the callbacks of the widget
// under the mouse, and the generic callbacks below hand the widget's id to
// the current screen's operations.
#pragma once
#include <cstdint>

struct font;
struct shape_table;
struct viewport;

constexpr uint32_t WIDGET_MAGIC = 0x15DF0127u;
constexpr uint8_t WIDGET_LAID_OUT = 'D';
constexpr int kPanelTextColour = 241;  // the light text of the panels and status lines

// Placement of a widget relative to its reference widget.
enum : uint16_t {
  PLACE_ABSOLUTE = 0,
  PLACE_LEFT = 1,    // x = R.x - w - dx, y = R.y + dy
  PLACE_RIGHT = 2,   // x = R.x + R.w + dx, y = R.y + dy
  PLACE_ABOVE = 3,   // x = R.x + dx, y = R.y - h - dy
  PLACE_BELOW = 4,   // x = R.x + dx, y = R.y + R.h + dy
  PLACE_OFFSET = 5,  // x = R.x + dx, y = R.y + dy
};

// Mouse callbacks present, as hot-region mask bits.
enum : uint16_t {
  HOT_PRESS = 0x01,
  HOT_PRESS2 = 0x02,  // right button
  HOT_ENTER = 0x04,
  HOT_LEAVE = 0x08,
  HOT_MOVE = 0x10,
  HOT_RELEASE = 0x20,
};

struct widget;
using widget_callback = void (*)(widget* w);

// One element of a form. Forms are allocated zero-filled (form_alloc), so
// every field a screen does not set is 0 or null.
struct widget {
  uint32_t magic;
  int16_t index;  // position in the form
  int16_t x, y;   // top-left corner on the screen (set by layout unless absolute)
  int16_t w, h;   // the shape's extent word halves, or set by the screen
  uint16_t placement;
  int16_t ref;  // index of the reference widget
  uint16_t dx, dy;
  shape_table* shapes;     // loaded from shape_path on the first draw
  const char* shape_path;  // e.g. "shapes\\screens.shp"
  uint8_t no_shape;        // draws only its text
  uint8_t transparent;     // its rectangle is not cleared before drawing
  uint8_t state;           // 0..5, index into shape_num
  int16_t shape_num[6];
  const struct font* font;
  const char* text;  // lines separated by '\n'; null for none
  uint8_t text_colour;
  int16_t text_x, text_y;
  widget_callback on_press, on_release, on_press2, on_enter, on_leave, on_move;
  int32_t user_value;  // the widget's id; the packed mouse position for on_move
  uint8_t laid_out;    // WIDGET_LAID_OUT once laid out and drawn
  uint16_t event_mask;

  // Set-up, for building forms (each returns the widget).
  widget& at(int x, int y);
  widget& placed(uint16_t how, int ref, int dx, int dy);
  // Shape numbers of states 0 and 1 (pressed stays unset when negative).
  widget& picture(const char* path, int normal, int pressed = -1);
  // A widget without a shape: only its rectangle (and text).
  widget& area(int width, int height);
  widget& with_text(const struct font* f, const char* text, int colour, int tx, int ty);
  widget& id(int value);
  widget& no_fill();
  widget& press(widget_callback cb);
  widget& release(widget_callback cb);
  widget& press2(widget_callback cb);
  widget& enter(widget_callback cb);
  widget& leave(widget_callback cb);
  widget& move(widget_callback cb);
};

// The base class of every screen.
class screen {
 public:
  screen() = default;
  virtual ~screen();
  screen(const screen&) = delete;
  screen& operator=(const screen&) = delete;

  widget* form = nullptr;
  int32_t widget_count = 0;
  widget* pressed_widget = nullptr;  // shown pressed; its release is pending
  int32_t keep_pressed = 0;          // a release does not forget pressed_widget
  widget* help_line = nullptr;       // shows the help text of the widget under the mouse
  shape_table* shapes = nullptr;     // the screen's own shapes
  widget* last_widget = nullptr;     // the widget whose callback runs
  int32_t form_capacity = 0;         // widgets allocated for form

  // Slot order of the screen operations.
  virtual void screen_build() = 0;
  virtual void screen_show() = 0;
  virtual void screen_on_release(int id) = 0;
  virtual const char* screen_help_text(int id) = 0;
  virtual void screen_on_press(int id) = 0;
  virtual void screen_close();  // key X; nothing by default
  virtual void screen_done();   // Enter; nothing by default

 protected:
  // Allocates the zero-filled form of capacity widgets, each with the magic
  // and its index; widget_count is left to the caller.
  widget* form_alloc(int capacity);
};

// The screen that receives events (null between show_form and the end of
// the screen's screen_show), and the form shown last.
extern screen* current_screen;
extern widget* form;
extern int32_t form_count;

// Display start-up; the result of display_init (0 when it worked).
int graphics_start();

// Lays out (unless laid out) and draws widget index of the form.
void draw_widget(widget* form, int index, int count);
// The widget's text lines at (x + text_x, y + text_y).
void draw_widget_text(widget* w, const viewport* vp, int x, int y);
// Checks the magics, lays out and draws every widget, registers the
// regions, copies the screen when refresh is set, checks again.
void draw_form(widget* form, int count, int refresh);
// Makes the form the shown one; current_screen becomes null.
void show_form(widget* form, int count, int refresh, int clear);
void show_form_cleared(widget* form, int count, int refresh);

// Generic callbacks: hand the widget's id to the current screen.
void widget_press_cb(widget* w);
// Plays the click and shows the pressed picture over the screen's last
// pressed widget, which becomes its pressed widget; the release follows
// through the background's release callback.
void press_last_widget(screen* s, int pressed_shape);
void widget_release_cb(widget* w);
void widget_enter_cb(widget* w);
void widget_leave_cb(widget* w);

// The colour table a widget's text is drawn through: kvfnt3 as it is, any
// other font through the text colour table with entry 1 set to colour.
const uint8_t* widget_colour_table(const struct font* f, int colour);
