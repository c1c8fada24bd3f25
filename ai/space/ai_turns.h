// The computer players' turn drivers: the space turn of the race whose turn
// it is, its walk over the planets where it still has ground rounds to play,
// and each ground turn of a computer side on a planet.
#pragma once
#include <cstdint>

struct map_record;
struct player;

// The space turn of the space map's current player: census of every race,
// merchants, threat assessment, the unit list reordered, every space unit
// played, purchases. Leaves player_state at TC_GOTO_GROUND and next_state at
// MS_PLAY. Fatal 1001 for a human player, 1832 for a record that does not
// hold its race.
void ai_space_turn();
// Enters the next planet on which the player still has a ground round; with
// none left sets player_state TC_SPACE_PLAYER_DONE.
void ai_goto_ground();
// The ground turn of the computer side to move on the current map: buys on a
// planet fought over, orders its units and hands over to the defender, the
// invader or the garrison play; a peaceful planet is left after the third
// turn in a row on it.
void ai_ground_turn();

// The seed of the race's space turn: (race + 1) x planets x (space turn + 1).
uint32_t ai_space_turn_seed(int race);
// The seed of a ground turn of the race on the planet.
uint32_t ai_ground_turn_seed(const map_record* planet, int race);
// What a computer side spends on a planet fought over: a third of its RP, or
// all of it when that third is below 100.
int ai_battle_budget(int rp);
// The unit list of a space turn: Recon first, then the missile boats, (race
// 6's Hives), transports, light cruisers and destroyer escorts last.
void ai_order_space_units(player& p, int race);
// The unit list of a ground turn: air units first, artillery and AA last.
void ai_order_ground_units(player& p);

// The planet cursor of ai_goto_ground, the planet of the last ground turn and
// how many ground turns in a row found it again.
struct ai_ground_walk {
  int planet_index = 0;
  const map_record* last_map = nullptr;
  int repeat_count = 0;
};
ai_ground_walk& ai_ground_walk_state();

// Back to the start values (scenario build, game load, start-up): purchase
// rotation 0, both patrol counters 0, the invader's repeat count 0 and the
// first threat not yet seen. The census keeps its entries. Returns 0.
int ai_reset();
// Everything the computer players carry from turn to turn and that is not
// saved with a game, back to its state at program start (a scenario built, a
// war made or a game loaded).
void reset_computer_players();
// Registers the three drivers with the turn control, the nearest-unit
// search with ground combat and the reset of the computer players' state
// with scenario building (start-up).
void register_computer_players();
