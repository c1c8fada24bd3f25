// The units of other races a computer player sees on the space map, asked
// at every listing of its enemies: the last answer is kept for the next ask
// while nothing it read changed.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "ai/space/ai_space_units.h"
#include "base/bitset.h"
#include "base/cache_check.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_places.h"
#include "world/unit_types.h"

namespace {

bool hex_in_sight(int hex) {
  return space_map.in_sight != nullptr && bitset_test(hex + 1, space_map.in_sight) != 0;
}

// The last answer worked out from the place index: the ships of other races
// on the hexes in sight, in the order of the map's list, with their hexes.
// While no unit of another race entered, left or moved on the space map, no
// unit there changed type (a Space Dock changing hands with its planet
// does) and the hexes in sight are the same, the same ships stand on them
// in the same order: the race's own ships and every unit on a planet's map
// may come and go. A ship that its hex showed and that was no Subether Ship
// is still there with its type while the answer holds: it is revealed
// whatever else changed while its hex still shows it, and only the others
// are asked again.
struct visible_answer {
  bool made = false;
  int race = -1;
  uint64_t changes = 0;
  uint64_t owner_lists = 0;
  const HexState* hexes = nullptr;
  const uint32_t* set = nullptr;
  std::vector<uint32_t> words;
  std::vector<unit*> others;
  std::vector<int32_t> hex;
  std::vector<const unit*> shown;  // the ship itself where its hex showed it, null to ask again
};
visible_answer g_kept;

bool shows_plain_ship(const unit* ship) {
  return ship != nullptr && ship->live() && ship->type != nullptr &&
         (is_ground_type(ship->type) || ship->type->unit_class != kSpaceClassSubether);
}

size_t sight_words() {
  const int last = std::min(space_map.last_hex, static_cast<int>(space_map.hexes.size()) - 1);
  return last >= 0 ? static_cast<size_t>(last / 32 + 1) : 0;
}

bool answer_holds(int race) {
  const visible_answer& a = g_kept;
  return a.made && a.race == race && a.changes == unit_places_changes_by_others_on(&space_map, race) &&
         a.owner_lists == owner_lists_changes() && a.hexes == space_map.hexes.data() &&
         a.set == space_map.in_sight && a.words.size() == sight_words() &&
         std::equal(a.words.begin(), a.words.end(), space_map.in_sight);
}

// The ships of the kept answer revealed now, in its order, with their hexes
// where asked.
void from_kept(std::vector<unit*>& out, std::vector<int32_t>* hexes) {
  const visible_answer& a = g_kept;
  for (size_t i = 0; i < a.others.size(); ++i) {
    const int h = a.hex[i];
    const unit* ship = space_map.hexes[static_cast<size_t>(h)].ground;
    if ((a.shown[i] != nullptr && ship == a.shown[i]) || the_rules.subether_ship_revealed(h, 0)) {
      out.push_back(a.others[i]);
      if (hexes != nullptr) hexes->push_back(h);
    }
  }
}

// Keeps the answer while making it: the ships of other races on the hexes
// in sight (`seen`), each read once. A ship whose hex shows a plain ship is
// revealed (the rules' first test); only the others are asked.
void keep_revealed(int race, const std::vector<unit*>& seen, std::vector<unit*>& out) {
  visible_answer& a = g_kept;
  a.made = true;
  a.race = race;
  a.changes = unit_places_changes_by_others_on(&space_map, race);
  a.owner_lists = owner_lists_changes();
  a.hexes = space_map.hexes.data();
  a.set = space_map.in_sight;
  a.words.assign(space_map.in_sight, space_map.in_sight + sight_words());
  a.others.clear();
  a.hex.clear();
  a.shown.clear();
  for (unit* e : seen) {
    KV_VERIFY_CACHE(e->type->race != race, "a ship in sight of another race");
    const int h = e->hex;
    const unit* ship = hex_on_map(&space_map, h) ? space_map.hexes[static_cast<size_t>(h)].ground : nullptr;
    // Only the ship itself: it leaves or changes type with the answer, where
    // another unit on its hex need not.
    const unit* shown = ship == e && shows_plain_ship(ship) ? ship : nullptr;
    a.others.push_back(e);
    a.hex.push_back(h);
    a.shown.push_back(shown);
    const bool revealed = shows_plain_ship(ship) || the_rules.subether_ship_revealed(h, 0);
    KV_VERIFY_CACHE(revealed == (the_rules.subether_ship_revealed(h, 0) != 0), "a ship in sight revealed");
    if (revealed) out.push_back(e);
  }
}

// The races other than the race, as the place index marks them.
uint32_t other_races(int race) { return race >= 0 && race < 31 ? ~race_mask_bit(race) : kEveryRace; }

// The whole computation: the ships of other races on the hexes in sight,
// from the place index or else the map's list.
int walk_visible(int race, std::vector<unit*>& out, bool* indexed) {
  out.clear();
  static std::vector<unit*> seen;
  *indexed = units_of_races_on_hex_set(&space_map, space_map.in_sight, other_races(race), seen);
  if (*indexed && other_races(race) == kEveryRace) std::erase_if(seen, [race](const unit* e) { return e->type->race == race; });
  if (*indexed) {
    keep_revealed(race, seen, out);
    return static_cast<int>(out.size());
  }
  for (unit* e = space_map.units; e != nullptr; e = e->next_on_map) {
    if (e->type->race == race || !hex_on_map(&space_map, e->hex) || !hex_in_sight(e->hex)) continue;
    if (!the_rules.subether_ship_revealed(e->hex, 0)) continue;
    out.push_back(e);
  }
  return static_cast<int>(out.size());
}

}  // namespace

namespace {

int visible_space_units(int race, std::vector<unit*>& out, std::vector<int32_t>* hexes) {
  out.clear();
  if (hexes != nullptr) hexes->clear();
  if (space_map.in_sight == nullptr) return 0;
  if (answer_holds(race)) {
    from_kept(out, hexes);
#ifdef KV_VERIFY_CACHES
    std::vector<unit*> walked;
    bool indexed = false;
    walk_visible(race, walked, &indexed);
    KV_VERIFY_CACHE(indexed && walked == out, "the units of other races in sight");
#endif
  } else {
    g_kept.made = false;
    bool indexed = false;
    walk_visible(race, out, &indexed);
    if (hexes != nullptr)
      for (const unit* e : out) hexes->push_back(e->hex);
  }
#ifdef KV_VERIFY_CACHES
  if (hexes != nullptr) {
    bool same = hexes->size() == out.size();
    for (size_t i = 0; same && i < out.size(); ++i) same = (*hexes)[i] == out[i]->hex;
    KV_VERIFY_CACHE(same, "the hexes of the units of other races in sight");
  }
#endif
  return static_cast<int>(out.size());
}

}  // namespace

int ai_visible_space_units(int race, std::vector<unit*>& out) { return visible_space_units(race, out, nullptr); }

int ai_visible_space_units(int race, std::vector<unit*>& out, std::vector<int32_t>& hexes) {
  return visible_space_units(race, out, &hexes);
}

void ai_forget_visible_space_units() { g_kept = visible_answer{}; }
