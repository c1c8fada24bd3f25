// Time, keyboard, mouse and the CD-ROM drive query: the thin, polled layer
// between the program and the machine. The event pump takes one input_event
// per pass from here.
#pragma once
#include <cstddef>
#include <cstdint>

// Event types.
enum : uint8_t { INPUT_NONE = 0, INPUT_SHIFT = 1, INPUT_KEY = 2, INPUT_MOUSE = 3 };
// Shift flags of a shift-state event.
enum : uint8_t {
  SHIFT_FLAG_LEFT = 0x01,
  SHIFT_FLAG_RIGHT = 0x02,
  SHIFT_FLAG_CTRL = 0x04,
  SHIFT_FLAG_ALT = 0x10
};
// Key kinds.
enum : uint8_t { KEY_KIND_CHAR = 0, KEY_KIND_FUNCTION = 1, KEY_KIND_CURSOR = 2 };
// Modifier bits of a function-key code (1..12).
enum : uint8_t { FKEY_SHIFT = 0x10, FKEY_CTRL = 0x20, FKEY_ALT = 0x40 };
// Cursor-key codes.
enum : uint8_t {
  CURSOR_KEY_UP = 0,
  CURSOR_KEY_DOWN = 1,
  CURSOR_KEY_LEFT = 2,
  CURSOR_KEY_RIGHT = 3,
  CURSOR_KEY_PAGE_UP = 4,
  CURSOR_KEY_PAGE_DOWN = 5,
  CURSOR_KEY_HOME = 6,
  CURSOR_KEY_END = 7,
  CURSOR_KEY_INSERT = 8,
  CURSOR_KEY_DELETE = 9,
};
// Mouse buttons of an event, and the position bit of its changed field.
enum : uint8_t {
  MOUSE_BUTTON_LEFT = 0x01,
  MOUSE_BUTTON_MIDDLE = 0x02,
  MOUSE_BUTTON_RIGHT = 0x04,
  MOUSE_MOVED = 0x08
};

// One input event (memory only).
struct input_event {
  uint8_t type = INPUT_NONE;
  union {
    struct {
      uint8_t flags;
      uint8_t changed;  // old flags XOR new flags
    } shift;
    struct {
      uint8_t kind;
      uint8_t code;
    } key;
    struct {
      int32_t x, y;  // logical 640 x 480
      uint8_t buttons;
      uint8_t changed;  // buttons that changed, plus MOUSE_MOVED
    } mouse;
  };
  input_event() : mouse{0, 0, 0, 0} {}
};

// Milliseconds since the program started, in 10 ms steps. Compare times by
// unsigned subtraction.
uint32_t now_ms();

// The video player's memory callbacks: a size of 0 gives a 1-byte block;
// null when there is no memory; null is ignored when freed.
void* smk_alloc(size_t size);
void smk_free(void* block);
// Blocks taken with smk_alloc and not freed yet.
int smk_blocks_in_use();

// 1 when the drive (0 = A:) is a CD-ROM drive: D: while the disc folder
// "cd" exists.
int is_cdrom_drive(int drive);
// The CD-ROM drive's letter, '-' while none is known.
extern char cd_drive_letter;

// Starts the mouse with the physical mode's ranges: 0, or -1 when there is none.
int init_mouse();
// The mouse in logical coordinates; buttons bit 0 left, 1 middle, 2 right.
void read_mouse(int32_t* x, int32_t* y, uint8_t* buttons);

// Fills the pending event from the sources: at most one event per call.
void poll_input(input_event* event);
// Takes the pending event (polling once when none is pending); its type.
int get_input_event(input_event* out);
// As get_input_event, but leaves the event pending.
int peek_input_event(input_event* out);
// Polls until an event is pending, then takes it.
int wait_input_event(input_event* out);
// 1 while the cursor key with that code (CURSOR_KEY_UP ...) is held down.
// The keyboard reports presses only; this tells when a held key was let go.
int cursor_key_down(int code);

// The window was closed: what happens then (default: the orderly exit,
// shutdown_game). Tests replace it.
using quit_handler = void (*)();
void set_quit_handler(quit_handler handler);

// Back to the state before main: nothing pending, mouse at 0, 0 without
// buttons, no shift flags.
void input_reset();
