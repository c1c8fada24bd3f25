/*
 * Reads the unit file and answers which shape numbers the map generator may place for a race.
 * parse must succeed before the queries are useful: it keeps the types in file order and builds
 * one table for space and one for ground, from 0-based shape to type index, the way the game does.
 * combat_shapes and installation_shape then search these tables, so they return shapes rather than
 * type indices.
 */
#include "tools/builder/maps/maps_units.h"

#include "base/record_layout.h"
#include "world/unit_types.h"

namespace mkdata {
namespace {
constexpr size_t kTypeSize = 136;
constexpr int kRaces = 7;
constexpr int kMerchant = 27;        // space class
constexpr int kNeutronium = 31;      // ground class
constexpr int kSpaceDragon = 28;     // space class
constexpr int kTechFacility = 22;    // ground class
constexpr int kFactory = 19;         // ground class

// Records follow a 4-byte count, so word 3 of record 2 lies at 4 + 272 + 12 = 288. There is no
// bounds check here; parse compares the file size with the count first.
int32_t word(const std::vector<uint8_t>& b, size_t rec, size_t w) {
  return static_cast<int32_t>(kv::get_le(b.data() + 4 + rec * kTypeSize + w * 4, 4));
}
}  // namespace

bool MapUnitCatalog::parse(const std::vector<uint8_t>& bytes) {
  types_.clear();
  if (bytes.size() < 4) return false;
  int32_t n = static_cast<int32_t>(kv::get_le(bytes.data(), 4));
  if (n < 1 || n > 2999 || bytes.size() < 4 + static_cast<size_t>(n) * kTypeSize) return false;
  for (int32_t i = 0; i < n; ++i) {
    MapUnitType t;
    t.race = word(bytes, i, 0);
    t.cls = word(bytes, i, 1);
    t.level = word(bytes, i, 2);
    t.shape = word(bytes, i, 3);
    t.ground = word(bytes, i, 4);
    t.installation = word(bytes, i, 27);
    if (t.race < 0 || t.race >= kRaces || t.cls < 0 || t.cls > 31 || t.level < 0 || t.level > 6) return false;
    // 1-based form of the merchant's frame 18 in its own picture file.
    if (!t.ground && t.cls == kMerchant) t.shape = 19;
    types_.push_back(t);
  }
  // The game appends one Neutronium Bomb per race; they never enter the
  // shape maps but do count towards their size.
  const size_t num = types_.size() + kRaces;
  space_shape_to_unit_.assign(num, -1);
  ground_shape_to_unit_.assign(num, -1);
  // Only the first record of a run with equal shapes enters a table, but a later run replaces it.
  // Ground shapes 5, 5, 6, 5 in records 0 to 3 leave slot 4 pointing at record 3 and slot 5 at
  // record 2.
  int prev_space = -1, prev_ground = -1;
  for (size_t j = 0; j < types_.size(); ++j) {
    const MapUnitType& t = types_[j];
    int shape0 = t.shape - 1;
    if (t.ground && t.cls != kNeutronium) {
      if (shape0 != prev_ground && shape0 >= 0 && static_cast<size_t>(shape0) < num)
        ground_shape_to_unit_[shape0] = static_cast<int>(j);
      prev_ground = shape0;
    } else if (!t.ground && t.cls != kMerchant) {
      if (shape0 != prev_space && shape0 >= 0 && static_cast<size_t>(shape0) < num)
        space_shape_to_unit_[shape0] = static_cast<int>(j);
      prev_space = shape0;
    }
  }
  return true;
}

int MapUnitCatalog::resolve(bool ground, int shape0) const {
  const auto& m = ground ? ground_shape_to_unit_ : space_shape_to_unit_;
  if (shape0 < 0 || static_cast<size_t>(shape0) >= m.size()) return -1;
  return m[shape0];
}

int MapUnitCatalog::table(bool ground, int race, int cls, int level) const {
  int found = -1;  // a later type with the same key replaces an earlier one
  for (size_t j = 0; j < types_.size(); ++j) {
    const MapUnitType& t = types_[j];
    if ((t.ground != 0) != ground || t.race != race || t.cls != cls || t.level != level) continue;
    if (!ground && t.cls == kSpaceDragon) continue;
    found = static_cast<int>(j);
  }
  return found;
}

std::vector<int> MapUnitCatalog::combat_shapes(int race, bool ground) const {
  std::vector<int> out;
  const auto& m = ground ? ground_shape_to_unit_ : space_shape_to_unit_;
  // Walking the table by shape gives the ascending order. A type that shares its shape with the
  // one in the table is not offered.
  for (size_t s = 0; s < m.size(); ++s) {
    int j = m[s];
    if (j < 0) continue;
    const MapUnitType& t = types_[j];
    if (t.race != race || t.installation || t.level < 1 || t.level > 6) continue;
    if (ground && is_air_ground_class(t.cls)) continue;
    if (!ground && t.cls == kSpaceDragon) continue;
    out.push_back(static_cast<int>(s));
  }
  return out;
}

int MapUnitCatalog::installation_shape(int race, bool ground, int cls) const {
  // A race's Tech Facility is looked up through its level-1 Factory.
  int wanted = (ground && cls == kTechFacility) ? kFactory : cls;
  int replacement = table(ground, race, wanted, 1);
  if (replacement < 0 || !types_[replacement].installation) return -1;
  const auto& m = ground ? ground_shape_to_unit_ : space_shape_to_unit_;
  for (size_t s = 0; s < m.size(); ++s) {
    int j = m[s];
    // The race is not compared, since the owner of the hex decides it in the game; the check above
    // has made sure that this race has a type to put there.
    if (j >= 0 && types_[j].installation && types_[j].cls == cls) return static_cast<int>(s);
  }
  return -1;
}

}  // namespace mkdata
