#include "ui/text_block.h"

#include <algorithm>
#include <cstring>

#include "media/font.h"

namespace {

bool is_gap(char c) { return c == ' ' || c == '\t'; }

void recount(text_block* b) { b->length = static_cast<int32_t>(std::strlen(b->text)); }

}  // namespace

text_block text_block_over(char* storage, size_t capacity) {
  text_block b;
  b.text = storage;
  b.capacity = capacity;
  if (storage && capacity) storage[0] = '\0';
  return b;
}

void text_block_append(text_block* b, const char* text) {
  if (!b->text || b->capacity == 0 || !text) return;
  const size_t used = std::strlen(b->text);
  const size_t room = b->capacity - 1 - used;
  const size_t n = std::min(std::strlen(text), room);
  std::memcpy(b->text + used, text, n);
  b->text[used + n] = '\0';
  recount(b);
}

void text_block_add_word(text_block* b, const char* word) {
  if (b->length > 0) text_block_append(b, " ");
  text_block_append(b, word);
}

void text_block_add_words(text_block* b, char* text) {
  char* rest = text;
  while (*rest == ' ') ++rest;
  while (*rest) {
    char* sep = std::strchr(rest, ' ');
    if (!sep) sep = std::strchr(rest, '\t');
    if (!sep) sep = std::strchr(rest, '\n');
    if (!sep) {
      text_block_add_word(b, rest);
      return;
    }
    *sep = '\0';
    text_block_add_word(b, rest);
    rest = sep + 1;
  }
}

void text_block_squeeze(text_block* b) {
  if (!b->text) return;
  char* out = b->text;
  bool after_blank = true;  // the place before the first character counts as a blank
  for (const char* p = b->text; *p; ++p) {
    if (*p == ' ' && after_blank) continue;
    after_blank = *p == ' ';
    *out++ = *p;
  }
  *out = '\0';
  recount(b);
}

void text_block_wrap_chars(text_block* b, int columns) {
  if (!b->text) return;
  int n = 0, w = 0;
  char* last = nullptr;  // the most recent blank or tab of the current line
  for (char* p = b->text; *p; ++p) {
    if (is_gap(*p)) {
      last = p;
      w = 0;
    } else if (*p == '\n') {
      n = 0;
      w = 0;
      last = nullptr;
    } else {
      ++w;
    }
    ++n;
    if (n > columns && last) {
      *last = '\n';
      last = nullptr;
      n = w;
    }
  }
}

void text_block_wrap_width(text_block* b, const font* f, int width) {
  if (!b->text || !f) return;
  char* line = b->text;
  char* last = nullptr;
  for (char* p = b->text; *p; ++p) {
    if (*p == '\n') {
      line = p + 1;
      last = nullptr;
      continue;
    }
    if (!is_gap(*p)) continue;
    last = p;
    if (text_width(f, line) > width) {
      *last = '\n';
      line = last + 1;
      last = nullptr;
    }
  }
}
