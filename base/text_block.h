// Running text assembled word by word and wrapped into lines by a column
// count (the briefing texts and other composed pages).
#pragma once
#include <string>

// Appends the text (nothing for null).
void text_block_append(std::string& block, const char* text);
// One blank when the block is not empty, then the word.
void text_block_add_word(std::string& block, const std::string& word);
// Appends the words of a text, leading blanks skipped: the text is cut at
// its first blank, else its first tab, else its first line break, the piece
// before the cut added as a word, and the rest taken the same way. Blanks
// in a row add empty words (double blanks that text_block_squeeze removes).
void text_block_add_words(std::string& block, const std::string& text);
// Removes every blank that follows a blank, counting the place before the
// first character as one: leading blanks go, runs of blanks become one.
void text_block_squeeze(std::string& block);
// Turns blanks and tabs into line breaks so that lines fit the columns: the
// count of a line includes the line break that began it, and the last blank
// or tab seen (remembered across line breaks) is the one that breaks.
void text_block_wrap_chars(std::string& block, int columns);
