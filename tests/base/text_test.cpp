#include "base/text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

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

// A copy leaves the buffer as snprintf with "%s" does, for every size from
// none to more than the text: cut, terminated, and nothing past the end
// written.
TEST(CopyText, LeavesWhatFormattingTheTextLeaves) {
  for (const char* text : {"", "a", "Not enough RP", "exactly8"}) {
    for (size_t size = 0; size <= 12; ++size) {
      char copied[16], formatted[16];
      std::memset(copied, '#', sizeof copied);
      std::memset(formatted, '#', sizeof formatted);
      copy_text(copied, size, text);
      std::snprintf(formatted, size, "%s", text);
      EXPECT_EQ(0, std::memcmp(copied, formatted, sizeof copied)) << '"' << text << "\" in " << size;
    }
  }
  char b[6] = "xxxxx";
  copy_text(b, sizeof b, "Infantry");
  EXPECT_STREQ("Infan", b);
}
