// Keyboard, mouse and window-close from the window's events, offered the
// way the PC's keyboard and mouse services offer them: a queue of console
// codes (a nonzero code is a character in the game's code page, a zero code
// is followed by the scan code of an extended key), the live shift flags,
// and the mouse position in screen pixels with its buttons.
#pragma once
#include <cstdint>

namespace platform {

// Shift flags: bit 0 right Shift, bit 1 left Shift, bit 2 Ctrl, bit 3 Alt.
enum : uint8_t { KBD_RIGHT_SHIFT = 1, KBD_LEFT_SHIFT = 2, KBD_CTRL = 4, KBD_ALT = 8 };
// Mouse buttons: bit 0 left, bit 1 right, bit 2 middle.
enum : uint8_t { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };

// Takes waiting window events until one of them changes what the calls
// below report (a code queued, the shift flags, a mouse button, a close
// request), so that each change is seen in the order it happened. Does
// nothing while console codes are still queued.
void input_pump();

uint8_t kbd_shift_flags();
// True when a console code is waiting.
bool kbd_hit();
// The next console code, or -1 when none is waiting.
int kbd_read();

// Starts the mouse: true when there is one (the window's pointer, or the
// headless one). Its range is the screen size.
bool mouse_start(int screen_w, int screen_h);
// Position in screen pixels and buttons.
void mouse_read(int* x, int* y, int* buttons);

// True while the cursor key whose plain scan code this is (71..83, the
// keypad's without Num Lock too) is held down.
bool cursor_key_held(uint8_t scan);

// The window was closed.
bool quit_requested();

// How typed characters become codes: the code of a Unicode character, or
// -1 when it has none. Null: ASCII only.
void set_text_encoder(int (*encoder)(char32_t));

// Forgets queued codes, flags, the mouse and a close request (tests).
void input_clear();

}  // namespace platform
