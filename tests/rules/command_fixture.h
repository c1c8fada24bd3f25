// The combat test world with what the unit commands need around it: the
// map-like screens exist and the map screen receives events, the space view
// is shown with every space hex in sight, the screens' parts of a map click
// are recorded, and the panels, sounds and message line start empty.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/bitset.h"
#include "rules/deployment.h"
#include "rules/hex_info.h"
#include "rules/map_click.h"
#include "rules/move_map.h"
#include "rules/movement.h"
#include "rules/selection.h"
#include "rules/unit_commands.h"
#include "rules/unit_services.h"
#include "tests/rules/combat_fixture.h"
#include "rules/transport_display.h"
#include "tests/support/empty_screen.h"
#include "tests/support/ready_unit.h"
#include "tests/support/seams/screen_seams.h"
#include "world/sight.h"

namespace commandtest {

// What the game screens were asked to do by map clicks.
inline std::vector<int> bought_at;
inline std::vector<int> shown_selected_at;
inline std::vector<const unit*> shown_units;

// A screen that only becomes current when shown.
class plain_screen : public empty_screen {
 public:
  void screen_show() override { current_screen = this; }
};

class Commands : public combattest::Combat {
 protected:
  void SetUp() override {
    Combat::SetUp();
    reset_movement_state();
    sight_sets_reset();
    // Plain screens in place of the built ones, which come back at the end.
    for (size_t k = 0; k < kScreens.size(); ++k) {
      saved_screens_[k] = *kScreens[k];
      *kScreens[k] = new plain_screen();
    }
    current_screen = map_screen;
    message_line_clear();  // a message of the previous test ends
    map_panels = map_panels_record{};
    reset_hex_info();
    go_to_group = go_to_group_list{};
    last_message_line.clear();
    right_double_click = 0;
    right_drag_scrolling = 0;
    ground_war_asked = 0;
    unit_info_opened = 0;
    last_unit_summary = nullptr;
    bought_at.clear();
    shown_selected_at.clear();
    shown_units.clear();
    set_map_click_screens({[](int hex) { bought_at.push_back(hex); },
                           [](int hex, int) { shown_selected_at.push_back(hex); },
                           [](unit* u, int) { shown_units.push_back(u); }});
    show(space_map);
    reveal_space();
  }
  void TearDown() override {
    set_map_click_screens({});
    reset_movement_state();
    for (size_t k = 0; k < kScreens.size(); ++k) {
      delete *kScreens[k];
      *kScreens[k] = saved_screens_[k];
    }
    Combat::TearDown();
  }

  static inline const std::array<screen**, 4> kScreens = {&map_screen, &purchase_screen, &unit_info_screen,
                                                         &transport_screen};
  std::array<screen*, 4> saved_screens_{};

  // The named sound cues asked for, in order (without their units).
  static std::vector<std::string> cues() {
    std::vector<std::string> names;
    for (const std::string& c : combattest::sound_cues_played) names.push_back(c.substr(0, c.find(' ')));
    return names;
  }
  static bool cue_played(const std::string& name) {
    const std::vector<std::string> names = cues();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  // The hexes of a map's deploy set, ascending.
  static std::vector<int> deploy_hexes(const map_record& map) {
    std::vector<uint16_t> list(MAX_HEXES);
    const int n = list_set_hexes(map.deploy_set, list.data());
    return std::vector<int>(list.begin(), list.begin() + n);
  }

  // A unit of the table's type, ready to act.
  unit* place(map_record& map, int hex, int type) { return kvtest::ready_unit(map, hex, type); }
  // A ship of the race and class made to measure, ready to act.
  unit* ship_of(int race, int cls, int hex) { return make(space_map, hex, ship(race, cls)); }
  // Selects the unit with a fresh range, as a click would.
  void select(unit* u) {
    clear_move_range();
    compute_move_range(u, 0);
    game_state.selected_unit = u;
  }
};

}  // namespace commandtest
