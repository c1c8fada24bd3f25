// Explosions: the hit or explosion animation of a unit on its map, its new
// strength badge, and the removal of a destroyed unit. The eight explosion
// shape files are read on the first call.
#pragma once
#include <cstdint>

struct shape_table;
struct unit;

enum : int { EXPLOSION_HIT = 1, EXPLOSION_DESTROYED = 2 };

// Check numbers.
inline constexpr int kAnimationWithoutFramesCheck = 7420;  // a shape file with too few frames
inline constexpr int kExplosionUnitCheck = 7421;           // a missing or dead unit, or one without a map
inline constexpr int kExplosionHexCheck = 7422;            // a hex outside the unit's map
inline constexpr int kExplosionBadgeCheck = 7423;          // a unit shown with no steps left
inline constexpr int kExplosionReselectCheck = 7424;       // the selected unit could not be selected again

// Hit (mode 1) or explosion (mode 2, which destroys the unit) at the hex;
// remaining is the strength the badge shows afterwards. Hex -1 only loads
// the shapes.
void play_explosion(int hex, unit* u, int mode, int remaining);

// The explosion shapes: 0 ground units, 1 + race the space units of a race
// (null until loaded).
const shape_table* explosion_shapes(int index);
// Forgets the loaded explosion shapes (tests: another game folder).
void reset_explosion_shapes();

// Reads a shape file of an animation; a file with fewer shapes than needed is
// a fatal error naming the file, like a missing or malformed one.
shape_table* read_animation_shapes(const char* path, int least_shapes);
// Waits, pumping events, until ms have passed since start (a frame's time).
void wait_since(uint32_t start, int ms);
