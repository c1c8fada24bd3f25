/*
 * Checks functions that edit a string in place: wrapping turns blanks or tabs into line breaks,
 * squeezing removes surplus blanks, and adding words joins a text to a block. The helpers work on
 * a copy or a new block and return it, so a case becomes a single comparison.
 */
#include "base/text_block.h"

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

std::string words_of(const std::string& text) {
  std::string block;
  text_block_add_words(block, text);
  return block;
}

}  // namespace

TEST(TextBlocks, WrappingToAColumnCount) {
  struct Case {
    const char* what;
    const char* text;
    int columns;
    const char* want;
  };
  // With 5 columns, "bb cc" fits as a first line; after a line break the break counts too, which
  // makes 6, and the line is split.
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

TEST(TextBlocks, WordsAreAddedOneBlankApart) {
  EXPECT_EQ("alpha beta", words_of("  alpha beta\n"));
  EXPECT_EQ("alpha beta", words_of("  alpha beta"));
  EXPECT_EQ("one  two", words_of("one  two"));  // the empty word leaves a double blank
  EXPECT_EQ("one two", squeezed(words_of("one  two")));
  // A tab cuts only a text without blanks; a line break one without either.
  EXPECT_EQ("a\tb c", words_of("a\tb c"));
  EXPECT_EQ("a b", words_of("a\tb"));
  EXPECT_EQ("a b", words_of("a\nb\n"));
  // In a block that already holds text, the first added word gets a blank in front as well.
  // Appending joins the text unchanged, and a null text adds nothing.
  std::string block = "x";
  text_block_add_words(block, "alpha beta\n");
  EXPECT_EQ("x alpha beta", block);
  text_block_add_word(block, "gamma");
  text_block_append(block, "  kept as it is\n");
  EXPECT_EQ("x alpha beta gamma  kept as it is\n", block);
  text_block_append(block, nullptr);
  EXPECT_EQ("x alpha beta gamma  kept as it is\n", block);
}
