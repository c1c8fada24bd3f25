// The first purchase step of a computer player's turn: in random wars and
// RP-only starts militia for the cities and a turn-by-turn schedule for the
// first nine turns; afterwards, and in every turn of other games, standing
// rules: a transport push, bases in step with the planets, a stop while the
// race dominates space, each race's warship mix and a scout rule.
#include <algorithm>

#include "ai/ai_census.h"
#include "ai/purchase/ai_develop.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/purchase/ai_purchase_util.h"
#include "ai/ai_util.h"
#include "base/game_state.h"
#include "base/random.h"
#include "world/game_rules.h"
#include "world/map.h"

namespace {

bool chance(double p) { return random_chance(p) != 0.0; }

// One rule of a warship mix: with chance p, when the tests hold, the class
// while the race has at most cap of it (plus k when with_k).
struct mix_rule {
  double p;
  int cls;
  int cap;
  bool with_k = false;
  bool fleet = false;
  int turn_above = -1000;
};

// "C < 1" is written as cap 0.
const std::vector<mix_rule> kWarshipMix[7] = {
    {{0.85, 0, 0}, {0.85, 8, 0, true, true}, {0.65, 10, 1}, {0.65, 6, 1}, {0.35, 13, 3, false, true, 5},
     {0.15, 13, 4, false, true, 15}},
    {{0.85, 0, 0}, {0.85, 8, 0, true, true}, {0.65, 10, 0}, {0.65, 6, 1}, {0.35, 13, 3, false, true, 5},
     {0.15, 13, 4, false, true, 15}},
    {{0.85, 0, 1}, {0.85, 17, 1}, {0.5, 1, 0}, {0.45, 2, 0}, {0.85, 8, 0, true, true}, {0.65, 10, 1}, {0.65, 6, 0},
     {0.35, 13, 3, false, true, 5}, {0.15, 13, 4, false, true, 15}},
    {{0.85, 0, 1}, {0.85, 8, 0, true, true}, {0.85, 17, 1}, {0.65, 10, 0}, {0.65, 11, 0}, {0.65, 6, 1},
     {0.35, 13, 3, false, true, 5}, {0.15, 13, 4, false, true, 15}},
    {{0.85, 0, 1}, {0.85, 8, 0, true, true}, {0.85, 17, 0}, {0.65, 10, 1}, {0.65, 6, 1},
     {0.35, 13, 3, false, true, 5}, {0.15, 13, 4, false, true, 15}},
    {{0.85, 0, 0}, {0.85, 8, 1, true, true}, {0.65, 10, 1}, {0.65, 6, 1}, {0.35, 13, 3, false, true, 5},
     {0.15, 13, 4, false, true, 15}},
    {{0.85, 0, 0}, {0.6, 24, 0}, {0.75, 3, 0}, {0.85, 10, 1}, {0.9, 12, 1}, {0.85, 8, 1, true, true},
     {0.65, 6, 0}, {0.35, 13, 3, false, true, 5}, {0.15, 13, 4, false, true, 15}, {0.8, 25, 0}},
};

class opening_buyer {
 public:
  explicit opening_buyer(int race)
      : race_(race), p_(*player_of_race(race)), census_(ai_census_table[race]), turn_(space_map.round_counter) {}

  void run() {
    const bool opening = ai_opening_game();
    if (opening && turn_ < 5) militia();
    if (opening) {
      const int r = random_range(0, 7);
      // For good: the game's skill, saved with it and kept in the preferences.
      if (15 + r < turn_ && game_state.ai_skill == 2) game_state.ai_skill = 3;
    }
    if (opening && turn_ <= 8)
      schedule();
    else
      standing_rules();
  }

 private:
  int count(int cls) { return counts_.of(cls); }
  void cap(int cls, int n) { ai_buy_space_up_to(counts_, cls, n); }

  void militia() {
    for (map_record* m = p_.planets; m != nullptr; m = m->next_planet_of_owner) {
      const int militia = m->tallies[race_][TALLY_MILITIA];
      const int cities = m->tallies[race_][TALLY_CITIES];
      if (militia > (turn_ * 3) / 2) continue;
      int32_t budget = p_.rp;
      if (militia < cities) {
        ai_purchase_class_on_planet(race_, m, militia, militia + 1, 8, &budget);
        if (chance(0.5)) ai_purchase_class_on_planet(race_, m, militia, militia + 1, 4, &budget);
      }
      if (p_.rp < 200) break;
    }
  }

  void schedule() {
    const bool attacked = p_.attacked != 0;
    switch (turn_ <= 0 ? 0 : turn_) {
      case 0:
        cap(26, 0), cap(22, 0), cap(8, 0);
        if (game_state.war_setup.expansion == 0) cap(26, 1), cap(22, 1);
        cap(8, 1);
        break;
      case 1:
        if (attacked) cap(0, 0), cap(17, 1), cap(6, 2);
        cap(26, 2), cap(22, 2), cap(8, 2);
        if (p_.rp > 500) cap(17, 1);
        break;
      case 2:
        if (attacked) cap(0, 0), cap(3, 2);
        cap(22, 3), cap(8, 3), cap(13, 1);
        if (p_.rp > 500) cap(8, 3), cap(17, 2);
        break;
      case 3:
        if (attacked) cap(0, 0), cap(17, 1), cap(6, 3);
        cap(8, 3), cap(13, 2), cap(26, 3), cap(22, 4), cap(8, 4);
        break;
      case 4:
        if (attacked) cap(0, 1), cap(17, 3), cap(6, 2);
        cap(26, 2), cap(8, 4), cap(13, 3), cap(22, 4), cap(8, 4);
        break;
      case 5:
        if (attacked) cap(0, 1), cap(17, 3), cap(6, 2), cap(3, 1), cap(18, 1);
        cap(26, 2), cap(8, 5), cap(13, 4), cap(22, 4);
        break;
      default:
        if (attacked) cap(0, 1), cap(17, 4), cap(6, 3), cap(3, 2), cap(18, 2);
        cap(26, 2), cap(8, 5), cap(17, 1), cap(13, 4), cap(3, 1), cap(0, 1);
        if (race_ == 6) cap(12, 1);
        cap(10, 1), cap(22, 4);
        break;
    }
  }

  void standing_rules() {
    if (turn_ > 8 && census_.space_units > 30 && census_.transports < 8) {
      cap(8, 7);
      if (race_ == 6) cap(12, 3);
    }
    const int bases = std::min(census_.planets, 3);
    if (chance(0.85)) cap(26, bases), cap(22, bases);
    if (game_state.custom_war != 1 && turn_ > 4 && chance(0.65)) cap(22, census_.planets);
    if (turn_ > 8 && ai_dominates_space(race_)) return;
    const int k = std::min(count_known_enemy_planets(race_, -1), 3);
    const bool fleet = census_.space_units > 5;
    for (const mix_rule& r : kWarshipMix[race_]) {
      if (!chance(r.p)) continue;
      if ((r.fleet && !fleet) || turn_ <= r.turn_above) continue;
      cap(r.cls, r.with_k ? k + r.cap : r.cap);
    }
    scout_rule();
  }

  void scout_rule() {
    int32_t strength = 0;
    const int total = count_own_units_of_class(&space_map, race_, -1, 0, 1, &strength);
    const int recon = count(13) + count(14);
    const int others = std::max(total - recon, 0);
    const int most = std::min(others + 1, 10);
    if (chance(0.5) && turn_ > 1 && census_.space_units > 5 && recon < most) ai_buy_class(&space_map, race_, 13);
  }

  int race_;
  player& p_;
  const ai_census_entry& census_;
  int turn_;
  // The race's ships by class, counted again only once a list changed.
  ai_space_class_counts counts_{race_};
};

}  // namespace

void ai_opening_purchases(int race) {
  if (player_of_race(race) == nullptr) return;
  opening_buyer(race).run();
}
