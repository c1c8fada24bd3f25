// Saved games on a random war built from the builder's data: the header
// and slots, save-load-save identity, every refusal keeping the running
// game, and a save that cannot be written keeping the old file.
#include "tests/support/seams/screen_seams.h"
#include "ui/event_pump.h"
#include "ui/map_screen_services.h"
#include "ui/message_line.h"
#include "ui/screen.h"
#include "ui/screen_objects.h"
#include "world/savegame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "ai/ai_census.h"
#include "ai/ground/ai_ground_work.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/space/ai_space_units.h"
#include "ai/space/ai_transports.h"
#include "ai/space/ai_turns.h"
#include "base/game_state.h"
#include "app/main_loop.h"
#include "base/random.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "rules/deployment.h"
#include "rules/relations.h"
#include "rules/turn_control.h"
#include "rules/turn_sequence.h"
#include "rules/unit_commands.h"
#include "tests/support/built_data.h"
#include "tests/support/computer_war.h"
#include "tests/support/fatal.h"
#include "tests/support/headless_play.h"
#include "tests/support/hidden_ship.h"
#include "tests/support/hot_seat_battle.h"
#include "tests/support/ready_unit.h"
#include "tests/support/save_walk.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/war_purchases.h"
#include "world/tactical_map.h"
#include "world/cargo.h"
#include "world/census.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/record_ids.h"
#include "world/savegame_format.h"
#include "world/space_map_file.h"
#include "world/unit.h"
#include "world/unit_types.h"
#include "world/views.h"
#include "world/world_reset.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t word(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint32_t>(kv::get_le(b.data() + at, 4)); }
void set_word(std::vector<uint8_t>& b, size_t at, uint32_t v) { kv::put_le(b.data() + at, v, 4); }

// Where the blocks of a save file lie (the test's own walk over the format).
using Offsets = kvtest::SaveOffsets;
Offsets walk(const std::vector<uint8_t>& b) { return kvtest::walk_save(b); }

class SaveGames : public ::testing::Test {
 protected:
  void SetUp() override {
    kvtest::fatal_code_of([] { free_loaded_maps(); });
    // A game folder of its own: the built data seen through links, no "save";
    // the data, fonts, headless display and every screen, as start-up leaves them.
    for (const auto& e : fs::directory_iterator(kvtest::shared_data_dir()))
      if (e.path().filename() != "save") fs::create_symlink(e.path(), fs::path(dir_.path()) / e.path().filename());
    kvtest::start_screens(dir_.path());
    build_type_census();
    register_computer_players();
    reset_auto_save_counter();
    platform::set_calendar_source([] { return int64_t{1800000000}; });
    game_state.ai_rp_percent = 100;
    random_seed(77);
  }
  void TearDown() override {
    savefmt::g_write_hook = nullptr;
    platform::set_calendar_source({});
    kvtest::stop_played_war();
  }
  void start_war(const char* folder = "warsmal1") {
    ASSERT_EQ(0, kvtest::fatal_code_of([folder] { kvtest::start_computer_war(folder); }));
  }
  // Units for every player: the computers of this war buy none by themselves.
  void buy_units() {
    int bought = 0;
    ASSERT_EQ(0, kvtest::fatal_code_of([&bought] { bought = kvtest::buy_units_everywhere(3); }));
    ASSERT_GT(bought, 10);
  }
  // Where the game saves by itself: a player's space turn is over and not
  // yet ended, so the space view shows what the viewing player sees. (Between
  // two turns every unit is hidden until the next player's sight is drawn; a
  // load draws the viewer's sight at once.)
  static bool saving_point() {
    return game_state.space_state == TC_SPACE_PLAYERS && game_state.player_state == TC_SPACE_PLAYER_DONE;
  }
  // Plays the war through the main loop until the game turn begins, or with
  // at_saving_point until the first player's space turn of it is over.
  void play_until_turn(int turn, bool at_saving_point = false) {
    kvtest::begin_headless_play();
    ASSERT_EQ(0, kvtest::fatal_code_of([turn, at_saving_point] {
      for (int passes = 0; next_state == MS_PLAY && passes < 100000; ++passes) {
        if (space_map.round_counter == turn &&
            (at_saving_point ? saving_point() : game_state.space_state == TC_SPACE_INIT))
          return;
        main_loop_step(&next_state);
      }
    }));
    ASSERT_EQ(turn, space_map.round_counter);
  }
  fs::path slot(int n) const { return fs::path(dir_.path()) / "save" / save_slot_name(n); }

  // Saving, loading and saving again gives the same file.
  void expect_identity(const char* when) {
    std::vector<uint8_t> first, second;
    auto first_difference = [&first, &second] {
      size_t k = 0;
      while (k < first.size() && k < second.size() && first[k] == second[k]) ++k;
      return k;
    };
    int loaded = -2;
    ASSERT_EQ(0, kvtest::fatal_code_of([&] {
      first = save_game_bytes("check");
      loaded = load_game_bytes(first);
      second = save_game_bytes("check");
    })) << when;
    ASSERT_EQ(0, loaded) << when;
    ASSERT_EQ(first.size(), second.size()) << when;
    EXPECT_TRUE(first == second) << when << ": first difference at " << first_difference() << " of "
                                 << first.size() << "\n" << kvtest::describe_save_differences(first, second);
    set_shown_view(space_map.view);
  }

  kvtest::TempDir dir_;
};

TEST_F(SaveGames, AutomaticSavesTakeSlotsSevenAndEightInTurn) {
  start_war();
  ASSERT_FALSE(fs::exists(fs::path(dir_.path()) / "save"));
  auto_save();
  const std::vector<uint8_t> b = file_bytes(slot(7));
  ASSERT_GE(b.size(), 40u);
  EXPECT_EQ((std::vector<uint8_t>{0x36, 0x09, 0x87, 0x0A}), std::vector<uint8_t>(b.begin() + 4, b.begin() + 8));
  EXPECT_EQ((std::vector<uint8_t>{0x1D, 0xB5, 0x01, 0x00}), std::vector<uint8_t>(b.begin() + 8, b.begin() + 12));
  std::string description(b.begin() + 12, b.begin() + 28);
  EXPECT_EQ(std::string("auto0") + std::string(11, '\0'), description);
  EXPECT_EQ(1800000000u, word(b, 28));
  auto_save();
  const std::vector<uint8_t> b8 = file_bytes(slot(8));
  ASSERT_GE(b8.size(), 40u);
  EXPECT_EQ("auto1", std::string(reinterpret_cast<const char*>(b8.data() + 12)));
  auto_save();
  EXPECT_EQ("auto2", read_save_slot_header(7).description);
  EXPECT_EQ(3, auto_save_count());
  // The screen's header of a slot.
  const save_slot_header h = read_save_slot_header(8);
  EXPECT_TRUE(h.valid);
  EXPECT_EQ(1800000000, h.save_time);
  EXPECT_FALSE(read_save_slot_header(3).valid);
}

TEST_F(SaveGames, QuickSaveDescriptionsAndTheCensusAtTheEnd) {
  start_war();
  quick_save();
  EXPECT_EQ("FAST SAVE", read_save_slot_header(9).description);
  ASSERT_EQ(0, save_game("game2.sav", "A twenty char label"));
  EXPECT_EQ("A twenty char l", read_save_slot_header(2).description);
  unit_census[CENSUS_SPACE_LOST][3][4] = 12;
  unit_census[CENSUS_GROUND_RP_LOST][6][0] = 900;
  const std::vector<uint8_t> b = save_game_bytes("census");
  std::vector<uint8_t> census;
  save_census(census);
  ASSERT_EQ(4900u, census.size());
  EXPECT_TRUE(std::equal(census.begin(), census.end(), b.end() - 4900));
  // Loading brings that game's losses back.
  clear_census_tallies();
  ASSERT_EQ(0, load_game_bytes(b));
  EXPECT_EQ(12, unit_census[CENSUS_SPACE_LOST][3][4]);
  EXPECT_EQ(900, unit_census[CENSUS_GROUND_RP_LOST][6][0]);
}

// A predefined battle of two races: the races without a player have slot -1.
TEST_F(SaveGames, ABattleOfTwoRacesLoadsAndSavesAgainAlike) {
  ASSERT_EQ(0, kvtest::fatal_code_of([] {
    kvtest::start_hot_seat_battle();
    build_race_slots();
  }));
  ASSERT_EQ(-1, *std::min_element(std::begin(race_slot), std::end(race_slot)));
  // Before its first turn the battle's view has no sight drawn yet, which a
  // load draws; from then on saving and loading change nothing.
  std::vector<uint8_t> first, second, third;
  int loaded = -2, reloaded = -2;
  ASSERT_EQ(0, kvtest::fatal_code_of([&] {
    first = save_game_bytes("battle");
    loaded = load_game_bytes(first);
    second = save_game_bytes("battle");
    reloaded = load_game_bytes(second);
    third = save_game_bytes("battle");
  }));
  EXPECT_EQ(0, loaded);
  EXPECT_EQ(0, reloaded);
  EXPECT_TRUE(second == third);
  EXPECT_EQ(-1, *std::min_element(std::begin(race_slot), std::end(race_slot)));
}

// A load from the battle selection (no game shown) or over a running game
// (its views freed) shows the loaded map: the selection's panels and the
// sight follow the shown view.
TEST_F(SaveGames, TheLoadedMapIsTheShownOne) {
  std::vector<uint8_t> saved;
  ASSERT_EQ(0, kvtest::fatal_code_of([&saved] {
    kvtest::start_hot_seat_battle();
    saved = save_game_bytes("shown");
  }));
  for (const bool running : {false, true}) {
    if (!running) {
      reset_world();
      EXPECT_EQ(nullptr, shown_view());
    }
    int loaded = -2;
    ASSERT_EQ(0, kvtest::fatal_code_of([&saved, &loaded] { loaded = load_game_bytes(saved); }));
    ASSERT_EQ(0, loaded);
    ASSERT_NE(nullptr, space_map.view);
    EXPECT_EQ(space_map.view, current_view) << running;
    EXPECT_EQ(space_map.view, shown_view()) << running;
  }
}

TEST_F(SaveGames, NoWorldNoSave) {
  start_war();
  ASSERT_EQ(0, save_game("game1.sav", "kept"));
  const std::vector<uint8_t> before = file_bytes(slot(1));
  reset_world();
  EXPECT_EQ(0, save_game("game1.sav", "empty"));
  EXPECT_TRUE(before == file_bytes(slot(1)));
}

TEST_F(SaveGames, SaveLoadSaveGivesTheSameFileAndLinks) {
  start_war();
  expect_identity("fresh war");
  buy_units();
  expect_identity("units bought");
  play_until_turn(2, true);
  expect_identity("game turn 2");
  // Loading the slot file gives the same world as well.
  ASSERT_EQ(0, save_game("game4.sav", "check"));
  // The fuzz target of saved games is seeded with this file.
  if (const char* seeds = std::getenv("KV_SAVE_SEED_DIR")) fs::copy_file(slot(4), fs::path(seeds) / "late_war.sav", fs::copy_options::overwrite_existing);
  ASSERT_EQ(0, load_game("game4.sav"));
  EXPECT_TRUE(save_game_bytes("check") == file_bytes(slot(4)));
  // Every unit found again, in its lists and hex.
  int units = 0;
  for (int s = 0; s < num_players; ++s)
    for (const unit* u = players[s].units; u; u = u->next_of_owner) {
      ++units;
      ASSERT_TRUE(u->live());
      if (u->carrier) {
        EXPECT_EQ(nullptr, u->next_on_map);
        continue;
      }
      ASSERT_NE(nullptr, u->map);
      EXPECT_EQ(u->map->view, u->view);
      const HexState& h = u->map->hexes[static_cast<size_t>(u->hex)];
      EXPECT_TRUE(h.ground == u || h.air == u);
    }
  EXPECT_GT(units, 0);
  EXPECT_EQ(-1, load_game("game5.sav"));  // a missing file
  EXPECT_EQ(-1, load_game("..\\game4.sav"));
}

// A unit that retreats onto a city of another race stands on it without
// taking it (only a move into a city takes it): saving and loading leave the
// city its owner's, in its owner's list.
TEST_F(SaveGames, ACityUnderAUnitThatRetreatedOntoItKeepsItsOwnerThroughALoad) {
  start_war();
  buy_units();
  map_record* planet = nullptr;
  city* taken = nullptr;
  for (int i = 0; i < num_planet_maps && taken == nullptr; ++i)
    for (city* c = planet_maps[i].cities; c != nullptr && taken == nullptr; c = c->next_on_map)
      if (planet_maps[i].hexes[static_cast<size_t>(c->hex)].ground == nullptr) {
        planet = &planet_maps[i];
        taken = c;
      }
  ASSERT_NE(nullptr, taken);
  const int owner = taken->owner, hex = taken->hex;
  int enemy = -1, infantry = -1;
  for (int s = 0; s < num_players && infantry < 0; ++s) {
    const int race = players[s].race;
    if (players[s].out || players[s].neutral || race == owner) continue;
    for (int level = 0; level < kTechSlots && infantry < 0; ++level)
      if (ground_type_table[race][3][level] >= 0) {
        enemy = race;
        infantry = ground_type_table[race][3][level];
      }
  }
  ASSERT_GE(infantry, 0);
  // Where the retreat left it: on the city, the planet invaded by its race.
  unit* u = nullptr;
  ASSERT_EQ(0, kvtest::fatal_code_of([&] {
    u = kvtest::ready_unit(*planet, hex, infantry);
    find_invader_race(planet);
  }));
  ASSERT_EQ(enemy, type_race(u->type));
  expect_identity("a city under a unit of another race");
  const city* after = city_at_hex(planet, hex);
  ASSERT_NE(nullptr, after);
  EXPECT_EQ(owner, after->owner);
  bool listed = false;
  for (const city* c = players[race_slot[owner]].cities; c != nullptr; c = c->next_of_owner) listed |= c == after;
  EXPECT_TRUE(listed);
  for (const city* c = players[race_slot[enemy]].cities; c != nullptr; c = c->next_of_owner) EXPECT_NE(after, c);
}

TEST_F(SaveGames, TheHeadlessWarSavesAndLoadsEveryFiveGameTurns) {
  start_war("warhuge1");
  buy_units();
  game_state.turn_limit = 6;
  kvtest::begin_headless_play();
  int checked_turn = -1, checks = 0;
  ASSERT_EQ(0, kvtest::fatal_code_of([&] {
    for (int passes = 0; next_state == MS_PLAY && passes < 100000; ++passes) {
      const int turn = space_map.round_counter;
      if (turn % 5 == 0 && turn != checked_turn && saving_point()) {
        checked_turn = turn;
        ++checks;
        expect_identity(("game turn " + std::to_string(turn)).c_str());
      }
      main_loop_step(&next_state);
    }
  }));
  EXPECT_EQ(MS_NO_VICTORY, next_state);
  EXPECT_GE(checks, 2);
}

// A Recon bought within range of an enemy Subether Ship in the viewer's
// sight unmasks it at once, as the load's drawing of the viewer's sight
// does: saving, loading and saving again still gives the same file.
TEST_F(SaveGames, AReconBoughtNearAHiddenSubetherShipLoadsAsItWasSaved) {
  constexpr int kRecon = 13, kSubether = 15;
  start_war();
  play_until_turn(1, true);
  const int slot = map_current_player(&space_map);
  ASSERT_EQ(slot, game_state.viewing_slot);
  ASSERT_EQ(0, tactical_map_locked(space_map.view));
  const int recon = kvtest::first_space_design(players[slot].race, kRecon);
  ASSERT_GE(recon, 0);
  int subether = -1;
  for (int s = 0; s < num_players && subether < 0; ++s)
    if (s != slot && !players[s].out && !players[s].neutral)
      subether = kvtest::first_space_design(players[s].race, kSubether);
  ASSERT_GE(subether, 0);
  // A hex where the Recon may be bought, and one in sight within its range.
  int bought_at = -1, hidden_at = -1;
  mark_deploy_hexes(slot, &unit_types[recon], &space_map);
  for (int d = 0; d <= space_map.last_hex && hidden_at < 0; ++d)
    if (is_deploy_hex_on_map(&space_map, d) && space_map.hexes[static_cast<size_t>(d)].ground == nullptr) {
      bought_at = d;
      hidden_at = kvtest::concealed_hex_near(slot, d, unit_types[recon].spotting);
    }
  ASSERT_GE(hidden_at, 0);
  new_unit(&space_map, hidden_at, subether);
  ASSERT_EQ(0, the_rules.can_see_hex(&space_map, hidden_at));
  expect_identity("a hidden Subether Ship");
  players[slot].rp += unit_types[recon].cost;
  ASSERT_EQ(0, kvtest::fatal_code_of([&] { purchase_unit(&unit_selection, slot, recon, bought_at, &space_map); }));
  ASSERT_NE(nullptr, space_map.hexes[static_cast<size_t>(bought_at)].ground);
  ASSERT_EQ(1, the_rules.can_see_hex(&space_map, hidden_at));
  EXPECT_TRUE(space_map.view->cells[static_cast<size_t>(hidden_at)].units_visible);
  expect_identity("a Recon bought near it");
}

// A game saved while a planet is shown (its ground battle running) loads
// with the space view as it was: an enemy Subether Ship concealed from the
// player stays hidden there.
TEST_F(SaveGames, AGameSavedOnAPlanetKeepsAHiddenSubetherShipHidden) {
  constexpr int kSubether = 15;
  start_war();
  play_until_turn(1, true);
  const int slot = map_current_player(&space_map);
  int subether = -1;
  for (int s = 0; s < num_players && subether < 0; ++s)
    if (s != slot && !players[s].out && !players[s].neutral)
      subether = kvtest::first_space_design(players[s].race, kSubether);
  ASSERT_GE(subether, 0);
  int hidden_at = -1;
  for (int h = 0; h <= space_map.last_hex && hidden_at < 0; ++h) hidden_at = kvtest::concealed_hex_near(slot, h, 1);
  ASSERT_GE(hidden_at, 0);
  new_unit(&space_map, hidden_at, subether);
  ASSERT_EQ(0, the_rules.can_see_hex(&space_map, hidden_at));
  int own = -1;
  for (int i = 0; i < num_planet_maps && own < 0; ++i)
    if (planet_maps[i].owner == players[slot].race) own = i;
  ASSERT_GE(own, 0);
  set_current_map(&space_map);
  set_current_map(&planet_maps[own]);
  ASSERT_EQ(planet_maps[own].view, shown_view());
  expect_identity("saved on a planet");
  EXPECT_FALSE(space_map.view->cells[static_cast<size_t>(hidden_at)].units_visible);
}

// A load reseeds the random numbers from the game's calendar clock: under the
// same (here fixed) calendar time two loads of a file play on alike, whatever
// the time of day.
TEST_F(SaveGames, ALoadDrawsFromTheCalendarClock) {
  start_war();
  const std::vector<uint8_t> saved = save_game_bytes("seeded");
  std::vector<int> draws[2];
  for (std::vector<int>& d : draws) {
    ASSERT_EQ(0, load_game_bytes(saved));
    for (int k = 0; k < 8; ++k) d.push_back(random_range(0, 1 << 20));
  }
  EXPECT_EQ(draws[0], draws[1]);
  EXPECT_EQ(1800000000u, random_seed(0));
}

// Nothing the computer players carried from turn to turn in the running game
// reaches the loaded one: it starts from their state of a new game.
TEST_F(SaveGames, ALoadedGameStartsTheComputerPlayersAfresh) {
  start_war();
  buy_units();
  const std::vector<uint8_t> saved = save_game_bytes("fresh");
  play_until_turn(3, true);
  ASSERT_FALSE(ai_saved_enemies().empty());
  ai_invasion_turn = 7;
  ai_no_threat_yet = 0;
  ai_purchase_rotation[1][3] = 2;
  ai_strategic_point_table.recon_counter = 5;
  ai_strategic_point_table.fleet_counter = 4;
  ai_ground_walk_state() = {3, &planet_maps[0], 2};
  ground_work.planet = &planet_maps[1];
  ASSERT_EQ(0, load_game_bytes(saved));
  EXPECT_TRUE(ai_saved_enemies().empty());
  EXPECT_EQ(-1, ai_invasion_turn);
  EXPECT_EQ(1, ai_no_threat_yet);
  EXPECT_EQ(0, ai_purchase_rotation[1][3]);
  EXPECT_EQ(0, ai_strategic_point_table.recon_counter);
  EXPECT_EQ(0, ai_strategic_point_table.fleet_counter);
  EXPECT_EQ(0, ai_ground_walk_state().planet_index);
  EXPECT_EQ(nullptr, ai_ground_walk_state().last_map);
  EXPECT_EQ(0, ai_ground_walk_state().repeat_count);
  EXPECT_EQ(nullptr, ground_work.planet);
}

// Every damaged file is refused and the running game stays as it was.
TEST_F(SaveGames, DamagedFilesAreRefusedKeepingTheRunningGame) {
  start_war();
  buy_units();
  play_until_turn(2);
  const std::vector<uint8_t> good = save_game_bytes("good");
  const Offsets o = walk(good);
  ASSERT_EQ(good.size(), o.end);
  ASSERT_GT(o.num_units, 0);
  const size_t unit0 = o.first_unit + 4;  // the first unit record
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const std::vector<Case> cases = {
      {"wrong magic", [](auto& b) { set_word(b, 4, 0x0A870937); }},
      {"version below 111901", [](auto& b) { set_word(b, 8, 111900); }},
      {"game_state version below 111901", [&](auto& b) { set_word(b, o.state, 111900); }},
      {"1 player", [&](auto& b) { set_word(b, o.players, 1); }},
      {"9 players", [&](auto& b) { set_word(b, o.players, 9); }},
      {"cut off", [](auto& b) { b.resize(b.size() - 1); }},
      {"cut in the header", [](auto& b) { b.resize(30); }},
      {"empty file", [](auto& b) { b.clear(); }},
      {"a byte too many", [](auto& b) { b.push_back(0); }},
      {"object count 0", [](auto& b) { set_word(b, 0, 0); }},
      {"object count one more", [](auto& b) { set_word(b, 0, word(b, 0) + 1); }},
      {"2001 object hexes", [&](auto& b) { set_word(b, o.object_hexes, 2001); }},
      {"121 planets", [&](auto& b) { set_word(b, o.planet_count, 121); }},
      {"101 message lines", [&](auto& b) { set_word(b, o.players + 4 + 488, 101); }},
      {"41 black holes", [&](auto& b) { set_word(b, o.black_holes + 160, 41); }},
      {"201 asteroids", [&](auto& b) { set_word(b, o.asteroid_count, 201); }},
      {"a name without its NUL", [&](auto& b) { set_word(b, o.hex_blocks, 0x7FFFFFFF); }},
      {"hex block not the map's size", [&](auto& b) { set_word(b, o.space_record + 40, word(b, o.space_record + 40) + 1); }},
      {"unit type outside the table", [&](auto& b) { set_word(b, unit0 + 8, kv::TYPE_TABLE_ID + 5000 * 136); }},
      {"unit type between records", [&](auto& b) { set_word(b, unit0 + 8, kv::TYPE_TABLE_ID + 3); }},
      {"unit magic", [&](auto& b) { set_word(b, unit0, 0x12345678); }},
      {"event magic", [&](auto& b) { set_word(b, o.events + 4, 1); }},
      {"event template 20", [&](auto& b) { set_word(b, o.events + 4 + 8, 20); }},
      {"event template -1", [&](auto& b) { set_word(b, o.events + 4 + 8, 0xFFFFFFFF); }},
      {"visited by bit 7", [&](auto& b) { set_word(b, o.events + 4 + 28, 0x80); }},
      {"space state 3", [&](auto& b) { set_word(b, o.state + 24, 3); }},
      {"city count 0", [&](auto& b) { set_word(b, o.city_count, 0); }},
      {"city count 99999", [&](auto& b) { set_word(b, o.city_count, 99999); }},
      {"current map no map", [](auto& b) { set_word(b, 48, 0x00300000); }},
      {"race slot 8", [&](auto& b) { set_word(b, o.tables, 8); }},
  };
  const std::vector<uint8_t> running = save_game_bytes("good");
  for (const Case& c : cases) {
    std::vector<uint8_t> b = good;
    c.damage(b);
    int result = 0;
    EXPECT_EQ(0, kvtest::fatal_code_of([&] { result = load_game_bytes(b); })) << c.name;
    EXPECT_EQ(-1, result) << c.name;
    EXPECT_TRUE(running == save_game_bytes("good")) << c.name;
    EXPECT_EQ(0u, game_state.option_bits & OPT_WORLD_EMPTY) << c.name;
  }
  // A link to an id of no record becomes none.
  std::vector<uint8_t> unknown = good;
  set_word(unknown, o.first_unit + 4 + 96, 0x7ABCDEF0);  // next of owner
  EXPECT_EQ(0, load_game_bytes(unknown));
  // The type keys are not read: the type comes from the unit record.
  std::vector<uint8_t> keys = good;
  set_word(keys, o.unit_count + 4, 999);
  EXPECT_EQ(0, load_game_bytes(keys));
}

// A load takes its unit records from the free records, where the world it
// replaces gives its own back: loading again and again keeps as many free
// records as one load leaves, and a refused file gives back every record it
// took, in their order.
TEST_F(SaveGames, LoadsReuseTheFreeUnitRecords) {
  start_war();
  buy_units();
  const std::vector<uint8_t> saved = save_game_bytes("again");
  auto free_records = [] {
    std::vector<const unit*> list;
    for (const unit* u = unit_free_list; u != nullptr && list.size() < 100000; u = u->next_of_owner) list.push_back(u);
    return list;
  };
  ASSERT_EQ(0, load_game_bytes(saved));
  const size_t after_one = free_records().size();
  int units = 0;
  for (int s = 0; s < num_players; ++s)
    for (const unit* u = players[s].units; u; u = u->next_of_owner) ++units;
  ASSERT_GT(units, 10);
  EXPECT_GE(after_one, static_cast<size_t>(units));
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(0, load_game_bytes(saved));
    EXPECT_EQ(after_one, free_records().size()) << "load " << k + 2;
  }
  const std::vector<const unit*> before = free_records();
  std::vector<uint8_t> cut = saved;
  cut.pop_back();  // refused at the last block, every unit read
  EXPECT_EQ(-1, load_game_bytes(cut));
  EXPECT_TRUE(before == free_records());
  EXPECT_TRUE(saved == save_game_bytes("again"));
}

TEST_F(SaveGames, ACarrierThatIsNoLiveUnitIsRefused) {
  start_war();
  buy_units();
  // Find a carried unit or make one: a ground unit of a space unit's race.
  const std::vector<uint8_t> good = save_game_bytes("good");
  const Offsets o = walk(good);
  // The first unit claims to be carried (hex -1) by an id nobody has.
  std::vector<uint8_t> b = good;
  const size_t unit0 = o.first_unit + 4;
  set_word(b, unit0 + 20, 0xFFFFFFFF);
  set_word(b, unit0 + 108, 0x7777777);
  EXPECT_EQ(-1, load_game_bytes(b));
}

TEST_F(SaveGames, ASaveThatCannotBeWrittenKeepsTheOldFile) {
  start_war();
  ASSERT_EQ(0, save_game("game3.sav", "old"));
  const std::vector<uint8_t> old = file_bytes(slot(3));
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::function<void()> undo;
  };
  const std::string temp = slot(3).string() + ".tmp" + std::to_string(::getpid());
  const std::vector<Case> cases = {
      {"write interrupted",
       [] {
         savefmt::g_write_hook = [](const std::string& path, const std::vector<uint8_t>& bytes) {
           std::ofstream(path + ".part", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 100);
           return false;
         };
       },
       [] { savefmt::g_write_hook = nullptr; }},
      {"temporary file cannot be made", [&] { fs::create_directory(temp); }, [&] { fs::remove(temp); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    last_message_line.clear();
    int result = 0;
    EXPECT_EQ(0, kvtest::fatal_code_of([&] { result = save_game("game3.sav", "new"); })) << c.name;
    c.undo();
    EXPECT_EQ(-1, result) << c.name;
    EXPECT_EQ(savefmt::kSaveFailedMessage, last_message_line) << c.name;
    EXPECT_TRUE(old == file_bytes(slot(3))) << c.name;
    EXPECT_EQ("old", read_save_slot_header(3).description) << c.name;
  }
  // Play goes on: the next save works.
  EXPECT_EQ(0, save_game("game3.sav", "new"));
  EXPECT_EQ("new", read_save_slot_header(3).description);
}

}  // namespace

namespace {

// Random damage anywhere in a file: loaded whole or refused, never a fatal
// check, and a loaded world saves again.
TEST_F(SaveGames, RandomDamageIsLoadedOrRefused) {
  start_war();
  buy_units();
  const std::vector<uint8_t> good = save_game_bytes("good");
  uint32_t state = std::getenv("KV_DAMAGE_SEED") ? static_cast<uint32_t>(std::atoi(std::getenv("KV_DAMAGE_SEED"))) : 12345u;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  int refused = 0;
  for (int round = 0; round < (std::getenv("KV_DAMAGE_ROUNDS") ? std::atoi(std::getenv("KV_DAMAGE_ROUNDS")) : 150); ++round) {
    std::vector<uint8_t> b = good;
    const int flips = 1 + static_cast<int>(next() % 4);
    for (int k = 0; k < flips; ++k) {
      const size_t at = next() % b.size();
      switch (next() % 3) {
        case 0: b[at] = static_cast<uint8_t>(next()); break;
        case 1: b[at] ^= static_cast<uint8_t>(1u << (next() % 8)); break;
        default: set_word(b, at - at % 4 < b.size() - 4 ? at - at % 4 : 0, next() % 3 == 0 ? 0xFFFFFFFFu : next() % 70000);
      }
    }
    if (next() % 5 == 0) b.resize(next() % b.size());
    int result = 0;
    ASSERT_EQ(0, kvtest::fatal_code_of([&] {
      result = load_game_bytes(b);
      if (result == 0) save_game_bytes("again");
    })) << "round " << round;
    refused += result != 0;
  }
  EXPECT_GT(refused, 0);
}

}  // namespace
