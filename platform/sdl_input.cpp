/*
 * Turns SDL events into DOS-style console key codes, shift flags and a mouse state that the
 * program polls. input_pump feeds events to handle, which updates the shared state g; key presses
 * and typed text both end up as bytes in one queue, which kbd_read empties. Keys without text are
 * coded from the key press, while ordinary characters come from SDL's text events, so a key must
 * not be queued by both. Polling pauses while codes are waiting.
 */
#include "platform/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <string>

#include "platform/sdl_system.h"
#include "platform/sdl_video.h"

namespace platform {
namespace {

// Everything input_clear resets. The queue holds single bytes, and an extended key takes two of
// them.
struct input_state {
  std::deque<uint8_t> codes;
  uint8_t shift = 0;
  int mouse_x = 0, mouse_y = 0, buttons = 0;
  int range_w = 640, range_h = 480;
  bool quit = false;
  bool text_blocked = false;  // Ctrl or left Alt held at the last key event
  bool held[256] = {};        // cursor keys held, by plain scan code
};
input_state g;
int (*g_encoder)(char32_t) = nullptr;

// Left and right Shift stay apart, while either Ctrl or either Alt sets its one flag. Right Alt
// counts here although key_down ignores it.
uint8_t shift_flags_of(uint16_t mod) {
  uint8_t f = 0;
  if (mod & KMOD_RSHIFT) f |= KBD_RIGHT_SHIFT;
  if (mod & KMOD_LSHIFT) f |= KBD_LEFT_SHIFT;
  if (mod & KMOD_CTRL) f |= KBD_CTRL;
  if (mod & KMOD_ALT) f |= KBD_ALT;
  return f;
}

// The leading 0 marks an extended key, so the reader needs two kbd_read calls: first 0, then the
// scan code.
void push_extended(uint8_t scan) {
  g.codes.push_back(0);
  g.codes.push_back(scan);
}

// Scan codes of the letter keys a..z (for Alt+letter).
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Cursor keys: plain scan code and the Ctrl form.
struct cursor_key {
  SDL_Keycode key, keypad;
  uint8_t plain, ctrl;
};
constexpr cursor_key kCursorKeys[] = {
    {SDLK_HOME, SDLK_KP_7, 71, 119},   {SDLK_UP, SDLK_KP_8, 72, 141},
    {SDLK_PAGEUP, SDLK_KP_9, 73, 132}, {SDLK_LEFT, SDLK_KP_4, 75, 115},
    {SDLK_RIGHT, SDLK_KP_6, 77, 116},  {SDLK_END, SDLK_KP_1, 79, 117},
    {SDLK_DOWN, SDLK_KP_2, 80, 145},   {SDLK_PAGEDOWN, SDLK_KP_3, 81, 118},
    {SDLK_INSERT, SDLK_KP_0, 82, 146}, {SDLK_DELETE, SDLK_KP_PERIOD, 83, 147},
};

// Remembers whether a cursor key is held: its plain scan code, or 0 for any
// other key.
uint8_t cursor_scan_of(const SDL_Keysym& ks) {
  // With Num Lock on, a keypad key types a digit and is not treated as a cursor key.
  for (const cursor_key& c : kCursorKeys)
    if (ks.sym == c.key || (ks.sym == c.keypad && !(ks.mod & KMOD_NUM))) return c.plain;
  return 0;
}

// The console codes of a key press that types no text of its own (text
// arrives separately). Returns true when it queued something.
bool key_down(const SDL_Keysym& ks) {
  const SDL_Keycode k = ks.sym;
  // Only left Alt counts, because right Alt is AltGr on many layouts and types characters.
  const bool shift = ks.mod & KMOD_SHIFT, ctrl = ks.mod & KMOD_CTRL, alt = ks.mod & KMOD_LALT;
  const size_t before = g.codes.size();

  if (k >= SDLK_F1 && k <= SDLK_F10) {
    const int n = k - SDLK_F1;  // 0..9
    // Alt wins over Ctrl, and Ctrl over Shift. Shift+F3 gives 84 + 2 = 86.
    push_extended(static_cast<uint8_t>((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n));
  } else if (k == SDLK_F11 || k == SDLK_F12) {
    const int n = k - SDLK_F11;  // 0..1
    // F11 and F12 have codes outside the F1 to F10 runs: Ctrl+F12 gives 137 + 1 = 138.
    push_extended(static_cast<uint8_t>((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + n));
  } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_RETURN2) {
    g.codes.push_back(ctrl ? 10 : 13);
  } else if (k == SDLK_ESCAPE) {
    g.codes.push_back(27);
  } else if (k == SDLK_BACKSPACE) {
    g.codes.push_back(ctrl ? 127 : 8);
  } else if (k == SDLK_TAB) {
    if (shift)
      push_extended(15);
    else
      g.codes.push_back(9);
  } else if (ctrl && !alt && k >= SDLK_a && k <= SDLK_z) {
    // Ctrl+A to Ctrl+Z become 1 to 26, so Ctrl+C gives 3.
    g.codes.push_back(static_cast<uint8_t>(k - SDLK_a + 1));
  } else if (alt && !ctrl && k >= SDLK_a && k <= SDLK_z) {
    push_extended(kLetterScan[k - SDLK_a]);
  } else if (alt && !ctrl && k >= SDLK_1 && k <= SDLK_9) {
    // Alt+1 to Alt+9 give 120 to 128; 0 follows 9 in this numbering and is handled on its own.
    push_extended(static_cast<uint8_t>(120 + (k - SDLK_1)));
  } else if (alt && !ctrl && k == SDLK_0) {
    push_extended(129);
  } else {
    for (const cursor_key& c : kCursorKeys) {
      const bool keypad = k == c.keypad && !(ks.mod & KMOD_NUM);
      if (k == c.key || keypad) {
        // With left Alt held, a cursor key queues nothing, though handle still records it as held.
        if (!alt) push_extended(ctrl ? c.ctrl : c.plain);
        break;
      }
    }
  }
  return g.codes.size() != before;
}

// Decodes UTF-8 text and queues each character's code; characters without
// one are dropped.
bool text_input(const char* utf8) {
  // Ctrl and Alt combinations were taken from the key press.
  if (g.text_blocked) return false;
  const size_t before = g.codes.size();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    char32_t c = *p;
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // character.
    int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    ++p;
    if (extra < 0) continue;  // stray continuation byte
    // Strips the length bits from the lead byte. For the bytes C3 A9, extra is 1 and the mask 1F,
    // leaving 3; the next step gives (3 << 6) | 29 hex = E9 hex.
    if (extra) c &= 0x3F >> extra;
    // The terminating zero is no continuation byte, so a sequence cut off at the end of the text
    // stops here without reading past it.
    for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) c = (c << 6) | (*p & 0x3F);
    if (extra) continue;  // cut short
    const int code = g_encoder ? g_encoder(c) : (c < 0x80 ? static_cast<int>(c) : -1);
    // Code 0 is dropped because it would read as the prefix of an extended key.
    if (code > 0 && code < 256) g.codes.push_back(static_cast<uint8_t>(code));
  }
  return g.codes.size() != before;
}

int mouse_button_bit(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT:
      return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE:
      return MOUSE_MIDDLE;
    default:
      // No bit for other buttons, so pressing them changes nothing and is not reported.
      return 0;
  }
}

void mouse_moved_to(int wx, int wy) {
  int sx = 0, sy = 0;
  if (video_window_open()) {
    video_map_mouse(wx, wy, &sx, &sy);
  } else {
    // Without a window there is no scaling to undo, so the coordinates are taken as screen
    // positions.
    sx = std::clamp(wx, 0, g.range_w - 1);
    sy = std::clamp(wy, 0, g.range_h - 1);
  }
  g.mouse_x = std::clamp(sx, 0, g.range_w - 1);
  g.mouse_y = std::clamp(sy, 0, g.range_h - 1);
}

// Handles one event; true when it changed what the input calls report
// (beyond the mouse position, which is merged).
bool handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      g.quit = true;
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        video_redraw();
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        g.quit = true;
        return true;
      }
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint8_t flags = shift_flags_of(e.key.keysym.mod);
      const bool shift_changed = flags != g.shift;
      g.shift = flags;
      // Kept for the text event that follows a key press, so that text_input can drop what
      // key_down has already dealt with.
      g.text_blocked = (e.key.keysym.mod & (KMOD_CTRL | KMOD_LALT)) != 0;
      // Scan 0 means no cursor key and is skipped, so held[0] stays false.
      if (const uint8_t scan = cursor_scan_of(e.key.keysym)) g.held[scan] = e.type == SDL_KEYDOWN;
      const bool queued = e.type == SDL_KEYDOWN && key_down(e.key.keysym);
      return shift_changed || queued;
    }
    case SDL_TEXTINPUT:
      return text_input(e.text.text);
    case SDL_MOUSEMOTION:
      mouse_moved_to(e.motion.x, e.motion.y);
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mouse_moved_to(e.button.x, e.button.y);
      const int bit = mouse_button_bit(e.button.button);
      const int before = g.buttons;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        g.buttons |= bit;
      else
        g.buttons &= ~bit;
      // A repeated press of a button already down is no change.
      return g.buttons != before;
    }
    default:
      return false;
  }
}

}  // namespace

void input_pump() {
  // Waiting codes are read before more events are taken, so the shift flags and buttons do not run
  // ahead of the keys.
  if (!g.codes.empty() || !SDL_WasInit(SDL_INIT_EVENTS)) return;
  video_show_due();
  SDL_Event e;
  // Stops after the first event that matters. A button press and its release in the same batch are
  // thus seen by separate pumps instead of cancelling out; mouse moves are merged on the way.
  while (SDL_PollEvent(&e))
    if (handle(e)) break;
}

uint8_t kbd_shift_flags() { return g.shift; }
bool kbd_hit() { return !g.codes.empty(); }

int kbd_read() {
  if (g.codes.empty()) return -1;
  const int c = g.codes.front();
  g.codes.pop_front();
  return c;
}

bool mouse_start(int screen_w, int screen_h) {
  // At least 1, so that the clamps to range - 1 never get an upper bound below 0.
  g.range_w = std::max(1, screen_w);
  g.range_h = std::max(1, screen_h);
  g.mouse_x = std::min(g.mouse_x, g.range_w - 1);
  g.mouse_y = std::min(g.mouse_y, g.range_h - 1);
  if (!sdl_start(SDL_INIT_EVENTS)) return false;
  SDL_ShowCursor(SDL_DISABLE);
  return true;
}

void mouse_read(int* x, int* y, int* buttons) {
  *x = g.mouse_x;
  *y = g.mouse_y;
  *buttons = g.buttons;
}

// The index is a uint8_t, so it cannot leave the 256 entries.
bool cursor_key_held(uint8_t scan) { return g.held[scan]; }

// Stays set once a quit or window close arrived, until input_clear.
bool quit_requested() { return g.quit; }

// Also drops the quit request and puts the mouse range back to 640 by 480, so a different range
// needs mouse_start again. The text encoder is kept.
void input_clear() { g = input_state{}; }

// A null encoder means plain ASCII: characters from 0x80 up are then dropped.
void set_text_encoder(int (*encoder)(char32_t)) { g_encoder = encoder; }

}  // namespace platform
