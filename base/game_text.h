// Every message, label and help line of the game, by entry number, in two
// compiled-in variants (0 English, 1 German) with their name tables. Texts
// are bytes in the game's code page (base/codepage.h).
#pragma once

constexpr int kGameTextCount0 = 593;  // entries of variant 0
constexpr int kGameTextCount1 = 592;  // entries of variant 1 (no entry 592)

// Fixed labels, the same in both variants: the page line of the unit and
// planet inventories (page, pages).
constexpr const char* kPageLineFormat = "Page %d of %d";

// The chosen table and its side tables, switched together.
extern const char* const* game_text;
extern const char* const* terrain_names;        // 17, by terrain class
extern const char* const* map_kind_names;       // 2
extern const char* const* race_adjectives;      // 7, by race
extern const char* const* race_plurals;         // 7, by race
extern const char* const* space_class_names;    // by space class
extern const char* const* space_class_abbrevs;  // by space class
extern const char* const* ground_class_names;   // 51, by ground class / name index
extern const char* const* space_unit_names;     // by space type name index

// Entries in each table of the chosen variant.
struct game_text_sizes {
  int game_text;
  int terrain_names;
  int map_kind_names;
  int race_adjectives;
  int race_plurals;
  int space_class_names;
  int ground_class_names;
  int space_unit_names;
};

// An entry of the chosen table, or "" when the table has none.
const char* game_text_entry(int entry);
// A race's name ("Voziriv") and plural ("Vozirivs") in the chosen variant,
// or "" for any number but 0..6.
const char* race_name_text(int race);
const char* race_plural(int race);

// Chooses the variant: language 1 selects variant 1, anything else variant 0.
void select_game_text(int language);
// The variant chosen (0 or 1) and its table sizes.
int game_text_variant();
game_text_sizes game_text_size();
