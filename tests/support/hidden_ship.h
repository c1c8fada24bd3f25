// Where a test hides an enemy Subether Ship from a player: a hex of the
// space map in the player's sight that nothing of its race stands next to
// and no Recon of its race has in range.
#pragma once

namespace kvtest {

// The design of a race's space class at its lowest tech level, -1 none.
int first_space_design(int race, int cls);

// An empty hex within radius of hex from (not from itself), in the space
// map's in-sight set and explored by the slot's race, where a ship of
// another race stays concealed from it; -1 when there is none.
int concealed_hex_near(int slot, int from, int radius);

}  // namespace kvtest
