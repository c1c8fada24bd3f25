#include "base/text.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

char* upper_text(char* text) {
  for (; *text; ++text) *text = static_cast<char>(std::toupper(static_cast<unsigned char>(*text)));
  return text;
}

void text_block_append(std::string& block, const char* text) {
  if (text) block += text;
}

void text_block_add_words(std::string& block, const std::string& text) {
  auto is_break = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && is_break(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !is_break(text[i])) ++i;
    if (i > start) {
      block.append(text, start, i - start);
      block.push_back(' ');
    }
  }
}

void text_block_squeeze(std::string& block) {
  std::string out;
  out.reserve(block.size());
  bool after_blank = true;  // the place before the first character
  for (char c : block) {
    if (c == ' ' && after_blank) continue;
    out.push_back(c);
    after_blank = c == ' ';
  }
  block.swap(out);
}

void text_block_wrap_chars(std::string& block, int columns) {
  long n = 0, w = 0;
  size_t blank = std::string::npos;
  for (size_t i = 0; i < block.size(); ++i) {
    const char c = block[i];
    if (c == ' ' || c == '\t') {
      blank = i;
      w = 0;
    } else if (c == '\n') {
      n = 0;
      w = 0;
    } else {
      ++w;
    }
    ++n;
    if (n > columns && blank != std::string::npos) {
      block[blank] = '\n';
      n = w;
    }
  }
}

void append_format(char* buffer, size_t size, const char* format, ...) {
  if (buffer == nullptr || size == 0) return;
  const size_t n = strnlen(buffer, size);
  if (n + 1 >= size) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer + n, size - n, format, args);
  va_end(args);
}
