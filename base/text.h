// Text helpers: upper-casing in place, and the text blocks that assemble and
// wrap running text (the briefing texts).
#pragma once
#include <cstddef>
#include <string>

// Upper-cases text in place; returns a pointer to its terminating NUL.
char* upper_text(char* text);

// Appends formatted text to the string in buffer (size bytes), cutting what
// does not fit; the buffer stays terminated.
void append_format(char* buffer, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// ---- Text blocks -----------------------------------------------------------
// Appends the text.
void text_block_append(std::string& block, const char* text);
// Appends the words of a text, split at blanks, tabs and line breaks, each
// word followed by one blank.
void text_block_add_words(std::string& block, const std::string& text);
// Removes every blank that follows a blank, counting the place before the
// first character as one: leading blanks go, runs of blanks become one.
void text_block_squeeze(std::string& block);
// Turns blanks and tabs into line breaks so that lines fit the columns: the
// count of a line includes the line break that began it, and the last blank
// or tab seen (remembered across line breaks) is the one that breaks.
void text_block_wrap_chars(std::string& block, int columns);
