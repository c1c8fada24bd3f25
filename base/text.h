// Text helpers: upper-casing in place, copying and appending formatted text
// to a fixed buffer.
#pragma once
#include <cstddef>

// Upper-cases text in place; returns a pointer to its terminating NUL.
char* upper_text(char* text);

// Copies text (not null) into buffer (size bytes), cutting what does not
// fit; the buffer stays terminated. What snprintf with "%s" leaves, without
// reading the format.
void copy_text(char* buffer, size_t size, const char* text);

// Appends formatted text to the string in buffer (size bytes), cutting what
// does not fit; the buffer stays terminated.
void append_format(char* buffer, size_t size, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
