// What the range search needs of the zones of control beyond move_map.h.
#pragma once

struct unit;
struct map_record;

// The two extra hexes of a Military Complex (NO_HEX where missing).
void complex_extra(const unit* u, const map_record* map, int out[2]);
// Marks the zones of control as far as reach from the mover's hex, exactly
// as mark_zones_of_control leaves them there, from the units near enough to
// leave a mark (on a planet, from the whole walk's marks kept for the
// mover's owner while the planet's units stand as they stood); false
// (nothing done) when the place index cannot answer.
bool mark_zones_near(const unit* mover, int reach);
