// The computer player's space fleet buyer: a Space Dock first, the opening
// ships of random wars and RP-only starts, escorts at the first threat, the
// fleet comparison with its invasion push, superiority mix and race lists,
// and last the rotation over every space class by purchase chance within the
// space share.
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "ai/ai_census.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/purchase/ai_purchase_util.h"
#include "ai/tactics/ai_search.h"
#include "ai/ai_util.h"
#include "base/exception.h"
#include "base/game_state.h"
#include "base/idle.h"
#include "base/memory.h"
#include "base/random.h"
#include "rules/unit_commands.h"
#include "world/cargo.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit_types.h"

int32_t ai_no_threat_yet = 1;

namespace {

constexpr int kSpaceDock = 26, kMerchant = 27, kClasses = 29;

bool chance(double p) { return random_chance(p) != 0.0; }

class space_buyer {
 public:
  space_buyer(int race, int32_t budget)
      : race_(race), slot_(slot_of_race(race)), p_(players[slot_]), census_(ai_census_table[race]), budget_(budget) {}

  // Runs the rule groups; returns the rotation start to store.
  int run() {
    if (!dock_rule()) return 0;
    if (!opening_rules()) return 0;
    if (!first_threat_rules()) return 0;
    if (!fleet_comparison()) return 0;
    return final_pass();
  }

 private:
  int count(int cls) { return counts_.of(cls); }
  // c <= n: the standard buy of the class while the race has n or fewer.
  void cap(int cls, int n) {
    if (count(cls) <= n) ai_buy_class(&space_map, race_, cls);
  }
  int turn() const { return space_map.round_counter; }
  static bool opening_game() { return ai_opening_game(); }
  void buy(int type, int hex, int cls) {
    ai_log("AI Purchase (Space ) - race %d class %d for %d\n", race_, cls, unit_types[type].cost);
    purchase_unit(&unit_selection, slot_, type, hex, &space_map);
  }

  // 1: a Space Dock when the census shows none. False: return.
  bool dock_rule() {
    if (census_.space_docks > 0) return true;
    const int type = space_type_table[race_][kSpaceDock][ai_pick_tech_level(0, race_, kSpaceDock)];
    // A race without a Dock type at that level cannot buy one: as any refused Dock.
    if (type < 0 || type >= num_unit_types) return false;
    if (unit_types[type].cost > p_.rp || !can_buy_unit(&space_map, slot_, type)) return false;
    int32_t hex = -1;
    if (!ai_pick_placement_hex(&space_map, race_, &unit_types[type], &hex)) return false;
    buy(type, hex, kSpaceDock);
    budget_ -= unit_types[type].cost;
    return budget_ > 20;
  }

  // 2: the first turns of an opening game.
  bool opening_rules() {
    if (!opening_game() || turn() < 0 || turn() > 5) return true;
    if (p_.attacked) {
      cap(17, 5), cap(0, 2), cap(6, 2), cap(18, 2), cap(8, 3), cap(13, 3);
      return true;
    }
    if (p_.rp < 200) return false;
    cap(8, 4);
    if (p_.rp < 200) return false;
    cap(13, 3);
    if (p_.rp < 200) return false;
    cap(8, 5);
    if (p_.rp < 200) return false;
    cap(13, 3);
    cap(8, 5);
    if (p_.rp < 200) return false;
    cap(13, 3);
    return true;
  }

  // 3: escorts when the first threat appears.
  bool first_threat_rules() {
    if (!opening_game() || turn() > 8 || !ai_no_threat_yet) return true;
    if (p_.attacked) ai_no_threat_yet = 0;
    for (const map_record* m = p_.planets; ai_no_threat_yet && m != nullptr; m = m->next_planet_of_owner) {
      int32_t hex = -1;
      if (ai_nearest_enemy_unit(&space_map, race_, -1, m->planet_hex, &hex) &&
          the_rules.map_hex_distance(&space_map, m->planet_hex, hex) <= 3)
        ai_no_threat_yet = 0;
    }
    if (ai_no_threat_yet) return false;
    cap(17, 1), cap(6, 1), cap(3, 1), cap(0, 1);
    return true;
  }

  // One slot of the superiority mix: each class is tried only because the
  // one before is above 50.
  void mix_slot(std::initializer_list<std::pair<double, int>> tries) {
    for (const auto& [p, cls] : tries) {
      if (!chance(p)) return;
      if (count(cls) <= 50) {
        ai_buy_class(&space_map, race_, cls);
        return;
      }
    }
  }

  // Superiority mix; false when it returns.
  bool superiority_mix() {
    if (race_ == 6) cap(12, 10);
    mix_slot({{0.4, 6}, {0.35, 7}});
    mix_slot({{0.4, 0}, {0.35, 1}, {0.3, 2}});
    mix_slot({{0.4, 6}, {0.35, 7}});
    for (int cls : {17, 24, 18}) {
      if (p_.rp < 30) return false;
      mix_slot({{0.4, cls}});
    }
    if (p_.rp < 30) return false;
    mix_slot({{0.4, 3}, {0.35, 4}, {0.3, 5}});
    for (int cls : {10, 20}) {
      if (p_.rp < 30) return false;
      mix_slot({{0.4, cls}});
    }
    if (p_.rp < 30) return false;
    if (census_.transports < 5) cap(8, 5);
    return true;
  }

  void race_list() {
    switch (race_) {
      case 0:
        cap(17, 50), cap(18, 50);
        if (chance(0.67)) cap(15, 50);
        cap(10, 50);
        break;
      case 1: cap(3, 50), cap(18, 50), cap(10, 50); break;
      case 2: cap(3, 50), cap(10, 50), cap(19, 50); break;
      case 3: cap(0, 50), cap(10, 50); break;
      case 4: cap(24, 50), cap(20, 50), cap(10, 50); break;
      case 5: cap(6, 50), cap(10, 50), cap(19, 50); break;
      case 6:
        cap(12, 10), cap(18, 50), cap(10, 50), cap(20, 50);
        if (chance(0.8)) cap(12, 50);
        break;
      default: break;
    }
  }

  // 4: the fleet against the strongest hostile fleet.
  bool fleet_comparison() {
    const ai_hostile_fleet hostile = ai_strongest_hostile_fleet(race_);
    const int max_count = hostile.count, max_strength = hostile.strength;
    if (census_.space_units - 25 > max_count && census_.space_strength - 270 > max_strength && turn() > 8) {
      int others = 0;
      for (int s = 0; s < num_players; ++s) {
        if (players[s].race == race_) continue;
        for (const map_record* m = players[s].planets; m != nullptr; m = m->next_planet_of_owner) ++others;
      }
      const int transports = census_.transports + (race_ == 6 ? count(25) : 0);
      if (transports < others) {
        int n = std::min(others / 2, 30);
        if (n <= 5) n = 5;
        cap(chance(0.5) ? 8 : 9, n);
      }
      p_.ai_invasion_mode = 1;
      return false;
    }
    p_.ai_invasion_mode = 0;
    bool mix_ran = false;
    if (census_.space_units - 10 > max_count && census_.space_strength - 120 > max_strength && turn() > 6) {
      if (!superiority_mix()) return false;
      mix_ran = true;
      if (chance(0.66)) return false;
    }
    if (budget_ > 500 && turn() > 8 && chance(0.8) && max_count > 20 && !mix_ran) race_list();
    return true;
  }

  // The final pass's reasons to pass a class over before its chance is drawn.
  bool passed_over(int c) const {
    const ai_census_entry& e = census_;
    const int t = turn();
    if (c == 12 && t <= 4) return true;
    if (c == kMerchant) return true;
    if ((c == 13 || c == 14) && t > 5 && e.space_units / 12 < e.recon) return true;
    if (c == 16 && e.tenders > e.planets) return true;
    if (c == 16 && t > 6 && e.space_units / 20 < e.tenders) return true;
    if (c == 8 || c == 9) {
      if (t > 6 && e.transports > e.planets) return true;
      if (t > 10 && e.space_units / 15 < e.transports) return true;
      if (!opening_game() && e.transports > 3 && t < 7) return true;
    }
    return false;
  }

  // 5: every space class in turn from the rotation start, by purchase
  // chance within the share. Returns the class to start from next time.
  int final_pass() {
    if (chance(0.33) && p_.rp < 100) return 0;
    int c = ai_purchase_rotation[1][race_];
    if (c < 0 || c >= kClasses) c = 0;
    int last = c, rounds = 0, steps = 0;
    const bool two_rounds = race_ai_traits[race_][2] < 4 && race_ai_traits[race_][4] < 4;
    for (;;) {
      show_ai_running();
      if (++steps > 10000) return last;
      if (try_class(c, last)) return last;
      idle_tick();
      c = (c + 1) % kClasses;
      if (c == last) {
        ++rounds;
        if (rounds > 2 || (rounds > 1 && two_rounds)) return last;
      }
    }
  }

  // One visit of a class in the final pass; true when the pass ends.
  bool try_class(int c, int& last) {
    int probe = space_type_table[race_][c][1];
    if (probe < 0) probe = space_type_table[race_][c][3];
    if (probe < 0 || probe >= num_unit_types) return false;
    idle_tick();
    if (passed_over(c)) return false;
    if (!chance(unit_types[probe].ai_purchase_chance / 100.0)) return false;
    if (count(c) > std::max(census_.space_units / 6, 5)) return false;
    const int type = space_type_table[race_][c][ai_pick_tech_level(0, race_, c)];
    if (type < 0 || type >= num_unit_types) return false;
    const int cost = unit_types[type].cost;
    if (cost > p_.rp || cost > budget_ || !can_buy_unit(&space_map, slot_, type)) return false;
    int32_t hex = -1;
    // A chosen hex of 0 is a hex like any other.
    if (!ai_pick_placement_hex(&space_map, race_, &unit_types[type], &hex)) return budget_ <= 20;
    buy(type, hex, c);
    budget_ -= cost;
    last = c;
    return budget_ <= 20;
  }

  int race_, slot_;
  player& p_;
  const ai_census_entry& census_;
  int32_t budget_;
  ai_space_class_counts counts_{race_};
};

}  // namespace

void ai_purchase_space(int race, int32_t budget) {
  if (player_of_race(race) == nullptr) return;
  space_buyer buyer(race, budget);
  ai_purchase_rotation[1][race] = buyer.run();
}
