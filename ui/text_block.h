// Running text assembled word by word and wrapped into lines, for the
// briefing texts and other composed pages.
#pragma once
#include <cstddef>
#include <cstdint>

struct font;

// A text being built in storage the caller provides; every operation keeps
// within the capacity (the last byte is always the terminating zero).
struct text_block {
  int32_t length = 0;
  char* text = nullptr;
  size_t capacity = 0;  // bytes of text, the terminating zero included
};

// A block over the storage, emptied.
text_block text_block_over(char* storage, size_t capacity);
// Appends the text (cut at the capacity) and recounts the length.
void text_block_append(text_block* block, const char* text);
// One blank when the block is not empty, then the word.
void text_block_add_word(text_block* block, const char* word);
// Appends the words of a text: separated by blanks, else tabs, else line
// breaks. The text is changed (its separators become zero).
void text_block_add_words(text_block* block, char* text);
// Removes leading blanks and runs of blanks.
void text_block_squeeze(text_block* block);
// Turns blanks (or tabs) into line breaks so that lines fit the columns.
void text_block_wrap_chars(text_block* block, int columns);
// Pixel variant: turns the last blank or tab seen into a line break whenever
// the text from the start of the line to the end of the block is wider than
// width.
void text_block_wrap_width(text_block* block, const struct font* f, int width);
