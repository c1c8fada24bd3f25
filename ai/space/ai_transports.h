// A computer player's transports and hives: they keep out of reach of
// warships, fetch ground units from a well garrisoned own planet, and once
// loaded for an invasion choose a hostile planet, gather and land.
#pragma once
#include <cstdint>
#include <vector>

struct landing_zone;
struct map_record;
struct unit;

// Plays the selected transport or hive (space class 8, 9 or 25) for its turn.
// The caller's reachable hexes are pruned in place (the count lowered).
// Always 0.
int ai_transport_unit(int race, unit* transport, unit* const* candidates, int candidate_count, int32_t* hexes,
                      int* hex_count);

// Loads ground units of the landing planet into the transport in passes by
// class, each candidate staying behind with chance 0.15, then the rest.
// Loaded entries become null. 0 when the free room shrank by exactly the
// units asked to load, else 1.
int ai_select_units_toload_transports(map_record* map, unit* transport, std::vector<unit*>& list, int count);

// Flees from a threat at the hex: toward the nearest own escort of Cruiser
// rank when its closest reachable hex lies farther than min_distance, else
// to the reachable hex farthest from the threat. 1 when it moved.
int ai_flee_to_escort(unit* transport, int threat_hex, int min_distance, const int32_t* hexes, int count);

// Takes a transport loaded for an invasion to its target planet and lands it
// there. Always 1.
int ai_plan_invasion(unit* transport, int32_t* hexes, int count);

// The landing zone of the planet (two zones at least) where the race lands:
// near its own city there and away from the owner's units, else the least
// crowded. Null when none qualifies.
landing_zone* ai_choose_landing_city(map_record* planet, int race);

// The space turn after which the computer players begin planned invasions
// (-1 until the first transport asks in a game).
extern int ai_invasion_turn;
// Back to the state of a new game.
void ai_reset_invasions();
