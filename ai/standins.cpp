/*
 * Answers 1 for any unit, null included, without reading it.
 */
#include "ai/standins.h"

int ai_tactical_chain(unit*) { return 1; }
