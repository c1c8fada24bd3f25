// The one-line text entry: a prompt and the typed text in a box of the back
// buffer with a blinking caret, fed by the event pump's character, Backspace
// and Enter routing. One entry exists at a time; its mode says what the text
// is for.
#pragma once
#include <cstdint>

struct font;
struct viewport;

enum : int32_t {
  ENTRY_NONE = 0,
  ENTRY_UNIT_NAME = 1,
  ENTRY_CHAT = 2,
  ENTRY_SAVE_NAME = 3,
  ENTRY_GAME_NAME = 4,
  ENTRY_PLAYER_NAME = 5,
};

constexpr int kEntryCapacityMax = 255;  // the longest text an entry keeps
constexpr int kEntryPromptMax = 40;

extern int32_t entry_open;    // an entry is open
extern int32_t entry_mode;    // ENTRY_*; set by the caller after opening
extern int32_t entry_closed;  // 1 after text_entry_close
extern int32_t caret_on;

// Opens the entry (returns 0). Prompt and initial text must not be null
// (checks 992, 993); the box must be more than 10 pixels high (991). The
// initial text is cut to the capacity; the last argument has no effect.
int text_entry_open(const char* prompt, const char* initial, int capacity, const viewport* box,
                    const struct font* f, int background, int flag);
void text_entry_for_save_name();
void text_entry_for_game_name();
void text_entry_for_player_name();
// "Name Unit": the entry for the selected unit's name (check 994 without one).
void text_entry_open_unit_name();

// Key routing: 1 when the entry took the key.
int text_entry_char(int ch);
int text_entry_backspace();
int text_entry_enter();
// Caret blink (idle work): redraw without a screen copy.
void text_entry_blink();
// Cancel or complete from outside.
void text_entry_close();
// Runs the completion of the mode.
void text_entry_finish();

// The text typed so far.
const char* text_entry_text();

// Completions of the modes served by the game screens (chat, save name,
// game name, player name); they register them at start-up.
using entry_completion = void (*)(const char* text);
void set_text_entry_completion(int mode, entry_completion done);

// Back to no entry (tests).
void reset_text_entry();
