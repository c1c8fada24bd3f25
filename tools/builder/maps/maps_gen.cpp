/*
 * Builds one map folder in memory from a MapSpec: a space map and a planet map for each planet
 * that found room. generate_map_folder places planets, black holes, asteroids and terrain patches
 * in that order, each step avoiding the hexes taken before it, then generates the planet maps and
 * finally sets docks and fleets. One Rng is passed through all of it, so an added, removed or
 * moved random draw changes everything generated afterwards. Grid holds the hex arithmetic for
 * both map kinds, and write_space and write_planet turn the finished hexes into file bytes.
 */
#include "tools/builder/maps/maps_gen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "tools/builder/mkdata.h"

namespace mkdata {
namespace {

// File flag bits shared by both map kinds.
constexpr uint32_t kOwnerShift = 17;
constexpr uint32_t kOwnerMask = 7u << kOwnerShift;
// All three owner bits set, which leaves 0 to 6 for the races.
constexpr int kNoOwner = 7;

// Space map flags.
constexpr uint32_t kPlanet = 1u << 7;
constexpr uint32_t kAsteroid = 1u << 9;
constexpr uint32_t kRift = 1u << 10;
constexpr uint32_t kCloud = 1u << 11;
constexpr uint32_t kNebula = 1u << 12;
constexpr uint32_t kBlackHole = 1u << 13;

// Planet map flags.
constexpr uint32_t kForest = 1u << 0;
constexpr uint32_t kMountain = 1u << 1;
constexpr uint32_t kCrater = 1u << 2;
constexpr uint32_t kRiver = 1u << 3;
constexpr uint32_t kLake = 1u << 4;
constexpr uint32_t kCity = 1u << 5;
constexpr uint32_t kLandingZone = 1u << 6;

// These values go into the third header word of a planet file, so they must keep their numbers.
enum TerrainSet { kMars = 1, kVenus = 2, kEarth = 3, kMoon = 4 };

// Small deterministic generator (the builder's own; the game never sees it).
class Rng {
 public:
  // The multiplication spreads neighbouring seeds such as 1000 and 1001 far apart. The state must
  // not become 0, because the xorshift steps in next() would then return 0 for good.
  explicit Rng(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
  uint32_t next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  // Uniform in lo..hi inclusive.
  int range(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }
  // The draw is 0 to 99, so 40 succeeds on 0 to 39, 0 never succeeds and 100 always does.
  bool chance(int percent) { return range(0, 99) < percent; }

 private:
  uint32_t s_;
};

// Hex grid: hex = column * rows + row; even columns sit half a hex lower.
struct Grid {
  int cols, rows;
  int size() const { return cols * rows; }
  int hex(int c, int r) const { return c * rows + r; }
  int col(int h) const { return h / rows; }
  int row(int h) const { return h % rows; }
  // Every neighbour inside the map.
  std::vector<int> neighbours(int h) const {
    int c = col(h), r = row(h);
    std::vector<int> out;
    // Positions off the map are dropped, so border hexes return fewer than six: hex (0, 0) has
    // just three, (0, 1), (1, 0) and (1, 1).
    auto add = [&](int cc, int rr) {
      if (cc >= 0 && cc < cols && rr >= 0 && rr < rows) out.push_back(hex(cc, rr));
    };
    add(c, r - 1);
    add(c, r + 1);
    // Upper row of the two neighbours in each side column. From column 2, row 5 they are rows 5
    // and 6; from column 3, row 5 they are rows 4 and 5.
    int up = (c % 2) ? r - 1 : r;
    add(c - 1, up);
    add(c - 1, up + 1);
    add(c + 1, up);
    add(c + 1, up + 1);
    return out;
  }
  int distance(int a, int b) const {
    int ca = col(a), ra = row(a), cb = col(b), rb = row(b);
    int dc = std::abs(ca - cb), dr = std::abs(ra - rb);
    // Each two columns crossed give one row for free, and k adds the half row gained when the move
    // goes with the column offset. From (2, 5) to (3, 6) k is 1 and the distance 1; from (3, 5) to
    // (2, 6) k is 0 and the distance 2.
    int k = ((ca % 2 == 0 && cb % 2 == 1 && ra < rb) || (ca % 2 == 1 && cb % 2 == 0 && rb < ra)) ? 1 : 0;
    return dc + std::max(0, dr - dc / 2 - k);
  }
  // Well inside the play area, so that every neighbour is in it too.
  bool inner(int h, int margin) const {
    int c = col(h), r = row(h);
    // The bottom edge keeps one row more than the top: with 24 rows and margin 1, rows 1 to 21
    // pass. random_inner draws from the same bounds, which needs a grid of at least 2 * margin + 1
    // columns and 2 * margin + 2 rows.
    return c >= margin && c <= cols - 1 - margin && r >= margin && r <= rows - 2 - margin;
  }
  int random_inner(Rng& rng, int margin) const {
    int c = rng.range(margin, cols - 1 - margin);
    int r = rng.range(margin, rows - 2 - margin);
    return hex(c, r);
  }
};

uint32_t owner_bits(int race) { return static_cast<uint32_t>(race) << kOwnerShift; }

struct SpaceHex {
  int32_t picture = 0;
  int32_t unit = -1;
  uint32_t flags = owner_bits(kNoOwner);
  int32_t planet_picture = 0;
  std::string text1;  // planet file name or shape name
  std::string text2;  // planet display name
};

struct PlanetHex {
  int32_t picture = 0;
  int32_t unit = -1;
  uint32_t flags = owner_bits(kNoOwner);
  int32_t extra = 0;
};

// Records vary in length, so a reader must follow the flags: 12 bytes for a plain hex, 48 for a
// planet, 28 for an asteroid. The hexes go out column by column, matching Grid::hex.
std::vector<uint8_t> write_space(const Grid& g, const std::vector<SpaceHex>& hexes) {
  Bytes b;
  b.i32(g.cols);
  b.i32(g.rows);
  b.i32(0);
  for (const SpaceHex& h : hexes) {
    b.i32(h.picture);
    b.i32(h.unit);
    b.u32(h.flags);
    if (h.flags & kPlanet) {
      b.i32(h.planet_picture);
      b.fixed_string(h.text1, 16);
      b.fixed_string(h.text2, 16);
    } else if (h.flags & kBlackHole) {
      // no extra data
    } else if (h.flags & kAsteroid) {
      b.fixed_string(h.text1, 16);
    }
  }
  return b.data;
}

std::vector<uint8_t> write_planet(const Grid& g, int terrain_set, const std::vector<PlanetHex>& hexes) {
  Bytes b;
  b.i32(g.cols);
  b.i32(g.rows);
  b.i32(terrain_set);
  for (const PlanetHex& h : hexes) {
    b.i32(h.picture);
    b.i32(h.unit);
    b.u32(h.flags);
    // City and landing zone records are 16 bytes long, others 12. The flags written just before
    // tell a reader which it is.
    if (h.flags & (kLandingZone | kCity)) b.i32(h.extra);
  }
  return b.data;
}

// Invented planet names: two or three syllables, upper case, at most 16.
std::string planet_name(Rng& rng) {
  static const char* const kSyl[] = {"AR", "BEL", "COR", "DAN", "EX", "FAL", "GOR", "HAL", "IN", "JOR",
                                     "KEL", "LOR", "MAR", "NOV", "OR", "PEL", "QUA", "RIN", "SOL", "TAR",
                                     "UL", "VEX", "WEN", "XAN", "YL", "ZED", "THO", "KRA", "MEN", "SIR"};
  constexpr int n = sizeof(kSyl) / sizeof(kSyl[0]);
  std::string s = std::string(kSyl[rng.range(0, n - 1)]) + kSyl[rng.range(0, n - 1)];
  if (rng.chance(40)) s += kSyl[rng.range(0, n - 1)];
  // Three syllables of three letters make nine at most, which fits the 16-byte name field. Names
  // are not compared, so two planets may share one.
  return s.substr(0, 16);
}

// Grows a patch of flagged hexes by a random walk from a start hex.
void grow_patch(const Grid& g, Rng& rng, int start, int length, const std::vector<bool>& blocked,
                const std::function<void(int)>& mark) {
  int h = start;
  for (int i = 0; i < length; ++i) {
    if (!blocked[h]) mark(h);
    std::vector<int> n = g.neighbours(h);
    int next = n[rng.range(0, static_cast<int>(n.size()) - 1)];
    // A step that would leave the inner area is skipped and the walk stays put. Together with
    // revisited and blocked hexes this means that length counts steps, not marked hexes, and that
    // mark can run more than once for the same hex.
    if (g.inner(next, 1)) h = next;
  }
}

struct PlanetPlan {
  int space_hex;
  int owner;            // race owning the planet
  int invader = -1;     // a race with pre-placed units on the planet
  int min_cities = 1;
};

std::vector<uint8_t> generate_planet(const MapSpec& desc, const PlanetPlan& plan, int index, Rng& rng,
                                     const MapUnitCatalog& units, int terrain_set) {
  // Larger space maps get larger planets: 30 columns give class 1, 64 give 3, and 125 would give 6
  // but is held at 5. Class 1 planets are 16 to 20 by 14 to 16 hexes.
  const int size_class = std::clamp(desc.columns / 20, 1, 5);
  Grid g{rng.range(14, 18) + size_class * 2, rng.range(12, 14) + size_class * 2};
  std::vector<PlanetHex> hexes(g.size());
  for (PlanetHex& h : hexes) h.picture = rng.range(0, 7);

  // Terrain features that this terrain set draws.
  std::vector<uint32_t> features;
  switch (terrain_set) {
    case kMars: features = {kCrater, kMountain, kRiver}; break;
    case kVenus: features = {kMountain, kForest, kLake}; break;
    case kEarth: features = {kMountain, kForest, kLake, kRiver}; break;
    default: features = {kCrater, kMountain}; break;
  }
  std::vector<bool> none(g.size(), false);
  // A planet of 18 by 15 hexes gets 4 + 270 / 60 = 8 patches, which take the features in turn.
  int blobs = 4 + g.size() / 60;
  for (int i = 0; i < blobs; ++i) {
    uint32_t f = features[i % features.size()];
    int len = (f == kRiver) ? g.rows : rng.range(3, 9);
    grow_patch(g, rng, g.random_inner(rng, 1), len, none, [&](int h) {
      hexes[h].flags |= f;
      if (f == kRiver) hexes[h].picture = rng.range(0, 5);
    });
  }

  // Cities and landing zones keep clear ground around their own hex.
  std::vector<bool> used(g.size(), false);
  // Runs after the terrain patches so that it can erase them, and marks the hex so that free_site
  // does not hand it out again.
  auto clear_site = [&](int h) {
    hexes[h].flags &= ~(kForest | kMountain | kCrater | kRiver | kLake);
    used[h] = true;
  };
  // Random tries come first; the scan in index order finds a remaining hex if they all fail, and
  // -1 means that none is left.
  auto free_site = [&](int margin) {
    for (int tries = 0; tries < 1000; ++tries) {
      int h = g.random_inner(rng, margin);
      if (!used[h]) return h;
    }
    for (int h = 0; h < g.size(); ++h)
      if (!used[h] && g.inner(h, margin)) return h;
    return -1;
  };
  int cities = rng.range(plan.min_cities, plan.min_cities + 2);
  std::vector<int> city_hexes;
  for (int i = 0; i < cities; ++i) {
    int h = free_site(2);
    if (h < 0) break;
    clear_site(h);
    hexes[h].flags |= kCity;
    hexes[h].extra = rng.range(0, 7);
    city_hexes.push_back(h);
  }
  int zones = rng.range(2, 4);
  std::vector<int> zone_hexes;
  for (int i = 0; i < zones; ++i) {
    int h = free_site(2);
    if (h < 0) break;
    clear_site(h);
    hexes[h].flags |= kLandingZone;
    hexes[h].extra = (i == 2) ? -1 : rng.range(0, 3);  // some zones carry no picture
    zone_hexes.push_back(h);
  }

  if (!desc.war && !units.empty()) {
    // Defenders around the cities, a few installations, and invaders at
    // the landing zones of a contested planet.
    auto place_near = [&](int centre, int shape) {
      // The centre is tried first, so a city's first defender stands in the city itself. If the
      // centre and all its neighbours are occupied, lake or too near the edge, the unit is left
      // out.
      std::vector<int> cand = {centre};
      for (int n : g.neighbours(centre)) cand.push_back(n);
      for (int h : cand) {
        if (hexes[h].unit < 0 && !(hexes[h].flags & kLake) && g.inner(h, 1)) {
          hexes[h].unit = shape;
          // Keeps the installations placed later by free_site off this unit's hex.
          used[h] = true;
          return true;
        }
      }
      return false;
    };
    std::vector<int> defenders = units.combat_shapes(plan.owner, true);
    if (!defenders.empty()) {
      for (int c : city_hexes)
        for (int k = rng.range(1, 2); k > 0; --k) place_near(c, defenders[rng.range(0, static_cast<int>(defenders.size()) - 1)]);
    }
    // Ground classes of the Bio Dome, Mine, Factory, Plant and Tech Facility.
    static const int kInstallations[] = {14, 18, 19, 20, 22};
    for (int cls : kInstallations) {
      int shape = units.installation_shape(plan.owner, true, cls);
      if (shape < 0 || !rng.chance(50)) continue;
      int h = free_site(2);
      if (h < 0) continue;
      clear_site(h);
      hexes[h].unit = shape;
    }
    if (plan.invader >= 0) {
      std::vector<int> attackers = units.combat_shapes(plan.invader, true);
      if (!attackers.empty())
        for (int z : zone_hexes)
          for (int k = 0; k < 3; ++k) place_near(z, attackers[rng.range(0, static_cast<int>(attackers.size()) - 1)]);
    }
  }
  (void)index;
  return write_planet(g, terrain_set, hexes);
}

}  // namespace

std::vector<MapFile> generate_map_folder(const MapSpec& desc, const MapUnitCatalog& units) {
  Rng rng(desc.seed);
  Grid g{desc.columns, desc.rows};
  std::vector<SpaceHex> hexes(g.size());
  std::vector<bool> taken(g.size(), false);
  std::vector<MapFile> files;
  // Reserves the first place for the space map; its bytes are filled in last, once docks and
  // fleets are set.
  files.push_back({"kv_space.dat", {}});

  auto far_from = [&](int h, const std::vector<int>& others, int d) {
    for (int o : others)
      if (g.distance(h, o) < d) return false;
    return true;
  };
  auto pick = [&](int margin, const std::vector<int>& avoid, int min_dist) {
    // Gives up distance step by step rather than fail on a crowded map: 400 tries at min_dist,
    // then 400 at one less, down to 1, where only the avoided hexes themselves are refused.
    // Callers stop placing that kind of object on -1.
    for (int d = min_dist; d >= 1; --d)
      for (int tries = 0; tries < 400; ++tries) {
        int h = g.random_inner(rng, margin);
        if (!taken[h] && far_from(h, avoid, d)) return h;
      }
    return -1;
  };

  // Planets, spread over the map; in a battle race A holds the west and race
  // B the east.
  std::vector<int> planet_hexes;
  std::vector<PlanetPlan> plans;
  for (int i = 0; i < desc.planets; ++i) {
    int h = pick(3, planet_hexes, 4);
    if (h < 0) break;
    taken[h] = true;
    planet_hexes.push_back(h);
    PlanetPlan p{h, 0};
    if (desc.war) {
      // Cities need an owner race; the random war deals every planet anew.
      p.owner = i % 7;
      // Every third planet gets 1 to 3 cities, the others 3 to 5.
      p.min_cities = (i % 3 == 2) ? 1 : 3;
    } else {
      p.owner = (g.col(h) < g.cols / 2) ? desc.race_a : desc.race_b;
    }
    plans.push_back(p);
  }
  if (!desc.war && plans.size() >= 2) {
    // Both races hold at least one planet; the battle starts with one
    // planet already invaded.
    plans.front().owner = desc.race_a;
    plans.back().owner = desc.race_b;
    // With four or more planets the middle one is neither the first nor the last, so the two
    // owners fixed above stay free of invaders. Six planets give index 3.
    if (plans.size() >= 4) plans[plans.size() / 2].invader =
        (plans[plans.size() / 2].owner == desc.race_a) ? desc.race_b : desc.race_a;
  }

  // Black holes keep their distance from planets and from each other.
  std::vector<int> holes;
  for (int i = 0; i < desc.black_holes; ++i) {
    std::vector<int> avoid = planet_hexes;
    avoid.insert(avoid.end(), holes.begin(), holes.end());
    int h = pick(2, avoid, 3);
    if (h < 0) break;
    taken[h] = true;
    holes.push_back(h);
    hexes[h].flags |= kBlackHole;
  }
  for (int i = 0; i < desc.asteroids; ++i) {
    // Only planets are avoided by distance, so asteroids may lie next to each other or beside a
    // black hole.
    int h = pick(1, planet_hexes, 2);
    if (h < 0) break;
    taken[h] = true;
    hexes[h].flags |= kAsteroid;
    hexes[h].text1 = "Ast_" + std::to_string(rng.range(1, 8)) + ".shp";
  }
  // Passing taken keeps patches off planets, black holes and asteroids. Patches may cross each
  // other: the flags add up, and the last one drawn sets the picture.
  auto patches = [&](int count, uint32_t flag, int len) {
    for (int i = 0; i < count; ++i)
      grow_patch(g, rng, g.random_inner(rng, 1), len, taken, [&](int h) {
        hexes[h].flags |= flag;
        hexes[h].picture = rng.range(0, 7);
      });
  };
  // A 30 by 24 map gives 6 + 720 / 400 = 7 steps and rifts of 5; a 125 by 125 map gives 45 and 24.
  int patch_len = 6 + g.size() / 400;
  patches(desc.nebulae, kNebula, patch_len);
  patches(desc.clouds, kCloud, patch_len);
  patches(desc.rifts, kRift, patch_len / 2 + 2);

  // Planet hexes and their maps.
  for (size_t i = 0; i < plans.size(); ++i) {
    SpaceHex& sh = hexes[plans[i].space_hex];
    // The owner bits must be cleared first: they start as 7, all ones, and OR alone would leave
    // them at 7.
    sh.flags = (sh.flags & ~kOwnerMask) | kPlanet | owner_bits(plans[i].owner);
    int terrain_set = static_cast<int>(i % 4) + 1;
    // Four pictures for each terrain set, numbered from 1: set 3 draws from 9 to 12.
    sh.planet_picture = (terrain_set - 1) * 4 + rng.range(1, 4);
    char file[16];
    std::snprintf(file, sizeof file, "pl%02d.dat", static_cast<int>(i));
    sh.text1 = file;
    sh.text2 = planet_name(rng);
    files.push_back({file, generate_planet(desc, plans[i], static_cast<int>(i), rng, units, terrain_set)});
  }

  // Fleets of the two battle races near their first planet, and a Space
  // Dock beside it.
  if (!desc.war && !units.empty()) {
    for (int race : {desc.race_a, desc.race_b}) {
      auto home = std::find_if(plans.begin(), plans.end(), [&](const PlanetPlan& p) { return p.owner == race; });
      if (home == plans.end()) continue;
      std::vector<int> ring = g.neighbours(home->space_hex);
      // The dock is placed before the ships, which could otherwise fill the hexes around the
      // planet.
      int dock = units.installation_shape(race, false, 26);
      for (int h : ring) {
        if (dock < 0) break;
        if (taken[h] || !g.inner(h, 1)) continue;
        hexes[h].unit = dock;
        // The dock's shape number stands for this race's dock only on a hex that the race owns.
        hexes[h].flags = (hexes[h].flags & ~kOwnerMask) | owner_bits(race);
        taken[h] = true;
        break;
      }
      std::vector<int> ships = units.combat_shapes(race, false);
      if (ships.empty()) continue;
      int fleet = rng.range(4, 7);
      for (int tries = 0; fleet > 0 && tries < 200; ++tries) {
        int c = g.col(home->space_hex) + rng.range(-3, 3);
        int r = g.row(home->space_hex) + rng.range(-3, 3);
        // The same bounds as inner with margin 1, tested before hex() so that the index is valid.
        if (c < 1 || c > g.cols - 2 || r < 1 || r > g.rows - 3) continue;
        int h = g.hex(c, r);
        if (taken[h]) continue;
        bool near_hole = false;
        // Ships do not start next to a black hole; the hole's own hex is already taken.
        for (int n : g.neighbours(h)) near_hole |= (hexes[n].flags & kBlackHole) != 0;
        if (near_hole) continue;
        hexes[h].unit = ships[rng.range(0, static_cast<int>(ships.size()) - 1)];
        taken[h] = true;
        --fleet;
      }
    }
  }

  files.front().bytes = write_space(g, hexes);
  return files;
}

}  // namespace mkdata
