// The save and load screens on a random war, in a data folder of their own,
// with synthetic input.
#include "screens/saveload_screen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "screens/battle_select.h"
#include "tests/support/child_process.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/screen_fixture.h"
#include "ui/cursor.h"
#include "ui/event_pump.h"
#include "ui/message_box.h"
#include "ui/screen_objects.h"
#include "ui/text_entry.h"
#include "world/map.h"
#include "world/savegame.h"
#include "world/map_screens.h"
#include "world/world_reset.h"

namespace {

constexpr int kOk = 32, kCancel = 33;
int slot_button(int k) { return 1 + 3 * k; }

// A slot header as the game writes it: count, magic, version, 16 bytes of
// description, time and race.
std::string header(uint32_t magic, uint32_t version, const char* description, uint32_t time, size_t length = 40) {
  std::string b(length < 40 ? 40 : length, '\0');
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  put(0, 1);
  put(4, magic);
  put(8, version);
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
    reset_text_entry();
    reset_world();
    kvtest::stop_screens();
  }
  void start_war() {
    kvtest::start_computer_war("warsmal1");
    current_map = &space_map;
  }
  void click(screen* s, int index) {
    const widget& w = s->form[index];
    kvtest::mouse_move(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
    kvtest::click(w.x + w.w / 2, w.y + w.h / 2);
    kvtest::pump();
  }
  void write_slot(int slot, const std::string& bytes) { dir.write("save/game" + std::to_string(slot) + ".sav", bytes); }
  kvtest::TempDir dir;
  kvtest::TestClock clock;
  saveload_screen* save = nullptr;
  saveload_screen* load = nullptr;
};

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
  for (int i = 0; i < 12; ++i) kvtest::key(SDLK_BACKSPACE);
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
  ASSERT_EQ(0, chmod(dir.file("save").c_str(), 0500));
  save->screen_show();
  click(save, slot_button(6));
  kvtest::type_text("New");
  click(save, kOk);
  chmod(dir.file("save").c_str(), 0700);
  if (geteuid() != 0) {
    EXPECT_STREQ("Old", save->descriptions[6]);
  }
  EXPECT_EQ(map_screen, current_screen);
}

TEST_F(SaveLoad, ARefusedLoadKeepsTheRunningGameAndCancelGoesBackToIt) {
  start_war();
  const int players_before = num_players;
  const int rp_before = players[0].rp;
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
