// Computer players' services used by the frame before the computer players
// exist. Each is replaced in place when its subsystem arrives.
#pragma once

// Clears the computer players' shared state (purchase rotation, census flags,
// strategic points).
void ai_reset();

struct map_record;
// Stands for the toolbox's nearest uncarried non-installation unit of a class and race (1 and its hex, or 0 and -1).
int ai_nearest_unit_of_class(map_record* map, int race, int other_race, int unit_class, int hex, int* out_hex,
                             int compare);
