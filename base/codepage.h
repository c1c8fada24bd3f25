// The one code page of all game text and fonts: IBM code page 437, the DOS
// character set. Text entries and font glyphs are single bytes in it; fonts
// draw a byte as the glyph of that number.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// The Unicode character of a code-page byte (bytes below 0x80 are ASCII).
char32_t codepage_to_unicode(uint8_t byte);
// The code-page byte of a Unicode character, or -1 when it has none.
int unicode_to_codepage(char32_t c);
// Converts UTF-8 text to code-page bytes; characters without a byte become '?'.
std::string utf8_to_codepage(std::string_view utf8);
// Converts code-page bytes to UTF-8.
std::string codepage_to_utf8(std::string_view bytes);

}  // namespace kv
