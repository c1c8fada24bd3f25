// Computer players' services used by the frame before the computer players
// exist. Each is replaced in place when its subsystem arrives.
#pragma once

// Clears the computer players' shared state (purchase rotation, census flags,
// strategic points).
void ai_reset();
