/*
 * Defines the shared command context, with no unit selected, and the go-to flag.
 */
#include "world/unit_selection.h"

unit_selection_record unit_selection;
int32_t go_to_running = 0;
