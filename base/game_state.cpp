/*
 * Defines the single game_state block with a few loose switches, and maps its records to fixed
 * byte offsets for files. Each layout function builds its table on the first call and returns that
 * same object afterwards. The game-state layout delegates its nested war setup to
 * war_setup_layout, so a field moved there also moves inside saved games. Both defaults functions
 * clear their record before writing start values, which makes the order between them matter.
 */
#include "base/game_state.h"

#include <cstring>

int32_t next_state = MS_INTRO;
int32_t state_changed = 0;

game_state_record game_state;

int32_t first_round_purchase_rule = 0;
int32_t turn_order_count = 0;
int32_t right_drag_scrolling = 0;

const kv::Layout<war_setup_record>& war_setup_layout() {
  using W = war_setup_record;
  // The four arrays hold seven 16-bit values each, 14 bytes apiece, and fill bytes 0 to 55. Twelve
  // 32-bit fields follow from 56 and end exactly at 104, WAR_SETUP_SIZE.
  static const auto l = kv::Layout<W>(WAR_SETUP_SIZE)
                            .array(0, &W::race_present2, 2)
                            .array(14, &W::race_present, 2)
                            .array(28, &W::human, 2)
                            .array(42, &W::RP, 2)
                            .i32(56, &W::density)
                            .i32(60, &W::mapsize)
                            .i32(64, &W::starting_exp)
                            .i32(68, &W::space_tech)
                            .i32(72, &W::ground_tech)
                            .i32(76, &W::random_ai_players)
                            .i32(80, &W::diplomacy)
                            .i32(84, &W::expansion)
                            .i32(88, &W::genocide)
                            .i32(92, &W::reserved1)
                            .i32(96, &W::reserved2)
                            .i32(100, &W::ground_turns);
  return l;
}

void war_setup_defaults(war_setup_record& w) {
  w = war_setup_record{};
  // Choices run from 1 to 4, so the zero left by clearing would not be a valid one.
  for (auto& rp : w.RP) rp = 1;
  w.density = 1;
  w.mapsize = 1;
  w.starting_exp = 0;
  w.space_tech = 1;
  w.ground_tech = 1;
  w.random_ai_players = 0;
  w.diplomacy = 1;
  w.expansion = 0;
  w.genocide = 1;
  w.reserved1 = 10;
  w.reserved2 = 10;
  w.ground_turns = 10;
}

const kv::Layout<game_state_record>& game_state_layout() {
  using G = game_state_record;
  static const auto l =
      kv::Layout<G>(GAME_STATE_SIZE)
          .i32(0, &G::version)
          .i32(4, &G::game_over)
          .i32(8, &G::custom_war)
          .i32(12, &G::scenario_index)
          .i32(16, &G::language)
          .i32(20, &G::local_net_slot)
          .i32(24, &G::space_state)
          .i32(28, &G::space_player_kind)
          .i32(32, &G::player_state)
          .i32(36, &G::ground_state)
          .i32(40, &G::ground_player_kind)
          .i32(44, &G::ground_player_state)
          .i32(48, &G::ground_tech_base)
          .i32(52, &G::space_tech_base)
          .i32(56, &G::next_unit_id)
          .i32(60, &G::turn_limit)
          .i32(64, &G::ground_rounds)
          .i32(72, &G::ai_skill)
          .i32(76, &G::ai_rp_percent)
          .i32(84, &G::ai_trace)
          .i32(88, &G::current_planet)
          .custom(108, WAR_SETUP_SIZE,
                  [](const G& g, uint8_t* out) { war_setup_layout().write(g.war_setup, out); },
                  [](G& g, const uint8_t* in) { war_setup_layout().read(g.war_setup, in); })
          .bytes(212, &G::net_game_name)
          .bytes(276, &G::net_joined_game)
          .i32(316, &G::defensive_fire_hex)
          .i32(320, &G::sound_volume)
          .i32(324, &G::music_volume)
          .i32(328, &G::viewing_slot)
          .i32(340, &G::debug_level)
          .custom(376, 7 * 7 * 4,
                  [](const G& g, uint8_t* out) {
                    // Cells go row by row, viewer first, four bytes each: viewer 2 and race 3 give
                    // cell 17, which is byte 68 of this block and byte 444 of the record. The 196
                    // bytes end at 572, where the next field begins.
                    for (int v = 0; v < 7; ++v)
                      for (int o = 0; o < 7; ++o)
                        kv::put_le(out + 4 * (7 * v + o), static_cast<uint32_t>(g.races_met[v][o]), 4);
                  },
                  [](G& g, const uint8_t* in) {
                    // Must keep the writer's index formula, or a loaded game would mix up who has
                    // met whom.
                    for (int v = 0; v < 7; ++v)
                      for (int o = 0; o < 7; ++o)
                        g.races_met[v][o] = static_cast<int32_t>(kv::get_le(in + 4 * (7 * v + o), 4));
                  })
          .i32(572, &G::set_aside_race)
          .i32(576, &G::option_bits)
          .i32(580, &G::option_bits2);
  return l;
}

void set_game_defaults() {
  // This also zeroes war_setup and nulls the pointers, so war_setup_defaults has to run
  // afterwards; run earlier, its values would be lost.
  game_state = game_state_record{};
  game_state.version = SAVE_VERSION;
  game_state.custom_war = 0;
  game_state.scenario_index = 0;
  game_state.ai_skill = 2;
  game_state.sound_volume = 100;
  game_state.music_volume = 100;
  game_state.defensive_fire_hex = -1;
  game_state.ai_trace = 1;
  game_state.language = 0;
  game_state.ground_tech_base = 1;
  game_state.space_tech_base = 1;
  game_state.next_unit_id = 1;
  game_state.local_net_slot = -1;
  // Assigns the whole word, so options not named here start switched off.
  game_state.option_bits = OPT_HIDE_AI_MOVES | OPT_SUPPLY | OPT_WORLD_EMPTY | OPT_AUTOSAVE | OPT_SOUND | OPT_MUSIC;
  game_state.option_bits2 = 0;
  first_round_purchase_rule = 1;
  right_drag_scrolling = 0;
}
