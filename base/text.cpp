/*
 * Works on text in the caller's buffers, measuring with strnlen where a size is given.
 */
#include "base/text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

char* upper_text(char* text) {
  // toupper is undefined for most negative values, hence the cast to unsigned char first.
  for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
  return text;
}

void copy_text(char* buffer, size_t size, const char* text) {
  if (buffer == nullptr || size == 0) return;
  const size_t n = strnlen(text, size - 1);
  std::memmove(buffer, text, n);
  buffer[n] = '\0';
}

void append_format(char* buffer, size_t size, const char* format, ...) {
  if (buffer == nullptr || size == 0) return;
  const size_t n = strnlen(buffer, size);
  // Covers a full buffer and one without a NUL, leaving both unchanged.
  if (n + 1 >= size) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer + n, size - n, format, args);
  va_end(args);
}
