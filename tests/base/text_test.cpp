#include "base/text.h"

#include <gtest/gtest.h>

// Formatted text goes after what the buffer holds; what does not fit is cut
// and the buffer stays terminated; a full buffer is left as it is.
TEST(AppendFormat, AppendsAndCutsToTheBuffer) {
  char b[12] = "ab";
  append_format(b, sizeof b, "%d-%s", 42, "x");
  EXPECT_STREQ("ab42-x", b);
  append_format(b, sizeof b, "%s", "longer than the rest");
  EXPECT_STREQ("ab42-xlonge", b);
  append_format(b, sizeof b, "%d", 7);
  EXPECT_STREQ("ab42-xlonge", b);
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  append_format(unterminated, sizeof unterminated, "%d", 1);
  EXPECT_EQ('d', unterminated[3]);
}
