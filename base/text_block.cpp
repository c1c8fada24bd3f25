/*
 * Builds text in a caller's string by appending pieces and words, and reworks it by dropping
 * surplus blanks or turning blanks into line breaks.
 */
#include "base/text_block.h"

void text_block_append(std::string& block, const char* text) {
  if (text) block += text;
}

void text_block_add_word(std::string& block, const std::string& word) {
  if (!block.empty()) block.push_back(' ');
  block += word;
}

void text_block_add_words(std::string& block, const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  while (i != std::string::npos && i < text.size()) {
    size_t cut = text.find(' ', i);
    // A tab cuts only when no blank remains: in "a\tb c" the first word added is "a\tb".
    if (cut == std::string::npos) cut = text.find('\t', i);
    if (cut == std::string::npos) cut = text.find('\n', i);
    if (cut == std::string::npos) {
      text_block_add_word(block, text.substr(i));
      return;
    }
    text_block_add_word(block, text.substr(i, cut - i));
    i = cut + 1;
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
    // With 5 columns, "abc def" passes the limit at e: the blank becomes a break and n restarts at
    // 2, for the d and e already on the new line. A word longer than the columns stays whole.
    if (n > columns && blank != std::string::npos) {
      block[blank] = '\n';
      n = w;
    }
  }
}
