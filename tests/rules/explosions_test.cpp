// Explosions: the shape files read back from the builder's output, bad files,
// frames and pacing, unseen units, badges and the Military Complex.
#include "rules/explosions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/media_files.h"
#include "media/shapes.h"
#include "platform/clock.h"
#include "tests/rules/combat_fixture.h"
#include "ui/tactical_map_draw.h"

namespace {

using combattest::Combat;
using combattest::sound_cues_played;

// These eight files hold the explosions; the bomb's file is not among them and is reached through
// nuke_shapes().
const char* const kFiles[] = {"shapes\\t-exp.shp", "shapes\\cexp1.shp", "shapes\\dexp1.shp", "shapes\\fexp1.shp",
                              "shapes\\hexp1.shp", "shapes\\kexp1.shp", "shapes\\sexp1.shp", "shapes\\xexp1.shp"};

class Explosions : public Combat {
 protected:
  // Keeps the drawing order, so a test can compare the whole sequence of frames on a hex and not
  // just their number.
  std::vector<int> frames_at(int hex) const {
    std::vector<int> out;
    for (const drawn_cell_shape& d : drawn_cell_shapes)
      if (d.hex == hex) out.push_back(d.frame);
    return out;
  }
};

TEST_F(Explosions, TheBuiltShapeFilesReadBack) {
  for (const char* path : kFiles) {
    shape_table* t = nullptr;
    // Zero means the read raised no fatal error. This is an ASSERT because t would still be null
    // after one, and the next line uses it.
    ASSERT_EQ(0, kvtest::fatal_code_of([&] { t = read_animation_shapes(path, 1); })) << path;
    EXPECT_GT(shape_count(t), 0) << path;
    shape_table_free(t);
  }
  // Hex -1 with no unit loads the tables without an explosion. Slot 0 serves ground units with 12
  // frames; slots 1 to 7 hold a table of 16 frames for each race in space.
  play_explosion(-1, nullptr, 0, 0);
  EXPECT_EQ(12, shape_count(explosion_shapes(0)));
  for (int race = 0; race < 7; ++race) EXPECT_EQ(16, shape_count(explosion_shapes(1 + race))) << race;
  ASSERT_NE(nullptr, nuke_shapes());
  EXPECT_GE(shape_count(nuke_shapes()), 3);  // the bomb, then at least one frame of the blast
}

TEST_F(Explosions, HexMinusOneLoadsTheShapesOnce) {
  reset_explosion_shapes();
  play_explosion(-1, nullptr, 0, 0);
  std::vector<const shape_table*> loaded;
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(nullptr, explosion_shapes(i)) << i;
    loaded.push_back(explosion_shapes(i));
  }
  // In an empty game folder another read would end in error 3449, as BadShapeFiles shows for a
  // missing file. No fatal error and unchanged pointers together prove that the loaded tables are
  // used again.
  kvtest::TempDir empty;
  platform::set_base_dir(empty.path());
  EXPECT_NO_FATAL(play_explosion(-1, nullptr, 0, 0));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(loaded[static_cast<size_t>(i)], explosion_shapes(i));
  show(planet());
  unit* u = make(planet(), 44, trooper(0, 5));
  EXPECT_NO_FATAL(play_explosion(44, u, EXPLOSION_HIT, 9));
  EXPECT_EQ(1u, drawn_cell_shapes.size());
}

// A missing file, a malformed one or one without frames ends the program
// with a numbered error whose hint names the file.
TEST_F(Explosions, BadShapeFiles) {
  struct Case {
    const char* name;
    const char* file;       // written below the game folder, or null
    std::string bytes;
    bool nuke;
    int check;
    const char* named;
  };
  const std::vector<uint8_t> no_shapes = build_shape_file({});
  const std::string empty_file(no_shapes.begin(), no_shapes.end());
  // The explicit length keeps all 12 bytes; without it the string would end at its leading zero
  // byte and be empty.
  const std::string malformed("\0\0\0\0\x05\0\0\0\x10\0\0\0", 12);
  const Case cases[] = {
      {"explosions: missing", nullptr, "", false, 3449, "shapes\\t-exp.shp"},
      {"explosions: malformed", "shapes/t-exp.shp", malformed, false, kBadShapeFileCheck, "shapes\\t-exp.shp"},
      {"explosions: no frames", "shapes/t-exp.shp", empty_file, false, kAnimationWithoutFramesCheck,
       "shapes\\t-exp.shp"},
      {"bomb: missing", nullptr, "", true, 3449, "shapes\\nuke.shp"},
      {"bomb: malformed", "shapes/nuke.shp", malformed, true, kBadShapeFileCheck, "shapes\\nuke.shp"},
      {"bomb: no frames of the blast", "shapes/nuke.shp", empty_file, true, kAnimationWithoutFramesCheck,
       "shapes\\nuke.shp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir dir;
    if (c.file) dir.write(c.file, c.bytes);
    platform::set_base_dir(dir.path());
    // Loaded tables are kept between calls, so without the resets a case could pass over its own
    // file and raise no error.
    reset_explosion_shapes();
    reset_nuke_shapes();
    kv::reset_exception_state();
    if (c.nuke)
      EXPECT_FATAL(c.check, detonate_nuke(&unit_selection, &planet(), 44));
    else
      EXPECT_FATAL(c.check, play_explosion(-1, nullptr, 0, 0));
    const char* hint = kv::exception_hint_text();
    ASSERT_NE(nullptr, hint);
    EXPECT_NE(std::string::npos, std::string(hint).find(c.named)) << hint;
  }
  reset_explosion_shapes();
  reset_nuke_shapes();
  kv::reset_exception_state();
}

// The test sets no mode and relies on the fixture running in fast mode. The last frame is the
// frame count less one: 11 of 12 for the ground unit, 15 of 16 for the ship.
TEST_F(Explosions, FastModeShowsOnlyTheLastFrame) {
  show(planet());
  unit* g = make(planet(), 44, trooper(0, 5));
  play_explosion(44, g, EXPLOSION_HIT, 9);
  ASSERT_EQ(1u, drawn_cell_shapes.size());
  EXPECT_EQ(explosion_shapes(0), drawn_cell_shapes[0].shapes);
  EXPECT_EQ(11, drawn_cell_shapes[0].frame);
  EXPECT_EQ(0, drawn_cell_shapes[0].dx);
  drawn_cell_shapes.clear();
  reveal_space();
  show(space_map);
  unit* s = make(space_map, 34, ship(6, 0));
  game_state.viewing_slot = race_slot[6];
  play_explosion(34, s, EXPLOSION_HIT, 9);
  ASSERT_EQ(1u, drawn_cell_shapes.size());
  // Race 6 uses table 1 + 6 = 7. A space explosion is drawn shifted from its cell, unlike the
  // ground one, whose dx is 0.
  EXPECT_EQ(explosion_shapes(7), drawn_cell_shapes[0].shapes);
  EXPECT_EQ(15, drawn_cell_shapes[0].frame);
  EXPECT_EQ(-65, drawn_cell_shapes[0].dx);
  EXPECT_EQ(-25, drawn_cell_shapes[0].dy);
}

TEST_F(Explosions, EveryFrameAtItsPace) {
  struct Case {
    const char* name;
    bool ground;
    std::vector<int> frames;
    int pace;
  };
  const Case cases[] = {
      {"a ground unit: every frame, 120 ms each", true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 120},
      {"a space unit: every second frame, 70 ms each", false, {0, 2, 4, 6, 8, 10, 12, 14}, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    game_state.option_bits2 &= ~OPT2_FAST_MODE;
    uint32_t now = 0;
    // Each reading moves the clock on by 10 ms, so pauses pass without real waiting; one of 120 ms
    // takes about 12 readings.
    platform::set_clock_source([&] { return now += 10; });
    unit* u = nullptr;
    if (c.ground) {
      show(planet());
      u = make(planet(), 44, trooper(0, 5));
    } else {
      reveal_space();
      show(space_map);
      u = make(space_map, 44, ship(0, 0));
    }
    const uint32_t start = now;
    play_explosion(44, u, EXPLOSION_HIT, 9);
    const uint32_t elapsed = now - start;
    // The clock function holds a reference to now, so it is removed before now goes out of scope.
    platform::set_clock_source({});
    EXPECT_EQ(c.frames, frames_at(44));
    // Counts the pauses between frames: at least 11 x 120 = 1320 ms on the ground and 7 x 70 = 490
    // ms in space. It is a lower bound because readings in steps of 10 ms can overshoot.
    EXPECT_GE(elapsed, static_cast<uint32_t>(c.pace * (c.frames.size() - 1)));
  }
}

TEST_F(Explosions, AnUnseenDestroyedUnitGoesWithoutAnimation) {
  show(space_map);  // nothing of space is explored
  unit* u = make(space_map, 34, ship(1, 0));
  play_explosion(34, u, EXPLOSION_DESTROYED, 0);
  // Destruction takes effect even though nothing is shown: the unit is dead and its hex is free. A
  // ship stands in the ground slot of a space hex.
  EXPECT_FALSE(u->live());
  EXPECT_TRUE(drawn_cell_shapes.empty());
  EXPECT_TRUE(sound_cues_played.empty());
  EXPECT_EQ(nullptr, hs(space_map, 34).ground);
}

TEST_F(Explosions, AHitShowsTheNewStrength) {
  show(planet());
  unit* u = make(planet(), 44, trooper(0, 5));
  play_explosion(44, u, EXPLOSION_HIT, 7);
  const int seven = cell(planet(), 44).marker_frame;
  play_explosion(44, u, EXPLOSION_HIT, 6);
  EXPECT_EQ(seven - 1, cell(planet(), 44).marker_frame);
  EXPECT_TRUE(u->live());
  // A hit must leave some strength, the hex must not lie beyond last_hex, and an explosion on a
  // real hex needs a unit.
  EXPECT_FATAL(kExplosionBadgeCheck, play_explosion(44, u, EXPLOSION_HIT, 0));
  EXPECT_FATAL(kExplosionHexCheck, play_explosion(planet().last_hex + 1, u, EXPLOSION_HIT, 5));
  EXPECT_FATAL(kExplosionUnitCheck, play_explosion(44, nullptr, EXPLOSION_HIT, 5));
}

TEST_F(Explosions, AMilitaryComplexExplodesOnItsThreeHexes) {
  show(planet());
  unit_type t = trooper(0, MILITARY_COMPLEX_CLASS);
  t.installation = 1;
  unit* mc = make(planet(), 44, t);
  make(space_map, 55, ship(0, 0));
  int footprint[3];
  // The footprint is read before the explosion, while the unit still stands on the map.
  unit_footprint(mc, footprint);
  play_explosion(44, mc, EXPLOSION_DESTROYED, 0);
  EXPECT_FALSE(mc->live());
  for (int h : footprint) EXPECT_EQ((std::vector<int>{11}), frames_at(h)) << h;
}

TEST_F(Explosions, TheSelectedUnitIsSelectedAgain) {
  show(planet());
  // Player 0 becomes the side to move, which decides what a loss does to the selection.
  planet().turn_order[0] = 0;
  planet().turn_index = 0;
  unit* own = make(planet(), 44, trooper(0, 5));
  unit* enemy = make(planet(), 45, trooper(1, 5));
  make(space_map, 55, ship(1, 0));
  game_state.selected_unit = own;
  play_explosion(45, enemy, EXPLOSION_DESTROYED, 0);
  EXPECT_EQ(own, game_state.selected_unit);
  // The side to move loses a unit: its range and selection are cleared.
  unit* other = make(planet(), 46, trooper(0, 5));
  // The unit lost is not the selected one, yet own is deselected too, because the loss falls on
  // the side to move.
  play_explosion(46, other, EXPLOSION_DESTROYED, 0);
  EXPECT_EQ(nullptr, game_state.selected_unit);
}

}  // namespace
