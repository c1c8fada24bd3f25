/*
 * Checks the starting values of the game state and war setup, then the byte layout used to store
 * them. Records are filled with other values first, so a field the defaults skip would show. The
 * layout test reads single fields from the written bytes at fixed offsets, then reads the whole
 * image back and writes it again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/game_state.h"

namespace {

TEST(GameState, DefaultsAfterSetGameDefaults) {
  // These values differ from the defaults, so the zeros expected below must have been written by
  // the call.
  game_state.ground_rounds = 77;
  game_state.races_met[3][4] = 1;
  game_state.option_bits2 = 0xFFFF;
  set_game_defaults();
  EXPECT_EQ(111901, game_state.version);
  EXPECT_EQ(0, game_state.custom_war);
  EXPECT_EQ(0, game_state.scenario_index);
  EXPECT_EQ(2, game_state.ai_skill);
  EXPECT_EQ(100, game_state.sound_volume);
  EXPECT_EQ(100, game_state.music_volume);
  EXPECT_EQ(-1, game_state.defensive_fire_hex);
  EXPECT_EQ(1, game_state.ai_trace);
  EXPECT_EQ(0, game_state.language);
  EXPECT_EQ(1, game_state.ground_tech_base);
  EXPECT_EQ(1, game_state.space_tech_base);
  EXPECT_EQ(1, game_state.next_unit_id);
  EXPECT_EQ(-1, game_state.local_net_slot);
  EXPECT_EQ(0, game_state.ground_rounds);
  EXPECT_EQ(0, game_state.races_met[3][4]);
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(1, first_round_purchase_rule);
  EXPECT_EQ(0, right_drag_scrolling);
  // Exactly bits 1, 4, 21, 22, 24 and 25.
  EXPECT_EQ((1u << 1) | (1u << 4) | (1u << 21) | (1u << 22) | (1u << 24) | (1u << 25), game_state.option_bits);
  EXPECT_EQ(0u, game_state.option_bits2);
}

TEST(GameState, WarSetupStartValues) {
  war_setup_record w;
  w.mapsize = 9;
  w.human[2] = 1;
  war_setup_defaults(w);
  for (int r = 0; r < 7; ++r) {
    EXPECT_EQ(1, w.RP[r]);
    EXPECT_EQ(0, w.race_present[r]);
    EXPECT_EQ(0, w.race_present2[r]);
    EXPECT_EQ(0, w.human[r]);
  }
  EXPECT_EQ(1, w.density);
  EXPECT_EQ(1, w.mapsize);
  EXPECT_EQ(0, w.starting_exp);
  EXPECT_EQ(1, w.space_tech);
  EXPECT_EQ(1, w.ground_tech);
  EXPECT_EQ(0, w.random_ai_players);
  EXPECT_EQ(1, w.diplomacy);
  EXPECT_EQ(0, w.expansion);
  EXPECT_EQ(1, w.genocide);
  EXPECT_EQ(10, w.reserved1);
  EXPECT_EQ(10, w.reserved2);
  EXPECT_EQ(10, w.ground_turns);
}

// The sizes are those of the stored layouts, so adding or resizing a stored field shows up here.
TEST(GameState, LayoutsCoverTheirRecords) {
  EXPECT_EQ(584u, game_state_layout().size());
  EXPECT_EQ(104u, war_setup_layout().size());
  EXPECT_TRUE(game_state_layout().consistent());
  EXPECT_TRUE(war_setup_layout().consistent());
}

TEST(GameState, FileLayoutPlacesFieldsAtTheirOffsets) {
  set_game_defaults();
  war_setup_defaults(game_state.war_setup);
  game_state.war_setup.mapsize = 4;
  game_state.war_setup.RP[6] = 3;
  game_state.races_met[1][2] = 1;
  game_state.set_aside_race = -1;
  std::vector<uint8_t> b = game_state_layout().write(game_state);
  // Reads four bytes, lowest first; the cast turns 0xFFFFFFFF back into -1.
  auto word = [&](size_t o) { return static_cast<int32_t>(kv::get_le(&b[o], 4)); };
  EXPECT_EQ(111901, word(0));
  EXPECT_EQ(-1, word(20));
  EXPECT_EQ(2, word(72));
  EXPECT_EQ(1, word(84));
  EXPECT_EQ(4, word(108 + 60));
  // The war setup begins at 108 and RP lies 42 bytes into it with two bytes per entry, so RP[6] is
  // at 108 + 42 + 12 = 162.
  EXPECT_EQ(3, static_cast<int>(kv::get_le(&b[108 + 42 + 12], 2)));
  EXPECT_EQ(-1, word(316));
  EXPECT_EQ(100, word(320));
  // races_met is stored row by row, seven 4-byte entries to a row, so [1][2] is entry 9, at 376 +
  // 36 = 412.
  EXPECT_EQ(1, word(376 + 4 * (7 * 1 + 2)));
  EXPECT_EQ(-1, word(572));
  EXPECT_EQ(static_cast<int32_t>(game_state.option_bits), word(576));
  // The null pointer is stored as 0.
  EXPECT_EQ(0, word(GS_OFF_SELECTED_UNIT));

  game_state_record back;
  game_state_layout().read(back, b.data());
  // Comparing the two images instead of the records covers all stored bytes at once: a field
  // written but not read back would differ.
  EXPECT_EQ(b, game_state_layout().write(back));
}

}  // namespace
