// The computer player's purchases on planets: reinforcements for planets in
// battle, one new planet developed, garrisons within the planet share, the
// purchases for the planet fought over during a ground battle, and the
// rotation over the ground classes by purchase chance that ends them.
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "ai/ai_census.h"
#include "ai/purchase/ai_develop.h"
#include "ai/tactics/ai_forces.h"
#include "ai/purchase/ai_purchase.h"
#include "ai/purchase/ai_purchase_util.h"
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
#include "world/rp_amount.h"
#include "world/unit.h"
#include "world/unit_types.h"

namespace {

// kClasses is both the modulus of the rotation and the bound for its stored start, so a class
// number must stay below it to be visited.
constexpr int kAfv = 0, kHunter = 1, kAssault = 2, kArtillery = 3, kMilArtillery = 4, kHeavies = 6,
              kMilInfantry = 8, kBioDome = 14, kMine = 18, kFactory = 19, kPlant = 20, kMilitaryComplex = 21,
              kTechFacility = 22, kFighter = 25, kTacticalBomber = 27, kClasses = 32;

bool chance(double p) { return random_chance(p) != 0.0; }

// One buyer serves one call of the functions at the end: it takes the race's stored rotation
// start, spends from budget_ and leaves the class for the next start in stored_. Two flags end the
// buying at different depths: stopped_ holds for the rest of the call, ended_ for a single
// rotation.
class planet_buyer {
 public:
  // slot_ is used to bind p_, which works because it is declared before it. The race must have a
  // player, so the functions that create a buyer test player_of_race first. A stored start outside
  // 0 to 31 is replaced by 0.
  planet_buyer(int race, int32_t budget)
      : race_(race), slot_(slot_of_race(race)), p_(players[slot_]), budget_(budget),
        start_(ai_purchase_rotation[0][race]), stored_(0) {
    if (start_ < 0 || start_ >= kClasses) start_ = 0;
  }

  // Remains 0 until a rotation or transport_load has run. The callers write it back in any case,
  // so a call that stops earlier makes the next one start from class 0.
  int stored() const { return stored_; }

  // ai_purchase_planets. Each step returns early once the buying stopped
  // (stopped_ set): nothing after a stop buys or draws.
  void planets() {
    if (rp_low()) return;
    in_battle_reinforcements();
    develop_one_planet();
    // The reinforcements can return on a low budget without setting stopped_, and the development
    // step still runs after that. This test is what keeps the walk below from starting with a
    // budget under 10.
    if (stopped_ || stop_if(p_.rp <= 10 || budget_ < 10)) return;
    // Each planet's rotation begins from the same start_, and the last one to run decides what
    // stored() returns.
    for (map_record* m = p_.planets; m != nullptr; m = m->next_planet_of_owner) {
      show_ai_running();
      idle_tick();
      garrison(m);
      if (stopped_) return;
    }
  }

  // ai_purchase_battle_planet.
  void battle(map_record* planet) {
    // The extra amount goes to the RP and leaves budget_ as it is, so the budget limits below
    // still hold.
    if (chance(0.35)) add_rp(p_.rp, 25 + random_range(0, 15));
    if (rp_low()) return;
    int n = own_cities(planet);
    // With three cities or more and no complex, n stays the city count and a complex is tried
    // first; otherwise n grows by 3. Four cities without a complex give 4, four with one give 7,
    // and two cities give 5. The militia targets and the later limits all build on this n.
    if (n >= 3 && tally(planet, TALLY_MILITARY_COMPLEXES) <= 0)
      buy(planet, kMilitaryComplex, 0, 1);
    else
      n += 3;
    buy_up_to(planet, kMilInfantry, n);
    if (rp_low()) return;
    buy_up_to(planet, kMilArtillery, n);
    if (budget_below(20) || rp_low()) return;
    buy_up_to(planet, kMilInfantry, 2 * n);
    if (rp_low()) return;
    if (tally(planet, TALLY_MILITARY_COMPLEXES) <= 0) {
      buy(planet, kMilitaryComplex, 0, 1);
      // The tally is read again after the purchase, so a complex that could not be had ends the
      // buying here.
      if (stop_if(tally(planet, TALLY_MILITARY_COMPLEXES) <= 0)) return;
    }
    buy_up_to(planet, kAfv, 3);
    if (budget_below(20) || rp_low()) return;
    const bool in_battle = planet->invasion_in_progress();
    if (in_battle) {
      // The invader is asked about only inside this branch; invader_air and armour both need a
      // planet with a battle in progress.
      buy_up_to(planet, kFighter, invader_air(planet));
      if (rp_low() || budget_below(20)) return;
      if (armour(planet, 20)) return;
    }
    if (!in_battle && tally(planet, TALLY_MILITARY_COMPLEXES) > 0) {
      const int k = own_transports_near(planet);
      const int f = free_transport_capacity_near(race_, planet->planet_hex, 2);
      // Troops to be carried off are bought when the free capacity is at least the number of own
      // transports nearby: 3 transports with room for 3 qualify, with room for 2 they do not. The
      // first rounds of an opening game pass without that test.
      if (f >= k || (ai_opening_game() && space_map.round_counter <= 2)) {
        if (chance(0.85) && buy_more_each(planet, {{kAssault, 2}, {kAfv, 1}, {kHunter, 2}, {kHeavies, 1}})) return;
        if (budget_below(100)) return;
        if (chance(0.5) && buy_more_each(planet, {{kFighter, 1}, {kTacticalBomber, 1}})) return;
        if (budget_below(100)) return;
        if (chance(0.65) && buy_more_each(planet, {{kAssault, 1}, {kAfv, 1}, {kHunter, 1}})) return;
      } else {
        int units = 0;
        for (const unit* u = planet->units; u != nullptr; u = u->next_on_map)
          if (!is_installation(u)) ++units;
        // Drawn before the unit count is looked at, so the draw is made in either case. With n at
        // 5, 16 units stop the buying three times in ten and 21 units stop it for certain.
        const bool by_chance = chance(0.3);
        if (stop_if((by_chance && units > 3 * n) || units > 4 * n)) return;
      }
    }
    if (stop_if(in_battle && outnumbered_invader(planet, 3, 2))) return;
    // The halves are cut off: n at 5 gives an infantry limit of 7 and an artillery limit of 5.
    rotation(planet, (3 * n) / 2, n, false);
  }

  // ai_purchase_transport_load.
  int32_t transport_load(map_record* planet, int32_t budget) {
    // Replaces the budget given to the constructor; what is left of it is the return value.
    budget_ = budget;
    int k = start_, last = k, bought = 0;
    const int room = free_transport_capacity_near(race_, planet->planet_hex, 1);
    for (;;) {
      idle_tick();
      const int t1 = ground_type_table[race_][k][1];
      // Entry 1 of the class stands for the whole class in the installation test, before a tech
      // level is picked. Militia is left out, and any other class is skipped about one time in
      // three, so the load varies.
      if (t1 >= 0 && !unit_types[t1].installation && k != kMilArtillery && k != kMilInfantry && !chance(0.33)) {
        const int type = ground_type_table[race_][k][ai_pick_tech_level(1, race_, k)];
        if (type >= 0) {
          const int cost = unit_types[type].cost;
          int32_t hex = -1;
          if (cost <= p_.rp && cost <= budget_ && can_buy_unit(planet, slot_, type)) {
            if (ai_pick_placement_hex(planet, race_, &unit_types[type], &hex)) {
              purchase(planet, type, hex, k, cost);
              last = k;
              ++bought;
              // Ends the loading once the units bought reach the free capacity found at the start,
              // or by a one in ten chance after each purchase.
              if (bought >= room || chance(0.1)) break;
            }
            if (budget_ <= 20) break;
          }
        }
      }
      k = (k + 1) % kClasses;
      // last moves to the class of each purchase, so the loop ends after a full lap without one.
      // After a purchase at class 5 it goes on through 31 and 0 and stops on coming back to 5.
      if (k == last) break;
    }
    stored_ = last;
    return budget_;
  }

 private:
  int count(map_record* planet, int race, int cls) const {
    int32_t strength = 0;
    return count_own_units_of_class(planet, race, cls, 0, 1, &strength);
  }
  int own(map_record* planet, int cls) const { return count(planet, race_, cls); }
  int tally(const map_record* planet, int k) const { return planet->tallies[race_][k]; }
  int own_cities(const map_record* planet) const {
    int n = 0;
    for (const city* c = planet->cities; c != nullptr; c = c->next_on_map) n += c->owner == race_;
    return n;
  }
  void buy(map_record* planet, int cls, int have, int want) {
    // budget_ is handed over by address, so whatever the helper takes from it shows in the budget
    // tests that follow.
    ai_purchase_class_on_planet(race_, planet, have, want, cls, &budget_);
  }
  void buy_up_to(map_record* planet, int cls, int want) { buy(planet, cls, own(planet, cls), want); }
  void buy_more(map_record* planet, int cls, int more) {
    // The target is relative to what stands there now: with 3 held and 2 more asked for, it is 5.
    // A second call counts again and so raises the target further.
    const int have = own(planet, cls);
    buy(planet, cls, have, have + more);
  }
  // Each class in turn up to its own count plus the number, with the RP
  // check after each. True when the buying stopped.
  bool buy_more_each(map_record* planet, std::initializer_list<std::pair<int, int>> classes) {
    for (const auto& [cls, more] : classes) {
      buy_more(planet, cls, more);
      if (rp_low()) return true;
    }
    return false;
  }
  // The stops: each true (and the buying stopped for good) when its test
  // holds.
  bool stop_if(bool test) {
    // Nothing in the class clears the flag again. The return value is this test alone and not the
    // flag, so a caller must leave on true, and code that runs after another step has to look at
    // stopped_ itself.
    if (test) stopped_ = true;
    return test;
  }
  bool rp_low() { return stop_if(p_.rp <= 10); }
  bool budget_below(int n) { return stop_if(budget_ < n); }
  void purchase(map_record* planet, int type, int hex, int cls, int price) {
    ai_log("AI Purchase (Planet) - race %d class %d for %d\n", race_, cls, price);
    purchase_unit(&unit_selection, slot_, type, hex, planet);
    budget_ -= price;
  }

  // The invader's aircraft: Fighters and Tactical Bombers whole, half of
  // its Flying Spotters, Air Support and Awacs (each half truncated).
  int invader_air(map_record* planet) const {
    const int inv = planet->invader;
    // Each class is halved on its own: 2 of class 25, 3 of class 23 and 1 of class 24 give 2 + 1 +
    // 0 = 3, where halving the sum of the last two would give 4.
    return count(planet, inv, 25) + count(planet, inv, 26) + count(planet, inv, 27) + count(planet, inv, 23) / 2 +
           count(planet, inv, 24) / 2 + count(planet, inv, 28) / 2;
  }
  // AFVs against the invader's AFVs and Assaults, the second time counting
  // the race's Hunters as held. True when the buying stopped.
  bool armour(map_record* planet, int floor) {
    const int g = count(planet, planet->invader, kAfv) + count(planet, planet->invader, kAssault);
    // Without enemy armour there is nothing to match, and the buying goes on.
    if (g <= 0) return false;
    buy(planet, kAfv, own(planet, kAfv), g);
    if (budget_below(floor) || rp_low()) return true;
    buy(planet, kAfv, own(planet, kHunter), g);
    return budget_below(floor) || rp_low();
  }
  int own_transports_near(const map_record* planet) const {
    const int carriers[3] = {8, 9, 25};
    // The third carrier class, 25, counts for race 6 alone; for the other races the shorter length
    // leaves it out of the array.
    return count_forces_near_classes(&space_map, race_, carriers, race_ == 6 ? 3 : 2, planet->planet_hex, 2);
  }
  // The race's side already outweighs the invader's: more than `times` its
  // units, or more strength than the invader's plus a part of it.
  bool outnumbered_invader(map_record* planet, int times, int part) const {
    int32_t si = 0, so = 0;
    const int i = count_own_units_of_class(planet, planet->invader, -1, 0, 1, &si);
    const int o = count_own_units_of_class(planet, race_, -1, 1, 1, &so);
    // With times 2 and part 5, 9 own units against 4 pass because 9 is above 8, and so does a
    // strength of 25 against 20, since 20 + 4 is below 25. An invader without units is outweighed
    // by a single own one.
    return o > times * i || si + si / part < so;
  }

  // Step 1: reinforcements for the race's planets in battle, until the
  // share runs low.
  void in_battle_reinforcements() {
    for (map_record* m = p_.planets; m != nullptr; m = m->next_planet_of_owner) {
      if (!m->invasion_in_progress()) continue;
      const int d = tally(m, TALLY_CITIES);
      if (tally(m, TALLY_MILITARY_COMPLEXES) <= 0 && d >= 3) {
        buy(m, kMilitaryComplex, 0, 1), buy(m, kHunter, 0, 1);
        // These returns leave stopped_ unset: they end the reinforcements only, and planets() goes
        // on to the development step.
        if (budget_ <= 20) return;
        buy(m, kAfv, 0, 1), buy(m, kArtillery, 0, 1);
        if (budget_ <= 20) return;
      }
      if (tally(m, TALLY_MILITIA) < 2 * d) {
        buy(m, kMilInfantry, 0, d), buy(m, kMilArtillery, 0, d);
        if (budget_ <= 20) return;
        buy(m, kMilInfantry, 0, 2 * d);
      }
    }
  }

  // Step 2: at most one new planet developed; the walk may also leave early
  // by chance.
  void develop_one_planet() {
    const ai_census_entry& census = ai_census_table[race_];
    // A percentage: an enemy makes new development less likely. Each planet that qualifies but
    // loses its draw raises it by 5 up to 90, so from 30 it stands at 40 after two such planets.
    int t = the_rules.race_has_enemy(race_) ? 30 : 70;
    for (map_record* m = p_.planets; m != nullptr; m = m->next_planet_of_owner) {
      show_ai_running();
      idle_tick();
      if (!m->invasion_in_progress()) {
        const int c = own_cities(m);
        if (m->totals[TALLY_MILITARY_COMPLEXES] <= 0 && c >= 3) {
          // With fewer than three complexes in the census the planet is developed whatever the
          // draw says.
          if (chance(t / 100.0) || census.military_complexes < 3) {
            develop(m, c);
            return;
          }
          // Planets that land here had three cities or more and no complex; those handled by the
          // branch below leave t unchanged.
          t = std::min(t + 5, 90);
        } else if (ai_opening_game() && space_map.round_counter > 6) {
          buy(m, kMilInfantry, 0, c / 2), buy(m, kMilArtillery, 0, c / 2);
          add_rp(p_.rp, p_.rp / 10);
          // Seven eighths of the city count, cut off, is the number of tries: 5 cities give 4 and
          // 9 give 7.
          if (c >= 5)
            for (int i = 0; i < (7 * c) / 8; ++i) ai_keep_economy(m, race_, &budget_);
        }
      }
      // Leaves the walk early once complexes nearly match planets, for example 5 complexes for 7
      // planets. The draw stands last, so it is made only when the other two tests hold.
      if (census.military_complexes + 2 >= census.planets && race_ai_traits[race_][4] <= 3 && chance(t / 100.0))
        return;
    }
  }

  // Goes from the basic buildings to the complex, the Tech Facility and an AFV, with the RP tested
  // in between. A stop here sets stopped_, which planets() reads once the development step has
  // returned.
  void develop(map_record* m, int cities) {
    buy(m, kFactory, 0, 1), buy(m, kPlant, 0, 1);
    add_rp(p_.rp, p_.rp / 10);
    if (rp_low()) return;
    buy(m, kBioDome, 0, 1), buy(m, kMine, 0, 1);
    if (rp_low()) return;
    buy(m, kMilitaryComplex, 0, 1), buy(m, kTechFacility, 0, 1), buy(m, kAfv, 0, 1);
    // The number of tries is half the cities, cut off, so 5 cities give 2.
    for (int i = 0; i < cities / 2; ++i) ai_keep_economy(m, race_, &budget_);
  }

  // Step 3 for one planet.
  void garrison(map_record* m) {
    const bool in_battle = m->invasion_in_progress();
    // While some planet of the race is in battle, a budget under 200 is kept for it. This returns
    // without setting stopped_, so the walk goes on and can still reach the planet in battle.
    if (the_rules.race_has_planet_in_battle(race_) && budget_ < 200 && !in_battle) return;
    const int c = own_cities(m);
    if (!in_battle) {
      if (threat_near(m)) {
        ai_buy_militia(m, race_, c, &budget_);
        buy(m, kAfv, 0, 3);
        if (budget_below(100) || rp_low()) return;
        const std::pair<double, int> classes[3] = {{0.67, kAssault}, {0.67, kArtillery}, {0.33, kHunter}};
        for (const auto& [p, cls] : classes) {
          // Each class has its own draw, so a threatened planet may get all three or none of them.
          if (!chance(p)) continue;
          buy(m, cls, 0, 2);
          if (budget_below(100) || rp_low()) return;
        }
      }
      // The infantry is counted anew for each city with an empty hex, as every purchase can raise
      // it. The inner test still passes at c, so the last purchase can bring the count to c + 1.
      if (own(m, kMilInfantry) < c)
        for (const city* ct = m->cities; ct != nullptr; ct = ct->next_on_map)
          if (m->hexes[static_cast<size_t>(ct->hex)].ground == nullptr && own(m, kMilInfantry) <= c)
            ai_buy_class(m, race_, kMilInfantry);
      for (int i = 0; i < 4; ++i)
        if (chance(0.45)) ai_keep_economy(m, race_, &budget_);
    } else {
      ai_buy_militia(m, race_, c, &budget_);
      buy(m, kAfv, 0, 3);
      // A planet in battle stops the buying for all planets below 150, where the threatened branch
      // above does so below 100.
      if (budget_below(150) || rp_low()) return;
      buy_up_to(m, kFighter, invader_air(m));
      if (budget_below(150) || rp_low()) return;
      if (armour(m, 150)) return;
    }
    if (budget_below(10)) return;
    // True from transport_reserve means that the buying has stopped, not that something was
    // bought. On false the rotation still follows.
    if (!in_battle && m->totals[TALLY_MILITARY_COMPLEXES] > 0 && transport_reserve(m)) return;
    if (stop_if(in_battle && outnumbered_invader(m, 2, 5))) return;
    rotation(m, (3 * c) / 2, c, true);
  }

  bool threat_near(const map_record* m) const {
    // The highest count of any one hostile race matters, not the sum: two races with one unit each
    // make no threat, but one race with two does. A single transport is enough.
    int most_units = 0, most_transports = 0;
    for (int s = 0; s < num_players; ++s) {
      const int r = players[s].race;
      // The validity test stands first so that are_hostile is not asked about a slot without a
      // valid race.
      if (!valid_race(r) || !the_rules.are_hostile(race_, r)) continue;
      int32_t strength = 0;
      const int a = count_forces_near(&space_map, r, -1, m->planet_hex, 2, &strength);
      const int carriers[3] = {8, 9, 25};
      const int b = count_forces_near_classes(&space_map, r, carriers, race_ == 6 ? 3 : 2, m->planet_hex, 2);
      most_units = std::max(most_units, a);
      most_transports = std::max(most_transports, b);
    }
    return most_units > 1 || most_transports > 0;
  }

  // True when the buying stopped.
  bool transport_reserve(map_record* m) {
    if (own_transports_near(m) <= 0) return false;
    const int room = free_transport_capacity_near(race_, m->planet_hex, 2);
    const int units = tally(m, TALLY_UNITS);
    // The margin is 6, 8, 10 or 12: a Tech Facility raises it from 6 to 10 and a complex adds 2.
    // It tells by how much the planet's units may exceed the free capacity: with 20 units and a
    // margin of 8, room for 12 is needed.
    int margin = tally(m, TALLY_TECH_FACILITIES) > 0 ? 10 : 6;
    if (tally(m, TALLY_MILITARY_COMPLEXES) > 0) margin += 2;
    if (!(room >= units - margin || (ai_opening_game() && space_map.round_counter <= 2))) return false;
    bool bought = false;
    if (chance(0.85)) {
      bought = true;
      if (buy_more_each(m, {{kAssault, 2}, {kAfv, 1}, {kHunter, 2}, {kHeavies, 1}})) return true;
    }
    if (budget_below(30)) return true;
    if (chance(0.65)) {
      bought = true;
      if (buy_more_each(m, {{kAssault, 1}, {kAfv, 1}, {kHunter, 1}})) return true;
    }
    // The last set is for a planet where neither draw came up and whose margin shows a facility or
    // a complex. Otherwise the result is false and the buying goes on.
    return !bought && margin > 6 && buy_more_each(m, {{kAssault, 1}, {kAfv, 2}, {kHunter, 2}});
  }

  // The rotation over the ground classes from the stored start, by purchase
  // chance; laps are counted at each return to the latest purchase's class.
  void rotation(map_record* planet, int limit8, int limit4, bool planet_purchases) {
    int k = start_, last = k, laps = 0;
    // Races with both traits below 4 stop after two laps, the others after three.
    const bool two_laps = race_ai_traits[race_][4] < 4 && race_ai_traits[race_][2] < 4;
    stored_ = last;
    for (;;) {
      show_ai_running();
      if (rotation_visit(planet, k, limit8, limit4, planet_purchases)) {
        // A purchase moves the point at which laps are counted but does not reset laps. A race
        // that keeps buying therefore still comes to an end.
        last = k;
        stored_ = last;
      }
      if (ended_) {
        // Cleared so that the next planet's rotation can run. Whether anything is bought there is
        // left to the budget tests in garrison.
        ended_ = false;
        return;
      }
      k = (k + 1) % kClasses;
      if (k == last) {
        ++laps;
        if (laps > 2 || (laps > 1 && two_laps)) return;
      }
    }
  }

  // One class of the rotation; true when a unit was bought. Sets ended_
  // when the budget ran low after a placement attempt.
  bool rotation_visit(map_record* planet, int k, int limit8, int limit4, bool planet_purchases) {
    // Entry 1 is a probe for the class: its installation flag, air test and purchase chance are
    // used before the tech level, and with it the real type, is picked.
    const int t1 = ground_type_table[race_][k][1];
    if (t1 < 0 || t1 >= num_unit_types) return false;
    idle_tick();
    const unit_type& probe = unit_types[t1];
    if (probe.installation) return false;
    // The limits let one more through: with a limit of 7, a count of 7 still passes and can grow
    // to 8. Class 31 is never bought by the rotation.
    if ((k == kMilInfantry && own(planet, kMilInfantry) > limit8) ||
        (k == kMilArtillery && own(planet, kMilArtillery) > limit4) || k == 31)
      return false;
    if (planet_purchases && the_rules.is_air_unit(&probe) && ai_opening_game() && space_map.round_counter < 8)
      return false;
    // The draw comes after the tests that rule a class out, so an excluded class uses no random
    // number.
    if (!chance(probe.ai_purchase_chance / 100.0)) return false;
    const int type = ground_type_table[race_][k][ai_pick_tech_level(1, race_, k)];
    if (type < 0 || type >= num_unit_types) return false;
    const unit_type& t = unit_types[type];
    // Asked again because the type picked for the tech level can be an installation even though
    // the probe was not. Such a type has a price that depends on the planet, so the cost field
    // alone would not do.
    if (t.installation && !planet_purchases) return false;
    const int price = t.installation ? the_rules.installation_cost(planet, &t) : t.cost;
    if (price > p_.rp || price > budget_ || !can_buy_unit(planet, slot_, type)) return false;
    int32_t hex = -1;
    // A chosen hex of 0 is a hex like any other.
    const bool placed = ai_pick_placement_hex(planet, race_, &t, &hex) != 0;
    if (placed) purchase(planet, type, hex, k, price);
    // Applies after a failed placement as well, but the returns above skip it. A low budget
    // therefore ends the rotation only at a class that was still affordable.
    if (budget_ <= 20) ended_ = true;
    return placed;
  }

  // The order matters: the constructor fills the members as declared, and p_ needs slot_.
  int race_, slot_;
  player& p_;
  int32_t budget_;
  int start_;
  int stored_;
  bool ended_ = false;
  bool stopped_ = false;
};

}  // namespace

// The share comes in by value, so what is left of it is not reported back. Without a player the
// result is 0 and the stored rotation start is not touched.
int ai_purchase_planets(int race, int32_t share) {
  if (player_of_race(race) == nullptr) return 0;
  planet_buyer buyer(race, share);
  buyer.planets();
  ai_purchase_rotation[0][race] = buyer.stored();
  return buyer.stored();
}

int ai_purchase_battle_planet(int race, int32_t budget, map_record* planet) {
  // Leaves before a buyer exists, so neither the RP nor the stored rotation start changes.
  if (player_of_race(race) == nullptr || planet == nullptr) return 0;
  planet_buyer buyer(race, budget);
  buyer.battle(planet);
  ai_purchase_rotation[0][race] = buyer.stored();
  return buyer.stored();
}

int ai_purchase_transport_load(map_record* planet, int race, int x, int32_t* budget) {
  KV_CHECK(valid_race(race), 1870);
  KV_CHECK(planet != nullptr, 1869);
  KV_CHECK(planet->magic == MAP_MAGIC, 1868);
  KV_CHECK(x >= 0 && x <= 99999, 1867);
  // A valid race without a player gets 0 here, with its budget and rotation start unchanged. Past
  // this point the caller's budget is overwritten with what is left.
  if (player_of_race(race) == nullptr) return 0;
  planet_buyer buyer(race, *budget);
  *budget = buyer.transport_load(planet, *budget);
  ai_purchase_rotation[0][race] = buyer.stored();
  return buyer.stored();
}
