/*
 * Turns the polled keyboard, mouse and window state of the platform layer into single input
 * events. One event can be pending in the shared state; the get, peek and wait calls poll only
 * when that slot is empty, and differ in whether they empty it and whether they block. Shift and
 * mouse events come from comparing the present state with the last one reported, so each poll also
 * updates that record. The rest is a small set of machine services: the clock, counted memory
 * blocks for the video player and the CD-ROM drive query.
 */
#include "media/input.h"

#include <new>
#include <utility>

#include "base/codepage.h"
#include "base/orderly_exit.h"
#include "media/display.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sdl_input.h"

namespace {

// The last_ fields hold what was last reported, not the latest hardware state; a difference
// between the two is what makes an event.
struct input_state {
  input_event pending;
  uint8_t last_shift_state = 0;
  int32_t last_x = 0, last_y = 0;
  uint8_t last_buttons = 0;
};
input_state g;

void orderly_exit() { shutdown_game(); }
quit_handler g_quit = orderly_exit;

int encode_typed(char32_t c) { return kv::unicode_to_codepage(c); }

// The constructor registers the encoder during static initialisation, so no start-up call is
// needed for it.
struct installer {
  installer() { platform::set_text_encoder(encode_typed); }
};
installer g_installer;

// Scan codes of the cursor keys.
constexpr std::pair<int, uint8_t> kCursorScans[] = {
    {71, CURSOR_KEY_HOME},   {72, CURSOR_KEY_UP},        {73, CURSOR_KEY_PAGE_UP},
    {75, CURSOR_KEY_LEFT},   {77, CURSOR_KEY_RIGHT},     {79, CURSOR_KEY_END},
    {80, CURSOR_KEY_DOWN},   {81, CURSOR_KEY_PAGE_DOWN}, {82, CURSOR_KEY_INSERT},
    {83, CURSOR_KEY_DELETE},
};

// The extended key with scan code s: fills kind and code; false for a key
// that none of the rules names (ignored).
bool extended_key(int s, input_event* ev) {
  // Cursor is the assumed kind until a function-key range matches. On a false return these fields
  // have changed but the event type has not.
  ev->key.kind = KEY_KIND_CURSOR;
  ev->key.code = 0;
  // Shift, Ctrl and Alt forms of F1..F10 fold onto F1..F10.
  if (s >= 84 && s <= 93)
    s -= 25;
  else if (s >= 94 && s <= 103)
    s -= 35;
  else if (s >= 104 && s <= 113)
    s -= 45;
  if (s >= 59 && s <= 70) {
    ev->key.kind = KEY_KIND_FUNCTION;
    // Shift+F1 arrives as 84, folds to 59 and gives code 1.
    ev->key.code = static_cast<uint8_t>(s - 58);
  } else if (s >= 133 && s <= 140) {
    ev->key.kind = KEY_KIND_FUNCTION;
    ev->key.code = (s & 1) ? 11 : 12;
  }
  if (ev->key.kind == KEY_KIND_FUNCTION) {
    // Modifiers come from the recorded shift state, which poll_input has just found equal to the
    // current one. Shift+F1 thus becomes 0x10 | 1 = 0x11.
    const uint8_t f = g.last_shift_state;
    if (f & 0x03) ev->key.code |= FKEY_SHIFT;
    if (f & 0x0C) ev->key.code |= FKEY_CTRL;
    if (f & 0x30) ev->key.code |= FKEY_ALT;
    return true;
  }
  for (const auto& [scan, code] : kCursorScans)
    if (scan == s) {
      ev->key.code = code;
      return true;
    }
  return false;
}

}  // namespace

uint32_t now_ms() { return platform::now_ms(); }

namespace {
int g_smk_blocks = 0;
}  // namespace

void* smk_alloc(size_t size) {
  void* block = ::operator new(size ? size : 1, std::nothrow);
  if (block) ++g_smk_blocks;
  return block;
}
void smk_free(void* block) {
  // Returning early for null also keeps the block count right.
  if (!block) return;
  ::operator delete(block);
  --g_smk_blocks;
}
int smk_blocks_in_use() { return g_smk_blocks; }

char cd_drive_letter = '-';

int is_cdrom_drive(int drive) {
  return drive == platform::kCdDriveLetter - 'A' && platform::dir_exists(platform::kCdFolder) ? 1 : 0;
}

// The ranges are taken from the physical size at this moment, so the display mode should be set
// first.
int init_mouse() { return platform::mouse_start(physical_width(), physical_height()) ? 0 : -1; }

void read_mouse(int32_t* x, int32_t* y, uint8_t* buttons) {
  int cx = 0, cy = 0, bx = 0;
  platform::mouse_read(&cx, &cy, &bx);
  // The fallback sizes avoid a division by zero while no mode is set. At a width of 1280, column
  // 1279 maps to 1279 * 640 / 1280 = 639.
  const int64_t w = physical_width() > 0 ? physical_width() : 640;
  const int64_t h = physical_height() > 0 ? physical_height() : 480;
  *x = static_cast<int32_t>(cx * 640 / w);
  *y = static_cast<int32_t>(cy * 480 / h);
  uint8_t b = 0;
  if (bx & platform::MOUSE_LEFT) b |= MOUSE_BUTTON_LEFT;
  if (bx & platform::MOUSE_MIDDLE) b |= MOUSE_BUTTON_MIDDLE;
  if (bx & platform::MOUSE_RIGHT) b |= MOUSE_BUTTON_RIGHT;
  *buttons = b;
}

// Leaves the event untouched when nothing happened, so the caller must pass one whose type is
// INPUT_NONE.
void poll_input(input_event* event) {
  platform::input_pump();
  // If the handler returns, polling carries on as usual.
  if (platform::quit_requested()) g_quit();

  // 1. Shift state.
  const uint8_t al = platform::kbd_shift_flags();
  uint8_t flags = 0;
  if (al & platform::KBD_LEFT_SHIFT) flags |= SHIFT_FLAG_LEFT;
  if (al & platform::KBD_RIGHT_SHIFT) flags |= SHIFT_FLAG_RIGHT;
  if (al & platform::KBD_CTRL) flags |= SHIFT_FLAG_CTRL;
  if (al & platform::KBD_ALT) flags |= SHIFT_FLAG_ALT;
  // Shift changes go first and end the pass. A waiting key stays queued for the next poll, when
  // the recorded flags already match.
  if (flags != g.last_shift_state) {
    event->type = INPUT_SHIFT;
    event->shift.flags = flags;
    event->shift.changed = static_cast<uint8_t>(g.last_shift_state ^ flags);
    g.last_shift_state = flags;
    return;
  }

  // 2. A waiting key.
  if (platform::kbd_hit()) {
    const int c = platform::kbd_read();
    if (c != 0) {
      event->type = INPUT_KEY;
      event->key.kind = KEY_KIND_CHAR;
      event->key.code = static_cast<uint8_t>(c);
      return;
    }
    // A first read of 0 announces an extended key, whose scan code is the second read. An unknown
    // code is consumed without an event.
    const int s = platform::kbd_read();
    if (s >= 0 && extended_key(s, event)) event->type = INPUT_KEY;
    return;
  }

  // 3. The mouse.
  int32_t x, y;
  uint8_t buttons;
  read_mouse(&x, &y, &buttons);
  if (x == g.last_x && y == g.last_y && buttons == g.last_buttons) return;
  event->type = INPUT_MOUSE;
  event->mouse.x = x;
  event->mouse.y = y;
  event->mouse.buttons = buttons;
  // Going from left held (1) to left and right held (5) gives 1 ^ 5 = 4, the right button.
  event->mouse.changed = static_cast<uint8_t>((buttons ^ g.last_buttons) & 0x07);
  if (x != g.last_x || y != g.last_y) event->mouse.changed |= MOUSE_MOVED;
  g.last_x = x;
  g.last_y = y;
  g.last_buttons = buttons;
}

int get_input_event(input_event* out) {
  if (g.pending.type == INPUT_NONE) poll_input(&g.pending);
  *out = g.pending;
  // Clearing the type after the copy frees the slot while out keeps the event.
  g.pending.type = INPUT_NONE;
  return out->type;
}

int peek_input_event(input_event* out) {
  if (g.pending.type == INPUT_NONE) poll_input(&g.pending);
  *out = g.pending;
  return out->type;
}

int wait_input_event(input_event* out) {
  while (g.pending.type == INPUT_NONE) {
    poll_input(&g.pending);
    // The pause keeps the wait from using the processor continuously.
    if (g.pending.type == INPUT_NONE) platform::sleep_ms(10);
  }
  return get_input_event(out);
}

int cursor_key_down(int code) {
  for (const auto& [scan, key] : kCursorScans)
    if (key == code) return platform::cursor_key_held(static_cast<uint8_t>(scan)) ? 1 : 0;
  return 0;
}

void set_quit_handler(quit_handler handler) { g_quit = handler ? handler : orderly_exit; }

// The quit handler, the drive letter and the block count are outside this state and keep their
// values.
void input_reset() { g = input_state{}; }
