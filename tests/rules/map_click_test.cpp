// Clicks on the hexes of the shown map: selecting, deselecting, entering a
// planet, moving, attacking, buying, and the right button.
#include "rules/map_click.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/rules/command_fixture.h"
#include "tests/support/seams/screen_seams.h"

namespace {

using commandtest::Commands;
using namespace worldtest;

// The values index the screens array in MapClick::click, so their order must match the order of
// the screens there.
enum screen_kind { ON_MAP, ON_TRANSPORT, ON_PURCHASE, ON_UNIT_INFO };

// One mouse click of a case. The defaults make {33} a left click on the map screen, {50, true} a
// right click there, and {33, false, ON_TRANSPORT} a left click on the transport screen.
struct Click {
  int hex;
  bool right = false;
  screen_kind where = ON_MAP;
};

class MapClick : public Commands {
 protected:
  // The scripted random is dropped while the fixture's world still stands; left to the member's
  // destructor it would outlive the base TearDown.
  void TearDown() override {
    random_.reset();
    Commands::TearDown();
  }
  // The click functions take no screen and go by current_screen, so it is set anew before each
  // click. A screen opened by an earlier click of the case therefore does not carry over to the
  // next one.
  void click(const Click& c) {
    screen* const screens[] = {map_screen, transport_screen, purchase_screen, unit_info_screen};
    current_screen = screens[c.where];
    if (c.right)
      click_select_hex(c.hex);
    else
      hex_click_action(c.hex, 0);
  }
  // Own ship (race 0) at the hex, ready to act.
  unit* own_ship(int hex) { return place(space_map, hex, T_FIGHTER); }
  unit* own_trooper_on_planet(int hex) { return place(planet(), hex, T_INFANTRY); }

  // The order counts: selected_after and the check functions refer to units by their position
  // here.
  std::vector<unit*> roster_;  // the units a case builds, by index
  // Held by the fixture because a case's build function creates it, the clicks draw from it and
  // the check may read its draws afterwards.
  std::unique_ptr<kvtest::ScriptedRandom> random_;
};

// Runs each case in a fresh world: build the units, play the clicks in order, then compare the
// selection, the sound cues and whatever the case checks itself.
TEST_F(MapClick, TheClickCases) {
  struct Case {
    const char* name;
    std::function<void()> build;
    std::vector<Click> clicks;
    int selected_after;  // index into the roster, -1 none
    // The complete list in the order played, so a missing, extra or swapped cue fails the case. An
    // empty list demands silence.
    std::vector<std::string> cues;
    std::function<void()> check;
  };
  // The functions run later, inside the loop, so the table can refer to roster_ before any unit
  // exists.
  const Case cases[] = {
      {"clicking the selected unit's own hex deselects it; clicking it again selects it again",
       [this] { roster_ = {own_ship(33)}; },
       {{33}, {33}, {33}},
       0,
       {"unit_chosen", "select", "unit_chosen"},
       [this] {
         // The first status entry holds the selected unit's fuel, and -1 once nothing is selected.
         // Command panel 2 goes with a selected unit, panel 1 is the main panel.
         EXPECT_EQ(roster_[0]->fuel, map_panels.status[0]);
         EXPECT_EQ(2, map_panels.command_panel);
         EXPECT_EQ(33, tactical_map_selected_hex(space_map.view));
       }},
      {"the second click deselects: the main panel and empty panels",
       [this] { roster_ = {own_ship(33)}; },
       {{33}, {33}},
       -1,
       {"unit_chosen", "select"},
       [] {
         EXPECT_EQ(1, map_panels.command_panel);
         EXPECT_EQ(-1, map_panels.status[0]);
         EXPECT_EQ(-1, tactical_map_selected_hex(space_map.view));
       }},
      {"a planet hex while a ship is selected: nothing",
       [this] { roster_ = {own_ship(33), own_trooper_on_planet(55)}; },
       {{33}, {44}},
       0,
       {"unit_chosen"},
       [] {
         EXPECT_EQ(&space_map, current_map);
         // Still null: the click stopped before the planet was even noted. The case of a planet
         // without own units or cities differs, as there the planet is noted but not entered.
         EXPECT_EQ(nullptr, game_state.ground_phase_planet);
       }},
      {"a planet hex the race to move has not explored: nothing",
       [this] {
         roster_ = {own_trooper_on_planet(55)};
         // 0x7E has bits 1 to 6 set and bit 0 clear, which leaves the hex unexplored for race 0,
         // the race to move.
         hs(space_map, 44).explored = 0x7E;
       },
       {{44}},
       -1,
       {},
       [] {
         EXPECT_EQ(&space_map, current_map);
         EXPECT_EQ(nullptr, game_state.ground_phase_planet);
       }},
      {"an explored planet where the race to move has neither units nor cities: not entered",
       [this] { roster_ = {place(planet(), 55, T_INFANTRY_B)}; },
       {{44}},
       -1,
       {},
       [this] {
         EXPECT_EQ(&space_map, current_map);
         EXPECT_EQ(0, ground_war_asked);
         // The planet is recorded although the shown map stays the space map, so a set
         // ground_phase_planet alone does not mean that the planet was entered.
         EXPECT_EQ(&planet(), game_state.ground_phase_planet);
       }},
      {"an explored planet held by the race to move: its ground phase",
       [this] { roster_ = {own_trooper_on_planet(55)}; },
       {{44}},
       -1,
       {},
       [this] {
         EXPECT_EQ(&planet(), current_map);
         EXPECT_EQ(planet().view, shown_view());
         // The click switches the map at once but leaves the ground phase itself to the state
         // machine, through the player state and the next state.
         EXPECT_EQ(TC_GOTO_GROUND, game_state.player_state);
         EXPECT_EQ(MS_PLAY, next_state);
         EXPECT_EQ(&planet(), game_state.ground_phase_planet);
       }},
      {"selecting another unit stops the blink of a spent previous unit only",
       [this] {
         roster_ = {own_ship(33), own_ship(35), own_ship(37)};
         // Using up the whole movement makes the first ship spent; the other two can still move.
         roster_[0]->movement_used = roster_[0]->type->movement;
         // All three blink from the start, so a blink that is gone afterwards was stopped by a
         // click. Going from 33 to 35 stops the spent ship's blink, going from 35 to 37 leaves the
         // second ship's on.
         for (unit* u : roster_) tactical_hex_set_blink(space_map.view, u->hex, 1);
       },
       {{33}, {35}, {37}},
       2,
       {"unit_chosen", "unit_chosen", "unit_chosen"},
       [this] {
         EXPECT_FALSE(cell(space_map, 33).blink);
         EXPECT_TRUE(cell(space_map, 35).blink);
         EXPECT_TRUE(cell(space_map, 37).blink);
       }},
      {"an explored planet with an enemy there: the ground war question",
       [this] { roster_ = {own_trooper_on_planet(55), place(planet(), 57, T_INFANTRY_B)}; },
       {{44}},
       -1,
       {},
       [] {
         EXPECT_EQ(1, ground_war_asked);
         EXPECT_EQ(&space_map, current_map);
       }},
      {"an enemy ship when the selected ship has already moved or attacked: nothing",
       [this] {
         roster_ = {own_ship(33), ship_of(1, 0, 34)};
         select(roster_[0]);
         roster_[0]->set(UNIT_MOVED, true);
         random_ = std::make_unique<kvtest::ScriptedRandom>(std::vector<int>{0}, true);
       },
       {{34}},
       0,
       {},
       [this] {
         // Combat would draw random numbers, so no draws means that no fight was started, not
         // merely that it did no damage.
         EXPECT_TRUE(random_->draws().empty());
         EXPECT_EQ(0, roster_[1]->lost_steps);
         EXPECT_EQ(34, roster_[1]->hex);
       }},
      {"defensive fire destroys the attacker: no combat, the main panel",
       [this] {
         // Clicks act on the shown map, so the planet must be shown before its hexes can be
         // clicked.
         show(planet());
         unit_type target = trooper(0, 5);
         unit_type attacker = trooper(1, 5);
         attacker.soft_attack = 5;
         unit_type gun = trooper(0, 3);
         gun.range = 2;
         gun.soft_attack = 40;
         roster_ = {make(planet(), 55, target), make(planet(), 54, attacker), make(planet(), 44, gun)};
         make(space_map, 34, ship(1, 0));  // race 1 stays in the game
         // Nine lost steps leave the attacker so weak that the gun's supporting shot finishes it
         // before its own attack on hex 55 begins.
         roster_[1]->lost_steps = 9;
         // The attacker belongs to race 1, so it is made the selected unit directly and not by a
         // click.
         game_state.selected_unit = roster_[1];
         random_ = std::make_unique<kvtest::ScriptedRandom>(std::vector<int>{0});
       },
       {{55}},
       -1,
       {"weapon", "explosion"},  // the supporter's shot only
       [this] {
         EXPECT_FALSE(roster_[1]->live());
         // Neither lost nor damaged steps: the target was never fought, since the attacker died
         // first.
         EXPECT_EQ(0, roster_[0]->lost_steps);
         EXPECT_EQ(0, roster_[0]->damaged_steps);
         EXPECT_EQ(1, map_panels.command_panel);
       }},
      {"landing mode: the map screen ignores clicks until the transport screen is shown",
       [this] {
         // A ship stands at 33 so that the first click would select it if the map screen still
         // listened. The landing is set up by hand, without start_landing.
         roster_ = {own_ship(33)};
         game_state.option_bits |= OPT_LANDING_MODE;
         landing_state.transport = place(space_map, 45, T_TRANSPORT);
         landing_state.planet = &planet();
         planet().owner = 1;  // no own planet: only a Landing Zone hex will do
       },
       {{33}, {50}, {33, false, ON_TRANSPORT}},
       -1,
       {},
       // Only the transport screen's click reached the landing: no landing site there.
       [] { EXPECT_EQ("Must first select a landing site...", transport_panels.prompt); }},
      {"the purchase screen: any other click buys at the hex, one on the selected unit's hex deselects it",
       [this] {
         roster_ = {own_ship(33)};
         select(roster_[0]);
       },
       {{50, false, ON_PURCHASE}, {33, false, ON_PURCHASE}},
       -1,
       {"select"},
       [] { EXPECT_EQ(std::vector<int>{50}, commandtest::bought_at); }},
      {"a right click without the double-click timing deselects",
       [this] { roster_ = {own_ship(33)}; },
       {{33}, {50, true}},
       -1,
       {"unit_chosen", "select"},
       [] { EXPECT_EQ(1, map_panels.command_panel); }},
      {"a right click with right-drag scrolling on does nothing",
       [this] {
         roster_ = {own_ship(33)};
         right_drag_scrolling = 1;
       },
       {{33}, {50, true}},
       0,
       {"unit_chosen"},
       [] {}},
      {"a click on a reachable hex moves the selected unit",
       [this] { roster_ = {own_ship(33)}; },
       {{33}, {35}},
       0,
       {"unit_chosen"},
       [this] {
         // The unit's hex and the hex's ground pointer are two records of one position, and a move
         // must update both.
         EXPECT_EQ(35, roster_[0]->hex);
         EXPECT_EQ(roster_[0], hs(space_map, 35).ground);
         EXPECT_EQ(2, map_panels.command_panel);
       }},
      {"the unit information screen: another own unit is shown, a transport's own hex opens its cargo",
       [this] {
         roster_ = {place(space_map, 33, T_TRANSPORT), own_ship(36)};
         select(roster_[0]);
       },
       {{36, false, ON_UNIT_INFO}, {36, false, ON_UNIT_INFO}},
       1,
       {"unit_chosen"},  // the second click finds the unit already shown
       [this] {
         // One entry for two clicks on hex 36, because the second finds that unit already selected
         // and shows nothing anew.
         EXPECT_EQ(std::vector<int>{36}, commandtest::shown_selected_at);
         EXPECT_EQ(0, landing_state.cargo_view);
         select(roster_[0]);
         // Called directly, this relies on the unit information screen that the last click left
         // current. With the transport selected again, a click on its own hex opens the cargo
         // view.
         hex_click_action(33, 0);
         EXPECT_EQ(1, landing_state.cargo_view);
         EXPECT_EQ(roster_[0], landing_state.transport);
         EXPECT_EQ(transport_screen, current_screen);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    roster_.clear();
    // Ends the previous case's script before the new case is built, so a case that sets no script
    // does not inherit one.
    random_.reset();
    c.build();
    // Cleared after the build, so that cues from setting up the case are not counted as cues of
    // its clicks.
    combattest::sound_cues_played.clear();
    for (const Click& k : c.clicks) click(k);
    EXPECT_EQ(c.selected_after < 0 ? nullptr : roster_[static_cast<size_t>(c.selected_after)],
              game_state.selected_unit);
    EXPECT_EQ(c.cues, cues());
    c.check();
  }
}

// A double right click: on the selected unit's hex its information opens;
// elsewhere an own unit is selected and its information opens.
TEST_F(MapClick, ARightDoubleClick) {
  unit* a = own_ship(33);
  unit* b = own_ship(36);
  hex_click_action(33, 0);
  // Set once, it serves the three right clicks that follow.
  right_double_click = 1;
  click_select_hex(33);
  EXPECT_EQ(1, unit_info_opened);
  EXPECT_EQ(a, game_state.selected_unit);
  EXPECT_EQ(unit_info_screen, current_screen);
  // Opening the information changed the current screen, and the next click would otherwise be
  // taken as one on that screen.
  current_screen = map_screen;  // back on the map
  click_select_hex(36);
  EXPECT_EQ(2, unit_info_opened);
  EXPECT_EQ(b, game_state.selected_unit);
  EXPECT_EQ(36, tactical_map_selected_hex(space_map.view));
  EXPECT_EQ(b->fuel, map_panels.status[0]);
  current_screen = map_screen;
  click_select_hex(50);  // nothing to select there
  EXPECT_EQ(2, unit_info_opened);
  // Unlike a single right click, a double one on an empty hex keeps the selection.
  EXPECT_EQ(b, game_state.selected_unit);
}

// A space attack from a click: the attacker has moved afterwards, the
// combat happened, and the attacker stays selected with its panel.
TEST_F(MapClick, ASpaceAttack) {
  unit_type gunship = ship(0, 3);
  gunship.ray_attack = 10;
  gunship.missile_attack = 10;
  unit* attacker = make(space_map, 33, gunship);
  unit* target = ship_of(1, 3, 34);
  ship_of(1, 0, 87);  // race 1 keeps a ship after the fight
  hex_click_action(33, 0);
  ASSERT_EQ(attacker, game_state.selected_unit);
  // Created after the selecting click, so the draws checked below come from the attack.
  kvtest::ScriptedRandom random({0});
  hex_click_action(34, 0);
  EXPECT_FALSE(random.draws().empty());
  ASSERT_TRUE(attacker->live());
  EXPECT_TRUE(attacker->has(UNIT_MOVED));
  EXPECT_EQ(1, attacker->battles);
  // Either outcome will do: a destroyed target, or a survivor with one battle counted. The test
  // does not depend on the exact damage.
  EXPECT_TRUE(!target->live() || target->battles == 1);
  EXPECT_EQ(attacker, game_state.selected_unit);
  EXPECT_EQ(2, map_panels.command_panel);
  EXPECT_TRUE(cue_played("race_fire"));
}

// A ground attack from a click: the command panel learns of the ground
// battle, and the surviving attacker is finished as the last moved unit.
TEST_F(MapClick, AGroundAttack) {
  show(planet());
  unit_type soldier = trooper(0, 5);
  soldier.soft_attack = 10;
  unit* attacker = make(planet(), 54, soldier);
  unit* target = make(planet(), 55, trooper(1, 5));
  make(space_map, 34, ship(1, 0));  // race 1 keeps a unit
  attacker->movement_used = 1;         // it moved a hex before it attacks
  hex_click_action(54, 0);
  ASSERT_EQ(attacker, game_state.selected_unit);
  kvtest::ScriptedRandom random({0});
  hex_click_action(55, 0);
  ASSERT_TRUE(attacker->live());
  EXPECT_EQ(1, attacker->battles);
  EXPECT_TRUE(!target->live() || target->battles == 1);
  EXPECT_EQ(1, map_panels.ground_battle);
  EXPECT_EQ(2, map_panels.command_panel);
  EXPECT_EQ(attacker, last_moved_unit());
  // A ground attacker is deselected once it is finished, whereas the space attacker in the test
  // above stays selected.
  EXPECT_EQ(nullptr, game_state.selected_unit);
  EXPECT_EQ(-1, map_panels.status[0]);
}

// Ctrl-clicks gather the selected units in the go-to group, up to 200; a
// selection without Ctrl empties it.
TEST_F(MapClick, CtrlClicksGatherTheGoToGroup) {
  unit* a = own_ship(33);
  unit* b = own_ship(36);
  hex_click_action(33, CLICK_CTRL);
  // The second Ctrl-click both selects the other ship and appends it, so the group keeps the order
  // of the clicks.
  hex_click_action(36, CLICK_CTRL);
  ASSERT_EQ(2, go_to_group.count);
  EXPECT_EQ(a, go_to_group.units[0]);
  EXPECT_EQ(b, go_to_group.units[1]);
  hex_click_action(33, 0);
  EXPECT_EQ(0, go_to_group.count);
  // The count alone is raised to the limit, which spares building that many units. One more append
  // would go past the end of the group.
  go_to_group.count = kGoToGroupSize;
  hex_click_action(36, CLICK_CTRL);
  EXPECT_EQ(kGoToGroupSize, go_to_group.count);  // a full group stays as it is
}

// Each step breaks one condition the click relies on and expects the fatal error with that number.
// The broken value is put back before the next step, or the earlier check would fire again.
TEST_F(MapClick, Checks) {
  unit* a = own_ship(33);
  select(a);
  // The unit stays selected while its hex says it is on no map hex.
  a->hex = -1;
  EXPECT_FATAL(177, hex_click_action(34, 0));
  a->hex = 33;
  current_map = nullptr;
  EXPECT_FATAL(3965, hex_click_action(34, 0));
  current_map = &space_map;
  hs(space_map, 44).object = nullptr;
  // With a ship selected, a click on a planet hex does nothing and would never reach the check for
  // the missing planet object.
  game_state.selected_unit = nullptr;
  EXPECT_FATAL(3007, hex_click_action(44, 0));
}

}  // namespace
