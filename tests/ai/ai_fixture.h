// The computer players' test world: the unit-command world (players of
// races 0, 1, 2 and 6, the space view shown and explored, the screens) with
// a space map of any size (7x7 and 40x30 in these tests), the 12x10 planet
// Terra, units made to measure, spies of the target scans and the class
// purchases, and the draws.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ai/ai_census.h"
#include "ai/space/ai_turns.h"
#include "ai/tactics/ai_targets.h"
#include "ai/purchase/ai_purchase.h"
#include "base/memory.h"
#include "rules/move_map.h"
#include "tests/rules/command_fixture.h"
#include "tests/support/scripted_random.h"
#include "tests/support/seams/ai_seams.h"

namespace aitest {

using combattest::kNo;
using combattest::kYes;

// A class purchase asked for: class, have, want.
struct Asked {
  int cls, have, want;
  bool operator==(const Asked&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Asked& a) {
  return os << "(" << a.cls << " " << a.have << " " << a.want << ")";
}

class AiWorld : public commandtest::Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    class_purchases_asked.clear();
    set_class_purchase_spy([this](const class_purchase_call& c) {
      class_purchases_asked.push_back(c);
      return take_class_purchases;
    });
    scans.clear();
    set_target_scan_observer([this](const ai_target_scan& s) { scans.push_back(s); });
    for (ai_census_entry& e : ai_census_table) e = ai_census_entry{};
    ai_reset();
  }
  void TearDown() override {
    set_target_scan_observer({});
    set_class_purchase_spy({});
    Commands::TearDown();
  }

  // The space map rebuilt at another size (planet 0 at terra_hex, planet 1
  // at luna_hex), explored by every race, in sight and shown.
  void space(int cols, int rows, int terra_hex, int luna_hex) {
    for (unit* u = space_map.units; u != nullptr;) {
      unit* next = u->next_on_map;
      unlink_unit_from_map(u);
      unlink_unit_from_player(u);
      release_unit_record(u);
      u = next;
    }
    uint32_t* sight = space_map.in_sight;
    uint32_t* deploy = space_map.deploy_set;
    tactical_map_free(space_map.view);
    make_map(space_map, -1, cols, rows);
    space_map.in_sight = sight;
    space_map.deploy_set = deploy;
    space_map.turn_order[0] = 0;
    space_map.turn_order[1] = 1;
    space_map.turn_order[2] = 2;
    space_map.turn_order[3] = 3;
    turn_order_count = num_players;
    place_planet(0, terra_hex);
    place_planet(1, luna_hex);
    show(space_map);
    reveal_space();
  }
  void place_planet(int index, int hex) {
    map_record& p = planet_maps[index];
    p.planet_hex = hex;
    if (hex < 0) return;
    HexState& s = space_map.hexes[static_cast<size_t>(hex)];
    s.flags |= HEX_PLANET;
    s.object = &p;
  }
  // A further planet record (index 2 and up) on the space map at the hex.
  map_record& add_planet(int index, int hex) {
    make_map(planet_maps[index], index, 12, 10);
    planet_maps[index].terrain_set = 3;
    planet_maps[index].invader = -1;
    planet_maps[index].owner = 0;
    if (num_planet_maps <= index) num_planet_maps = index + 1;
    place_planet(index, hex);
    return planet_maps[index];
  }
  // Race 1 a computer player at peace with the human race 0 in a random war
  // with diplomacy: every hostility test between the two draws once (and,
  // with draws of 35 or more, stays at peace).
  void drawing_relations() {
    computer(1);
    game_state.custom_war = 1;
    game_state.war_setup.diplomacy = 1;
    relation_cell(0, 1).relation = -10;
    relation_cell(0, 1).at_war = 0;
  }
  // The race a computer player whose space turn it is, at skill 2.
  void computer_to_move(int race) {
    computer(race);
    space_map.turn_index = 0;
    space_map.turn_order[0] = race_slot[race];
    game_state.ai_skill = 2;
  }
  // The planet in a player's planet list.
  void own_planet(int index, int race) {
    map_record& p = planet_maps[index];
    p.owner = race;
    player& pl = players[race_slot[race]];
    p.next_planet_of_owner = pl.planets;
    pl.planets = &p;
  }

  // A unit of a type made to measure, ready to act.
  unit* put(map_record& m, int hex, const unit_type& t) { return make(m, hex, t); }
  unit* ship_at(int race, int cls, int hex) { return put(space_map, hex, ship(race, cls)); }
  // A ground unit of the class on Terra (classes 14 to 22 are buildings).
  unit* trooper_at(int race, int cls, int hex) {
    unit_type t = trooper(race, cls);
    t.installation = cls >= 14 && cls <= 22;
    return put(planet(), hex, t);
  }

  // Selects the unit and computes its range, as the computer players do.
  void pick(unit* u) {
    if (u->map != current_map) show(*u->map);
    select(u);
  }

  // A copy of the selected unit's reachable hexes.
  static std::vector<int32_t> reachable(const unit* u) {
    const int32_t* list = nullptr;
    const int n = list_reachable_hexes(u, &list);
    return std::vector<int32_t>(list, list + n);
  }

  // The neighbour of a hex in a slot, on the unit's map.
  static int beside(const map_record& m, int hex, int slot) {
    int n[6];
    the_rules.hex_neighbours(hex, n, &m);
    return n[slot];
  }
  static int dist(const map_record& m, int a, int b) { return the_rules.map_hex_distance(&m, a, b); }
  static int hex_at(const map_record& m, int col, int row) { return col * m.rows + row; }

  // The chances drawn, in order.
  static std::vector<double> chances(const kvtest::ScriptedRandom& r) {
    std::vector<double> p;
    for (const random_draw_info& d : r.draws())
      if (d.kind == random_draw_info::CHANCE) p.push_back(d.p);
    return p;
  }

  // The target scans told since the last clear, as "d:class" or "w:d:limit".
  std::vector<std::string> scan_log() const {
    std::vector<std::string> out;
    for (const ai_target_scan& s : scans) {
      if (s.kind == ai_target_scan::CLASS)
        out.push_back(std::to_string(s.distance) + ":" + (s.value == -1 ? std::string("I") : std::to_string(s.value)));
      else
        out.push_back("w" + std::to_string(s.distance) + ":" + std::to_string(s.value));
    }
    return out;
  }

  std::vector<ai_target_scan> scans;
  // The class purchases asked for since the last clear; while
  // take_class_purchases holds the spy takes them over and nothing is bought.
  std::vector<class_purchase_call> class_purchases_asked;
  bool take_class_purchases = true;
  std::vector<Asked> asked() const {
    std::vector<Asked> out;
    for (const class_purchase_call& c : class_purchases_asked) out.push_back({c.unit_class, c.have, c.want});
    return out;
  }
  // A failed check fails the test, naming its number, instead of ending
  // the program.
  struct NamedFatalTrap {
    kv::fatal_handler previous = kv::get_fatal_handler();
    NamedFatalTrap() {
      kv::set_fatal_handler([](int code) {
        ADD_FAILURE() << "fatal check " << code;
        throw kvtest::FatalCheck{code};
      });
    }
    ~NamedFatalTrap() { kv::set_fatal_handler(previous); }
  } trap_;
};

// The same world on a space map of 40 x 30 hexes, the planets in two corners.
class BigSpace : public AiWorld {
 protected:
  void SetUp() override {
    AiWorld::SetUp();
    space(40, 30, 1 * 30 + 1, 38 * 30 + 28);
  }
  int at(int col, int row) const { return hex_at(space_map, col, row); }
};

}  // namespace aitest
