/*
 * Holds the table of asteroid events and deals a copy of one to every asteroid on the space map.
 * The deal shuffles the asteroids and the good and bad templates, then copies records into the
 * event objects that load_space_map hung on the hexes, so the map must be loaded first. It also
 * writes to the table itself: template_index, which each copy carries along so that its texts can
 * be refreshed later, and times_dealt, which keeps a unique find from being dealt twice.
 */
#include "world/space_event.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/exception.h"
#include "base/random.h"
#include "world/map.h"

namespace {
constexpr uint32_t M = SPACE_EVENT_MAGIC;
}

// magic, dealt, index, title, first, later, weapon, mask, first RP, later RP, kind, effects, unique, one-shot, sound
space_event space_event_templates[NUM_EVENT_TEMPLATES + 1] = {
    {M, 0, 0, 1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {M, 0, 0, 2, 3, 4, 0, 0, 500, 0, 1, 0, 1, 0, 1},
    {M, 0, 0, 5, 3, 4, 0, 0, 500, 0, 1, 0, 1, 0, 3},
    {M, 0, 0, 8, 18, 19, 0, 0, 200, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 8, 18, 19, 0, 0, 300, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 8, 18, 19, 0, 0, 350, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 17, 18, 19, 0, 0, 400, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 17, 18, 19, 0, 0, 500, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 20, 21, -1, 0, 0, 200, 0, 1, 0, 0, 1, 5},
    {M, 0, 0, 22, 18, 19, 0, 0, 200, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 23, 18, 19, 0, 0, 250, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 24, 18, 19, 0, 0, 300, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 25, 18, 19, 0, 0, 300, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 26, 18, 19, 0, 0, 300, 0, 1, 0, 0, 0, 4},
    {M, 0, 0, 27, 21, 28, 0, 0, 400, 0, 1, 0, 0, 0, 6},
    {M, 0, 0, 34, -1, -1, 5, 0, 0, 0, -1, 4, 0, 0, 9},
    {M, 0, 0, 30, 31, 31, 0, 0, -100, -100, -1, 0, 0, 0, 7},
    {M, 0, 0, 32, 33, 33, 0, 0, 0, 0, -1, 1, 0, 0, 8},
    {M, 0, 0, 34, -1, -1, 5, 0, 0, 0, -1, 4, 0, 0, 9},
    {M, 0, 0, 35, -1, -1, 5, 0, 0, 0, -1, 8, 0, 0, 9},
    {M, static_cast<int32_t>(-1), -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// Even magic is zero here and is set only when a template is copied in. The caller owns the
// record.
space_event* new_space_event() { return new space_event{}; }
// Only a pointer from new_space_event may come here, as the cast cannot tell an event from the
// planet record that a hex's object can also hold. Null does nothing.
void free_space_event(void* event) { delete static_cast<space_event*>(event); }

// Overwrites the whole record, so visited_by goes back to 0 too. The index is not checked and must
// lie within the table.
void copy_event_template(space_event* event, int template_index) {
  *event = space_event_templates[template_index];
}

void copy_event_template_texts(space_event* event) {
  const int t = event->template_index;
  if (t < 0 || t >= NUM_EVENT_TEMPLATES) return;
  // Just the three text fields change, so visited_by and the rewards of a loaded record survive.
  event->title = space_event_templates[t].title;
  event->first_text = space_event_templates[t].first_text;
  event->later_text = space_event_templates[t].later_text;
}

namespace {

// Swaps random pairs between position low and the end; entries before low keep their place.
// Callers ask for twice the list's length in swaps, so an empty list never reaches random_range
// with a high of -1.
void shuffle(std::vector<int>& list, int swaps, int low) {
  const int high = static_cast<int>(list.size()) - 1;
  for (int k = 0; k < swaps; ++k) {
    const int a = random_range(low, high);
    const int b = random_range(low, high);
    std::swap(list[static_cast<size_t>(a)], list[static_cast<size_t>(b)]);
  }
}

// The event record of the asteroid at position k of the asteroid table.
space_event* asteroid_event(int k) {
  const int hex = asteroid_hexes[k];
  KV_CHECK(hex >= 0 && hex <= space_map.last_hex && static_cast<size_t>(hex) < space_map.hexes.size(), 795);
  HexState& h = space_map.hexes[static_cast<size_t>(hex)];
  KV_CHECK(h.flags & HEX_ASTEROID, 797);
  KV_CHECK(h.object != nullptr, 798);
  return static_cast<space_event*>(h.object);
}

}  // namespace

void deal_space_events() {
  // 1. The templates' positions, the good and the bad lists; each deal
  // starts every count at zero, so unique finds come back in a new game.
  std::vector<int> good, bad;
  space_event_templates[0].template_index = 0;
  space_event_templates[0].times_dealt = 0;
  // The end record's times_dealt of -1 stops the loop, so no other record may hold a negative
  // count.
  for (int i = 1; space_event_templates[i].times_dealt >= 0; ++i) {
    space_event& t = space_event_templates[i];
    t.template_index = i;
    t.times_dealt = 0;
    if (t.kind > 0) {
      KV_CHECK(good.size() < 99, 793);
      good.push_back(i);
    } else if (t.kind < 0) {
      KV_CHECK(bad.size() < 99, 794);
      bad.push_back(i);
    }
  }
  // 2. The shares.
  const int n = num_asteroid_hexes;
  // Integer division rounds down and the loop hands out the rest by chance. With 10 asteroids the
  // shares are 2, 5 and 2, and one roll places the tenth.
  int empty = n * 25 / 100, good_count = n * 50 / 100, bad_count = n * 25 / 100;
  while (empty + good_count + bad_count < n) {
    const int d = random_range(1, 100);
    if (d <= 25)
      ++bad_count;
    else if (d <= 50)
      ++empty;
    else
      ++good_count;
  }
  // 3. Shuffles.
  std::vector<int> order(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<size_t>(k)] = k;
  shuffle(order, 2 * n, 0);
  shuffle(good, 2 * static_cast<int>(good.size()), 0);
  // A low of 1 pins the first bad template, so it is the first one dealt whenever there is a bad
  // share.
  shuffle(bad, 2 * static_cast<int>(bad.size()), 1);
  // 4. Copies.
  size_t cursor = 0;
  for (int k = 0; k < n; ++k) {
    space_event* event = asteroid_event(order[static_cast<size_t>(k)]);
    if (k < empty) {
      copy_event_template(event, 0);
      continue;
    }
    // The good and the bad share each start at the head of their own list.
    if (k == empty || k == empty + good_count) cursor = 0;
    const std::vector<int>& list = k < empty + good_count ? good : bad;
    const int want = k < empty + good_count ? 1 : -1;
    size_t passed = 0;
    // Passes over unique templates already dealt once the list wraps round; passed bounds the
    // search if nothing else is left.
    while (space_event_templates[list[cursor % list.size()]].unique &&
           space_event_templates[list[cursor % list.size()]].times_dealt > 0 && passed <= list.size()) {
      ++cursor;
      ++passed;
    }
    space_event& t = space_event_templates[list[cursor % list.size()]];
    KV_CHECK(t.kind == want, want > 0 ? 796 : 799);
    *event = t;
    // Counted after the copy, so the asteroid's own record keeps the count from before this deal.
    ++t.times_dealt;
    cursor = (cursor + 1) % list.size();
  }
}

const kv::Layout<space_event>& space_event_layout() {
  static const kv::Layout<space_event> l = kv::Layout<space_event>(SPACE_EVENT_SIZE)
                                               .i32(0, &space_event::magic)
                                               .i32(4, &space_event::times_dealt)
                                               .i32(8, &space_event::template_index)
                                               .i32(12, &space_event::title)
                                               .i32(16, &space_event::first_text)
                                               .i32(20, &space_event::later_text)
                                               .i32(24, &space_event::blast_weapon)
                                               .i32(28, &space_event::visited_by)
                                               .i32(32, &space_event::first_rp)
                                               .i32(36, &space_event::later_rp)
                                               .i32(40, &space_event::kind)
                                               .i32(44, &space_event::effects)
                                               .i32(48, &space_event::unique)
                                               .i32(52, &space_event::one_shot)
                                               .i32(56, &space_event::sound_kind);
  return l;
}
