#include <gtest/gtest.h>

#include "tests/support/seams/pump_seams.h"
#include "tests/world/layer_check.h"
#include "tests/world/world_fixture.h"

#include <string>

#include "platform/clock.h"
#include "platform/paths.h"

namespace {

using namespace worldtest;

class Cargo : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    home_city_ = new_city(&planet(), 33, 0);
    home_city_->name = "Capital";
    transport_ = new_unit(&space_map, 45, T_TRANSPORT_B);  // next to the planet at 44
    transport_->movement_used = 0;
    game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  }
  // A race-1 unit in the transport, as after loading in another system.
  unit* carried(int type) {
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
    unit* u = new_unit(&planet_maps[1], 50, type);
    game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
    load_unit(u, transport_);
    return u;
  }
  bool battle(map_record& m) { return m.invasion_in_progress(); }
  city* home_city_ = nullptr;
  unit* transport_ = nullptr;
};

TEST_F(Cargo, UnloadStartsAnInvasionAndLoadEndsIt) {
  unit* inf = carried(T_INFANTRY_B);
  EXPECT_EQ(-1, inf->hex);
  EXPECT_EQ(nullptr, inf->map);
  EXPECT_EQ(transport_, inf->carrier);
  EXPECT_EQ(inf, transport_->next_in_cargo);
  EXPECT_TRUE(inf->has(UNIT_MOVED));  // a loaded unit cannot move
  EXPECT_EQ(inf->type->movement, inf->movement_used);
  EXPECT_EQ(nullptr, planet_maps[1].units);
  EXPECT_EQ(nullptr, hs(planet_maps[1], 50).ground);
  bool in_owner_list = false;
  for (unit* u = players[1].units; u != nullptr; u = u->next_of_owner) in_owner_list |= u == inf;
  EXPECT_TRUE(in_owner_list);
  EXPECT_EQ(0, cell(space_map, 45).level);  // not the viewing player's transport

  unload_unit(&planet(), 55, inf, transport_);
  EXPECT_EQ(nullptr, transport_->next_in_cargo);
  EXPECT_EQ(nullptr, inf->carrier);
  EXPECT_EQ(inf, hs(planet(), 55).ground);
  EXPECT_EQ(inf, planet().units);
  EXPECT_FALSE(inf->has(UNIT_MOVED));  // an unloaded unit may act at once
  EXPECT_EQ(0, inf->movement_used);
  EXPECT_EQ(1, planet().invader);
  EXPECT_TRUE(battle(planet()));
  EXPECT_EQ(1, cell(space_map, 44).icon2);
  EXPECT_TRUE(layers_consistent(planet()));

  load_unit(inf, transport_);
  EXPECT_FALSE(battle(planet()));
  EXPECT_EQ(0, cell(space_map, 44).icon2);
  EXPECT_EQ(nullptr, hs(planet(), 55).ground);
}

TEST_F(Cargo, AirUnitTakesOnlyTheAirSlot) {
  unit* air = carried(T_AIR_B);
  unload_unit(&planet(), 55, air, transport_);
  EXPECT_EQ(air, hs(planet(), 55).air);
  EXPECT_EQ(nullptr, hs(planet(), 55).ground);
  EXPECT_TRUE(layers_consistent(planet()));
}

TEST_F(Cargo, CargoChainOrderAndBadge) {
  game_state.viewing_slot = 1;
  unit* a = carried(T_INFANTRY_B);
  unit* b = carried(T_INFANTRY_B);
  EXPECT_EQ(b, transport_->next_in_cargo);
  EXPECT_EQ(a, b->next_in_cargo);
  EXPECT_EQ(2, cell(space_map, 45).level);
  remove_from_cargo(a, transport_);
  EXPECT_EQ(nullptr, b->next_in_cargo);
  EXPECT_FATAL(192, remove_from_cargo(a, transport_));
  a->carrier = nullptr;
  a->hex = 50;
  a->map = &planet_maps[1];
}

// A player never sees another's cargo: when the viewing player changes the
// badges follow, the old viewer's transports showing none.
TEST_F(Cargo, CargoBadgesFollowTheViewingPlayer) {
  game_state.viewing_slot = 1;
  carried(T_INFANTRY_B);
  carried(T_INFANTRY_B);
  ASSERT_EQ(2, cell(space_map, 45).level);
  set_viewing_slot(0);
  EXPECT_EQ(0, game_state.viewing_slot);
  EXPECT_EQ(0, cell(space_map, 45).level);
  set_viewing_slot(1);
  EXPECT_EQ(2, cell(space_map, 45).level);
}

// The check of the kept badges says whether each unit's hex shows what a
// fresh walk of the space map's units would leave there.
TEST_F(Cargo, TheBadgeCheckSeesEveryStaleBadge) {
  game_state.viewing_slot = 1;
  unit* a = carried(T_INFANTRY_B);
  carried(T_INFANTRY_B);
  EXPECT_TRUE(cargo_badges_shown());
  // A cargo taken off without its badge, then the badges drawn again.
  remove_from_cargo(a, transport_);
  EXPECT_FALSE(cargo_badges_shown());
  show_cargo_badges();
  EXPECT_EQ(1, cell(space_map, 45).level);
  EXPECT_TRUE(cargo_badges_shown());
  // Another viewer sees none of that cargo.
  game_state.viewing_slot = 0;
  EXPECT_FALSE(cargo_badges_shown());
  set_viewing_slot(0);
  EXPECT_TRUE(cargo_badges_shown());
  // A level on a hex without units is no badge; on a unit's hex it is.
  tactical_hex_set_level(space_map.view, 30, 4);
  EXPECT_TRUE(cargo_badges_shown());
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* ship = new_unit(&space_map, 30, T_TRANSPORT_B);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  tactical_hex_set_level(space_map.view, 30, 4);
  EXPECT_FALSE(cargo_badges_shown());
  show_cargo_badge(ship);
  EXPECT_TRUE(cargo_badges_shown());
  a->carrier = nullptr;
  a->hex = 50;
  a->map = &planet_maps[1];
}

TEST_F(Cargo, TransportLookups) {
  EXPECT_EQ(transport_, find_transport_next_to_planet(&planet(), 1));
  EXPECT_EQ(nullptr, find_transport_next_to_planet(&planet(), 0));
  EXPECT_EQ(nullptr, find_transport_next_to_planet(&planet_maps[1], 1));
  // The only transport next to the planet finds itself while it can move.
  EXPECT_EQ(transport_, next_transport_at_planet(transport_, &planet()));
  transport_->movement_used = transport_->type->movement;
  EXPECT_EQ(nullptr, next_transport_at_planet(transport_, &planet()));
  EXPECT_EQ(nullptr, find_transport_next_to_planet(&planet(), 1));
  EXPECT_FATAL(479, find_transport_next_to_planet(&space_map, 1));
  EXPECT_FATAL(478, next_transport_at_planet(transport_, &space_map));
  EXPECT_FATAL(586, load_unit(nullptr, transport_));
  EXPECT_FATAL(587, load_unit(transport_, nullptr));
}

TEST_F(Cargo, NextTransportWalksTheOwnersList) {
  game_state.option_bits |= OPT_BUILDING_SCENARIO;
  unit* second = new_unit(&space_map, 43, T_TRANSPORT_B);  // also next to 44
  unit* away = new_unit(&space_map, 11, T_TRANSPORT_B);
  game_state.option_bits &= ~OPT_BUILDING_SCENARIO;
  second->movement_used = 0;
  away->movement_used = 0;
  // list order: away, second, transport_
  EXPECT_EQ(transport_, next_transport_at_planet(second, &planet()));
  EXPECT_EQ(second, next_transport_at_planet(transport_, &planet()));
  EXPECT_EQ(second, next_transport_at_planet(away, &planet()));
}

class Cities : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    game_state.option_bits |= OPT_BUILDING_SCENARIO;
  }
  city* named_city(int hex, int race, const char* name) {
    city* c = new_city(&planet(), hex, race);
    c->name = name;
    return c;
  }
  int race_of(int hex) { return hs(planet(), hex).ground->type->race; }
};

TEST_F(Cities, NewCityJoinsBothLists) {
  city* a = named_city(33, 0, "A");
  city* b = named_city(35, 1, "B");
  EXPECT_EQ(b, planet().cities);
  EXPECT_EQ(a, b->next_on_map);
  EXPECT_EQ(a, players[0].cities);
  EXPECT_EQ(b, players[1].cities);
  EXPECT_EQ(a, hs(planet(), 33).object);
  EXPECT_EQ(planet().view, a->view);
}

TEST_F(Cities, CaptureTakesInstallationsAroundAndChained) {
  city* c = named_city(44, 1, "Target");
  named_city(31, 1, "Other");
  unit* m1 = new_unit(&planet(), 46, T_MINE_B);  // two hexes away
  unit* m2 = new_unit(&planet(), 57, T_MINE_B);  // chained to m1
  unit* m4 = new_unit(&planet(), 42, T_MINE_B);  // two hexes away
  unit* m5 = new_unit(&planet(), 41, T_MINE_B);  // chained to m4, next to the other city
  unit* m6 = new_unit(&planet(), 51, T_MINE_B);  // chained only through m5
  capture_city(&planet(), 44, 0, 1);
  EXPECT_EQ(0, c->owner);
  EXPECT_EQ(c, players[0].cities);
  EXPECT_EQ(1, cell(planet(), 44).level);
  for (unit* taken : {m1, m2, m4}) {
    EXPECT_EQ(0, taken->type->race) << taken->hex;
    EXPECT_EQ(0, taken->owner);
    EXPECT_EQ(&unit_types[T_MINE], taken->type);
  }
  EXPECT_EQ(1, m5->type->race);
  EXPECT_EQ(1, m6->type->race);
  EXPECT_EQ(1, m6->owner);
  int counts[6];
  EXPECT_EQ(0, count_player_installations(&planet(), 0, counts));
  EXPECT_EQ(3, counts[1]);
  EXPECT_EQ(0, count_player_installations(&planet(), 1, counts));
  EXPECT_EQ(2, counts[1]);
}

TEST_F(Cities, CaptureMessages) {
  named_city(44, 1, "Target");
  named_city(46, 1, "Second");
  named_city(48, 0, "Own");
  set_shown_view(planet().view);
  game_state.current_planet = 0;
  one_button_box = new message_box();
  capture_city(&planet(), 48, 0, 0);  // already held: nothing
  EXPECT_EQ(nullptr, pending_screen);
  capture_city(&planet(), 44, 0, 0);  // a local human captures
  EXPECT_EQ(one_button_box, pending_screen);
  EXPECT_STREQ("You have captured Target", one_button_box->text);
  EXPECT_EQ(6, one_button_box->next_action);
  EXPECT_EQ(0, one_button_box->race_picture);
  EXPECT_NE(nullptr, planet().view_slots[0].records[0]);  // the view position was kept
  pending_screen = nullptr;
  // A computer player captures: the no-button box tells it and closes itself
  // after two seconds, the events pumped meanwhile.
  players[0].human = 0;
  platform::set_base_dir(kvtest::shared_data_dir());
  no_button_box = new message_box(0);
  no_button_box->screen_build();
  uint32_t clock = 0;
  std::string shown;
  platform::set_clock_source([&] { return clock; });
  set_pump_events_hook([&] {
    shown = no_button_box->text;
    clock += 1000;
  });
  capture_city(&planet(), 46, 0, 0);
  set_pump_events_hook(nullptr);
  platform::set_clock_source(nullptr);
  platform::set_base_dir(".");
  EXPECT_EQ(nullptr, pending_screen);
  EXPECT_NE(std::string::npos, shown.find("Second"));
  EXPECT_STREQ("", no_button_box->text);  // closed
  delete no_button_box;
  no_button_box = nullptr;
  delete one_button_box;
  one_button_box = nullptr;
  EXPECT_FATAL(364, capture_city(&planet(), 50, 0, 0));
}

// Check numbers keep their meanings: a capture by a race without a player is
// not the check of a city missing from its owner's list.
TEST_F(Cities, CaptureChecksAreNumberedApart) {
  city* c = named_city(44, 1, "Target");
  race_slot[3] = -1;
  const int no_player = kvtest::fatal_code_of([] { capture_city(&planet_maps[0], 44, 3, 1); });
  EXPECT_NE(3138, no_player);
  EXPECT_EQ(kCaptureWithoutPlayerCheck, no_player);
  players[1].cities = nullptr;  // no longer in its owner's list
  EXPECT_FATAL(3138, capture_city(&planet(), 44, 0, 1));
  EXPECT_EQ(1, c->owner);
}

TEST_F(Cities, TransferWaitsForTheOwnersCombatUnits) {
  planet().owner = 1;
  named_city(44, 1, "A");
  named_city(46, 1, "B");
  unit* defender = new_unit(&planet(), 60, T_INFANTRY_B);
  transfer_planet_cities(&planet(), 0);
  EXPECT_EQ(nullptr, players[0].cities);
  players[1].neutral = 1;
  transfer_planet_cities(&planet(), 0);
  EXPECT_EQ(0, planet().cities->owner);
  EXPECT_EQ(0, planet().cities->next_on_map->owner);
  (void)defender;
}

TEST_F(Cities, TransferAfterTheDefendersAreGone) {
  planet().owner = 1;
  named_city(44, 1, "A");
  new_unit(&planet(), 62, T_MINE_B);  // installations do not defend
  transfer_planet_cities(&planet(), 0);
  EXPECT_EQ(0, planet().cities->owner);
}

// A list may come to hold a weak unit only by a mark, a marked unit joining
// it, or the lists linked anew: the hunt for weak units keeps a list found
// without one while the count of those stays.
TEST_F(Cities, AWeakUnitJoiningAListCountsAsAWeakMark) {
  unit* mine = new_unit(&planet(), 62, T_MINE_B);
  unit* tech = new_unit(&planet(), 70, T_TECH_B);
  const uint64_t before = unit_weak_marks();
  EXPECT_EQ(1, change_unit_owner(mine, 0));
  EXPECT_EQ(before, unit_weak_marks()) << "an unmarked unit changed owner";
  mark_unit_weak(tech);
  EXPECT_EQ(before + 1, unit_weak_marks());
  EXPECT_EQ(1, change_unit_owner(tech, 0));
  EXPECT_EQ(before + 2, unit_weak_marks()) << "a marked unit joined race 0's list";
  EXPECT_TRUE(tech->has(UNIT_WEAK));
  EXPECT_EQ(tech, players[0].units);
  new_unit(&planet(), 64, T_INFANTRY_B);
  EXPECT_EQ(before + 2, unit_weak_marks()) << "a new unit is never marked";
  note_owner_list_change(-1);
  EXPECT_EQ(before + 3, unit_weak_marks()) << "every list linked anew";
}

TEST_F(Cities, InvaderRaceAndOwnerChange) {
  planet().owner = 0;
  named_city(44, 0, "A");
  EXPECT_FATAL(369, find_invader_race(&planet()));
  named_city(46, 1, "B");
  find_invader_race(&planet());
  EXPECT_EQ(1, planet().invader);
  new_unit(&planet(), 60, T_INFANTRY_B);
  planet().invader = -1;
  find_invader_race(&planet());
  EXPECT_EQ(1, planet().invader);

  unit* tech = new_unit(&planet(), 70, T_TECH_B);
  EXPECT_EQ(1, players[1].tech_facilities);
  EXPECT_EQ(1, change_unit_owner(tech, 0));
  EXPECT_EQ(0, change_unit_owner(tech, 0));  // already owned: the race
  EXPECT_EQ(0, players[1].tech_facilities);
  EXPECT_EQ(1, players[0].tech_facilities);
  EXPECT_EQ(tech, players[0].units);
  EXPECT_FATAL(3280, change_unit_owner(tech, 7));
  EXPECT_FATAL(3278, change_unit_owner(nullptr, 0));
  unit* inf = new_unit(&planet(), 61, T_INFANTRY_B);
  EXPECT_FATAL(3285, change_unit_owner(inf, 0));  // race 0's type of that class is no installation
}

}  // namespace

namespace {

class CitiesWithoutPlayers : public worldtest::World {};

TEST_F(CitiesWithoutPlayers, CityOfARaceWithoutPlayerJoinsOnlyItsPlanet) {
  race_slot[4] = -1;
  city* c = new_city(&planet_maps[0], 33, 4);
  EXPECT_EQ(c, planet_maps[0].cities);
  EXPECT_EQ(nullptr, c->next_of_owner);
  for (const player& p : players) EXPECT_EQ(nullptr, p.cities);
  EXPECT_FATAL(585, new_city(&planet_maps[0], 34, 7));
  const int off_map = kvtest::fatal_code_of([] { new_city(&planet_maps[0], 120, 0); });
  EXPECT_NE(3169, off_map);  // new_unit's number
  EXPECT_EQ(kCityOffMapCheck, off_map);
}

}  // namespace
