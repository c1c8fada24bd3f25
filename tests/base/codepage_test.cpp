/*
 * Converts German text to one byte per letter and back, and checks that a character outside the
 * page becomes a question mark.
 */
#include "base/codepage.h"

#include <gtest/gtest.h>

TEST(CodePage, GermanLettersRoundTrip) {
  const std::string german = "Größe Übung Äpfel Straße";
  std::string bytes = kv::utf8_to_codepage(german);
  // The literals are split because a hex escape would otherwise swallow a following letter such as
  // e or b.
  EXPECT_EQ(std::string("Gr\x94\xE1""e \x9A""bung \x8E""pfel Stra\xE1""e"), bytes);
  EXPECT_EQ(german, kv::codepage_to_utf8(bytes));
  EXPECT_EQ(-1, kv::unicode_to_codepage(U'€'));
  EXPECT_EQ("?", kv::utf8_to_codepage("€"));
}
