// Wrapping running text by pixel width, for texts drawn in a font.
#pragma once
#include <string>

#include "base/text_block.h"

struct font;

// Turns the last blank or tab seen into a line break whenever the text from
// the start of the line to the end of the block is wider than width.
void text_block_wrap_width(std::string& block, const font* f, int width);
