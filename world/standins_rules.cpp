#include "world/standins_rules.h"

#include "app/bitset.h"
#include "app/exception.h"
#include "world/game_rules.h"
#include "world/map.h"
#include "world/unit.h"
#include "ui/tactical_map.h"

void deal_space_events() {}

