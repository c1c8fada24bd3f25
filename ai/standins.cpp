#include "ai/standins.h"

void ai_reset() {}
