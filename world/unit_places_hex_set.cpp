// The units on a set of hexes, from the place index: the last answers
// for each set kept and brought up to date from the units moved since.
#include "world/unit_places.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/cache_check.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places_index.h"

using namespace unit_places_index;

namespace {

// The last answer of units_on_hex_set for each set and races it was asked
// of: the map, the count of changes, the set's words and the units found
// with their list stamps.
struct set_answer {
  const map_record* map = nullptr;
  const uint32_t* set = nullptr;
  uint32_t races = 0;
  uint64_t changes = 0;
  std::vector<uint32_t> words;
  std::vector<unit*> units;
  std::vector<uint64_t> stamps;
};
constexpr int kSetAnswers = 2;
set_answer g_set_answers[kSetAnswers];
int g_next_set_answer = 0;

// Puts the units in the order of their map's list, each unit's stamp read
// once (the stamps of a list differ).
void sort_by_list(std::vector<unit*>& units) {
  static std::vector<std::pair<uint64_t, unit*>> stamped;
  stamped.clear();
  for (unit* u : units) stamped.push_back({u->list_stamp, u});
  std::sort(stamped.begin(), stamped.end(),
            [](const std::pair<uint64_t, unit*>& a, const std::pair<uint64_t, unit*>& b) { return a.first > b.first; });
  for (size_t i = 0; i < units.size(); ++i) units[i] = stamped[i].second;
}

bool in_set(const uint32_t* set, int hex) { return (set[hex / 32] & (uint32_t{1} << (hex % 32))) != 0; }

#ifdef KV_VERIFY_CACHES
// The units of the races on hexes of the set, by a walk of the map's list.
void walk_hex_set(const map_record* map, const uint32_t* set, uint32_t races, std::vector<unit*>& into) {
  into.clear();
  int guard = 0;
  for (unit* u = map->units; u != nullptr && ++guard < kListGuard; u = u->next_on_map)
    if (indexable(map, u->hex) && in_set(set, u->hex) && (race_bit(u) & races) != 0) into.push_back(u);
}
#endif

// units_on_hex_set worked out from the index.
void find_on_hex_set(const map_record* map, const map_places& p, const uint32_t* set, int last, uint32_t races,
                     std::vector<unit*>& out) {
  // The blocks are read whole where they hold fewer units than the set
  // holds hexes.
  size_t listed = 0, set_hexes = 0;
  for (const std::vector<place_entry>& block : p.blocks) listed += block.size();
  for (int w = 0; w * 32 <= last; ++w) set_hexes += static_cast<size_t>(__builtin_popcount(set[w]));
  if (listed < set_hexes) {
    // The blocks' entries in place of the list's records: the same units,
    // put in the list's order by their stamps.
    static std::vector<std::pair<uint64_t, unit*>> stamped;
    stamped.clear();
    for (size_t b = 0; b < p.blocks.size(); ++b) {
      if ((p.block_races[b] & races) == 0) continue;
      for (const place_entry& e : p.blocks[b])
        if (in_set(set, e.hex) && (e.race & races) != 0) stamped.push_back({e.stamp, e.u});
    }
    std::sort(stamped.begin(), stamped.end(),
              [](const std::pair<uint64_t, unit*>& x, const std::pair<uint64_t, unit*>& y) { return x.first > y.first; });
    out.clear();
    for (const auto& [stamp, u] : stamped) out.push_back(u);
    return;
  }
  out.clear();
  // The hexes of the set, a word of it at a time; each unit is taken at the
  // hex it stands on.
  for (int w = 0; w * 32 <= last; ++w)
    for (uint32_t bits = set[w]; bits != 0; bits &= bits - 1) {
      const int h = w * 32 + __builtin_ctz(bits);
      if (h > last) break;
      const HexState& s = map->hexes[static_cast<size_t>(h)];
      for (unit* u : {s.ground, s.air})
        if (u != nullptr && u->hex == h && u->place_map == map && u->place_block >= 0 && (race_bit(u) & races) != 0)
          out.push_back(u);
    }
  sort_by_list(out);
}

// More hexes than these turned in or out of the set, or more units moved,
// and the answer is worked out afresh.
constexpr size_t kPatchedMost = 256;

// The words of a set compared at a time when a kept answer is brought up
// to date: most of a sight set stays as it was.
constexpr size_t kSameRun = 16;

// The sieve of patch_answer: a bit of kSieveWords words for each unit
// record, from its address.
constexpr size_t kSieveWords = 64;
size_t sieve_bit(const unit* u) {
  const auto a = reinterpret_cast<uintptr_t>(u);
  return static_cast<size_t>((a >> 4) ^ (a >> 16)) % (kSieveWords * 64);
}

bool on_set(const map_record* map, const unit* u, const uint32_t* set, uint32_t races) {
  return u->place_map == map && u->place_block >= 0 && indexable(map, u->hex) && in_set(set, u->hex) &&
         (race_bit(u) & races) != 0;
}

// Brings a kept answer up to date: the units that changed places since it
// was kept (a unit changing type among them) and those on hexes that turned
// in or out of the set are taken out and, where they now stand on the set
// with a race asked, put back at their place in the list's order; every
// other unit stands where it stood, in the same order, of the same race.
// False when too much changed.
bool patch_answer(const map_record* map, const map_places& p, const uint32_t* set, int last, const set_answer& a,
                  std::vector<unit*>& out, std::vector<uint64_t>& stamps) {
  if (a.changes < g_touched_from) return false;
  static std::vector<unit*> dirty;
  dirty.clear();
  const auto first = std::upper_bound(g_touched.begin(), g_touched.end(), a.changes,
                                      [](uint64_t c, const touched_unit& t) { return c < t.changes; });
  if (static_cast<size_t>(g_touched.end() - first) > kPatchedMost) return false;
  for (auto it = first; it != g_touched.end(); ++it) dirty.push_back(it->u);
  size_t turned = 0;
  // The words in runs: a run the same in both sets is passed over whole.
  const size_t words = a.words.size();
  for (size_t w = 0; w < words;) {
    const size_t run_end = std::min(words, w + kSameRun);
    if (std::memcmp(&a.words[w], set + w, (run_end - w) * sizeof(uint32_t)) == 0) {
      w = run_end;
      continue;
    }
    for (; w < run_end; ++w)
      for (uint32_t bits = a.words[w] ^ set[w]; bits != 0; bits &= bits - 1) {
        const int h = static_cast<int>(w * 32) + __builtin_ctz(bits);
        if (h > last) break;
        if (++turned > kPatchedMost) return false;
        for (const place_entry& e : p.blocks[static_cast<size_t>(block_of(p, h))])
          if (e.hex == h) dirty.push_back(e.u);
      }
  }
  std::sort(dirty.begin(), dirty.end());
  dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
  // A sieve of the changed units' records: a kept unit whose bit is clear
  // is none of them, and only those whose bit is set are looked up.
  static uint64_t sieve[kSieveWords];
  for (uint64_t& word : sieve) word = 0;
  for (const unit* u : dirty) {
    const size_t bit = sieve_bit(u);
    sieve[bit / 64] |= uint64_t{1} << (bit % 64);
  }
  auto changed = [&](const unit* u) {
    const size_t bit = sieve_bit(u);
    return (sieve[bit / 64] & (uint64_t{1} << (bit % 64))) != 0 && std::binary_search(dirty.begin(), dirty.end(), u);
  };
  static std::vector<unit*> back;
  back.clear();
  for (unit* u : dirty)
    if (on_set(map, u, set, a.races)) back.push_back(u);
  sort_by_list(back);
  out.clear();
  stamps.clear();
  auto take = [&](unit* u, uint64_t stamp) {
    out.push_back(u);
    stamps.push_back(stamp);
  };
  size_t next_back = 0;
  for (size_t i = 0; i < a.units.size(); ++i) {
    unit* u = a.units[i];
    if (changed(u)) continue;
    for (; next_back < back.size() && back[next_back]->list_stamp > a.stamps[i]; ++next_back)
      take(back[next_back], back[next_back]->list_stamp);
    take(u, a.stamps[i]);
  }
  for (; next_back < back.size(); ++next_back) take(back[next_back], back[next_back]->list_stamp);
  return true;
}

}  // namespace

bool units_on_hex_set(const map_record* map, const uint32_t* set, std::vector<unit*>& out) {
  return units_of_races_on_hex_set(map, set, kEveryRace, out);
}

bool units_of_races_on_hex_set(const map_record* map, const uint32_t* set, uint32_t races, std::vector<unit*>& out) {
  if (set == nullptr || map == nullptr) return false;
  map_places* p = places_of(map);
  if (p == nullptr) return false;
  const int last = std::min(map->last_hex, static_cast<int>(map->hexes.size()) - 1);
  const size_t words = last >= 0 ? static_cast<size_t>(last / 32 + 1) : 0;
  // Asked again of the same set with nothing moved since: the last answer.
  set_answer* kept = nullptr;
  for (set_answer& a : g_set_answers)
    if (a.map == map && a.set == set && a.races == races && a.changes == g_changes && a.words.size() == words &&
        std::equal(a.words.begin(), a.words.end(), set)) {
      kept = &a;
      break;
    }
  if (kept != nullptr) {
    out = kept->units;
  } else {
    // Kept in the entry of the same set and races, else in the next one
    // round.
    set_answer* a = nullptr;
    for (set_answer& e : g_set_answers)
      if (e.map == map && e.set == set && e.races == races) a = &e;
    static std::vector<uint64_t> stamps;
    if (a == nullptr || a->words.size() != words || !patch_answer(map, *p, set, last, *a, out, stamps)) {
      find_on_hex_set(map, *p, set, last, races, out);
      stamps.clear();
      for (const unit* u : out) stamps.push_back(u->list_stamp);
    }
    if (a == nullptr) {
      a = &g_set_answers[g_next_set_answer];
      g_next_set_answer = (g_next_set_answer + 1) % kSetAnswers;
    }
    a->map = map;
    a->set = set;
    a->races = races;
    a->changes = g_changes;
    a->words.assign(set, set + words);
    a->units = out;
    a->stamps.swap(stamps);
  }
#ifdef KV_VERIFY_CACHES
  std::vector<unit*> walked;
  walk_hex_set(map, set, races, walked);
  KV_VERIFY_CACHE(walked == out, "units on a set of hexes");
#endif
  return true;
}
