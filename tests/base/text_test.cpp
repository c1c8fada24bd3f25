#include "base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string wrapped(std::string text, int columns) {
  text_block_wrap_chars(text, columns);
  return text;
}

std::string squeezed(std::string text) {
  text_block_squeeze(text);
  return text;
}

}  // namespace

TEST(TextBlocks, WrappingToAColumnCount) {
  struct Case {
    const char* what;
    const char* text;
    int columns;
    const char* want;
  };
  const Case cases[] = {
      {"three four-letter words in ten columns", "abcd efgh ijkl", 10, "abcd efgh\nijkl"},
      {"a first line may fill the columns", "bb cc", 5, "bb cc"},
      {"a later line counts its line break", "aaaa\nbb cc", 5, "aaaa\nbb\ncc"},
      {"a tab is a break point", "aaa\tbbb", 5, "aaa\nbbb"},
      {"the last blank survives a line break", "a b\ncccccc", 5, "a\nb\ncccccc"},
      {"a word longer than the line stays whole", "abcdefghij", 4, "abcdefghij"},
      {"the last blank or tab breaks, not the first", "a b c d e f", 5, "a b c\nd e f"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, wrapped(c.text, c.columns)) << c.what;
}

TEST(TextBlocks, SqueezeDropsLeadingBlanksAndRuns) {
  EXPECT_EQ("two words ", squeezed("  two   words "));
  EXPECT_EQ("", squeezed("   "));
  EXPECT_EQ("a\n b", squeezed("a\n  b"));  // a line break is no blank
}

TEST(TextBlocks, WordsAreFollowedByOneBlank) {
  std::string block = "x ";
  text_block_add_words(block, "  alpha beta\n");
  EXPECT_EQ("x alpha beta ", block);
  text_block_add_words(block, "\tgamma\r\n");
  EXPECT_EQ("x alpha beta gamma ", block);
  text_block_append(block, "  kept as it is\n");
  EXPECT_EQ("x alpha beta gamma   kept as it is\n", block);
}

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
