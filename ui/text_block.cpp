/*
 * Wraps text in place by overwriting blanks with line breaks, so the block keeps its length; a
 * null font leaves it untouched.
 */
#include "ui/text_block.h"

#include "media/font.h"

void text_block_wrap_width(std::string& block, const font* f, int width) {
  if (!f) return;
  size_t line = 0;
  for (size_t i = 0; i < block.size(); ++i) {
    if (block[i] == '\n') {
      line = i + 1;
      continue;
    }
    if (block[i] != ' ' && block[i] != '\t') continue;
    if (text_width(f, block.c_str() + line) > width) {
      block[i] = '\n';
      line = i + 1;
    }
  }
}
