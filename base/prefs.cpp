/*
 * Carries preferences between their file and game_state, with prefs_record as the step in between.
 * Reading decodes the bytes through prefs_layout, then prefs_to_game_state limits each value and
 * applies only what the file was long enough to hold. Writing takes the reverse path without any
 * limiting. The switch table drives both directions, so its order is part of the file format.
 */
#include "base/prefs.h"

#include <algorithm>
#include <vector>

#include "base/streams.h"

namespace {
bool g_prefs_read = false;

struct switch_bit {
  uint32_t game_state_record::*word;
  uint32_t mask;
};
// In file order.
const switch_bit kSwitches[8] = {
    {&game_state_record::option_bits, OPT_HIDE_AI_MOVES}, {&game_state_record::option_bits, OPT_SUPPLY},
    {&game_state_record::option_bits, OPT_TECH_BADGES},   {&game_state_record::option_bits2, OPT2_FAST_MODE},
    {&game_state_record::option_bits, OPT_SOUND},         {&game_state_record::option_bits, OPT_MUSIC},
    {&game_state_record::option_bits2, OPT2_PREF_FLAG},   {&game_state_record::option_bits2, OPT2_RP_ONLY},
};

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }

// Unlike clamp, an outside value is replaced by the fallback, not moved to the nearest limit: 60
// ground turns become 15 here, while clamp turns 60 ground rounds into 50.
int32_t in_range_or(int32_t v, int32_t lo, int32_t hi, int32_t fallback) {
  return v >= lo && v <= hi ? v : fallback;
}

// A war setup from outside: the war setup screen's own rules, except that a
// starting-RP choice of 0 becomes 1 as at start-up.
void sanitize_war_setup(war_setup_record& w) {
  // Flags are unsigned, so anything above 1 becomes 1. RP choices move to the nearest limit: 0
  // gives 1 and 9 gives 4.
  for (int r = 0; r < 7; ++r) {
    w.race_present2[r] = std::min<uint16_t>(w.race_present2[r], 1);
    w.race_present[r] = std::min<uint16_t>(w.race_present[r], 1);
    w.human[r] = std::min<uint16_t>(w.human[r], 1);
    if (w.RP[r] < 1) w.RP[r] = 1;
    if (w.RP[r] > 4) w.RP[r] = 4;
  }
  w.density = in_range_or(w.density, 1, 5, 1);
  w.mapsize = in_range_or(w.mapsize, 1, 5, 1);
  // Fallbacks are not always the start-up values: a bad starting_exp becomes 1, though
  // war_setup_defaults writes 0.
  w.starting_exp = in_range_or(w.starting_exp, 0, 4, 1);
  w.space_tech = in_range_or(w.space_tech, 1, 6, 1);
  w.ground_tech = in_range_or(w.ground_tech, 1, 4, 1);
  w.random_ai_players = in_range_or(w.random_ai_players, 0, 6, 0);
  w.diplomacy = in_range_or(w.diplomacy, 0, 1, 1);
  w.expansion = in_range_or(w.expansion, 0, 1, 1);
  w.genocide = in_range_or(w.genocide, 0, 1, 1);
  w.reserved1 = in_range_or(w.reserved1, 1, 25, 10);
  w.reserved2 = in_range_or(w.reserved2, 1, 25, 10);
  w.ground_turns = in_range_or(w.ground_turns, 5, 50, 15);
}
}  // namespace

const kv::Layout<prefs_record>& prefs_layout() {
  using P = prefs_record;
  // The switches take four bytes each from 20, so eight of them reach up to 52, where the war
  // setup starts.
  static const auto l = kv::Layout<P>(PREFS_SIZE)
                            .i32(0, &P::language)
                            .i32(4, &P::ground_rounds)
                            .i32(8, &P::ai_skill)
                            .i32(12, &P::sound_volume)
                            .i32(16, &P::music_volume)
                            .array(20, &P::switches, 4)
                            .custom(52, WAR_SETUP_SIZE,
                                    [](const P& p, uint8_t* out) { war_setup_layout().write(p.war_setup, out); },
                                    [](P& p, const uint8_t* in) { war_setup_layout().read(p.war_setup, in); });
  return l;
}

prefs_record prefs_from_game_state() {
  prefs_record p;
  p.language = game_state.language;
  p.ground_rounds = game_state.ground_rounds;
  p.ai_skill = game_state.ai_skill;
  p.sound_volume = game_state.sound_volume;
  p.music_volume = game_state.music_volume;
  // Each switch is stored as 0 or 1, whatever the position of its bit in the option word.
  for (int i = 0; i < 8; ++i) p.switches[i] = (game_state.*kSwitches[i].word & kSwitches[i].mask) ? 1 : 0;
  p.war_setup = game_state.war_setup;
  return p;
}

void prefs_to_game_state(const prefs_record& p, size_t bytes_present) {
  // A field counts only when all its bytes were read. With 18 bytes, sound_volume (12 to 15) is
  // applied but music_volume (16 to 19) keeps its current value.
  auto present = [&](size_t offset, size_t size) { return offset + size <= bytes_present; };
  if (present(0, 4)) game_state.language = in_range_or(p.language, 0, 1, 0);
  if (present(4, 4)) game_state.ground_rounds = clamp(p.ground_rounds, 0, 50);
  if (present(8, 4)) game_state.ai_skill = clamp(p.ai_skill, 0, 4);
  if (present(12, 4)) game_state.sound_volume = clamp(p.sound_volume, 0, 100);
  if (present(16, 4)) game_state.music_volume = clamp(p.music_volume, 0, 100);
  for (int i = 0; i < 8; ++i) {
    if (!present(20 + 4 * static_cast<size_t>(i), 4)) break;
    uint32_t& word = game_state.*kSwitches[i].word;
    // Only this switch's bit changes, which preserves the run-time flags sharing the word. Just
    // the lowest bit of the stored value counts, so 2 means off.
    word &= ~kSwitches[i].mask;
    if (p.switches[i] & 1) word |= kSwitches[i].mask;
  }
  // The war setup is taken whole or not at all; it needs 156 bytes in the file.
  if (present(52, WAR_SETUP_SIZE)) {
    game_state.war_setup = p.war_setup;
    sanitize_war_setup(game_state.war_setup);
  }
}

void read_prefs() {
  // Set before the file is opened, so prefs_were_read reports an attempt, even when there was no
  // file to read.
  g_prefs_read = true;
  file_stream* s = stream_open(kPrefsFile, "rb");
  if (!s) return;
  // The zero filling gives the layout a full-size buffer for a short file. Those zeros do reach p,
  // and the byte count n is what keeps them out of game_state.
  std::vector<uint8_t> bytes(PREFS_SIZE, 0);
  size_t n = s->read(bytes.data(), 1, PREFS_SIZE);
  s->close();
  prefs_record p = prefs_from_game_state();
  prefs_layout().read(p, bytes.data());
  prefs_to_game_state(p, n);
}

void write_prefs() {
  file_stream* s = stream_open(kPrefsFile, "wb");
  if (!s) return;
  std::vector<uint8_t> bytes = prefs_layout().write(prefs_from_game_state());
  s->write(bytes.data(), 1, bytes.size());
  s->close();
}

bool prefs_were_read() { return g_prefs_read; }
void reset_prefs_state() { g_prefs_read = false; }
