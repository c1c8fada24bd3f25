// The unit screens in a hot-seat battle played by the real program with
// scripted window events, headless and in a window on a virtual X display:
// a unit bought and seen on the map, the unit and ship information opened
// and left, both inventories (a double click on a listed unit goes to it on
// the map), a transport brought next to an own planet, landed there, a
// ground unit taken aboard and set down on another hex, both sides' turns
// ended, and out through the game menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/game_state.h"
#include "rules/deployment.h"
#include "rules/landing.h"
#include "rules/move_map.h"
#include "screens/command_panel.h"
#include "screens/purchase_screen.h"
#include "screens/unit_info_screen.h"
#include "screens/unit_inventory_screen.h"
#include "tests/support/child_process.h"
#include "tests/support/e2e_steps.h"
#include "tests/support/fatal.h"
#include "tests/support/input_script.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/xvfb.h"
#include "ui/screen_objects.h"
#include "world/tactical_map.h"
#include "ui/tactical_map_draw.h"
#include "ui/tactical_map_scroll.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/map_screens.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

using kvtest::click_widget;
using kvtest::showing;

// What the run found and did, for the steps that follow.
struct run_record {
  int slot = -1;          // purchase slot bought from
  int bought_hex = -1;
  int rp_before = -1;
  unit* bought = nullptr;
  unit* transport = nullptr;
  int transport_to = -1;  // its hex next to an own planet
  unit* listed = nullptr; // the unit the inventory's cursor cell held
  int zone = -1;
  unit* carried = nullptr;
  int unload_hex = -1;
};
// The step lambdas capture none of this, so what one step finds reaches the later ones through
// this global. A -1 or a null means not found yet, and nothing sets the fields back, so the steps
// can be played only once in a process.
run_record R;

using P = purchase_screen_class;
using I = unit_inventory_screen_class;

int side() { return map_current_player(&space_map); }
int side_race() { return side() >= 0 ? players[side()].race : -1; }
bool has_key(char k) { return std::strchr(command_panel.hot_keys, k) != nullptr; }

// Clicks the hex of the shown view, brought into view first; false when it
// cannot be shown wholly.
bool click_hex(int hex) {
  int x, y;
  if (!kvtest::point_of_hex(hex, &x, &y)) {
    // A hex off the pane has no point to click. The view is centred and redrawn before the second
    // try, and a hex near the map's edge may still fail then.
    center_on_hex(current_view, hex, 0);
    draw_tactical_map(current_view, 0, 0, 0, 0);
    if (!kvtest::point_of_hex(hex, &x, &y)) return false;
  }
  // The click is only queued here. Its effect shows once the program handles the events, so the
  // callers leave it to the next step's condition.
  kvtest::click(x, y);
  return true;
}

// An own planet at or next to a space hex.
map_record* own_planet_at(int hex) {
  // A hex flagged as a planet carries the planet's map in its object pointer; for other hexes the
  // rules look for a neighbouring planet. Without the flag the object may be something else, so
  // the cast depends on the flag being tested first.
  const HexState& s = space_map.hexes[static_cast<size_t>(hex)];
  map_record* p = (s.flags & HEX_PLANET) && s.object ? static_cast<map_record*>(s.object)
                                                      : the_rules.planet_adjacent_to_hex(hex);
  // The owner of a planet is a race, not a player index, hence side_race(). A planet with an
  // invasion under way does not count as own.
  return p && p->owner == side_race() && !p->invasion_in_progress() ? p : nullptr;
}

// The side's transport that can move.
unit* find_transport() {
  // R.bought must already be set when this runs, or the walk could return the ship just purchased.
  // The first match in the owner's list wins.
  for (unit* u = players[side()].units; u; u = u->next_of_owner)
    if (u->map == &space_map && !is_installation(u) && u->type->capacity > 0 && u != R.bought &&
        the_rules.unit_may_move(u))
      return u;
  return nullptr;
}

// A hex the selected transport reaches that lies next to an own planet.
int reachable_hex_next_to_own_planet() {
  const int32_t* hexes = nullptr;
  const int n = list_reachable_hexes(R.transport, &hexes);
  for (int i = 0; i < n; ++i) {
    int x, y;
    // The transport's present hex is left out, because the step needs a real move. Hexes not on
    // the pane are passed over too, even though click_hex could scroll to them.
    if (hexes[i] != R.transport->hex && own_planet_at(hexes[i]) && kvtest::point_of_hex(hexes[i], &x, &y))
      return hexes[i];
  }
  return -1;
}

// Each step has a name, a condition that is waited for and an action run once it holds. The names
// end up in the trace that unit_screens compares in order, so a renamed, added or moved step needs
// the same change in its list.
void buy_steps(kvtest::input_script& script) {
  script.step("map 1.0", kvtest::map_turn_of_human, [] { kvtest::type_text("q"); });  // Purchase
  script.step("purchase", [] { return showing(purchase_screen); }, [] {
    // Takes the first of the six slots that holds a ship the side can buy. An empty slot has a
    // negative type, which is tested before it indexes unit_types.
    for (int k = 0; k < 6 && R.slot < 0; ++k) {
      const int t = purchase_state.slot_type[k];
      if (t >= 0 && purchase_state.slot_buyable[k] && !unit_types[t].installation && !unit_types[t].ground) R.slot = k;
    }
    // Each slot spans five widgets, so slot 2 is clicked at W_SLOTS + 10. With no slot found
    // nothing is clicked, and the next condition stays false.
    if (R.slot >= 0) click_widget(purchase_screen, P::W_SLOTS + 5 * R.slot);
  });
  script.step("slot selected", [] { return R.slot >= 0 && purchase_state.selected_slot == R.slot; }, [] {
    // Noted before the click on the hex, so that the next step can tell a paid purchase by the
    // drop in RP.
    R.rp_before = players[side()].rp;
    for (int h = 0; h <= space_map.last_hex && R.bought_hex < 0; ++h) {
      int x, y;
      if (is_deploy_hex(h) && kvtest::point_of_hex(h, &x, &y)) {
        R.bought_hex = h;
        kvtest::click(x, y);
      }
    }
  });
  script.step("bought", [] {
    if (R.bought_hex < 0) return false;
    // A ship on the space map also stands in the hex's ground member.
    unit* u = space_map.hexes[static_cast<size_t>(R.bought_hex)].ground;
    if (!u || u->type != &unit_types[purchase_state.selected_type] || players[side()].rp >= R.rp_before) return false;
    // The condition itself records the unit, since the action and the later steps need it. It does
    // so only when type and payment both fit, so a waiting poll leaves R.bought null.
    R.bought = u;
    return true;
  }, [] { kvtest::type_text("x"); });
  // On the map the new unit stands in its hex, drawn.
  script.step("bought unit on the map", [] {
    return kvtest::map_turn_of_human() && space_map.hexes[static_cast<size_t>(R.bought_hex)].ground == R.bought &&
           R.bought->has(UNIT_SHOWN) && current_view->cells[static_cast<size_t>(R.bought_hex)].units_visible;
  }, [] {
    // Looked up only now because find_transport leaves out R.bought, which the step before has
    // set.
    R.transport = find_transport();
    if (R.transport) click_hex(R.transport->hex);
  });
}

void information_steps(kvtest::input_script& script) {
  script.step("transport selected", [] { return R.transport && game_state.selected_unit == R.transport; },
              [] { kvtest::type_text("i"); });  // Information
  script.step("unit information", [] { return showing(unit_info_screen) && unit_info_state.shown == R.transport; },
              [] { kvtest::type_text("x"); });
  script.step("back from unit information",
              [] { return kvtest::map_turn_of_human() && game_state.selected_unit == R.transport; }, [] {
                // Worked out after the information screen has closed, with the transport selected
                // and the map back in the pane, since the choice depends on which hexes are shown.
                R.transport_to = reachable_hex_next_to_own_planet();
                if (R.transport_to >= 0) click_hex(R.transport_to);
              });
  script.step("transport next to a planet",
              [] { return R.transport_to >= 0 && R.transport->hex == R.transport_to && kvtest::map_turn_of_human(); },
              [] {
                kvtest::type_text("x");  // the unit let go: the main panel
                kvtest::type_text("b");  // Ship Information
              });
  script.step("ship information", [] { return showing(ship_info_screen); }, [] { kvtest::type_text("x"); });
  script.step("back from ship information", kvtest::map_turn_of_human, [] { kvtest::type_text("u"); });
  script.step("unit inventory", [] {
    return showing(unit_inventory_screen) && static_cast<I*>(unit_inventory_screen)->cursor_unit() != nullptr;
  }, [] {
    auto* s = static_cast<I*>(unit_inventory_screen);
    R.listed = s->cursor_unit();
    // The cells are numbered down the columns, four rows to a column and 13 widgets to a cell.
    // Column 1, row 2 is cell 6, so its widgets start at W_CELLS + 78.
    const int cell = I::W_CELLS + 13 * (4 * s->cursor_column + s->cursor_row) + I::C_FRAME;
    // Two clicks on the same frame make the double click. The unit and the cell were read
    // beforehand, as the clicks may change what the cursor holds.
    click_widget(unit_inventory_screen, cell);
    click_widget(unit_inventory_screen, cell);
  });
  script.step("double click", [] {
    return kvtest::map_turn_of_human() && game_state.selected_unit == R.listed &&
           tactical_hex_wholly_visible(current_view, R.listed->hex);
  }, [] {
    kvtest::type_text("x");
    kvtest::type_text("p");  // Planets
  });
  script.step("planet inventory", [] { return showing(planet_inventory_screen); }, [] { kvtest::type_text("x"); });
  // Waits for the T key as well as the map: the key for ending the turn must be on the command
  // panel before it is typed.
  script.step("back from planet inventory", [] { return kvtest::map_turn_of_human() && has_key('T'); }, [] {
    kvtest::type_text("t");
    kvtest::type_text("y");
  });
}

// A free open hex of the planet shown in the pane (not the one given).
int free_planet_hex(const map_record* p, const unit* u, int except) {
  constexpr uint32_t kClosed = HEX_RIVER | HEX_LAKE | HEX_MOUNTAIN | HEX_CRATER | HEX_CITY | HEX_FOREST;
  for (int h = 0; h <= p->last_hex; ++h) {
    const HexState& s = p->hexes[static_cast<size_t>(h)];
    int x, y;
    // Hexes are numbered from 0, so an except of -1 rules none out.
    if (h == except || s.ground || s.air || (s.flags & kClosed) || !kvtest::point_of_hex(h, &x, &y)) continue;
    // Without a unit, as for the landing zone, an open and empty hex is enough. With one, the
    // rules must also let that unit enter.
    if (!u || the_rules.hex_enterable(u, p, h)) return h;
  }
  return -1;
}

void landing_steps(kvtest::input_script& script) {
  script.step("map 2.0", kvtest::map_turn_of_human, [] { click_hex(R.transport->hex); });
  script.step("transport may land", [] { return game_state.selected_unit == R.transport && has_key('L'); },
              [] { kvtest::type_text("l"); });  // Land
  script.step("transport screen", [] { return showing(transport_screen) && landing_state.planet != nullptr; }, [] {
    R.zone = free_planet_hex(landing_state.planet, nullptr, -1);
    if (R.zone >= 0) click_hex(R.zone);
  });
  // The first click on the hex only chooses the zone; the second click on the same hex, sent here,
  // makes the landing.
  script.step("zone chosen", [] { return R.zone >= 0 && landing_state.zone_hex == R.zone; },
              [] { click_hex(R.zone); });
  script.step("landed", [] { return landing_state.landed != 0; }, [] {
    // An own ground unit of the planet goes aboard.
    const map_record* p = landing_state.planet;
    // Stops at the first unit of the transport's race that is neither installation nor militia and
    // whose hex can be clicked without scrolling, since scrolling could move the view.
    for (unit* u = p->units; u && !R.carried; u = u->next_on_map) {
      int x, y;
      if (u->type->race == R.transport->type->race && !is_installation(u) && !is_militia(u) &&
          kvtest::point_of_hex(u->hex, &x, &y))
        R.carried = u;
    }
    if (R.carried) click_hex(R.carried->hex);
  });
  // Being carried is not enough: the unit must also be the selected cargo, so that the next click
  // on a hex sets it down there.
  script.step("aboard", [] { return R.carried && R.carried->carrier == R.transport && landing_state.selected_cargo >= 0; },
              [] {
                // The landing zone's hex is excluded, so the unit is set down on a different one.
                R.unload_hex = free_planet_hex(landing_state.planet, R.carried, landing_state.zone_hex);
                if (R.unload_hex >= 0) click_hex(R.unload_hex);
              });
  // Checks both sides of the link: the unit names its map and hex, and the hex names the unit.
  script.step("unloaded", [] {
    return R.unload_hex >= 0 && R.carried->carrier == nullptr && R.carried->map == landing_state.planet &&
           R.carried->hex == R.unload_hex &&
           landing_state.planet->hexes[static_cast<size_t>(R.unload_hex)].ground == R.carried;
  }, [] { kvtest::type_text("x"); });  // the transport screen closes
  script.step("back on the space map", [] { return kvtest::map_turn_of_human() && current_map == &space_map; }, [] {
    for (const char* k : {"x", "t", "y"}) kvtest::type_text(k);
  });
}

TEST(E2EChild, UsesTheUnitScreensInAHotSeatBattle) {
  // The variable is set for the child process that run_e2e_child starts. In an ordinary run of all
  // tests it is absent and this test skips itself.
  const char* dir = std::getenv(kvtest::kE2EDirVar);
  if (!dir) GTEST_SKIP() << "run by EndToEnd.TheUnitScreensInAHotSeatBattle";
  static kvtest::input_script script;
  kvtest::add_hot_seat_battle_steps(script);
  kvtest::add_turn_start_steps(script, "1.0");
  buy_steps(script);
  information_steps(script);
  kvtest::add_turn_start_steps(script, "1.1");
  // The second side ends its turn at once, which brings play back to the first side, whose
  // transport R still holds.
  script.step("map 1.1", kvtest::map_turn_of_human, [] {
    for (const char* k : {"t", "y"}) kvtest::type_text(k);
  });
  kvtest::add_turn_start_steps(script, "2.0");
  landing_steps(script);
  kvtest::add_turn_start_steps(script, "2.1");
  script.step("quit", kvtest::map_turn_of_human, [dir] {
    // Written while the program still runs, for unit_screens to compare with the driver it
    // expects.
    kvtest::write_video_driver(std::string(dir) + "/driver");
    for (const char* k : {"o", "l", "q", "y"}) kvtest::type_text(k);
  });
  kvtest::run_program_scripted(script, dir);
}

void unit_screens(const std::vector<std::string>& display_vars, const char* driver) {
  kvtest::TempDir dir;
  kvtest::copy_shared_data(dir.path());
  // The child is picked by this test name, so it must match the suite and name of the TEST above.
  EXPECT_EQ(0, kvtest::run_e2e_child("E2EChild.UsesTheUnitScreensInAHotSeatBattle", dir.path(), display_vars));
  const std::vector<std::string> trace = kvtest::read_trace(dir.file("trace"));
  const std::vector<std::string> from_the_map = {
      "map 1.0", "purchase", "slot selected", "bought", "bought unit on the map", "transport selected",
      "unit information", "back from unit information", "transport next to a planet", "ship information",
      "back from ship information", "unit inventory", "double click", "planet inventory",
      "back from planet inventory", "turn 1.1", "status report 1.1", "map 1.1", "turn 2.0", "status report 2.0",
      "map 2.0", "transport may land", "transport screen", "zone chosen", "landed", "aboard", "unloaded",
      "back on the space map", "turn 2.1", "status report 2.1", "quit"};
  // Only the tail of the trace is compared, as the steps that set up the battle come before "map
  // 1.0". A shorter trace must stop here, or trace.end() minus the list's size would point before
  // its beginning.
  ASSERT_GE(trace.size(), from_the_map.size());
  EXPECT_EQ(from_the_map, std::vector<std::string>(trace.end() - static_cast<long>(from_the_map.size()), trace.end()));
  EXPECT_EQ(driver, dir.read("driver"));
  EXPECT_EQ(std::string::npos, dir.read("log/kvdos.out").find("EXCEPTION"));
}

TEST(EndToEnd, TheUnitScreensInAHotSeatBattle) { unit_screens(kvtest::headless_vars(), "dummy"); }

TEST(XvfbEndToEnd, TheUnitScreensInAHotSeatBattleInTheWindow) {
  // The display must stay up until the child has ended, so it lives for the whole test.
  kvtest::VirtualDisplay x;
  if (!x.up()) GTEST_SKIP() << "no Xvfb or X tools";
  unit_screens(x.vars(), "x11");
}

}  // namespace
