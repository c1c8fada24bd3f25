// Planet state and the small world operations the turns call at fixed
// moments: a Merchant's trade, a planet's battle state and tallies, unit
// badges, seen marks, the explored objects of the space map, refuelling, the
// test that a player is out of the game and the text that announces it.
#pragma once

struct map_record;
struct unit;

// A Merchant next to another planet of its race trades there: RP for its
// owner, the planet becomes its home, and outside a computer turn it is sent
// back toward the planet it came from. Null only empties the trade text.
void merchant_trade_income(unit* u);
// The text of the last trade message ("" when there was none).
const char* merchant_trade_text();

// Owner, invader, battle flag and battle icon of a planet from the races on it.
void update_planet_battle_state(map_record* planet);
// The battle flag of a planet and the battle icon of its space cell.
void set_planet_battle_flag(map_record* planet, bool battle);
// Recounts the planet's per-race tallies and totals.
void count_planet_units(map_record* planet);
// Every unit of the map counts as seen by the race.
void mark_units_seen_by_race(int race, map_record* map);
// The strength (value -1: the unit's current strength) or tech-level badge of
// the unit's cell.
void draw_unit_badge(unit* u, int value);
// Fuel and ammunition of every unit of every player still in the game to the
// maxima of its type.
void refuel_all_units();
// The explored objects of the space map cycle their animation for the race.
void mark_object_hexes_seen(int race);
// A Space Dock's picture and animation when the race has explored its hex.
void show_space_dock_if_seen(int hex, int race);
// 1 when the race to move in space may still play a ground round on the planet.
int ground_round_available(map_record* planet);
// Flags that the computer player leaves the planet at the end of the round.
void set_ai_leaves_early();
// 1 when the player has just dropped out of the game: nothing but
// installations left (its out field is set then).
int check_player_out(int slot);
// The announcement of one or more destroyed races (plural names), at most
// size - 1 characters.
void format_destroyed_text(char* buffer, int size, const int* races, int count);
// Where a hex touches the edge of its map (two hexes deep); 1 when it does.
int hex_at_map_edge(const map_record* map, int hex, int* top, int* bottom, int* left, int* right);
