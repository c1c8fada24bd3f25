#include "rules/standins.h"

#include <cstdio>

#include "app/exception.h"
#include "app/game_state.h"
#include "app/game_text.h"
#include "rules/labels.h"
#include "rules/landing.h"
#include "rules/selection.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "world/unit_types.h"


screen* diplomacy_screen = nullptr;

