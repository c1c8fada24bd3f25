// The save and load screens on a random war, in a data folder of their own,
// with synthetic input.
#include "screens/saveload_screen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "screens/battle_select.h"
#include "tests/support/child_process.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/save_walk.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/savegame.h"
#include "world/savegame_format.h"
#include "base/byte_io.h"
#include "world/map_screens.h"
#include "world/world_reset.h"

namespace {

// Drives the save and load screens with synthetic clicks and keys in a temporary data folder, then
// checks the slot arrays the screens hold, the current screen and the files on disk. A test first
// prepares its slots, by writing raw bytes or by saving through the screen, and then calls
// screen_show, clicks a slot and confirms with OK. Tests that save or keep a running game start a
// war beforehand. The origin field is set before the load screen opens: with 1 its Cancel leads to
// the battle selection, with 0 to the map.
constexpr int kOk = 32, kCancel = 33;
// Slots are three widgets apart, starting at widget 1: slot 3 is widget 10, and slot 9 is widget
// 28, still below OK at 32.
int slot_button(int k) { return 1 + 3 * k; }

// A slot header as the game writes it: count, magic, version, 16 bytes of
// description, time and race.
std::string header(uint32_t magic, uint32_t version, const char* description, uint32_t time, size_t length = 40) {
  // The buffer has at least 40 bytes so that the writes below fit even for a shorter header; the
  // resize at the end makes the cut. A length of 30 keeps only the first two bytes of the time.
  std::string b(length < 40 ? 40 : length, '\0');
  auto put = [&](size_t at, uint32_t v) {
    // Low byte first, whatever the host's own order: 0x0A870936 is stored as 36 09 87 0A.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(0, 1);
  put(4, magic);
  put(8, version);
  // A text of 16 characters fills bytes 12 to 27 and leaves no terminator; a shorter one is
  // followed by the buffer's zeros.
  std::memcpy(&b[12], description, std::min<size_t>(16, std::strlen(description)));
  put(28, time);
  put(32, 2);
  b.resize(length);
  return b;
}

class SaveLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::copy_shared_data(dir.path());
    kvtest::start_screens(dir.path());
    hide_mouse_cursor();
    std::filesystem::create_directories(dir.file("save"));
    save = static_cast<saveload_screen*>(save_screen);
    load = static_cast<saveload_screen*>(load_screen);
  }
  void TearDown() override {
    // A failed assertion can leave a test early with an entry still open or a war running, so both
    // are reset here for the next test.
    reset_text_entry();
    reset_world();
    kvtest::stop_screens();
  }
  void start_war() {
    kvtest::start_computer_war("warsmal1");
    current_map = &space_map;
  }
  // The pointer goes to the middle of the widget. The pump after the move lets the hover be
  // handled before the press, and the last one lets the click take effect before the caller checks
  // anything.
  void click(screen* s, int index) {
    const widget& w = s->form[index];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  void write_slot(int slot, const std::string& bytes) { dir.write("save/game" + std::to_string(slot) + ".sav", bytes); }
  // As a member, the folder outlives TearDown, so it still exists while the screens are stopped.
  kvtest::TempDir dir;
  kvtest::TestClock clock;
  // Both point at the global screens and own nothing.
  saveload_screen* save = nullptr;
  saveload_screen* load = nullptr;
};

// Slots 0 and 4 are good. Slots 1, 2 and 3 each get one thing wrong, the magic, the version or the
// length, and slots 5 and 9 have no file at all.
TEST_F(SaveLoad, SlotHeadersGiveDescriptionsAndDatesOrEmptyTexts) {
  const uint32_t t = 1700000000u;
  write_slot(0, header(0x0A870936u, 111901, "Sixteen chars!!!", t));  // no terminator
  write_slot(1, header(0x0A870937u, 111901, "other magic", t));
  write_slot(2, header(0x0A870936u, 111900, "old version", t));
  write_slot(3, header(0x0A870936u, 111901, "short", t, 30));
  write_slot(4, header(0x0A870936u, 111901, "Fleet", t));
  load->origin = 1;
  load->screen_show();
  EXPECT_EQ(load, current_screen);
  EXPECT_STREQ("Load Game", load->title);
  EXPECT_STREQ("Sixteen chars!!!", load->descriptions[0]);
  EXPECT_STREQ("Fleet", load->descriptions[4]);
  char date[32];
  const std::time_t when = t;
  // The expected text goes through localtime too, so the test holds in any time zone.
  std::strftime(date, sizeof date, "%m/%d %H:%M", std::localtime(&when));
  EXPECT_STREQ(date, load->dates[4]);
  for (int k : {1, 2, 3, 5, 9}) {
    EXPECT_EQ(1, load->unusable[k]) << k;
    EXPECT_STREQ("", load->descriptions[k]) << k;
    EXPECT_STREQ("", load->dates[k]) << k;
  }
  // An unusable slot cannot be chosen on the load screen; OK without a slot does nothing.
  click(load, slot_button(2));
  EXPECT_EQ(-1, load->selected);
  click(load, kOk);
  EXPECT_EQ(load, current_screen);
  click(load, kCancel);
  EXPECT_EQ(battle_select_screen, current_screen);
}

TEST_F(SaveLoad, AnEmptyNameSavesGameAndTheSlotNumber) {
  start_war();
  save->origin = 0;
  save->screen_show();
  EXPECT_STREQ("Save Game", save->title);
  click(save, slot_button(3));
  EXPECT_EQ(1, entry_open);
  EXPECT_EQ(3, save->naming);
  click(save, kOk);
  EXPECT_EQ(0, entry_open);
  EXPECT_STREQ("Game3", save->descriptions[3]);
  EXPECT_EQ(0, save->unusable[3]);
  EXPECT_EQ(map_screen, current_screen);
  EXPECT_EQ(MS_RUN_SCREEN, next_state);
}

TEST_F(SaveLoad, ATypedNameIsCutToTenPrintableCharacters) {
  start_war();
  write_slot(5, header(0x0A870936u, 111901, "Sixteen chars!!!", 1700000000u));
  save->screen_show();
  click(save, slot_button(5));
  EXPECT_STREQ("Sixteen ch", text_entry_text());  // the slot's text cut to the entry's room
  // Twelve presses for ten characters: the entry ends up empty, and the extra two must do no harm.
  for (int i = 0; i < 12; ++i) kvtest::key(SDLK_BACKSPACE);
  // The control character takes up no room: "Armada of " is exactly ten characters with it
  // dropped.
  kvtest::type_text("Armada\x01 of the long name");
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_STREQ("Armada of ", save->descriptions[5]);
}

TEST_F(SaveLoad, AnotherSlotWhileTypingClosesTheFirstEntryWithoutSaving) {
  start_war();
  save->screen_show();
  click(save, slot_button(1));
  kvtest::type_text("First");
  kvtest::pump();
  click(save, slot_button(2));
  EXPECT_EQ(2, save->naming);
  EXPECT_EQ(1, entry_open);
  EXPECT_FALSE(std::filesystem::exists(dir.file("save/game1.sav")));
  kvtest::type_text("Second");
  click(save, kOk);
  EXPECT_STREQ("Second", save->descriptions[2]);
  EXPECT_STREQ("", save->descriptions[1]);
}

TEST_F(SaveLoad, ASaveThatCannotBeWrittenKeepsTheOldSlotAndPlayGoesOn) {
  start_war();
  write_slot(6, header(0x0A870936u, 111901, "Old", 1700000000u));
  // Without write permission on the folder no new file can be created in it.
  ASSERT_EQ(0, chmod(dir.file("save").c_str(), 0500));
  save->screen_show();
  click(save, slot_button(6));
  kvtest::type_text("New");
  click(save, kOk);
  // Permission comes back before the checks, so the folder can be written to and cleaned up again.
  chmod(dir.file("save").c_str(), 0700);
  // Root ignores permission bits and the save would succeed, so the old name is expected only for
  // other users.
  if (geteuid() != 0) {
    EXPECT_STREQ("Old", save->descriptions[6]);
  }
  EXPECT_EQ(map_screen, current_screen);
}

TEST_F(SaveLoad, ARefusedLoadKeepsTheRunningGameAndCancelGoesBackToIt) {
  start_war();
  const int players_before = num_players;
  const int rp_before = players[0].rp;
  // A good header followed by zeros: the slot can be chosen, and the refusal comes only when OK
  // loads the body.
  write_slot(7, header(0x0A870936u, 111901, "Damaged", 1700000000u, 4000));
  load->origin = 0;
  load->screen_show();
  click(load, slot_button(7));
  EXPECT_EQ(7, load->selected);
  click(load, kOk);
  kvtest::pump();
  EXPECT_EQ(one_button_box, current_screen);
  EXPECT_STREQ("The save file is not compatible with this version.", one_button_box->text);
  EXPECT_EQ(players_before, num_players);
  EXPECT_EQ(rp_before, players[0].rp);
  EXPECT_EQ(0u, game_state.option_bits & OPT_WORLD_EMPTY);
  kvtest::key(SDLK_RETURN);
  kvtest::pump();
  EXPECT_EQ(load, current_screen);
  click(load, kCancel);
  EXPECT_EQ(map_screen, current_screen);
}

// Files whose values play would trip over later are refused when they are
// loaded, with the message, and the running game goes on as it was.
TEST_F(SaveLoad, DamagedSavesAreRefusedWithTheMessageKeepingTheRunningGame) {
  start_war();
  // A ship of the first player on an empty hex of the space map.
  int type = 0;
  // The bound comes first in the condition, so a search without a match stops at num_unit_types
  // and fails the assertion below.
  while (type < num_unit_types && (unit_types[type].race != players[0].race || unit_types[type].ground ||
                                   unit_types[type].installation))
    ++type;
  ASSERT_LT(type, num_unit_types);
  int hex = 0;
  while (hex <= space_map.last_hex &&
         (space_map.hexes[static_cast<size_t>(hex)].ground != nullptr || (space_map.hexes[static_cast<size_t>(hex)].flags & (HEX_PLANET | HEX_ASTEROID | HEX_BLACK_HOLE)) != 0))
    ++hex;
  ASSERT_LE(hex, space_map.last_hex);
  // The save needs at least one unit record for the unit cases to damage.
  ASSERT_NE(nullptr, new_unit(&space_map, hex, type));
  const std::vector<uint8_t> good = save_game_bytes("good");
  const kvtest::SaveOffsets o = kvtest::walk_save(good);
  // The walk has to end exactly at the last byte; otherwise the offsets could point into other
  // fields and the cases would damage the wrong values.
  ASSERT_EQ(good.size(), o.end);
  ASSERT_GT(o.num_units, 0);
  const size_t unit0 = o.first_unit + 4;  // the first unit record
  const size_t player0 = o.players + 4;   // the first player record
  auto set = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { kv::put_le(b.data() + at, v, 4); };
  // The first index outside the space map; one less is the last hex, which the end of the test
  // expects to load.
  const uint32_t beyond_space = static_cast<uint32_t>(space_map.last_hex + 1);
  std::ifstream seed(std::string(KV_SOURCE_DIR) + "/tests/fuzz/seeds/fuzz_save_game/save_game_step_sum_overflow.sav",
                     std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<uint8_t> step_sum((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(step_sum.empty());
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  // Values are written as unsigned but stand for signed ones: 0xFFFFFFFE is -2, just below the
  // permitted -1. Two steps of 0x7FFFFFF0 sum to 4294967264, past the largest int of 2147483647.
  // Offset 148 + 12 is the fourth 4-byte value counted from 148.
  const std::vector<Case> cases = {
      {"lost and damaged steps summing past 2^31", [&](auto& b) { b = step_sum; }},
      {"lost and damaged steps near 2^31",
       [&](auto& b) {
         set(b, unit0 + 48, 0x7FFFFFF0u);
         set(b, unit0 + 52, 0x7FFFFFF0u);
       }},
      {"a destination beyond the unit's map", [&](auto& b) { set(b, unit0 + 148, 0x00100000u); }},
      {"a destination below -1", [&](auto& b) { set(b, unit0 + 148 + 12, 0xFFFFFFFEu); }},
      {"a waypoint beyond the unit's map", [&](auto& b) { set(b, unit0 + 116 + 4, 0x7FFFFFFFu); }},
      {"an invasion target beyond the space map", [&](auto& b) { set(b, player0 + 36, beyond_space); }},
      {"an invasion target below -1", [&](auto& b) { set(b, player0 + 36, 0x80000000u); }},
      {"a file longer than any saved game", [](auto& b) { b.resize(savefmt::kMaxSaveBytes + 1, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages a fresh copy, so no earlier damage can cause its refusal.
    std::vector<uint8_t> b = good;
    c.damage(b);
    write_slot(7, std::string(b.begin(), b.end()));
    load->origin = 0;
    load->screen_show();
    click(load, slot_button(7));
    // The running game saved before and after, the clock's save time left out.
    auto running = [&set] {
      // Saving to memory compares the whole game at once; bytes 28 to 31 hold the time and are
      // zeroed because it may differ between the two saves.
      std::vector<uint8_t> b = save_game_bytes("good");
      set(b, 28, 0);
      return b;
    };
    const std::vector<uint8_t> before = running();
    click(load, kOk);
    kvtest::pump();
    EXPECT_EQ(one_button_box, current_screen);
    EXPECT_STREQ("The save file is not compatible with this version.", one_button_box->text);
    EXPECT_TRUE(before == running());
    EXPECT_EQ(0u, game_state.option_bits & OPT_WORLD_EMPTY);
    kvtest::key(SDLK_RETURN);
    kvtest::pump();
    // Back to the map, so that the next case starts from the same place.
    click(load, kCancel);
    EXPECT_EQ(map_screen, current_screen);
  }
  // The same values within their maps load.
  std::vector<uint8_t> sound = good;
  set(sound, unit0 + 148, 0xFFFFFFFFu);
  set(sound, player0 + 36, beyond_space - 1);
  // With -1 as destination and the last hex as target, the load succeeds, so the refusals above
  // come from the values and not from editing the file.
  EXPECT_EQ(0, load_game_bytes(sound));
}

TEST_F(SaveLoad, ASavedSlotLoadsFromTheBattleSelection) {
  start_war();
  save->screen_show();
  click(save, slot_button(3));
  kvtest::type_text("Third");
  click(save, kOk);
  load->origin = 1;
  load->screen_show();
  EXPECT_STREQ("Third", load->descriptions[3]);
  click(load, slot_button(3));
  click(load, kOk);
  EXPECT_EQ(MS_RUN_SCREEN, next_state);
  EXPECT_EQ(map_screen, current_screen);
}

}  // namespace
