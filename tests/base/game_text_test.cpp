/*
 * Checks the text tables that select_game_text switches as a group through global pointers, with 1
 * choosing German and the other values tried here English. Table lengths and some index positions
 * differ between the variants, so the tests check sizes, sample entries and the number of
 * differing texts. Each test leaves English selected, because the pointers are shared by the whole
 * program.
 */
#include "base/game_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Selects a variant for one scope. The destructor restores English even when a failed assertion
// leaves the test early.
struct Variant {
  explicit Variant(int language) { select_game_text(language); }
  ~Variant() { select_game_text(0); }
};
}  // namespace

TEST(GameText, EnglishVariant) {
  Variant v(0);
  EXPECT_EQ(0, game_text_variant());
  game_text_sizes s = game_text_size();
  EXPECT_EQ(593, s.game_text);
  EXPECT_EQ(17, s.terrain_names);
  EXPECT_EQ(48, s.space_class_names);
  EXPECT_EQ(51, s.ground_class_names);
  EXPECT_EQ(599, s.space_unit_names);
  EXPECT_STREQ("Ship is destroyed!", game_text[0]);
  EXPECT_STREQ("", game_text[13]);
  EXPECT_STREQ("", game_text[64]);
  EXPECT_STREQ("Crossroads", game_text[270]);
  EXPECT_STREQ("%m/%d %H:%M", game_text[265]);
  EXPECT_STREQ("%03d) Turn %d, Received %d RP from %s", game_text[592]);
  // Only the first 19 characters are compared: two line breaks, "Max Ammo", another line break and
  // "Max Fuel".
  EXPECT_EQ(std::string("\n\nMax Ammo\nMax Fuel"), std::string(game_text[70]).substr(0, 19));
  EXPECT_STREQ("Fleet", race_adjectives[2]);
  EXPECT_STREQ("Derezin", race_plurals[3]);
  EXPECT_STREQ("Space", terrain_names[0]);
  EXPECT_STREQ("Lake", terrain_names[16]);
  EXPECT_STREQ("Planet", map_kind_names[1]);
  EXPECT_STREQ("Cruiser", space_class_names[4]);
  EXPECT_STREQ("SPACE_DOCK", space_class_abbrevs[26]);
  EXPECT_STREQ("Unknown", space_class_names[47]);
  EXPECT_STREQ("Death Blossom", ground_class_names[13]);
  EXPECT_STREQ("Neutronium Bomb", ground_class_names[31]);
  EXPECT_STREQ("Unknown", ground_class_names[50]);
  EXPECT_STREQ("Silent Dagger", space_unit_names[42]);
  EXPECT_STREQ("Silent Dagger 6", space_unit_names[47]);
  EXPECT_STREQ("Merchant", space_unit_names[580]);
  EXPECT_STREQ("Unknown", space_unit_names[581]);
  EXPECT_STREQ("Unknown", space_unit_names[598]);
}

// The class tables are not parallel between variants: the space dock abbreviation is entry 26 in
// English but 17 here, so an index into them can't be carried across a switch.
TEST(GameText, GermanVariantSwitchesEveryTableTogether) {
  Variant v(1);
  EXPECT_EQ(1, game_text_variant());
  game_text_sizes s = game_text_size();
  EXPECT_EQ(592, s.game_text);
  EXPECT_EQ(39, s.space_class_names);
  EXPECT_EQ(572, s.space_unit_names);
  // Messages stay English except the listed entries.
  EXPECT_STREQ("Ship is destroyed!", game_text[0]);
  EXPECT_STREQ("%s and %s have been destroyed!", game_text[244]);
  EXPECT_STREQ("BugHunt", game_text[270]);
  EXPECT_STREQ("Delos Test", game_text[294]);
  EXPECT_STREQ("%sReplacements ... Must be adjacent to LZ or controlled city", game_text[527]);
  EXPECT_STREQ("(No Hot Keys)", game_text[591]);
  // The German table ends at entry 591, so indexing game_text directly with 592 would read past
  // it; the function returns an empty text instead.
  EXPECT_STREQ("", game_text_entry(592));  // only the first variant has entry 592
  EXPECT_STREQ("Flotte", race_adjectives[2]);
  EXPECT_STREQ("Flotte", race_plurals[2]);
  EXPECT_STREQ("Raum", terrain_names[0]);
  EXPECT_STREQ("Landungzone", terrain_names[15]);
  EXPECT_STREQ("Raum", map_kind_names[0]);
  EXPECT_STREQ("ZerstOrer", space_class_names[2]);
  EXPECT_STREQ("SPACE DOCK", space_class_abbrevs[17]);
  EXPECT_STREQ("JAger", ground_class_names[1]);
  EXPECT_STREQ("Tod BlUte", ground_class_names[14]);
  EXPECT_STREQ("Raum Drache", space_unit_names[504]);
}

TEST(GameText, VariantsDifferOnlyWhereListed) {
  select_game_text(0);
  // Copies of the pointers keep the English tables reachable after the globals move to German.
  const char* const* english = game_text;
  const char* const* english_units = space_unit_names;
  select_game_text(1);
  int differing = 0;
  // Each differing entry adds 1. Wrapping one side in std::string compares the characters; two
  // plain pointers would compare addresses.
  for (int i = 0; i < kGameTextCount1; ++i) differing += std::string(english[i]) != game_text[i];
  // Entries 270 to 294 account for 25, and the four single ones bring it to 29.
  EXPECT_EQ(29, differing);  // 244, 250, 270-294, 452, 527
  int unit_names = 0;
  // The loop stops at 572, the length of the shorter German table; the English one has 599
  // entries.
  for (int i = 0; i < 572; ++i) unit_names += std::string(english_units[i]) != space_unit_names[i];
  EXPECT_EQ(55, unit_names);
  select_game_text(0);
}

// An unknown number falls back to English instead of failing or keeping the previous variant.
TEST(GameText, AnyOtherLanguageIsEnglish) {
  Variant v(7);
  EXPECT_EQ(0, game_text_variant());
  EXPECT_EQ(593, game_text_size().game_text);
}
