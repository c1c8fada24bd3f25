// Tracked allocation, waits that keep the screen alive, the idle pump, and a
// few text and screen shortcuts used all over the program.
#pragma once
#include <cstddef>
#include <cstdint>

struct font;
struct viewport;
struct shape_table;

// ---- Memory --------------------------------------------------------------
// Sum of sizes allocated minus sizes freed.
extern int32_t bytes_in_use;
// Lowest block address seen, and one past the end of the highest block.
extern uintptr_t heap_low;
extern uintptr_t heap_high;

// size zero-filled bytes; the tag is only a label. Running out of memory is
// fatal (3856).
void* mem_alloc_named(size_t size, const char* tag);
// Frees a block taken with mem_alloc_named; size must be the allocated size.
void mem_free_sized(void* block, size_t size, int code);
// 1 when heap_low <= address <= heap_high, else 0.
int is_heap_pointer(uintptr_t address);
// A copy of text in a block of strlen(text) + 1 bytes (free with that size).
char* dup_text(const char* text);

// ---- Timing --------------------------------------------------------------
// Waits until more than ms milliseconds have passed (0 <= ms < 20000, check
// 3855), pumping when pump is non-zero. Returns at once in fast mode.
void wait_ms(int ms, int pump, int animate);
void delay_ms(int ms);
// idle_pump(1); called inside long computer-player loops.
void idle_tick();
// One pass of input, video, music and map animation. 1 when the whole screen
// was refreshed, else 0. Nested calls do nothing.
int idle_pump(int animate);
// 1 while the idle pump runs its pass (its re-entry guard is set).
int idle_pump_running();
// The idle pump's re-entry guard; the main loop clears it after the abandon-
// game exception left a pass.
void idle_pump_clear_guard();
// Resets the fast-mode call counter, the guard and the pass count.
void reset_idle_pump();
// Passes that did work (polled input) since reset_idle_pump.
int idle_pump_passes();

// ---- Text and screen shortcuts ------------------------------------------
int text_width(const font* f, const char* text);
// x offset that centres text on a shape: (shape width - text width) / 2.
int centre_text_in_shape(const shape_table* shapes, int shape, const font* f, const char* text);
// draw_text when text is neither null nor empty.
void draw_text_nonempty(viewport* vp, int x, int y, const font* f, const char* text,
                        const uint8_t* colours);
// Upper-cases text in place; returns a pointer to its terminating NUL.
char* upper_text(char* text);
// Copies the whole back buffer to the display.
void refresh_screen();
// Number of shapes of a loaded shape file (its word at byte offset 4).
int shape_file_count(const shape_table* shapes);
// Writes the back buffer with the current palette as a PCX file.
void dump_screen_pcx(const char* file_name);
